// Stands in for NSRegularExpression, NSTextCheckingResult and NSDataDetector (links only)
// on ICU's regular expressions, which are the engine the platform uses as well. The
// platform counts ranges in UTF-16 code units; so does ICU, so ranges pass through
// unchanged. Texts are UTF-8 and converted once per search.
// Covered: compile options, matching options anchored, withTransparentBounds and
// withoutAnchoringBounds, and the completion report of reportCompletion. Not covered:
// progress reports (reportProgress is ignored), replacement templates, and every other
// kind of data detector than links.
// The link detector finds web and mail links: a run of non-blank characters that starts
// with "http://", "https://" or "mailto:" (any letter case) or with "www.", without
// trailing sentence punctuation (.,;:!?'") and without a closing bracket that opens
// nowhere in the link; a mail link must name an address around an "@". A "www." link
// gets the scheme http. Mail addresses without "mailto:", phone numbers, bare host names
// and other schemes are not found.
#pragma once

#include "foundation/URL.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

inline constexpr std::int64_t NSNotFound = std::numeric_limits<std::int64_t>::max();

struct NSRange {
    std::int64_t location = 0;
    std::int64_t length = 0;
    friend bool operator==(const NSRange&, const NSRange&) = default;
};

// The UTF-16 length of a UTF-8 text, the platform string's length.
std::int64_t utf16Length(std::string_view text);
// The byte offsets [begin, end) of a UTF-16 range of the text; none for a range that is
// NSNotFound, lies outside the text or splits a surrogate pair.
std::optional<std::pair<std::size_t, std::size_t>> utf8Range(std::string_view text, NSRange range);
// The whole text as a UTF-16 range.
NSRange wholeRange(std::string_view text);
// The part of the text in the UTF-16 range; none where utf8Range gives none (a group
// that took no part in a match, too).
std::optional<std::string> substring(std::string_view text, NSRange range);

// The platform's bit sets, by their raw values.
struct RegexOptions {
    std::uint64_t rawValue = 0;
    static constexpr std::uint64_t caseInsensitive = 1, allowCommentsAndWhitespace = 2, ignoreMetacharacters = 4,
                                   dotMatchesLineSeparators = 8, anchorsMatchLines = 16, useUnixLineSeparators = 32,
                                   useUnicodeWordBoundaries = 64;
    friend bool operator==(const RegexOptions&, const RegexOptions&) = default;
};
struct MatchingOptions {
    std::uint64_t rawValue = 0;
    static constexpr std::uint64_t reportProgress = 1, reportCompletion = 2, anchored = 4, withTransparentBounds = 8,
                                   withoutAnchoringBounds = 16;
    bool has(std::uint64_t bit) const { return (rawValue & bit) != 0; }
};
// The flags handed to an enumeration block.
struct MatchingFlags {
    std::uint64_t rawValue = 0;
    static constexpr std::uint64_t progress = 1, completed = 2, hitEnd = 4, requiredEnd = 8, internalError = 16;
};

// The platform's error for a pattern that does not compile (NSCocoaErrorDomain 2048).
class RegularExpressionError : public std::runtime_error {
public:
    RegularExpressionError(std::string pattern, std::string reason);
    const std::string& pattern() const { return pattern_; }
    static constexpr std::int64_t code = 2048;

private:
    std::string pattern_;
};

class NSTextCheckingResult {
public:
    NSTextCheckingResult(std::vector<NSRange> ranges, std::optional<URL> url = std::nullopt, std::string kind = "regularExpression");

    NSRange range() const { return ranges_.front(); }
    // A group outside 0 ..< numberOfRanges stops the process, as the platform raises.
    NSRange range(std::int64_t at) const;
    std::int64_t numberOfRanges() const { return std::int64_t(ranges_.size()); }
    const std::optional<URL>& url() const { return url_; }
    // "<NSTextCheckingResult regularExpression>{0, 3}{1, 1}", one brace pair per range.
    std::string description() const;

private:
    std::vector<NSRange> ranges_;
    std::optional<URL> url_;
    std::string kind_;
};

class NSRegularExpression {
public:
    using Block = std::function<void(const NSTextCheckingResult* result, MatchingFlags flags, bool& stop)>;

    // Throws RegularExpressionError for a pattern that does not compile.
    explicit NSRegularExpression(std::string_view pattern, RegexOptions options = {});

    // The pattern that matches the text literally.
    static std::string escapedPattern(std::string_view text);

    const std::string& pattern() const { return pattern_; }
    RegexOptions options() const { return options_; }
    std::int64_t numberOfCaptureGroups() const;

    // Every search takes a UTF-16 range of the text; a range outside the text stops the
    // process, as the platform raises.
    void enumerateMatches(std::string_view text, MatchingOptions options, NSRange range, const Block& block) const;
    std::vector<NSTextCheckingResult> matches(std::string_view text, MatchingOptions options, NSRange range) const;
    std::int64_t numberOfMatches(std::string_view text, MatchingOptions options, NSRange range) const;
    std::optional<NSTextCheckingResult> firstMatch(std::string_view text, MatchingOptions options, NSRange range) const;

private:
    std::string pattern_;
    RegexOptions options_;
    struct Compiled;
    std::shared_ptr<const Compiled> compiled_;
};

class NSDataDetector {
public:
    static constexpr std::uint64_t link = 32;
    // Throws RegularExpressionError for any other checking type than links.
    explicit NSDataDetector(std::uint64_t types);
    std::vector<NSTextCheckingResult> matches(std::string_view text, MatchingOptions options, NSRange range) const;
};

}  // namespace ns
