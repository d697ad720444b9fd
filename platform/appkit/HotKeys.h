// Stands in for the Carbon event manager's hot keys and text input sources, on X11: a
// hot key is an XGrabKey on the root window (also with Caps Lock and Num Lock held, so
// that those never break it), read from a connection of our own by a GLib source on the
// main loop, and handed to the installed handlers as a hot-key event with its
// signature and id. A grab that another client holds is the registration's failure.
// Linux has no list of symbolic system hot keys: the table here is the stand-in's own
// (empty on a plain X server, filled by whoever knows better), and a combination that
// another X client has grabbed counts as taken too. Input sources are the X server's
// XKB layouts. Not covered: other event classes, hot-key release events, Wayland.
#pragma once

#include "foundation/PropertyValue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ns::carbon {

using OSStatus = std::int32_t;
inline constexpr OSStatus noErr = 0;
inline constexpr OSStatus paramErr = -50;
inline constexpr OSStatus eventHotKeyExistsErr = -9878;
inline constexpr OSStatus eventInternalErr = -9868;
inline constexpr OSStatus eventNotHandledErr = -9874;

// 'keyb' and kEventHotKeyPressed.
inline constexpr std::uint32_t kEventClassKeyboard = 0x6B657962;
inline constexpr std::uint32_t kEventHotKeyPressed = 5;

struct EventHotKeyID {
    std::uint32_t signature = 0;
    std::uint32_t id = 0;
};

// What a handler gets: the event's class and kind, and its direct object when the
// event carries a hot-key id.
struct HotKeyEvent {
    std::uint32_t eventClass = kEventClassKeyboard;
    std::uint32_t kind = kEventHotKeyPressed;
    std::optional<EventHotKeyID> hotKeyID;
};

using EventHandler = std::function<OSStatus(const HotKeyEvent&)>;
using EventHandlerRef = std::uint64_t;
struct HotKeyRegistration;
using EventHotKeyRef = std::shared_ptr<HotKeyRegistration>;

// One handler per call, on the application's target; handlers run on the main thread.
OSStatus InstallEventHandler(EventHandler handler, EventHandlerRef* outRef);
OSStatus RemoveEventHandler(EventHandlerRef ref);
// The virtual key code and the Carbon modifier word (command 0x100, shift 0x200,
// option 0x800, control 0x1000). paramErr for a key no X keycode has, eventInternalErr
// without a display, eventHotKeyExistsErr when the combination is grabbed already.
OSStatus RegisterEventHotKey(std::uint32_t keyCode, std::uint32_t modifiers, EventHotKeyID id,
                             EventHotKeyRef* outRef);
OSStatus UnregisterEventHotKey(const EventHotKeyRef& ref);
// Hands an event to the installed handlers in order until one handles it (noErr), as a
// press does; eventNotHandledErr when none does.
OSStatus sendEventToHandlers(const HotKeyEvent& event);

// The symbolic hot keys as dictionaries with "kHISymbolicHotKeyCode",
// "kHISymbolicHotKeyModifiers" and "kHISymbolicHotKeyEnabled".
OSStatus CopySymbolicHotKeys(std::optional<PropertyValue::Array>* outHotKeys);
void setSymbolicHotKeys(PropertyValue::Array hotKeys);
// True when another X client holds the combination (tried by grabbing it briefly).
bool isHotKeyGrabbedElsewhere(std::uint32_t keyCode, std::uint32_t modifiers);

// The X server's XKB layouts, as input-source identifiers "xkb:<layout>[(<variant>)]".
std::vector<std::string> inputSourceIdentifiers();

}  // namespace ns::carbon
