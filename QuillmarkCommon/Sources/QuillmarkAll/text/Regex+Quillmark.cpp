/*
 * Runs regular expressions over UTF-8 text and returns matches, groups or ranges, with an empty
 * optional when the text does not match as asked. Two functions drive ICU directly through
 * firstGroup; the others use the platform's NSRegularExpression or ready POSIX matchers. Platform
 * ranges count UTF-16 units, so textRange turns them into byte offsets before the text is sliced.
 * The firstMatch functions form a chain, strings from substrings from ranges, and the substring
 * forms return views that are valid only while the caller's text lives.
 */
#include "QuillmarkAll/text/Regex+Quillmark.h"

#include "QuillmarkAll/os/errors/ErrorTypes.h"
#include "foundation/Fatal.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <fmt/format.h>

#include <memory>

namespace qm {
namespace {

// Where the platform would report the unexpected error of a pattern that does not compile.
constexpr std::string_view kSourceLocation = "QuillmarkAll/RegularExpression+Quillmark";

// Never returns null: a failed status or a missing pattern ends the process, with ICU's error name
// and the offset in the message.
std::unique_ptr<icu::RegexPattern> compile(std::string_view pattern) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), std::int32_t(pattern.size()))), 0, parseError,
        status));
    if (U_FAILURE(status) || !compiled) {
        fatal(fmt::format("{}: the pattern \"{}\" does not compile ({} at offset {})", kSourceLocation, pattern,
                          u_errorName(status), parseError.offset));
    }
    return compiled;
}

// Turns the constructor's exception into a stop of the process, so text that is not meant as a
// pattern must be escaped first, as factory does.
ns::NSRegularExpression compileForced(std::string_view pattern, ns::RegexOptions options = {}) {
    try {
        return ns::NSRegularExpression(pattern, options);
    } catch (const ns::RegularExpressionError& e) {
        fatal(fmt::format("{}: the pattern \"{}\" does not compile ({})", kSourceLocation, pattern, e.what()));
    }
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

// Only the first match counts, and the pattern must have exactly count groups.
std::optional<std::vector<std::string>> qmMatch(std::string_view text, std::string_view pattern, std::int64_t count) {
    return matches(compileForced(pattern), text, count);
}

namespace {

// Half-open offsets in UTF-16 units of the ICU string, not bytes of the original text.
struct GroupMatch {
    std::int32_t start;
    std::int32_t end;
};

// The single group of the first match in [from, end of text), when the pattern has one.
std::optional<GroupMatch> firstGroup(const icu::RegexPattern& compiled, const icu::UnicodeString& subject,
                                     std::int32_t from) {
    // ICU calls do nothing once the status holds a failure, so it must start at zero and one check
    // can cover several calls.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled.matcher(subject, status));
    if (U_FAILURE(status) || !matcher) return std::nullopt;
    // By ICU's default a region has anchoring bounds: ^ matches at from, even in the middle of the
    // text, and lookbehind does not see what precedes it.
    matcher->region(from, subject.length(), status);
    if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status)) return std::nullopt;
    // A pattern with no group, or with two or more, gives no result even when it matches.
    if (matcher->groupCount() != 1) return std::nullopt;
    const std::int32_t start = matcher->start(1, status);
    const std::int32_t end = matcher->end(1, status);
    // ICU reports -1 as the start of a group that took no part in the match.
    if (U_FAILURE(status) || start < 0 || end < start) return std::nullopt;
    return GroupMatch{start, end};
}

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), std::int32_t(text.size())));
}

}  // namespace

// Collects the group of one match after another, each search starting where the previous group
// ended.
std::optional<std::vector<std::string>> matchSingleAllInLine(std::string_view text, std::string_view pattern) {
    const auto compiled = compile(pattern);
    const icu::UnicodeString subject = unicode(text);
    std::vector<std::string> found;
    std::int32_t position = 0;
    while (position < subject.length()) {
        const auto group = firstGroup(*compiled, subject, position);
        // An empty group ends the search, because one found at the current position would leave
        // the position unchanged and the loop would not finish.
        if (!group || group->end == group->start) break;
        found.push_back(utf8(subject.tempSubStringBetween(group->start, group->end)));
        // Resuming after the group, not after the whole match, lets matches share text: the
        // pattern ,([a-z]), on ",a,b," finds a at 1 to 2, resumes at the second comma and finds b
        // too.
        position = group->end;
    }
    if (found.empty()) return std::nullopt;
    return found;
}

// The start position and the returned range both count UTF-16 units from the start of the text: in
// "é1" the digit is at 1, although é takes two bytes.
std::optional<std::pair<std::string, NsRange>> matchSingle(std::string_view text, std::string_view pattern,
                                                           std::optional<std::int64_t> startPosition) {
    const auto compiled = compile(pattern);
    const icu::UnicodeString subject = unicode(text);
    const std::int64_t from = startPosition.value_or(0);
    // A start at the very end is refused too, so an empty text gives no result even for a pattern
    // that matches nothing. The check also keeps the narrowing to 32 bits below exact.
    if (from < 0 || from >= subject.length()) return std::nullopt;
    const auto group = firstGroup(*compiled, subject, std::int32_t(from));
    if (!group) return std::nullopt;
    return std::pair{utf8(subject.tempSubStringBetween(group->start, group->end)),
                     NsRange{group->start, group->end - group->start}};
}

namespace {

// Converts a platform range to byte offsets: in "é1" the range at 1 with length 1 becomes bytes 2
// to 3. The text must be the one that was searched.
std::optional<StringRange> textRange(std::string_view text, ns::NSRange range) {
    const auto bytes = ns::utf8Range(text, range);
    if (!bytes) return std::nullopt;
    return StringRange{{bytes->first}, {bytes->second}};
}

// Copies nothing; the range must come from this same text, since its offsets are taken as they
// are.
std::string_view slice(std::string_view text, StringRange range) {
    return text.substr(range.lower.offset, range.upper.offset - range.lower.offset);
}

// The text of group i; a group that took no part gives an empty text.
std::string groupText(const ns::NSTextCheckingResult& match, std::string_view text, Int i) {
    return ns::substring(text, match.range(i)).value_or("");
}

std::vector<StringRange> groupRanges(const ns::NSTextCheckingResult& match, std::string_view text) {
    std::vector<StringRange> out;
    // Range 0 is the whole match, so the groups start at 1.
    for (Int i = 1; i < match.numberOfRanges(); ++i) {
        const auto range = textRange(text, match.range(i));
        // The first group without a range ends the list, so later groups are left out as well and
        // the list can be shorter than the pattern's group count.
        if (!range) break;
        out.push_back(*range);
    }
    return out;
}

// Both bounds are inclusive, so the overloads taking a single count pass it as lower and upper to
// ask for exactly that many.
bool within(std::size_t n, offsets::Closed bounds) { return Int(n) >= bounds.lower && Int(n) <= bounds.upper; }

}  // namespace

// Further groups are allowed and ignored here, while matchSingle insists on a single one.
std::optional<std::string> qmMatchSingle(std::string_view text, std::string_view pattern) {
    const auto match = compileForced(pattern).firstMatch(text, {}, ns::wholeRange(text));
    if (!match || match->numberOfRanges() < 2) return std::nullopt;
    const auto range = textRange(text, match->range(1));
    if (!range) return std::nullopt;
    return std::string(slice(text, *range));
}

// Escaping makes the string match literally and the anchors tie it to both ends: "a.b" becomes
// ^a\.b$, which accepts "a.b" but not "axb" or "xa.b".
ns::NSRegularExpression factory(std::string_view fullString, ns::RegexOptions options) {
    return compileForced("^" + ns::NSRegularExpression::escapedPattern(fullString) + "$", options);
}

// A match anywhere in the text is enough; the pattern needs its own anchors to demand more.
bool matches(const ns::NSRegularExpression& regex, std::string_view text) {
    return regex.firstMatch(text, {}, ns::wholeRange(text)).has_value();
}

// Compares the first match with the whole text and tries no other: a|ab on "ab" finds "a" first
// and gives false.
bool matches_fully(const ns::NSRegularExpression& regex, std::string_view text) {
    const ns::NSRange whole = ns::wholeRange(text);
    const auto match = regex.firstMatch(text, {}, whole);
    return match && match->range() == whole;
}

std::optional<StringRange> matchResult(const ns::NSRegularExpression& regex, std::string_view text) {
    const auto match = regex.firstMatch(text, {}, ns::wholeRange(text));
    if (!match) return std::nullopt;
    return textRange(text, match->range());
}

std::optional<std::string_view> matchResult_substring(const ns::NSRegularExpression& regex, std::string_view text) {
    const auto range = matchResult(regex, text);
    if (!range) return std::nullopt;
    return slice(text, *range);
}

// Makes a copy, so the result may outlive the text.
std::optional<std::string> matchResult_string(const ns::NSRegularExpression& regex, std::string_view text) {
    const auto sub = matchResult_substring(regex, text);
    if (!sub) return std::nullopt;
    return std::string(*sub);
}

std::optional<std::vector<StringRange>> firstMatch_ranges(const ns::NSRegularExpression& regex, std::string_view text,
                                                          offsets::Closed mustHaveCount) {
    const auto match = regex.firstMatch(text, {}, ns::wholeRange(text));
    if (!match) return std::nullopt;
    auto ranges = groupRanges(*match, text);
    // Counts the ranges found, not the groups in the pattern: (a)(b)? on "a" yields one range,
    // which bounds of 1 to 2 accept and an exact 2 refuses.
    if (!within(ranges.size(), mustHaveCount)) return std::nullopt;
    return ranges;
}

std::optional<std::vector<StringRange>> firstMatch_ranges(const ns::NSRegularExpression& regex, std::string_view text,
                                                          Int mustHaveCount) {
    return firstMatch_ranges(regex, text, offsets::Closed{mustHaveCount, mustHaveCount});
}

std::optional<std::vector<std::string_view>> firstMatch_substrings(const ns::NSRegularExpression& regex,
                                                                   std::string_view text, offsets::Closed mustHaveCount) {
    const auto ranges = firstMatch_ranges(regex, text, mustHaveCount);
    if (!ranges) return std::nullopt;
    std::vector<std::string_view> out;
    for (const auto& r : *ranges) out.push_back(slice(text, r));
    return out;
}

std::optional<std::vector<std::string_view>> firstMatch_substrings(const ns::NSRegularExpression& regex,
                                                                   std::string_view text, Int mustHaveCount) {
    return firstMatch_substrings(regex, text, offsets::Closed{mustHaveCount, mustHaveCount});
}

std::optional<std::vector<std::string>> firstMatch_strings(const ns::NSRegularExpression& regex, std::string_view text,
                                                           offsets::Closed mustHaveCount) {
    const auto subs = firstMatch_substrings(regex, text, mustHaveCount);
    if (!subs) return std::nullopt;
    return std::vector<std::string>(subs->begin(), subs->end());
}

std::optional<std::vector<std::string>> firstMatch_strings(const ns::NSRegularExpression& regex, std::string_view text,
                                                           Int mustHaveCount) {
    return firstMatch_strings(regex, text, offsets::Closed{mustHaveCount, mustHaveCount});
}

// The whole match comes first and counts towards the bounds, so a pattern with two groups needs 3
// here where firstMatch_ranges needs 2.
std::optional<std::vector<StringRange>> firstMatch_ranges_includingFullRange(const ns::NSRegularExpression& regex,
                                                                             std::string_view text,
                                                                             offsets::Closed mustHaveCount) {
    const auto match = regex.firstMatch(text, {}, ns::wholeRange(text));
    if (!match) return std::nullopt;
    const auto whole = textRange(text, match->range());
    if (!whole) return std::nullopt;
    std::vector<StringRange> out{*whole};
    for (const auto& r : groupRanges(*match, text)) out.push_back(r);
    if (!within(out.size(), mustHaveCount)) return std::nullopt;
    return out;
}

std::optional<std::vector<std::string>> matches(const ns::NSRegularExpression& regex, std::string_view text, Int count) {
    const auto match = regex.firstMatch(text, {}, ns::wholeRange(text));
    // numberOfRanges includes the whole match, hence the minus one; a count that differs from the
    // pattern's groups gives no result.
    if (!match || match->numberOfRanges() - 1 != count) return std::nullopt;
    std::vector<std::string> groups;
    groups.reserve(std::size_t(std::max<Int>(count, 0)));
    // A group that took no part keeps its place as an empty text: (a)(b)? on "a" with count 2
    // gives "a" and "", so index i - 1 always belongs to group i.
    for (Int i = 1; i <= count; ++i) groups.push_back(groupText(*match, text, i));
    return groups;
}

std::optional<std::pair<std::vector<std::string>, std::string>> matchesWithRest(const ns::NSRegularExpression& regex,
                                                                                std::string_view text, Int count) {
    const auto match = regex.firstMatch(text, {}, ns::wholeRange(text));
    if (!match || match->numberOfRanges() - 1 != count) return std::nullopt;
    std::vector<std::string> groups;
    for (Int i = 1; i <= count; ++i) groups.push_back(groupText(*match, text, i));
    const auto whole = textRange(text, match->range());
    // The rest starts where the whole match ends, and text before the match is dropped: ([a-z]+)=
    // on "key=1;2" with count 1 gives "key" and the rest "1;2".
    std::string rest = whole ? std::string(text.substr(whole->upper.offset)) : std::string();
    return std::pair{std::move(groups), std::move(rest)};
}

void enumerateMatchesInStringQm(const ns::NSRegularExpression& regex, std::string_view text, const MatchBlock& usingBlock) {
    // The platform may call back without a result, for instance to report progress, and such calls
    // are skipped. The stop flag is not passed on, so the block cannot end the enumeration through
    // it.
    regex.enumerateMatches(text, {}, ns::wholeRange(text), [&](const ns::NSTextCheckingResult* r, ns::MatchingFlags, bool&) {
        if (r) usingBlock(*r);
    });
}

void enumerateMatchesInNsStringQm(const ns::NSRegularExpression& regex, std::string_view text,
                                  const MatchBlock& usingBlock) {
    enumerateMatchesInStringQm(regex, text, usingBlock);
}

// The range limits the search in UTF-16 units; without one the whole text is searched.
std::optional<ns::NSTextCheckingResult> firstMatchInNsString(const ns::NSRegularExpression& regex, std::string_view text,
                                                             std::optional<ns::NSRange> range) {
    return regex.firstMatch(text, {}, range.value_or(ns::wholeRange(text)));
}

std::optional<std::string> firstMatchingStringInNsString(const ns::NSRegularExpression& regex, std::string_view text,
                                                         std::optional<ns::NSRange> range) {
    const auto match = firstMatchInNsString(regex, text, range);
    if (!match || match->numberOfRanges() != 2) return std::nullopt;
    // Positions in a match count from the start of the text even when a range limited the search,
    // so the full text is passed.
    return groupText(*match, text, 1);
}

// Strictest of the group readers: a group without a range throws, where groupRanges stops and
// groupText gives an empty text. An optional group that was not used therefore raises the error.
std::vector<std::string> captureGroupsIn(const ns::NSTextCheckingResult& result, std::string_view text) {
    std::vector<std::string> out;
    for (Int i = 1; i < result.numberOfRanges(); ++i) {
        const auto range = textRange(text, result.range(i));
        if (!range)
            throw EasyError::message("Range at index " + std::to_string(i) + " is nil for \"" + std::string(text) + "\".");
        out.emplace_back(slice(text, *range));
    }
    return out;
}

std::optional<std::string> captureGroup(const ns::NSTextCheckingResult&, Int) { return std::nullopt; }

// Stops at the first expression that matches; an empty list gives false.
bool matchesAny(const std::vector<ns::NSRegularExpression>& regexes, std::string_view text) {
    for (const auto& r : regexes)
        if (matches(r, text)) return true;
    return false;
}

// Stops at the first expression that fails; an empty list gives true.
bool matchesAll(const std::vector<ns::NSRegularExpression>& regexes, std::string_view text) {
    for (const auto& r : regexes)
        if (!matches(r, text)) return false;
    return true;
}

// The options go unchanged to each matcher, and an empty list gives false.
bool matchesAny(const std::vector<ns::PosixRegex>& matchers, std::string_view text, int options) {
    for (const auto& m : matchers)
        if (m.matches(text, options)) return true;
    return false;
}

// As with the platform expressions, an empty list counts as matched.
bool matchesAll(const std::vector<ns::PosixRegex>& matchers, std::string_view text, int options) {
    for (const auto& m : matchers)
        if (!m.matches(text, options)) return false;
    return true;
}

}  // namespace qm
