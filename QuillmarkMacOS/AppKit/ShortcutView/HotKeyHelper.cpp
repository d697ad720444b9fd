/*
 * Answers questions about keys and shortcuts from the keyboard layout and the hot-key service. A
 * private reader turns the system's symbolic hot keys into typed records and keeps the enabled
 * ones; both the "already taken" test and the debug listing start from it. The test goes on to ask
 * whether the combination is grabbed elsewhere only when those records hold no match. The list is
 * read again on each call rather than kept here.
 */
#include "QuillmarkMacOS/AppKit/ShortcutView/HotKeyHelper.h"

#include "QuillmarkMacOS/AppKit/ShortcutView/ShortcutHelper.h"

#include "appkit/HotKeys.h"
#include "appkit/KeyboardLayout.h"
#include "foundation/Fatal.h"
#include "foundation/OSLog.h"
#include "text/CaseMapping.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace qmmac::HotKeyHelper {

std::optional<std::string> lookupKeyCode(std::int64_t keyCode) {
    // The range is tested before the narrowing cast; otherwise 65536 would wrap round to key code
    // 0.
    if (keyCode < 0 || keyCode > 0xFFFF) return std::nullopt;
    const ns::TranslatedKey key = ns::translateKeyWithoutModifiers(static_cast<unsigned short>(keyCode));
    switch (key.result) {
        case ns::KeyTranslation::typed:
            // Empty text counts as absent, so a caller that gets a value has at least one
            // character.
            return key.text.empty() ? std::nullopt : std::optional(key.text);
        case ns::KeyTranslation::nothing:
            return std::nullopt;
        case ns::KeyTranslation::failed:
            std::printf("Error at = %lld\n", static_cast<long long>(keyCode));
            std::fflush(stdout);
            return std::nullopt;
    }
    // The cases above all return; this covers a result value outside them.
    return std::nullopt;
}

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "HotKeys");
    return l;
}

// Keeps the raw numbers beside the converted shortcut, because the debug listing prints the
// modifiers as the system delivered them.
struct SystemHotKey {
    Shortcut shortcut;
    std::int64_t code = 0;
    std::int64_t rawModifiers = 0;
};

// The enabled entries; an entry that lacks a key or holds another type is logged and
// skipped, so that one bad entry does not end the application.
std::vector<SystemHotKey> enabledSystemHotKeys() {
    std::optional<ns::PropertyValue::Array> entries;
    // A failed call is fatal, whereas a successful call that yields no list just means no hot
    // keys.
    if (ns::carbon::CopySymbolicHotKeys(&entries) != ns::carbon::noErr) qm::fatal("Cannot CopySymbolicHotKeys");
    std::vector<SystemHotKey> keys;
    if (!entries) return keys;
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const auto* dict = (*entries)[i].dictionary();
        // Gives null for an entry that is no dictionary, a missing key and a value that is not a
        // number, so one test below covers all three.
        const auto field = [&](const char* key) -> const ns::PropertyValue* {
            if (dict == nullptr) return nullptr;
            const auto it = dict->find(key);
            return it != dict->end() && it->second.isNumber() ? &it->second : nullptr;
        };
        const auto* code = field("kHISymbolicHotKeyCode");
        const auto* modifiers = field("kHISymbolicHotKeyModifiers");
        const auto* enabled = field("kHISymbolicHotKeyEnabled");
        // Code and modifiers must not be real numbers, since they are read as integers and
        // dereferenced further down. The enabled field is read as a boolean and has no such
        // condition.
        if (!code || !modifiers || !enabled || code->kind() == ns::PropertyValue::Kind::real ||
            modifiers->kind() == ns::PropertyValue::Kind::real) {
            logger().error("☢️ Cannot parse dict of CopySymbolicHotKeys: entry %lu skipped", static_cast<unsigned long>(i));
            continue;
        }
        if (!*enabled->boolValue()) continue;
        const std::int64_t c = *code->integerValue(), m = *modifiers->integerValue();
        keys.push_back({Shortcut(c, fromCarbonInt(std::uint32_t(m))), c, m});
    }
    return keys;
}

}  // namespace

std::optional<HotKeyHelperError> isShortcutAlreadyTakenBySystem(const Shortcut& shortcut) {
    // Code and flags must both match: a system hot key on command-S does not take command-shift-S.
    for (const SystemHotKey& key : enabledSystemHotKeys())
        if (key.code == shortcut.keyCode && key.shortcut.modifierFlags == shortcut.modifierFlags)
            return HotKeyHelperError::alreadyUsed;
    // The range test guards the cast to 32 bits; a code outside it skips this question and counts
    // as free unless the list above matched.
    if (shortcut.keyCode >= 0 && shortcut.keyCode <= 0xFFFF &&
        ns::carbon::isHotKeyGrabbedElsewhere(std::uint32_t(shortcut.keyCode),
                                             std::uint32_t(carbonInt(shortcut.modifierFlags))))
        return HotKeyHelperError::alreadyUsed;
    return std::nullopt;
}

void debug_printAllSystemHotKeys() {
    auto keys = enabledSystemHotKeys();
    // Entries that share a key code stay in the order in which the system listed them.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.code < b.code; });
    for (const SystemHotKey& key : keys) {
        const auto symbol = ShortcutHelper::symbolsStringForKeyCode(key.code);
        // The temporary strings behind the c_str() calls live until the whole printf call ends, so
        // their pointers stay valid. A key without a symbol prints as empty text.
        std::printf("sc = %s-%s -> rawModifiers: %lld, rawKeyCode: %lld\n", asMediumString(key.shortcut.modifierFlags).c_str(),
                    symbol ? text::uppercased(*symbol).c_str() : "", static_cast<long long>(key.rawModifiers),
                    static_cast<long long>(key.code));
    }
    std::fflush(stdout);
}

void debug_printAllKeyboardInputSources() {
    const auto sources = ns::carbon::inputSourceIdentifiers();
    for (std::size_t i = 0; i < sources.size(); ++i) std::printf("%zu val = Optional(%s)\n", i, sources[i].c_str());
    std::fflush(stdout);
}

}  // namespace qmmac::HotKeyHelper
