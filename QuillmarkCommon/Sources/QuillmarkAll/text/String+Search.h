// Finding every occurrence of a text or of a character set, splitting at separators
// and at character sets, trimming and stripping, tests against character sets, line
// counts, and splitting camel-case identifiers.
//
// In splitting, stripping, keeping and the line counts a character belongs to a set when
// its first scalar does, so carriage return plus line feed is one newline.
// containsOnlyCharacters and isBase32 look at every scalar; trimming works on scalars.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuillmarkAll/text/String+Slicing.h"
#include "text/CharacterSet.h"
#include "text/Search.h"

namespace qm {

// Every occurrence, in order, without overlap; an empty needle gives none.
std::vector<StringRange> ranges(std::string_view text, std::string_view needle,
                                text::SearchOptions options = text::SearchOptions::none,
                                std::optional<StringRange> range = std::nullopt);
// Every scalar of the set, in order (backwards and anchored are honoured, as the
// platform's character-set search does).
std::vector<StringRange> rangesOfCharactersIn(std::string_view text, const text::CharacterSet& set,
                                              text::SearchOptions options = text::SearchOptions::none,
                                              std::optional<StringRange> range = std::nullopt);

// The platform's component split: n occurrences give n + 1 parts, empty ones included.
std::vector<std::string> componentsSeparatedBy(std::string_view text, std::string_view separator);
// Those parts when there are exactly `expectedCount` of them.
std::optional<std::vector<std::string>> componentsSeparatedBy(std::string_view text, std::string_view separator,
                                                              Int expectedCount);
// Every part but the last keeps its separator.
std::vector<std::string> componentsSeparatedByKeeping(std::string_view text, std::string_view separator);
std::vector<std::string> componentsSeparatedByStringTrimmed(std::string_view text, std::string_view separator,
                                                           const text::CharacterSet& trimmedBy);

// Slices between characters of the set; at most maxSplits splits (negative stops).
std::vector<std::string_view> split(std::string_view text, const text::CharacterSet& separatorSet,
                                    Int maxSplits = std::numeric_limits<Int>::max(),
                                    bool omittingEmptySubsequences = true);
std::vector<std::string> makeStrings(const std::vector<std::string_view>& slices);
std::vector<std::string> splitSnakeCased(std::string_view text);
std::string stripXmlHeader(std::string_view text);

// Trimming (both ends, by scalar) and stripping (everywhere).
std::string trimmingCharacters(std::string_view text, const text::CharacterSet& set);
std::string stringByTrimmingWhiteSpaces(std::string_view text);
std::string stringByTrimmingWhiteSpacesAndNewlines(std::string_view text);
std::string stringByStrippingWhiteSpaces(std::string_view text);
std::string stringByStrippingWhiteSpacesAndNewlines(std::string_view text);
// Inner runs of set characters become one replacement each; runs at the ends go.
std::string stringByStrippingCharactersInSet(std::string_view text, const text::CharacterSet& set,
                                             std::string_view replaceBy);
std::string stringByKeepingCharactersInSet(std::string_view text, const text::CharacterSet& set,
                                           std::string_view replaceBy);

bool containsOnlyCharacters(std::string_view text, const text::CharacterSet& set);
bool isBase32(std::string_view text);
bool containsNoCharacters(std::string_view text, const text::CharacterSet& set);
bool containsOnlyAscii(std::string_view text);
bool hasMultipleLines(std::string_view text);
Int numberOfLines(std::string_view text);
Int numberOfNonEmptyLines(std::string_view text);

}  // namespace qm
