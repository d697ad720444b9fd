/*
 * Turns key combinations into X key grabs on the default root window and reports their presses to
 * the installed handlers. Registration converts the virtual key code and modifier word to X
 * values, grabs them on a connection opened at first need and keeps a shared record; a watch on
 * that connection's socket then matches each press against the records and sends their ids to the
 * handlers. Connection, handlers and registrations are unlocked file-level state, so calls belong
 * on the thread that runs the default main context.
 */
#include "appkit/HotKeys.h"

#include "appkit/KeyCodes.h"
#include "appkit/XErrorTrap.h"

#include "foundation/Guarded.h"
#include "foundation/OSLog.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <glib-unix.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace ns::carbon {

struct HotKeyRegistration {
    unsigned keycode = 0;
    unsigned xModifiers = 0;
    EventHotKeyID id;
    bool active = true;
};

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "HotKeys");
    return l;
}

struct Connection {
    Display* display = nullptr;
    unsigned numLockMask = 0;
    // Set before the open is attempted, so a failure is logged once and not retried.
    bool tried = false;
};

Connection connection;
std::vector<std::pair<EventHandlerRef, EventHandler>> handlers;
EventHandlerRef lastHandlerRef = 0;
std::vector<EventHotKeyRef> registrations;
std::optional<PropertyValue::Array> symbolicHotKeys = PropertyValue::Array{};

// For example 0x300, command with shift, gives Mod4Mask | ShiftMask, 0x41; bits outside the four
// are dropped.
unsigned xModifiersForCarbon(std::uint32_t carbon) {
    unsigned mask = 0;
    if (carbon & 0x100u) mask |= Mod4Mask;
    if (carbon & 0x200u) mask |= ShiftMask;
    if (carbon & 0x800u) mask |= Mod1Mask;
    if (carbon & 0x1000u) mask |= ControlMask;
    return mask;
}

// Num Lock has no fixed modifier bit, so it is looked up in the server's map: found in row 4 it
// gives 1 << 4, which is Mod2Mask.
unsigned findNumLockMask(Display* display) {
    XModifierKeymap* map = XGetModifierMapping(display);
    if (map == nullptr) return 0;
    const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    unsigned mask = 0;
    // Unused slots of the map hold 0, so a keyboard without Num Lock (keycode 0) must skip the
    // search or it would match them.
    for (int modifier = 0; modifier < 8 && numLock != 0; ++modifier)
        for (int k = 0; k < map->max_keypermod; ++k)
            if (map->modifiermap[modifier * map->max_keypermod + k] == numLock) mask = 1u << modifier;
    XFreeModifiermap(map);
    return mask;
}

void dispatchPresses(Display* display) {
    // Xlib can read several events from the socket at once; those left in its queue would not wake
    // the watch again, so the queue is emptied here.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != KeyPress) continue;
        guarded(logger(), "The hot keys' event source", [&] {
            // Lock bits are masked off so that all grabbed variants match one registration:
            // Control with Caps Lock and Num Lock on Mod2 arrives as 4 + 2 + 16 = 22 and compares
            // as 4.
            const unsigned modifiers = event.xkey.state & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask);
            // Ids are copied out first because a handler may register or unregister hot keys,
            // which would invalidate a loop over registrations.
            std::vector<EventHotKeyID> pressed;
            for (const auto& r : registrations)
                if (r->active && r->keycode == event.xkey.keycode && r->xModifiers == modifiers)
                    pressed.push_back(r->id);
            for (const EventHotKeyID& id : pressed)
                sendEventToHandlers({kEventClassKeyboard, kEventHotKeyPressed, id});
        });
    }
}

gboolean onReadable(gint, GIOCondition, gpointer) {
    if (connection.display) dispatchPresses(connection.display);
    return G_SOURCE_CONTINUE;
}

Display* display() {
    if (connection.tried) return connection.display;
    connection.tried = true;
    connection.display = XOpenDisplay(nullptr);
    if (connection.display == nullptr) {
        logger().error("No X display for global hot keys");
        return nullptr;
    }
    connection.numLockMask = findNumLockMask(connection.display);
    g_unix_fd_add(ConnectionNumber(connection.display), G_IO_IN, onReadable, nullptr);
    return connection.display;
}

// The four grabs of a combination: plain, with Caps Lock, with Num Lock and with both.
std::vector<unsigned> variants(unsigned modifiers) {
    // X matches a grab's modifiers exactly, so each lock state needs its own: Control (4) with Num
    // Lock on 16 gives 4, 6, 20 and 22. Without a Num Lock bit the first two remain.
    std::vector<unsigned> all = {modifiers, modifiers | LockMask};
    if (connection.numLockMask) {
        all.push_back(modifiers | connection.numLockMask);
        all.push_back(modifiers | LockMask | connection.numLockMask);
    }
    return all;
}

void ungrab(Display* display, unsigned keycode, unsigned modifiers) {
    for (unsigned m : variants(modifiers)) XUngrabKey(display, int(keycode), m, DefaultRootWindow(display));
}

// False, with nothing left grabbed, when another client holds one of the grabs.
bool grab(Display* display, unsigned keycode, unsigned modifiers) {
    XErrorTrap trap(display);
    for (unsigned m : variants(modifiers))
        XGrabKey(display, int(keycode), m, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync);
    // XGrabKey returns no verdict; a conflict comes back later as an X error, so it is known only
    // after this sync.
    const bool refused = trap.sync();
    if (refused) {
        // Some variants may have been granted before one was refused, so all are released.
        ungrab(display, keycode, modifiers);
        XSync(display, False);
    }
    return !refused;
}

}  // namespace

OSStatus InstallEventHandler(EventHandler handler, EventHandlerRef* outRef) {
    if (!handler || outRef == nullptr) return paramErr;
    handlers.emplace_back(++lastHandlerRef, std::move(handler));
    *outRef = lastHandlerRef;
    return noErr;
}

OSStatus RemoveEventHandler(EventHandlerRef ref) {
    const auto it = std::find_if(handlers.begin(), handlers.end(), [&](const auto& h) { return h.first == ref; });
    if (it == handlers.end()) return paramErr;
    handlers.erase(it);
    return noErr;
}

OSStatus RegisterEventHotKey(std::uint32_t keyCode, std::uint32_t modifiers, EventHotKeyID id,
                             EventHotKeyRef* outRef) {
    // The range check comes before the narrowing cast: 0x10024 would otherwise become 0x24 and
    // grab Return.
    if (outRef == nullptr || keyCode > 0xFFFF) return paramErr;
    const unsigned keycode = xKeycodeForVirtualKeyCode(static_cast<unsigned short>(keyCode));
    // Keycode 0 is AnyKey to XGrabKey and would grab the whole keyboard.
    if (keycode == 0) return paramErr;
    Display* d = display();
    if (d == nullptr) return eventInternalErr;
    const unsigned xModifiers = xModifiersForCarbon(modifiers);
    // X refuses only what other clients hold, so registering one combination twice here succeeds
    // and a press reports both ids.
    if (!grab(d, keycode, xModifiers)) return eventHotKeyExistsErr;
    auto registration = std::make_shared<HotKeyRegistration>(HotKeyRegistration{keycode, xModifiers, id, true});
    registrations.push_back(registration);
    *outRef = registration;
    return noErr;
}

OSStatus UnregisterEventHotKey(const EventHotKeyRef& ref) {
    const auto it = std::find(registrations.begin(), registrations.end(), ref);
    if (!ref || it == registrations.end()) return paramErr;
    ref->active = false;
    registrations.erase(it);
    // Another registration of the same combination keeps the grab.
    const bool stillUsed = std::any_of(registrations.begin(), registrations.end(), [&](const EventHotKeyRef& r) {
        return r->keycode == ref->keycode && r->xModifiers == ref->xModifiers;
    });
    if (!stillUsed && connection.display) {
        ungrab(connection.display, ref->keycode, ref->xModifiers);
        XSync(connection.display, False);
    }
    return noErr;
}

OSStatus sendEventToHandlers(const HotKeyEvent& event) {
    // A copy, because handlers may install or remove handlers while this runs.
    const auto current = handlers;
    for (const auto& [ref, handler] : current)
        if (handler(event) == noErr) return noErr;
    return eventNotHandledErr;
}

OSStatus CopySymbolicHotKeys(std::optional<PropertyValue::Array>* outHotKeys) {
    if (outHotKeys == nullptr) return paramErr;
    *outHotKeys = symbolicHotKeys;
    return noErr;
}

void setSymbolicHotKeys(PropertyValue::Array hotKeys) { symbolicHotKeys = std::move(hotKeys); }

bool isHotKeyGrabbedElsewhere(std::uint32_t keyCode, std::uint32_t modifiers) {
    const unsigned keycode = keyCode <= 0xFFFF ? xKeycodeForVirtualKeyCode(static_cast<unsigned short>(keyCode)) : 0;
    Display* d = keycode ? display() : nullptr;
    if (d == nullptr) return false;
    const unsigned xModifiers = xModifiersForCarbon(modifiers);
    const bool ours = std::any_of(registrations.begin(), registrations.end(), [&](const EventHotKeyRef& r) {
        return r->keycode == keycode && r->xModifiers == xModifiers;
    });
    // A second grab of our own combination would succeed, and the ungrab after it would silence
    // the live hot key.
    if (ours) return false;
    if (!grab(d, keycode, xModifiers)) return true;
    ungrab(d, keycode, xModifiers);
    XSync(d, False);
    return false;
}

// With layouts "us,de" and variants ",nodeadkeys" the result is "xkb:us" and "xkb:de(nodeadkeys)".
std::vector<std::string> inputSourceIdentifiers() {
    Display* d = display();
    if (d == nullptr) return {};
    // Rules, model, layouts, variants and options, each ended by a NUL.
    const Atom names = XInternAtom(d, "_XKB_RULES_NAMES", True);
    if (names == None) return {};
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, DefaultRootWindow(d), names, 0, 1024, False, XA_STRING, &type, &format, &count,
                           &remaining, &data) != Success || data == nullptr)
        return {};
    std::vector<std::string> fields;
    const char* text = reinterpret_cast<const char*>(data);
    // Empty fields are kept, since meaning goes by position; strnlen stops at count if the last
    // NUL is absent.
    for (std::size_t at = 0; at < count;) {
        const std::string field(text + at, strnlen(text + at, count - at));
        fields.push_back(field);
        at += field.size() + 1;
    }
    XFree(data);
    if (fields.size() < 3) return {};
    const auto split = [](const std::string& list) {
        // Empty parts stay in the list, so that the variant at index i still belongs to layout i.
        std::vector<std::string> parts;
        std::size_t at = 0;
        while (true) {
            const std::size_t comma = list.find(',', at);
            parts.push_back(list.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
            if (comma == std::string::npos) return parts;
            at = comma + 1;
        }
    };
    const std::vector<std::string> layouts = split(fields[2]);
    const std::vector<std::string> variantList = fields.size() > 3 ? split(fields[3]) : std::vector<std::string>{};
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        if (layouts[i].empty()) continue;
        const std::string variant = i < variantList.size() ? variantList[i] : "";
        ids.push_back("xkb:" + layouts[i] + (variant.empty() ? "" : "(" + variant + ")"));
    }
    return ids;
}

}  // namespace ns::carbon
