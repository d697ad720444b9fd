// Texts of the keyboard's modifier flags: glyphs, short and long words, a debug text of
// every named bit, the Carbon modifier word of the hot-key interfaces, and a parser that
// reads the words and glyphs back. Only shift, control, option and command take part in
// the texts, the Carbon word and the parser.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qmmac {

// NSEvent.ModifierFlags as a 64-bit set (ns::ModifierFlags names the bits).
using ModifierFlags = std::uint64_t;

inline constexpr ModifierFlags controlOptionShiftCommandFlags = 0x1E0000;

inline ModifierFlags reduceToStandardFour(ModifierFlags flags) { return flags & controlOptionShiftCommandFlags; }

// "[.ShiftKeyMask, .CommandKeyMask]"; ".DeviceIndependentFlagsMask" only when all of
// bits 16 to 31 are set.
std::string qmDescription(ModifierFlags flags);
// Nine lines "NSEvent.ModifierFlags.<name> = <value>" on standard output.
void debug_PrintValues();

// Control, option, shift, command in that order: "⌃⌥⇧⌘", "ctrl-alt-shft-cmd",
// "Control-Option-Shift-Command".
std::string asSymbolsString(ModifierFlags flags);
std::string asMediumString(ModifierFlags flags);
std::string asLongString(ModifierFlags flags);

// Command 0x100, shift 0x200, option 0x800, control 0x1000.
std::int64_t carbonInt(ModifierFlags flags);
ModifierFlags fromCarbonInt(std::uint32_t carbon);

// NSEvent.ModifierFlags(string:): the words of the medium and long texts joined with
// "-", case-insensitive, or (one part that names nothing) the glyphs. Never fails.
ModifierFlags modifierFlagsFromString(std::string_view text);

}  // namespace qmmac
