// Stands in for the platform string's uppercased(), lowercased() and capitalized:
// full Unicode case mapping without a locale (one character may map to several, as
// "ß" uppercases to "SS"), and title casing by words. Also case folding for
// case-insensitive comparison. Backed by ICU's CaseMap on UTF-8.
// Not covered: locale-specific mappings (Turkish dotless i and the like).
#pragma once

#include <string>
#include <string_view>

namespace text {

std::string uppercased(std::string_view text);
std::string lowercased(std::string_view text);
// The first letter of every word in title case, the rest of each word lower case.
std::string capitalized(std::string_view text);
// Full case folding, for comparisons that ignore case.
std::string caseFolded(std::string_view text);

}  // namespace text
