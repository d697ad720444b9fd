// A regular expression as a value: the pattern and its compile options together with
// the compiled platform expression, which copies share (it is immutable). Writable as a
// string literal in code, where a pattern that does not compile is a programming error.
#pragma once

#include "text/RegularExpression.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class Regex {
public:
    // init(pattern:options:): throws the platform's error for a pattern that does not compile.
    Regex(std::string pattern, ns::RegexOptions options);
    // From a literal, without options; a pattern that does not compile stops the process.
    Regex(const char* literal);  // NOLINT(google-explicit-constructor): written as a literal
    Regex(char literal);         // NOLINT(google-explicit-constructor)

    const std::string& pattern() const { return pattern_; }
    ns::RegexOptions options() const { return options_; }
    const std::shared_ptr<const ns::NSRegularExpression>& matcher() const { return matcher_; }

    // Whether the whole text holds a match.
    bool match(std::string_view text, ns::MatchingOptions options = {}) const;
    std::vector<std::string> matchingsOf(std::string_view text, ns::MatchingOptions options = {}) const;
    // Per match, groups 0 (the whole match) to the last; an absent entry for a group
    // that took no part.
    std::vector<std::vector<std::optional<std::string>>> matchingGroupsOf(std::string_view text,
                                                                          ns::MatchingOptions options = {}) const;
    std::vector<std::optional<std::string>> groupsOfFirstMatch(std::string_view text,
                                                               ns::MatchingOptions options = {}) const;

    // The compiled expressions are not compared.
    friend bool operator==(const Regex& a, const Regex& b) {
        return a.pattern_ == b.pattern_ && a.options_ == b.options_;
    }

private:
    std::string pattern_;
    ns::RegexOptions options_;
    std::shared_ptr<const ns::NSRegularExpression> matcher_;
};

}  // namespace qm
