// Regular-expression shortcuts on text, over ICU's RegexMatcher (the engine behind the
// platform's NSRegularExpression). Patterns are program constants: one that does not
// compile stops the process.
#pragma once


#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// String.qmMatch(_:_:): the texts of capture groups 1 to count of the pattern's first
// match anywhere in the text, when the pattern has exactly count groups; none when
// there is no match or the group count differs. A group that took no part in the
// match gives an empty text. The pattern is compiled on every call.
std::optional<std::vector<std::string>> qmMatch(std::string_view text, std::string_view pattern, std::int64_t count);

}  // namespace qm
