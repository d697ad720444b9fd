/*
 * Builds key, mouse and enter/exit events, prints them for the log, and passes events through
 * local monitors. Monitors are held weakly in one shared list, so the handle given by
 * addLocalMonitor is what keeps a monitor going. runLocalMonitors feeds an event through the
 * matching handlers in the order they were added, each getting what the one before returned. The
 * current modifier flags are shared state too, set for the length of a CurrentModifierScope.
 */
#include "appkit/Event.h"

#include "text/LogQuoting.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

namespace ns {

namespace {
// Events are delivered on the main thread only.
unsigned currentFlags = 0;
}  // namespace

unsigned Event::currentModifierFlags() { return currentFlags; }

// Scopes must end in the reverse order of their start, as each restores the flags it found: 0
// before, 1 inside, 0 again after.
Event::CurrentModifierScope::CurrentModifierScope(unsigned flags) : previous_(currentFlags) { currentFlags = flags; }

Event::CurrentModifierScope::~CurrentModifierScope() { currentFlags = previous_; }

Event Event::keyEvent(EventType type, std::optional<std::string> characters,
                      std::optional<std::string> charactersIgnoringModifiers, unsigned modifierFlags,
                      unsigned short keyCode, bool isARepeat, double timestamp) {
    Event e;
    e.type_ = type;
    // Falls back to a copy of characters, so this must run before the next line moves them away.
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

// The number is also a bit position in monitor masks: keyDown, 10, matches the bit 1 << 10, or
// 1024.
unsigned rawValue(EventType type) {
    switch (type) {
    case EventType::leftMouseDown: return 1;
    case EventType::mouseEntered: return 8;
    case EventType::mouseExited: return 9;
    case EventType::keyDown: return 10;
    case EventType::keyUp: return 11;
    case EventType::flagsChanged: return 12;
    }
    return 0;
}

Event Event::enterExitEvent(EventType type, cg::Point locationInWindow, std::intptr_t userData) {
    Event e;
    e.type_ = type;
    e.location_ = locationInWindow;
    e.userData_ = userData;
    return e;
}

std::string Event::description() const {
    if (type_ == EventType::mouseEntered || type_ == EventType::mouseExited)
        return fmt::format("{} loc={} userData={}", type_ == EventType::mouseEntered ? "MouseEntered" : "MouseExited",
                           location_.description(), userData_);
    if (type_ == EventType::leftMouseDown)
        return fmt::format("LMouseDown loc={} clicks={} modifiers={:#x}", location_.description(), clickCount_,
                           modifierFlags_);
    // Keys such as escape, return and tab are control characters: quoted, they stay on the log line.
    auto quoted = [](const std::optional<std::string>& s) { return s ? text::quotedForLog(*s) : std::string("nil"); };
    return fmt::format("{} chars={} unmodchars={} modifiers={:#x} keyCode={}{}",
                       type_ == EventType::keyDown ? "KeyDown" : type_ == EventType::keyUp ? "KeyUp" : "FlagsChanged", quoted(characters_),
                       quoted(charactersIgnoringModifiers_), modifierFlags_, keyCode_, isARepeat_ ? " repeat" : "");
}

class EventMonitor {
public:
    EventMonitor(std::uint64_t mask, EventMonitors::Handler handler) : mask(mask), handler(std::move(handler)) {}
    std::uint64_t mask;
    EventMonitors::Handler handler;
};

namespace EventMonitors {

namespace {

// Main-thread only, as AppKit's event dispatch; weak, so that a dropped handle ends its monitor.
std::vector<std::weak_ptr<EventMonitor>>& monitors() {
    static std::vector<std::weak_ptr<EventMonitor>> all;
    return all;
}

void prune() {
    auto& all = monitors();
    all.erase(std::remove_if(all.begin(), all.end(), [](const auto& m) { return m.expired(); }), all.end());
}

}  // namespace

EventMonitorHandle addLocalMonitor(std::uint64_t mask, Handler handler) {
    // An empty mask or handler registers nothing. Otherwise the caller must keep the returned
    // handle, since the list alone does not keep the monitor alive.
    if (mask == 0 || !handler) return nullptr;
    prune();
    auto monitor = std::make_shared<EventMonitor>(mask, std::move(handler));
    monitors().push_back(monitor);
    return monitor;
}

void removeMonitor(const EventMonitorHandle& monitor) {
    if (!monitor) return;
    auto& all = monitors();
    all.erase(std::remove_if(all.begin(), all.end(),
                             [&](const auto& m) { return m.expired() || m.lock() == monitor; }),
              all.end());
}

std::optional<Event> runLocalMonitors(const Event& event) {
    // A handler may add or remove monitors: run over a copy, skipping the removed ones.
    const auto snapshot = monitors();
    std::optional<Event> current = event;
    for (const auto& weak : snapshot) {
        // Holding the pointer keeps the monitor, and the handler being run, alive even if the
        // handler drops its own handle.
        auto monitor = weak.lock();
        if (!monitor) continue;
        // A removed monitor whose handle is still held locks successfully, so the live list is
        // searched as well. Monitors added during this run are not in the copy and wait for a
        // later event.
        if (std::none_of(monitors().begin(), monitors().end(), [&](const auto& m) { return m.lock() == monitor; }))
            continue;
        // Tested against the current event, as an earlier handler may have returned one of another
        // type.
        if (!(monitor->mask & (std::uint64_t(1) << rawValue(current->type())))) continue;
        current = monitor->handler(*current);
        // An empty result swallows the event, and later monitors do not see it.
        if (!current) return std::nullopt;
    }
    return current;
}

std::size_t count() {
    // Dropped handles leave expired entries behind, which would be counted otherwise.
    prune();
    return monitors().size();
}

}  // namespace EventMonitors

}  // namespace ns
