// Stand-in for AppKit's NSEvent, as far as key events and left clicks go: key down and key up with the
// typed characters, the characters ignoring modifiers (Shift still applies, as on the
// Mac), the modifier flags, the hardware key code, the repeat flag and a timestamp.
// Flags-changed events carry the modifier key's code and the flags after the change.
// A left mouse down carries its location in the window (points, y up) and click count;
// mouse entered and exited carry the location and the tracking area's user data.
// Local event monitors (addLocalMonitorForEvents) see the events a window dispatches,
// before anything else in the window, and may swallow them.
// Not covered: other mouse events, scroll, tablet, gesture and application-defined events,
// global monitors.
#pragma once

#include "coregraphics/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ns {

enum class EventType { keyDown, keyUp, leftMouseDown, flagsChanged, mouseEntered, mouseExited };

// NSEvent.EventType raw value of the type.
unsigned rawValue(EventType type);

// NSEvent.EventTypeMask raw values: 1 shifted by the type's raw value.
namespace EventTypeMask {
inline constexpr std::uint64_t leftMouseDown = 1u << 1;
inline constexpr std::uint64_t mouseEntered = 1u << 8;
inline constexpr std::uint64_t mouseExited = 1u << 9;
inline constexpr std::uint64_t keyDown = 1u << 10;
inline constexpr std::uint64_t keyUp = 1u << 11;
inline constexpr std::uint64_t flagsChanged = 1u << 12;
}  // namespace EventTypeMask

// NSEvent.ModifierFlags raw values.
namespace ModifierFlags {
inline constexpr unsigned capsLock = 1u << 16;
inline constexpr unsigned shift = 1u << 17;
inline constexpr unsigned control = 1u << 18;
inline constexpr unsigned option = 1u << 19;
inline constexpr unsigned command = 1u << 20;
inline constexpr unsigned numericPad = 1u << 21;
inline constexpr unsigned help = 1u << 22;
inline constexpr unsigned function = 1u << 23;
// Bits 16 to 31, the flags that do not depend on the device.
inline constexpr unsigned deviceIndependentFlagsMask = 0xFFFF0000u;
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

    // NSEvent.enterExitEvent(with:...) for mouse entered and exited.
    static Event enterExitEvent(EventType type, cg::Point locationInWindow, std::intptr_t userData = 0);

    EventType type() const { return type_; }
    std::intptr_t userData() const { return userData_; }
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
    std::intptr_t userData_ = 0;
    cg::Point location_;
    int clickCount_ = 0;
};

// The handle of a local monitor; removing it (or dropping every copy) ends it.
class EventMonitor;
using EventMonitorHandle = std::shared_ptr<EventMonitor>;

namespace EventMonitors {
// The handler answers the event to pass on (the same or another) or none to swallow it.
using Handler = std::function<std::optional<Event>(const Event&)>;
// NSEvent.addLocalMonitorForEvents(matching:handler:); none for an empty mask or handler.
EventMonitorHandle addLocalMonitor(std::uint64_t mask, Handler handler);
// NSEvent.removeMonitor(_:).
void removeMonitor(const EventMonitorHandle& monitor);
// Runs the event through the live monitors that match its type, in the order they were
// added; none when one swallowed it. Windows call this before dispatching an event.
std::optional<Event> runLocalMonitors(const Event& event);
// The number of live monitors.
std::size_t count();
}  // namespace EventMonitors

}  // namespace ns
