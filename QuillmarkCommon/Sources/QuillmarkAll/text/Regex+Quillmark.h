// Regular-expression shortcuts on text and on the platform's NSRegularExpression (an
// ICU expression). Patterns given as text are program constants: one that does not
// compile stops the process. Searches without a range cover the whole text; ranges of
// the caller's text are byte ranges, converted from the platform's UTF-16 ranges.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QuillmarkAll/text/NSString+Quillmark.h"
#include "QuillmarkAll/text/String+Slicing.h"
#include "text/PosixRegex.h"
#include "text/RegularExpression.h"

#include <functional>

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

// String.qmMatchSingle(_:): the text of group 1 of the first match; none without a match
// (and for a pattern without groups or a group that took no part).
std::optional<std::string> qmMatchSingle(std::string_view text, std::string_view pattern);
// The link extractions live with the URL helpers (foundation/String+Links.h).

// NSRegularExpression.factory(fullString:options:): matches exactly the text, from the
// start to the end.
ns::NSRegularExpression factory(std::string_view fullString, ns::RegexOptions options = {});

bool matches(const ns::NSRegularExpression& regex, std::string_view text);
// Only a first match that covers the whole text counts; the leftmost match decides, so
// a|ab on "ab" is false.
bool matches_fully(const ns::NSRegularExpression& regex, std::string_view text);
std::optional<StringRange> matchResult(const ns::NSRegularExpression& regex, std::string_view text);
std::optional<std::string_view> matchResult_substring(const ns::NSRegularExpression& regex, std::string_view text);
std::optional<std::string> matchResult_string(const ns::NSRegularExpression& regex, std::string_view text);

// The group ranges of the first match up to the first group that took no part, when
// their number lies in mustHaveCount (both bounds included).
std::optional<std::vector<StringRange>> firstMatch_ranges(const ns::NSRegularExpression& regex, std::string_view text,
                                                          offsets::Closed mustHaveCount);
std::optional<std::vector<StringRange>> firstMatch_ranges(const ns::NSRegularExpression& regex, std::string_view text,
                                                          Int mustHaveCount);
std::optional<std::vector<std::string_view>> firstMatch_substrings(const ns::NSRegularExpression& regex,
                                                                   std::string_view text, offsets::Closed mustHaveCount);
std::optional<std::vector<std::string_view>> firstMatch_substrings(const ns::NSRegularExpression& regex,
                                                                   std::string_view text, Int mustHaveCount);
std::optional<std::vector<std::string>> firstMatch_strings(const ns::NSRegularExpression& regex, std::string_view text,
                                                           offsets::Closed mustHaveCount);
std::optional<std::vector<std::string>> firstMatch_strings(const ns::NSRegularExpression& regex, std::string_view text,
                                                           Int mustHaveCount);
// The whole match's range, then the group ranges as firstMatch_ranges collects them.
std::optional<std::vector<StringRange>> firstMatch_ranges_includingFullRange(const ns::NSRegularExpression& regex,
                                                                             std::string_view text,
                                                                             offsets::Closed mustHaveCount);

// As qmMatch, with this compiled expression.
std::optional<std::vector<std::string>> matches(const ns::NSRegularExpression& regex, std::string_view text, Int count);
// The same, with the text after the whole match.
std::optional<std::pair<std::vector<std::string>, std::string>> matchesWithRest(const ns::NSRegularExpression& regex,
                                                                                std::string_view text, Int count);

using MatchBlock = std::function<void(const ns::NSTextCheckingResult& result)>;
void enumerateMatchesInStringQm(const ns::NSRegularExpression& regex, std::string_view text, const MatchBlock& usingBlock);
void enumerateMatchesInNsStringQm(const ns::NSRegularExpression& regex, std::string_view text,
                                  const MatchBlock& usingBlock);
std::optional<ns::NSTextCheckingResult> firstMatchInNsString(const ns::NSRegularExpression& regex, std::string_view text,
                                                             std::optional<ns::NSRange> range = std::nullopt);
// Group 1's text of that match when the pattern has exactly one group.
std::optional<std::string> firstMatchingStringInNsString(const ns::NSRegularExpression& regex, std::string_view text,
                                                         std::optional<ns::NSRange> range = std::nullopt);

// The texts of groups 1 ..< numberOfRanges; throws EasyError.message("Range at index i
// is nil for \"text\".") for the first group that took no part.
std::vector<std::string> captureGroupsIn(const ns::NSTextCheckingResult& result, std::string_view text);
// Declared by the library with a group index; it gives no text for any index.
std::optional<std::string> captureGroup(const ns::NSTextCheckingResult& result, Int at);

// Tried in order, stopping at the first deciding expression.
bool matchesAny(const std::vector<ns::NSRegularExpression>& regexes, std::string_view text);
bool matchesAll(const std::vector<ns::NSRegularExpression>& regexes, std::string_view text);
bool matchesAny(const std::vector<ns::PosixRegex>& matchers, std::string_view text, int options);
bool matchesAll(const std::vector<ns::PosixRegex>& matchers, std::string_view text, int options);

}  // namespace qm
