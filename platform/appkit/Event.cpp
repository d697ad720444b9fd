#include "appkit/Event.h"

#include <fmt/format.h>

namespace ns {

namespace {
// Events are delivered on the main thread only.
unsigned currentFlags = 0;
}  // namespace

unsigned Event::currentModifierFlags() { return currentFlags; }

Event::CurrentModifierScope::CurrentModifierScope(unsigned flags) : previous_(currentFlags) { currentFlags = flags; }

Event::CurrentModifierScope::~CurrentModifierScope() { currentFlags = previous_; }

Event Event::keyEvent(EventType type, std::optional<std::string> characters,
                      std::optional<std::string> charactersIgnoringModifiers, unsigned modifierFlags,
                      unsigned short keyCode, bool isARepeat, double timestamp) {
    Event e;
    e.type_ = type;
    e.charactersIgnoringModifiers_ = charactersIgnoringModifiers ? std::move(charactersIgnoringModifiers) : characters;
    e.characters_ = std::move(characters);
    e.modifierFlags_ = modifierFlags;
    e.keyCode_ = keyCode;
    e.isARepeat_ = isARepeat;
    e.timestamp_ = timestamp;
    return e;
}

Event Event::mouseEvent(EventType type, cg::Point locationInWindow, int clickCount, unsigned modifierFlags,
                        double timestamp) {
    Event e;
    e.type_ = type;
    e.location_ = locationInWindow;
    e.clickCount_ = clickCount;
    e.modifierFlags_ = modifierFlags;
    e.timestamp_ = timestamp;
    return e;
}

std::string Event::description() const {
    if (type_ == EventType::leftMouseDown)
        return fmt::format("LMouseDown loc={} clicks={} modifiers={:#x}", location_.description(), clickCount_,
                           modifierFlags_);
    auto quoted = [](const std::optional<std::string>& s) { return s ? "\"" + *s + "\"" : std::string("nil"); };
    return fmt::format("{} chars={} unmodchars={} modifiers={:#x} keyCode={}{}",
                       type_ == EventType::keyDown ? "KeyDown" : "KeyUp", quoted(characters_),
                       quoted(charactersIgnoringModifiers_), modifierFlags_, keyCode_, isARepeat_ ? " repeat" : "");
}

}  // namespace ns
