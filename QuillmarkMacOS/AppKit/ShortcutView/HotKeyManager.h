// Global hot keys: a callback bound to a keyboard shortcut, registered with the
// platform's hot-key service under this library's signature "quil". Presses run their
// callbacks later on the main queue. Main thread only.
#pragma once

#include "QuillmarkMacOS/AppKit/ShortcutView/Shortcut.h"

#include "appkit/HotKeys.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

namespace qmmac {

struct ShortcutToken {
    std::string value;
    friend bool operator==(const ShortcutToken&, const ShortcutToken&) = default;
};

// The four-character code of "quil".
std::uint32_t plainGlobalHotKeySignature();

}  // namespace qmmac

template <>
struct std::hash<qmmac::ShortcutToken> {
    std::size_t operator()(const qmmac::ShortcutToken& t) const noexcept { return std::hash<std::string>()(t.value); }
};

namespace qmmac {

class HotKeyManager {
public:
    struct InstalledHotKey {
        std::function<void()> closure;
        ns::carbon::EventHotKeyRef eventHotKeyRef;
        std::uint32_t eventHotKeyIntegerId = 0;
    };

    // Made on first use; its handler stays installed until stop().
    static HotKeyManager& si();
    // Runs setup().
    HotKeyManager();
    // Takes the handler away (a press must not reach a manager that is gone); the hot
    // keys it registered stay, as a dropped manager leaves them.
    virtual ~HotKeyManager();
    HotKeyManager(const HotKeyManager&) = delete;
    HotKeyManager& operator=(const HotKeyManager&) = delete;

    std::optional<ns::carbon::EventHandlerRef> eventHandler;
    std::unordered_map<ShortcutToken, InstalledHotKey> shortcutTokens2installedHotKeys;

    virtual void setup();
    // None, with a console line, for a custom token value in use, a refused
    // registration, or when the ids are used up.
    virtual std::optional<ShortcutToken> registerShortcut(const Shortcut& shortcut,
                                                          const std::optional<std::string>& customTokenValue,
                                                          std::function<void()> closure);
    virtual void unregisterShortcutByToken(const ShortcutToken& token);
    virtual void unregisterShortcutByTokenValue(const std::string& value);
    virtual void unregisterAllShortcuts();
    // Unregisters everything and removes the handler for good.
    virtual void stop();

private:
    void dispatch(std::uint32_t id);
};

}  // namespace qmmac
