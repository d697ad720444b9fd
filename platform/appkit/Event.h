// Stand-in for AppKit's NSEvent, as far as key events and left clicks go: key down and key up with the
// typed characters, the characters ignoring modifiers (Shift still applies, as on the
// Mac), the modifier flags, the hardware key code, the repeat flag and a timestamp.
// A left mouse down carries its location in the window (points, y up) and click count.
// Not covered: other mouse events, scroll, tablet, gesture and application-defined events.
#pragma once

#include "coregraphics/Geometry.h"

#include <optional>
#include <string>

namespace ns {

enum class EventType { keyDown, keyUp, leftMouseDown };

// NSEvent.ModifierFlags raw values.
namespace ModifierFlags {
inline constexpr unsigned capsLock = 1u << 16;
inline constexpr unsigned shift = 1u << 17;
inline constexpr unsigned control = 1u << 18;
inline constexpr unsigned option = 1u << 19;
inline constexpr unsigned command = 1u << 20;
inline constexpr unsigned numericPad = 1u << 21;
inline constexpr unsigned function = 1u << 23;
}  // namespace ModifierFlags

class Event {
public:
    // NSEvent.keyEvent(with:...): when charactersIgnoringModifiers is not given it is
    // the characters.
    static Event keyEvent(EventType type, std::optional<std::string> characters,
                          std::optional<std::string> charactersIgnoringModifiers = std::nullopt,
                          unsigned modifierFlags = 0, unsigned short keyCode = 0, bool isARepeat = false,
                          double timestamp = 0);

    // NSEvent.mouseEvent(with:location:...) for a left button press.
    static Event mouseEvent(EventType type, cg::Point locationInWindow, int clickCount = 1, unsigned modifierFlags = 0,
                            double timestamp = 0);

    EventType type() const { return type_; }
    cg::Point locationInWindow() const { return location_; }
    int clickCount() const { return clickCount_; }
    const std::optional<std::string>& characters() const { return characters_; }
    const std::optional<std::string>& charactersIgnoringModifiers() const { return charactersIgnoringModifiers_; }
    unsigned modifierFlags() const { return modifierFlags_; }
    unsigned short keyCode() const { return keyCode_; }
    bool isARepeat() const { return isARepeat_; }
    double timestamp() const { return timestamp_; }

    // NSEvent.modifierFlags of the class: the flags of the input event that GTK is
    // delivering now (the click that toggles a check box), 0 between events.
    static unsigned currentModifierFlags();
    // Makes the flags current while the event's actions run.
    class CurrentModifierScope {
    public:
        explicit CurrentModifierScope(unsigned flags);
        ~CurrentModifierScope();
        CurrentModifierScope(const CurrentModifierScope&) = delete;
        CurrentModifierScope& operator=(const CurrentModifierScope&) = delete;

    private:
        unsigned previous_;
    };

    // "KeyDown chars=\"r\" unmodchars=\"r\" modifiers=0x0 keyCode=15"
    std::string description() const;

private:
    EventType type_ = EventType::keyDown;
    std::optional<std::string> characters_;
    std::optional<std::string> charactersIgnoringModifiers_;
    unsigned modifierFlags_ = 0;
    unsigned short keyCode_ = 0;
    bool isARepeat_ = false;
    double timestamp_ = 0;
    cg::Point location_;
    int clickCount_ = 0;
};

}  // namespace ns
