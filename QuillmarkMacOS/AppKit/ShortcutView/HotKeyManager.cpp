/*
 * Binds callbacks to global shortcuts through the platform's hot-key service. Registering stores
 * the callback in a map under a token, together with a numeric id that press events carry. The
 * installed handler checks an event's signature, looks up the entry with its id and puts the
 * callback on the main queue. Removal works from the same map, by token or for all entries. After
 * stop() no presses arrive until setup() runs again.
 */
#include "QuillmarkMacOS/AppKit/ShortcutView/HotKeyManager.h"

#include "QuillmarkAll/text/String+FourCC.h"
#include "QuillmarkAll/text/String+Statics+Quillmark.h"

#include "foundation/Dispatch.h"
#include "foundation/Fatal.h"

#include <cstdio>
#include <limits>

namespace qmmac {

namespace {

void printLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

std::uint32_t plainGlobalHotKeySignature() {
    static const std::uint32_t signature = qm::fourCharCode("quil");
    return signature;
}

HotKeyManager& HotKeyManager::si() {
    static HotKeyManager* instance = new HotKeyManager();  // lives for the process
    return *instance;
}

// A virtual call from a constructor runs this class's setup(), even when a derived class overrides
// it.
HotKeyManager::HotKeyManager() { setup(); }

HotKeyManager::~HotKeyManager() {
    if (eventHandler) ns::carbon::RemoveEventHandler(*eventHandler);
}

void HotKeyManager::setup() {
    ns::carbon::EventHandlerRef ref = 0;
    const auto status = ns::carbon::InstallEventHandler(
        [this](const ns::carbon::HotKeyEvent& event) {
            if (event.eventClass != ns::carbon::kEventClassKeyboard) return ns::carbon::noErr;
            // The id alone is not enough: ids here start at 1, and a hot key with another
            // signature may carry the same number.
            if (event.hotKeyID && event.hotKeyID->signature == plainGlobalHotKeySignature()) dispatch(event.hotKeyID->id);
            return ns::carbon::noErr;
        },
        &ref);
    if (status != ns::carbon::noErr) qm::fatal("Cannot setup event handler.");
    eventHandler = ref;
}

void HotKeyManager::dispatch(std::uint32_t id) {
    printLine("EventId = " + std::to_string(id));
    // The map is keyed by token, so the id is found by a walk; live ids differ, so one entry
    // matches at most. As the callback runs later, it may register or unregister shortcuts without
    // disturbing this loop.
    for (const auto& [token, installed] : shortcutTokens2installedHotKeys)
        if (installed.eventHotKeyIntegerId == id) dispatch::Queue::main().async(installed.closure);
}

std::optional<ShortcutToken> HotKeyManager::registerShortcut(const Shortcut& shortcut,
                                                             const std::optional<std::string>& customTokenValue,
                                                             std::function<void()> closure) {
    // The service takes a 32-bit key code; anything outside that range is turned down here without
    // a console line.
    if (shortcut.keyCode < 0 || shortcut.keyCode > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    ShortcutToken token;
    if (customTokenValue) {
        token.value = *customTokenValue;
    } else {
        // Draws again until the token is not in the map.
        do token.value = qm::qmRandomAlphanumericString("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 10);
        while (shortcutTokens2installedHotKeys.count(token));
    }
    // Tested before registering, because storing under a used token would overwrite the entry and
    // lose the reference needed to unregister its hot key.
    if (shortcutTokens2installedHotKeys.count(token)) {
        printLine("already added = " + shortcut.description());
        return std::nullopt;
    }
    // The new id is one above the largest live id: with 1 and 3 in use it is 4, and with an empty
    // map it is 1. Gaps are not filled.
    std::uint32_t largest = 0;
    for (const auto& [t, installed] : shortcutTokens2installedHotKeys) largest = std::max(largest, installed.eventHotKeyIntegerId);
    // Ids grow by one; past the largest there is none left, and wrapping would reuse a
    // live one.
    if (largest == std::numeric_limits<std::uint32_t>::max()) {
        printLine("Could not RegisterEventHotKey() for " + shortcut.description());
        return std::nullopt;
    }
    const std::uint32_t id = largest + 1;
    ns::carbon::EventHotKeyRef ref;
    const auto status = ns::carbon::RegisterEventHotKey(
        std::uint32_t(shortcut.keyCode), std::uint32_t(carbonInt(shortcut.modifierFlags)),
        {plainGlobalHotKeySignature(), id}, &ref);
    if (status != ns::carbon::noErr) {
        printLine("Could not RegisterEventHotKey() for " + shortcut.description());
        return std::nullopt;
    }
    // Stored only once the service has accepted the hot key, so a refusal leaves the map as it
    // was.
    shortcutTokens2installedHotKeys[token] = {std::move(closure), ref, id};
    return token;
}

void HotKeyManager::unregisterShortcutByToken(const ShortcutToken& token) {
    const auto it = shortcutTokens2installedHotKeys.find(token);
    if (it == shortcutTokens2installedHotKeys.end()) return;
    // Copied out first, since erasing destroys the entry that holds it.
    const auto ref = it->second.eventHotKeyRef;
    shortcutTokens2installedHotKeys.erase(it);
    ns::carbon::UnregisterEventHotKey(ref);
}

void HotKeyManager::unregisterShortcutByTokenValue(const std::string& value) { unregisterShortcutByToken({value}); }

void HotKeyManager::unregisterAllShortcuts() {
    // The tokens are collected beforehand because each removal erases from the map, which would
    // invalidate the iterator of a loop running over it.
    std::vector<ShortcutToken> tokens;
    for (const auto& [token, installed] : shortcutTokens2installedHotKeys) tokens.push_back(token);
    for (const auto& token : tokens) unregisterShortcutByToken(token);
}

void HotKeyManager::stop() {
    unregisterAllShortcuts();
    if (eventHandler) ns::carbon::RemoveEventHandler(*eventHandler);
    // Clearing the reference keeps a second stop() or the destructor from removing the handler
    // twice.
    eventHandler.reset();
}

}  // namespace qmmac
