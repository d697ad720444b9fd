/*
 * Compiles a pattern once per constructed value and runs it over whole texts, copying the matched
 * parts into strings of their own. The constructors fill matcher_, and the search methods only
 * read it. The two literal constructors go through compileLiteral, which ends the process where
 * the general constructor lets the error reach the caller.
 */
#include "QuillmarkAll/text/Regex.h"

#include "foundation/Fatal.h"

namespace qm {
namespace {

// Index 0 is the whole match, so (a)|(b) on "b" gives "b", an absent entry and "b"; keeping the
// absent entry leaves later groups at their own index.
std::vector<std::optional<std::string>> groupsOf(const ns::NSTextCheckingResult& match, std::string_view text) {
    std::vector<std::optional<std::string>> out;
    for (std::int64_t i = 0; i < match.numberOfRanges(); ++i) out.push_back(ns::substring(text, match.range(i)));
    return out;
}

std::shared_ptr<const ns::NSRegularExpression> compileLiteral(const std::string& pattern) {
    try {
        return std::make_shared<const ns::NSRegularExpression>(pattern);
    } catch (const ns::RegularExpressionError& e) {
        fatal(std::string("QuillmarkAll/Regex: ") + e.what());
    }
}

}  // namespace

// The expression is compiled from pattern_ because the parameter has already been moved from. This
// relies on matcher_ being declared after pattern_ and options_.
Regex::Regex(std::string pattern, ns::RegexOptions options)
    : pattern_(std::move(pattern)),
      options_(options),
      matcher_(std::make_shared<const ns::NSRegularExpression>(pattern_, options_)) {}

Regex::Regex(const char* literal) : pattern_(literal), matcher_(compileLiteral(pattern_)) {}

// The character is compiled as a pattern, not escaped: '.' matches more than a full stop, and '('
// stops the process.
Regex::Regex(char literal) : pattern_(1, literal), matcher_(compileLiteral(pattern_)) {}

bool Regex::match(std::string_view text, ns::MatchingOptions options) const {
    return matcher_->firstMatch(text, options, ns::wholeRange(text)).has_value();
}

std::vector<std::string> Regex::matchingsOf(std::string_view text, ns::MatchingOptions options) const {
    std::vector<std::string> out;
    matcher_->enumerateMatches(text, options, ns::wholeRange(text), [&](const ns::NSTextCheckingResult* r, ns::MatchingFlags, bool&) {
        // The platform may call the block without a result, for instance to report progress.
        if (!r) return;
        if (auto whole = ns::substring(text, r->range())) out.push_back(std::move(*whole));
    });
    return out;
}

std::vector<std::vector<std::optional<std::string>>> Regex::matchingGroupsOf(std::string_view text,
                                                                             ns::MatchingOptions options) const {
    std::vector<std::vector<std::optional<std::string>>> out;
    matcher_->enumerateMatches(text, options, ns::wholeRange(text), [&](const ns::NSTextCheckingResult* r, ns::MatchingFlags, bool&) {
        if (r) out.push_back(groupsOf(*r, text));
    });
    return out;
}

std::vector<std::optional<std::string>> Regex::groupsOfFirstMatch(std::string_view text,
                                                                  ns::MatchingOptions options) const {
    const auto first = matcher_->firstMatch(text, options, ns::wholeRange(text));
    // An empty vector means no match, since a match has at least the entry for group 0.
    if (!first) return {};
    return groupsOf(*first, text);
}

}  // namespace qm
