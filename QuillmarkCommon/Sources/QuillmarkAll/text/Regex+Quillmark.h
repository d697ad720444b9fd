// Regular-expression shortcuts on text, over ICU's RegexMatcher (the engine behind the
// platform's NSRegularExpression). Patterns are program constants: one that does not
// compile stops the process.
#pragma once


#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QuillmarkAll/text/NSString+Quillmark.h"

namespace qm {

// String.qmMatch(_:_:): the texts of capture groups 1 to count of the pattern's first
// match anywhere in the text, when the pattern has exactly count groups; none when
// there is no match or the group count differs. A group that took no part in the
// match gives an empty text. The pattern is compiled on every call.
std::optional<std::vector<std::string>> qmMatch(std::string_view text, std::string_view pattern, std::int64_t count);

// The capture group's text of every successive match, each search starting where the
// previous group ended, for a pattern with exactly one group; none when nothing was found.
// A match whose group is empty or took no part ends the search, so it never loops.
std::optional<std::vector<std::string>> matchSingleAllInLine(std::string_view text, std::string_view pattern);
// The group's text and UTF-16 range of the first match at or after the UTF-16 offset.
std::optional<std::pair<std::string, NsRange>> matchSingle(std::string_view text, std::string_view pattern,
                                                           std::optional<std::int64_t> startPosition = std::nullopt);

}  // namespace qm
