/*
 * Translates key codes to texts by asking two sources in a fixed order: first the table of special
 * keys, then the current keyboard layout through HotKeyHelper. The table wins because its keys
 * print nothing, or need a text that does not vary with the layout. The way back, from text to key
 * code, works by trial: it translates one code after another until the layout's text matches, then
 * tries the function keys and space. A second table of constant names serves only the debug print.
 */
#include "QuillmarkMacOS/AppKit/ShortcutView/ShortcutHelper.h"

#include "QuillmarkMacOS/AppKit/ShortcutView/HotKeyHelper.h"
#include "QuillmarkMacOS/AppKit/ShortcutView/ShortcutValidator.h"

#include "foundation/NotFound.h"
#include "text/CaseMapping.h"

#include <cstdio>

namespace qmmac::ShortcutHelper {

namespace {

// One key that is described here and not by the layout: stringForKeyCode returns the name,
// symbolsStringForKeyCode the symbol. For the F keys both are the same.
struct SpecialKey {
    std::int64_t code;
    const char* name;
    const char* symbol;
};

// Each code occurs once, so the order of the rows has no effect on a lookup. Symbols may repeat:
// the keypad's 0 shows "0" with nothing to mark it as a keypad key. Callers that show shortcuts
// upper-case the symbol, so "Space" appears as "SPACE".
constexpr SpecialKey specialKeys[] = {
    {122, "F1", "F1"},
    {120, "F2", "F2"},
    {99, "F3", "F3"},
    {118, "F4", "F4"},
    {96, "F5", "F5"},
    {97, "F6", "F6"},
    {98, "F7", "F7"},
    {100, "F8", "F8"},
    {101, "F9", "F9"},
    {109, "F10", "F10"},
    {103, "F11", "F11"},
    {111, "F12", "F12"},
    {105, "F13", "F13"},
    {107, "F14", "F14"},
    {113, "F15", "F15"},
    {106, "F16", "F16"},
    {64, "F17", "F17"},
    {79, "F18", "F18"},
    {80, "F19", "F19"},
    {82, "ANSI_Keypad0", "0"},
    {83, "ANSI_Keypad1", "1"},
    {84, "ANSI_Keypad2", "2"},
    {85, "ANSI_Keypad3", "3"},
    {86, "ANSI_Keypad4", "4"},
    {87, "ANSI_Keypad5", "5"},
    {88, "ANSI_Keypad6", "6"},
    {89, "ANSI_Keypad7", "7"},
    {91, "ANSI_Keypad8", "8"},
    {92, "ANSI_Keypad9", "9"},
    {36, "ReturnR2L", "\u21A9"},
    {48, "TabRight", "\u21E5"},
    {49, "Space", "Space"},
    {51, "DeleteLeft", "\u232B"},
    {53, "Escape", "\u238B"},
    {65, "ANSI_KeypadDecimal", "."},
    {67, "ANSI_KeypadMultiply", "*"},
    {69, "ANSI_KeypadPlus", "+"},
    {71, "ANSI_KeypadClear", "\u2327"},
    {75, "ANSI_KeypadDivide", "/"},
    {76, "ANSI_KeypadEnter", "\u2305"},
    {78, "ANSI_KeypadMinus", "\u2013"},
    {81, "ANSI_KeypadEquals", "="},
    {114, "Help", "?"},
    {116, "PageUp", "\u21DE"},
    {117, "DeleteRight", "\u2326"},
    {121, "PageDown", "\u21DF"},
    {123, "LeftArrow", "\u2190"},
    {124, "RightArrow", "\u2192"},
    {125, "DownArrow", "\u2193"},
    {126, "UpArrow", "\u2191"},
    {115, "NorthwestArrow|Home", "\u2196"},
    {119, "SoutheastArrow|End", "\u2198"},
};

// The result points into the constant table and stays valid for the whole run; null means that the
// layout has to be asked.
const SpecialKey* specialKey(std::int64_t code) {
    for (const SpecialKey& key : specialKeys)
        if (key.code == code) return &key;
    return nullptr;
}

// A row of the debug listing. The key texts do not use these names, so changing one affects only
// the printed output.
struct ConstantName {
    int code;
    const char* name;
};

// The virtual key codes' published constant names.
constexpr ConstantName constantNames[] = {
    {0, "kVK_ANSI_A"},
    {1, "kVK_ANSI_S"},
    {2, "kVK_ANSI_D"},
    {3, "kVK_ANSI_F"},
    {4, "kVK_ANSI_H"},
    {5, "kVK_ANSI_G"},
    {6, "kVK_ANSI_Z"},
    {7, "kVK_ANSI_X"},
    {8, "kVK_ANSI_C"},
    {9, "kVK_ANSI_V"},
    {11, "kVK_ANSI_B"},
    {12, "kVK_ANSI_Q"},
    {13, "kVK_ANSI_W"},
    {14, "kVK_ANSI_E"},
    {15, "kVK_ANSI_R"},
    {16, "kVK_ANSI_Y"},
    {17, "kVK_ANSI_T"},
    {18, "kVK_ANSI_1"},
    {19, "kVK_ANSI_2"},
    {20, "kVK_ANSI_3"},
    {21, "kVK_ANSI_4"},
    {22, "kVK_ANSI_6"},
    {23, "kVK_ANSI_5"},
    {24, "kVK_ANSI_Equal"},
    {25, "kVK_ANSI_9"},
    {26, "kVK_ANSI_7"},
    {27, "kVK_ANSI_Minus"},
    {28, "kVK_ANSI_8"},
    {29, "kVK_ANSI_0"},
    {30, "kVK_ANSI_RightBracket"},
    {31, "kVK_ANSI_O"},
    {32, "kVK_ANSI_U"},
    {33, "kVK_ANSI_LeftBracket"},
    {34, "kVK_ANSI_I"},
    {35, "kVK_ANSI_P"},
    {36, "kVK_Return"},
    {37, "kVK_ANSI_L"},
    {38, "kVK_ANSI_J"},
    {39, "kVK_ANSI_Quote"},
    {40, "kVK_ANSI_K"},
    {41, "kVK_ANSI_Semicolon"},
    {42, "kVK_ANSI_Backslash"},
    {43, "kVK_ANSI_Comma"},
    {44, "kVK_ANSI_Slash"},
    {45, "kVK_ANSI_N"},
    {46, "kVK_ANSI_M"},
    {47, "kVK_ANSI_Period"},
    {48, "kVK_Tab"},
    {49, "kVK_Space"},
    {50, "kVK_ANSI_Grave"},
    {51, "kVK_Delete"},
    {53, "kVK_Escape"},
    {55, "kVK_Command"},
    {56, "kVK_Shift"},
    {57, "kVK_CapsLock"},
    {58, "kVK_Option"},
    {59, "kVK_Control"},
    {60, "kVK_RightShift"},
    {61, "kVK_RightOption"},
    {62, "kVK_RightControl"},
    {63, "kVK_Function"},
    {64, "kVK_F17"},
    {65, "kVK_ANSI_KeypadDecimal"},
    {67, "kVK_ANSI_KeypadMultiply"},
    {69, "kVK_ANSI_KeypadPlus"},
    {71, "kVK_ANSI_KeypadClear"},
    {72, "kVK_VolumeUp"},
    {73, "kVK_VolumeDown"},
    {74, "kVK_Mute"},
    {75, "kVK_ANSI_KeypadDivide"},
    {76, "kVK_ANSI_KeypadEnter"},
    {78, "kVK_ANSI_KeypadMinus"},
    {79, "kVK_F18"},
    {80, "kVK_F19"},
    {81, "kVK_ANSI_KeypadEquals"},
    {82, "kVK_ANSI_Keypad0"},
    {83, "kVK_ANSI_Keypad1"},
    {84, "kVK_ANSI_Keypad2"},
    {85, "kVK_ANSI_Keypad3"},
    {86, "kVK_ANSI_Keypad4"},
    {87, "kVK_ANSI_Keypad5"},
    {88, "kVK_ANSI_Keypad6"},
    {89, "kVK_ANSI_Keypad7"},
    {90, "kVK_F20"},
    {91, "kVK_ANSI_Keypad8"},
    {92, "kVK_ANSI_Keypad9"},
    {96, "kVK_F5"},
    {97, "kVK_F6"},
    {98, "kVK_F7"},
    {99, "kVK_F3"},
    {100, "kVK_F8"},
    {101, "kVK_F9"},
    {103, "kVK_F11"},
    {105, "kVK_F13"},
    {106, "kVK_F16"},
    {107, "kVK_F14"},
    {109, "kVK_F10"},
    {111, "kVK_F12"},
    {113, "kVK_F15"},
    {114, "kVK_Help"},
    {115, "kVK_Home"},
    {116, "kVK_PageUp"},
    {117, "kVK_ForwardDelete"},
    {118, "kVK_F4"},
    {119, "kVK_End"},
    {120, "kVK_F2"},
    {121, "kVK_PageDown"},
    {122, "kVK_F1"},
    {123, "kVK_LeftArrow"},
    {124, "kVK_RightArrow"},
    {125, "kVK_DownArrow"},
    {126, "kVK_UpArrow"},
};

}  // namespace

// Callers must tell an empty text from an absent one: empty stands for "no key" (ns::NotFound),
// absent for a key for which the layout gives nothing. Code 49 gives "Space" from the table; code
// 0 is not in the table and gives whatever the layout types there.
std::optional<std::string> symbolsStringForKeyCode(std::int64_t keyCode) {
    if (keyCode == ns::NotFound) return std::string();
    if (const SpecialKey* key = specialKey(keyCode)) return std::string(key->symbol);
    return HotKeyHelper::lookupKeyCode(keyCode);
}

// Code 36 gives "ReturnR2L", while a key outside the table that types q gives "q-KEY". The suffix
// keeps typed characters apart from the table's names.
std::optional<std::string> stringForKeyCode(std::int64_t keyCode) {
    if (keyCode == ns::NotFound) return std::string();
    if (const SpecialKey* key = specialKey(keyCode)) return std::string(key->name);
    const auto typed = HotKeyHelper::lookupKeyCode(keyCode);
    if (!typed) return std::nullopt;
    return *typed + "-KEY";
}

std::optional<std::int64_t> keyCodeForString(std::string_view text) {
    const std::string lower = text::lowercased(text);
    // The lowest matching code wins when several keys type the same text. A key without layout
    // text is an empty optional, which equals no string, so it cannot match even an empty input.
    for (std::int64_t code = 0; code <= 126; ++code)
        if (HotKeyHelper::lookupKeyCode(code) == lower) return code;
    // The position in functionKeys gives the number: "F12" is lower-cased to "f12", matches at i =
    // 11 and returns code 111. Reordering that array would change the results here.
    for (std::size_t i = 0; i < ShortcutValidator::functionKeys.size(); ++i)
        if (lower == "f" + std::to_string(i + 1)) return ShortcutValidator::functionKeys[i];
    if (lower == "space") return 49;
    return std::nullopt;
}

void debug_printConstants() {
    for (const ConstantName& c : constantNames) std::printf("%d = %s\n", c.code, c.name);
    // Output to a pipe or file is buffered, so the flush makes the list appear at once.
    std::fflush(stdout);
}

}  // namespace qmmac::ShortcutHelper
