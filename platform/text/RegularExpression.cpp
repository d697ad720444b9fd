#include "text/RegularExpression.h"

#include "foundation/Fatal.h"
#include "text/Utf8.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <fmt/format.h>

namespace ns {
namespace {

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), std::int32_t(text.size())));
}

std::uint32_t icuFlags(RegexOptions options) {
    std::uint32_t flags = 0;
    const auto has = [&](std::uint64_t bit) { return (options.rawValue & bit) != 0; };
    if (has(RegexOptions::caseInsensitive)) flags |= UREGEX_CASE_INSENSITIVE;
    if (has(RegexOptions::allowCommentsAndWhitespace)) flags |= UREGEX_COMMENTS;
    if (has(RegexOptions::ignoreMetacharacters)) flags |= UREGEX_LITERAL;
    if (has(RegexOptions::dotMatchesLineSeparators)) flags |= UREGEX_DOTALL;
    if (has(RegexOptions::anchorsMatchLines)) flags |= UREGEX_MULTILINE;
    if (has(RegexOptions::useUnixLineSeparators)) flags |= UREGEX_UNIX_LINES;
    if (has(RegexOptions::useUnicodeWordBoundaries)) flags |= UREGEX_UWORD;
    return flags;
}

void checkRange(std::int64_t length, NSRange range) {
    if (range.location < 0 || range.length < 0 || range.location > length || range.length > length - range.location)
        qm::fatal(fmt::format("Range {{{}, {}}} out of bounds; string length {}", range.location, range.length, length));
}

}  // namespace

struct NSRegularExpression::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

std::int64_t utf16Length(std::string_view text) {
    std::int64_t units = 0;
    for (std::size_t at = 0; at < text.size();) units += text::nextScalar(text, at) > 0xFFFF ? 2 : 1;
    return units;
}

std::optional<std::pair<std::size_t, std::size_t>> utf8Range(std::string_view text, NSRange range) {
    if (range.location == NSNotFound || range.location < 0 || range.length < 0) return std::nullopt;
    const std::int64_t end = range.location + range.length;
    std::optional<std::size_t> begin, finish;
    std::int64_t unit = 0;
    std::size_t at = 0;
    while (true) {
        if (unit == range.location) begin = at;
        if (unit == end) {
            finish = at;
            break;
        }
        if (unit > end || at >= text.size()) break;
        unit += text::nextScalar(text, at) > 0xFFFF ? 2 : 1;
    }
    if (!begin || !finish) return std::nullopt;
    return std::pair{*begin, *finish};
}

NSRange wholeRange(std::string_view text) { return {0, utf16Length(text)}; }

std::optional<std::string> substring(std::string_view text, NSRange range) {
    const auto bytes = utf8Range(text, range);
    if (!bytes) return std::nullopt;
    return std::string(text.substr(bytes->first, bytes->second - bytes->first));
}

RegularExpressionError::RegularExpressionError(std::string pattern, std::string reason)
    : std::runtime_error("The value “" + pattern + "” is invalid. (" + reason + ")"), pattern_(std::move(pattern)) {}

NSTextCheckingResult::NSTextCheckingResult(std::vector<NSRange> ranges, std::optional<URL> url, std::string kind)
    : ranges_(std::move(ranges)), url_(std::move(url)), kind_(std::move(kind)) {
    if (ranges_.empty()) ranges_.push_back({NSNotFound, 0});
}

NSRange NSTextCheckingResult::range(std::int64_t at) const {
    if (at < 0 || at >= numberOfRanges())
        qm::fatal(fmt::format("-[NSTextCheckingResult rangeAtIndex:]: index {} beyond bounds [0 .. {}]", at,
                              numberOfRanges() - 1));
    return ranges_[std::size_t(at)];
}

std::string NSTextCheckingResult::description() const {
    std::string out = "<NSTextCheckingResult " + kind_ + ">";
    for (const auto& r : ranges_)
        out += r.location == NSNotFound ? std::string("{NSNotFound, 0}") : fmt::format("{{{}, {}}}", r.location, r.length);
    if (url_) out += " " + url_->absoluteString();
    return out;
}

NSRegularExpression::NSRegularExpression(std::string_view pattern, RegexOptions options)
    : pattern_(pattern), options_(options) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    auto compiled = std::make_shared<Compiled>();
    compiled->pattern.reset(icu::RegexPattern::compile(unicode(pattern), icuFlags(options), parseError, status));
    if (U_FAILURE(status) || !compiled->pattern)
        throw RegularExpressionError(pattern_, fmt::format("{} at offset {}", u_errorName(status), parseError.offset));
    compiled_ = std::move(compiled);
}

std::string NSRegularExpression::escapedPattern(std::string_view text) {
    static constexpr std::string_view special = "\\*?+[(){}^$|./";
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        if (special.find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

std::int64_t NSRegularExpression::numberOfCaptureGroups() const {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(status));
    return U_SUCCESS(status) && matcher ? matcher->groupCount() : 0;
}

void NSRegularExpression::enumerateMatches(std::string_view text, MatchingOptions options, NSRange range,
                                           const Block& block) const {
    const icu::UnicodeString subject = unicode(text);
    checkRange(subject.length(), range);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(subject, status));
    if (U_FAILURE(status) || !matcher) return;
    matcher->region(std::int32_t(range.location), std::int32_t(range.location + range.length), status);
    matcher->useTransparentBounds(options.has(MatchingOptions::withTransparentBounds));
    matcher->useAnchoringBounds(!options.has(MatchingOptions::withoutAnchoringBounds));
    bool stop = false;
    // Anchored matches must follow one another from the start of the range.
    std::int32_t expectedStart = std::int32_t(range.location);
    while (!stop && U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status)) {
        const std::int32_t start = matcher->start(status);
        if (options.has(MatchingOptions::anchored) && start != expectedStart) break;
        expectedStart = matcher->end(status);
        std::vector<NSRange> ranges;
        for (std::int32_t g = 0; g <= matcher->groupCount(); ++g) {
            const std::int32_t s = matcher->start(g, status), e = matcher->end(g, status);
            ranges.push_back(s < 0 ? NSRange{NSNotFound, 0} : NSRange{s, e - s});
        }
        const NSTextCheckingResult result(std::move(ranges));
        block(&result, MatchingFlags{}, stop);
    }
    if (!stop && options.has(MatchingOptions::reportCompletion)) {
        MatchingFlags flags{MatchingFlags::completed};
        if (matcher->hitEnd()) flags.rawValue |= MatchingFlags::hitEnd;
        block(nullptr, flags, stop);
    }
}

std::vector<NSTextCheckingResult> NSRegularExpression::matches(std::string_view text, MatchingOptions options,
                                                               NSRange range) const {
    std::vector<NSTextCheckingResult> out;
    options.rawValue &= ~(MatchingOptions::reportProgress | MatchingOptions::reportCompletion);
    enumerateMatches(text, options, range, [&](const NSTextCheckingResult* r, MatchingFlags, bool&) {
        if (r) out.push_back(*r);
    });
    return out;
}

std::int64_t NSRegularExpression::numberOfMatches(std::string_view text, MatchingOptions options, NSRange range) const {
    return std::int64_t(matches(text, options, range).size());
}

std::optional<NSTextCheckingResult> NSRegularExpression::firstMatch(std::string_view text, MatchingOptions options,
                                                                    NSRange range) const {
    std::optional<NSTextCheckingResult> first;
    options.rawValue &= ~(MatchingOptions::reportProgress | MatchingOptions::reportCompletion);
    enumerateMatches(text, options, range, [&](const NSTextCheckingResult* r, MatchingFlags, bool& stop) {
        if (!r) return;
        first = *r;
        stop = true;
    });
    return first;
}

NSDataDetector::NSDataDetector(std::uint64_t types) {
    if (types != link) throw RegularExpressionError("NSDataDetector", "only links are detected here");
}

std::vector<NSTextCheckingResult> NSDataDetector::matches(std::string_view text, MatchingOptions options,
                                                          NSRange range) const {
    static const NSRegularExpression candidates("(?:https?://|www\\.|mailto:)\\S+",
                                                RegexOptions{RegexOptions::caseInsensitive});
    std::vector<NSTextCheckingResult> out;
    for (const auto& m : candidates.matches(text, options, range)) {
        const auto bytes = utf8Range(text, m.range());
        if (!bytes) continue;
        std::string link(text.substr(bytes->first, bytes->second - bytes->first));
        // Sentence punctuation and unbalanced closing brackets belong to the text around.
        while (!link.empty()) {
            const char last = link.back();
            if (std::string_view(".,;:!?'\"").find(last) != std::string_view::npos) {
                link.pop_back();
                continue;
            }
            const char* open = last == ')' ? "(" : last == ']' ? "[" : last == '>' ? "<" : nullptr;
            if (open && link.find(open) == std::string::npos) {
                link.pop_back();
                continue;
            }
            break;
        }
        std::string absolute = link;
        if (absolute.size() >= 4 && (absolute.compare(0, 4, "www.") == 0 || absolute.compare(0, 4, "WWW.") == 0))
            absolute = "http://" + absolute;
        auto url = URL::from(absolute);
        if (!url || link.find("://") == link.size() - 3) continue;
        // A mail link names an address: something on both sides of an "@".
        if (url->scheme() && (*url->scheme() == "mailto" || *url->scheme() == "MAILTO")) {
            const auto at = link.find('@');
            if (at == std::string::npos || at <= 7 || at + 1 >= link.size()) continue;
        }
        out.emplace_back(std::vector<NSRange>{{m.range().location, utf16Length(link)}}, std::move(url), "link");
    }
    return out;
}

}  // namespace ns
