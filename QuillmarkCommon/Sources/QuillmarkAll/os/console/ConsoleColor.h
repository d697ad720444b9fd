// The sixteen terminal colours (their raw values are the SGR colour numbers) and the
// String.cc wrappers that put a text between the escape sequences.
#pragma once

#include "QuillmarkAll/os/console/ConsoleModifier.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

enum class ConsoleColor {
    black, red, green, brown, blue, purple, cyan, lightGray,
    darkGray, lightRed, lightGreen, yellow, lightBlue, lightPurple, lightCyan, white,
};

namespace consolecolor {
inline constexpr std::string_view ESCAPE = "\x1b[";
inline constexpr std::string_view RESET = "\x1b[0m";
// The cases in declaration order.
const std::array<ConsoleColor, 16>& all();
// The case whose raw value is exactly the text.
std::optional<ConsoleColor> fromRawValue(std::string_view raw);
}  // namespace consolecolor

// The two-digit SGR number ("31" for red).
std::string_view rawValue(ConsoleColor color);

// String.cc: ESC "[0;" colour "m" text ESC "[0m".
std::string cc(std::string_view text, ConsoleColor color);
// Unchanged when `when` is false.
std::string cc(std::string_view text, ConsoleColor color, bool when);
// Unchanged without a colour.
std::string cc(std::string_view text, std::optional<ConsoleColor> color);
// ESC "[" modifier codes colour "m" text ESC "[0m", without the "0;" reset.
std::string cc(std::string_view text, ConsoleColor color, ConsoleModifier modifiers);

}  // namespace qm
