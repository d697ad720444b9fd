#include "QuillmarkAll/text/Regex+Quillmark.h"

#include "foundation/Fatal.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <fmt/format.h>

#include <memory>

namespace qm {
namespace {

// Where the platform would report the unexpected error of a pattern that does not compile.
constexpr std::string_view kSourceLocation = "QuillmarkAll/RegularExpression+Quillmark";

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

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

std::optional<std::vector<std::string>> qmMatch(std::string_view text, std::string_view pattern, std::int64_t count) {
    const auto compiled = compile(pattern);
    const icu::UnicodeString subject =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), std::int32_t(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(subject, status));
    if (U_FAILURE(status) || !matcher) return std::nullopt;
    if (!matcher->find(0, status) || U_FAILURE(status)) return std::nullopt;
    if (std::int64_t(matcher->groupCount()) != count) return std::nullopt;
    std::vector<std::string> groups;
    groups.reserve(std::size_t(count));
    for (std::int32_t i = 1; i <= std::int32_t(count); ++i) {
        const std::int32_t start = matcher->start(i, status);
        const std::int32_t end = matcher->end(i, status);
        if (U_FAILURE(status) || start < 0 || end < start) {
            status = U_ZERO_ERROR;
            groups.emplace_back();
            continue;
        }
        groups.push_back(utf8(subject.tempSubStringBetween(start, end)));
    }
    return groups;
}

namespace {

struct GroupMatch {
    std::int32_t start;
    std::int32_t end;
};

// The single group of the first match in [from, end of text), when the pattern has one.
std::optional<GroupMatch> firstGroup(const icu::RegexPattern& compiled, const icu::UnicodeString& subject,
                                     std::int32_t from) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled.matcher(subject, status));
    if (U_FAILURE(status) || !matcher) return std::nullopt;
    matcher->region(from, subject.length(), status);
    if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status)) return std::nullopt;
    if (matcher->groupCount() != 1) return std::nullopt;
    const std::int32_t start = matcher->start(1, status);
    const std::int32_t end = matcher->end(1, status);
    if (U_FAILURE(status) || start < 0 || end < start) return std::nullopt;
    return GroupMatch{start, end};
}

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), std::int32_t(text.size())));
}

}  // namespace

std::optional<std::vector<std::string>> matchSingleAllInLine(std::string_view text, std::string_view pattern) {
    const auto compiled = compile(pattern);
    const icu::UnicodeString subject = unicode(text);
    std::vector<std::string> found;
    std::int32_t position = 0;
    while (position < subject.length()) {
        const auto group = firstGroup(*compiled, subject, position);
        if (!group || group->end == group->start) break;
        found.push_back(utf8(subject.tempSubStringBetween(group->start, group->end)));
        position = group->end;
    }
    if (found.empty()) return std::nullopt;
    return found;
}

std::optional<std::pair<std::string, NsRange>> matchSingle(std::string_view text, std::string_view pattern,
                                                           std::optional<std::int64_t> startPosition) {
    const auto compiled = compile(pattern);
    const icu::UnicodeString subject = unicode(text);
    const std::int64_t from = startPosition.value_or(0);
    if (from < 0 || from >= subject.length()) return std::nullopt;
    const auto group = firstGroup(*compiled, subject, std::int32_t(from));
    if (!group) return std::nullopt;
    return std::pair{utf8(subject.tempSubStringBetween(group->start, group->end)),
                     NsRange{group->start, group->end - group->start}};
}

}  // namespace qm
