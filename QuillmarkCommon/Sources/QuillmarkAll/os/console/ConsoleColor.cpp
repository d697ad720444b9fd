/*
 * Wraps text in SGR escape sequences for terminal colours and converts between the colour enum and
 * its two-digit numbers. The raws table is indexed by the enum's integer value, and rawValue,
 * fromRawValue and all() rely on that shared order. The plain wrapper clears earlier attributes
 * first, while the one with modifiers puts their codes in front of the colour instead.
 */
#include "QuillmarkAll/os/console/ConsoleColor.h"

namespace qm {

namespace {
// Entry 1, "31", belongs to red and entry 8, "90", to darkGray, so reordering this table or the
// enum alone would shift the colours.
constexpr std::array<std::string_view, 16> raws = {"30", "31", "32", "33", "34", "35", "36", "37",
                                                   "90", "91", "92", "93", "94", "95", "96", "97"};
}

namespace consolecolor {
const std::array<ConsoleColor, 16>& all() {
    static const std::array<ConsoleColor, 16> cases = [] {
        std::array<ConsoleColor, 16> a{};
        for (int i = 0; i < 16; ++i) a[std::size_t(i)] = ConsoleColor(i);
        return a;
    }();
    return cases;
}

std::optional<ConsoleColor> fromRawValue(std::string_view raw) {
    for (std::size_t i = 0; i < raws.size(); ++i)
        if (raws[i] == raw) return ConsoleColor(int(i));
    return std::nullopt;
}
}  // namespace consolecolor

std::string_view rawValue(ConsoleColor color) { return raws[std::size_t(color)]; }

std::string cc(std::string_view text, ConsoleColor color) {
    std::string out;
    // The 11 extra bytes are "ESC[" 2, "0;" 2, the colour 2, "m" 1 and the reset sequence 4.
    out.reserve(text.size() + 11);
    out += consolecolor::ESCAPE;
    out += "0;";
    out += rawValue(color);
    out += 'm';
    out += text;
    out += consolecolor::RESET;
    return out;
}

std::string cc(std::string_view text, ConsoleColor color, bool when) {
    return when ? cc(text, color) : std::string(text);
}

std::string cc(std::string_view text, std::optional<ConsoleColor> color) {
    return color ? cc(text, *color) : std::string(text);
}

std::string cc(std::string_view text, ConsoleColor color, ConsoleModifier modifiers) {
    std::string out(consolecolor::ESCAPE);
    // Each code ends in its own semicolon, so the colour can follow directly: bold and red give
    // "1;31m", no modifiers just "31m".
    out += modifiers.codes();
    out += rawValue(color);
    out += 'm';
    out += text;
    out += consolecolor::RESET;
    return out;
}

std::string ConsoleModifier::codes() const {
    std::string out;
    if (contains(bold())) out += "1;";
    if (contains(blinking())) out += "5;";
    if (contains(inversed())) out += "7;";
    if (contains(underscored())) out += "4;";
    return out;
}

}  // namespace qm
