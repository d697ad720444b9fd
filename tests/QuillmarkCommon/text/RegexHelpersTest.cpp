/*
 * Tests helpers over NSRegularExpression and POSIX expressions that return matches as strings,
 * views or ranges. Two offset systems meet here: the platform API counts UTF-16 units, while
 * StringRange holds UTF-8 byte offsets, so many texts begin with an emoji to expose a missing
 * conversion. Several helpers also take an expected number of groups and return nullopt when the
 * match has a different number.
 */
#include "QuillmarkAll/text/Regex+Quillmark.h"

#include "QuillmarkAll/os/errors/ErrorTypes.h"

#include <gtest/gtest.h>

#include <regex.h>

using namespace qm;
using ns::NSRegularExpression;
using Texts = std::vector<std::string>;

TEST(RegexHelpersTest, groupsWithTheRestOfTheText) {
    const NSRegularExpression re(R"((\w+)=(\d+))");
    EXPECT_EQ(matchesWithRest(re, "ab=12;rest", 2), (std::pair<Texts, std::string>{{"ab", "12"}, ";rest"}));
    // Text before the match is dropped; the rest starts where the match ends.
    EXPECT_EQ(matchesWithRest(re, "x ab=12", 2), (std::pair<Texts, std::string>{{"ab", "12"}, ""}));
    // The pattern has two groups but one was asked for, so even a successful match is refused.
    EXPECT_EQ(matchesWithRest(re, "ab=12", 1), std::nullopt);
    EXPECT_EQ(matches(re, "\U0001F600ab=12", 2), (Texts{"ab", "12"}));
    EXPECT_EQ(matches(re, "nothing", 2), std::nullopt);
}

TEST(RegexHelpersTest, firstMatchRangesStopAtAGroupThatTookNoPart) {
    const NSRegularExpression re("(a)(x)?(b)?");
    const auto one = firstMatch_ranges(re, "ab", offsets::Closed{1, 3});
    ASSERT_TRUE(one.has_value());
    // Group 2 takes no part, so collecting stops there and the b caught by group 3 is left out.
    // One range remains, which lies within 1 to 3 but fails the demand for exactly 3 below.
    EXPECT_EQ(*one, (std::vector<StringRange>{{{0}, {1}}}));
    EXPECT_EQ(firstMatch_ranges(re, "ab", offsets::Closed{3, 3}), std::nullopt);
    EXPECT_EQ(firstMatch_ranges(re, "ab", 3), std::nullopt);
    EXPECT_EQ(firstMatch_strings(re, "ab", 1), (Texts{"a"}));
    EXPECT_EQ(firstMatch_ranges(re, "zzz", 0), std::nullopt);
    // A match without groups gives an empty vector, which must stay distinct from the nullopt for
    // no match.
    EXPECT_EQ(firstMatch_ranges(NSRegularExpression("b"), "ab", 0), std::vector<StringRange>{});

    const std::string text = "\U0001F600 ab-cd";
    const NSRegularExpression pair("(\\w+)-(\\w+)");
    EXPECT_EQ(firstMatch_substrings(pair, text, 2), (std::vector<std::string_view>{"ab", "cd"}));
    // The emoji takes four bytes and the space one, so the match starts at byte 5. The full range
    // counts towards the limit: two groups make three ranges.
    EXPECT_EQ(firstMatch_ranges_includingFullRange(pair, text, offsets::Closed{3, 3}),
              (std::vector<StringRange>{{{5}, {10}}, {{5}, {7}}, {{8}, {10}}}));
    EXPECT_EQ(firstMatch_ranges_includingFullRange(pair, text, offsets::Closed{1, 2}), std::nullopt);
}

TEST(RegexHelpersTest, wholeMatchesAndFullMatches) {
    struct Case { const char* pattern; const char* text; bool any, fully; };
    // The first row matches without covering the text: alternatives are tried from the left, "a"
    // succeeds and the longer "ab" is not tried again. Swapping them makes the full match succeed.
    const Case cases[] = {
        {"a|ab", "ab", true, false}, {"ab|a", "ab", true, true}, {"b", "ab", true, false},
        {"x", "ab", false, false},   {"", "", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on " + c.text);
        const NSRegularExpression re(c.pattern);
        EXPECT_EQ(matches(re, c.text), c.any);
        EXPECT_EQ(matches_fully(re, c.text), c.fully);
    }
    const std::string text = "\U0001F600xaby";
    const NSRegularExpression ab("ab");
    EXPECT_EQ(matchResult(ab, text), (StringRange{{5}, {7}}));
    EXPECT_EQ(matchResult_substring(ab, text), "ab");
    EXPECT_EQ(matchResult_string(ab, "no"), std::nullopt);
}

TEST(RegexHelpersTest, fullStringFactoryMatchesOnlyTheText) {
    // The factory takes its argument as literal text, so the dot matches only a dot, and text
    // before or after it prevents a match.
    const auto re = factory("a.b");
    EXPECT_TRUE(matches(re, "a.b"));
    EXPECT_FALSE(matches(re, "axb"));
    EXPECT_FALSE(matches(re, "a.bc"));
    EXPECT_FALSE(matches(re, "xa.b"));
    EXPECT_TRUE(matches(factory("A(1)", ns::RegexOptions{ns::RegexOptions::caseInsensitive}), "a(1)"));
}

TEST(RegexHelpersTest, captureGroupsNameTheFirstGroupWithoutPart) {
    const NSRegularExpression re("(a)(x)?(b)");
    const auto match = firstMatchInNsString(re, "ab");
    ASSERT_TRUE(match.has_value());
    try {
        captureGroupsIn(*match, "ab");
        FAIL() << "no throw";
    } catch (const EasyError& e) {
        EXPECT_EQ(e.kind(), EasyError::Case::message);
        // The index in the message counts the whole match as 0, so 2 is the optional x group.
        // Unlike firstMatch_ranges, this helper throws instead of stopping early.
        EXPECT_NE(std::string(e.what()).find("Range at index 2 is nil for \"ab\"."), std::string::npos) << e.what();
    }
    const std::string text = "\U0001F600ab";
    EXPECT_EQ(captureGroupsIn(*firstMatchInNsString(NSRegularExpression("(a)(b)"), text), text), (Texts{"a", "b"}));
    // Here the index counts groups from zero, so 1 means the same x group that took no part.
    EXPECT_EQ(captureGroup(*match, 1), std::nullopt);
}

TEST(RegexHelpersTest, enumeratesAndLooksInRanges) {
    const NSRegularExpression digits("(\\d)");
    Texts seen;
    const std::string text = "1\U0001F6002x3";
    enumerateMatchesInStringQm(digits, text, [&](const ns::NSTextCheckingResult& r) { seen.push_back(captureGroupsIn(r, text)[0]); });
    EXPECT_EQ(seen, (Texts{"1", "2", "3"}));
    // The range is in UTF-16 units: "2" sits at unit 3, after one digit and a surrogate pair, so
    // units 2 to 5 include it and leave out the "1".
    EXPECT_EQ(firstMatchingStringInNsString(digits, text, ns::NSRange{2, 4}), "2");
    // The helper wants a single group; the two groups here give nullopt although the text matches.
    EXPECT_EQ(firstMatchingStringInNsString(NSRegularExpression("(\\d)(x)"), text), std::nullopt);
    EXPECT_EQ(qmMatchSingle("key=val", "=(\\w+)"), "val");
    EXPECT_EQ(qmMatchSingle("key", "=(\\w+)"), std::nullopt);
    // A group that matched nothing gives an empty string, while a pattern without a group gives
    // nullopt in the next check.
    EXPECT_EQ(qmMatchSingle("key=", "=(\\w*)"), "");
    EXPECT_EQ(qmMatchSingle("key=", "="), std::nullopt);
}

TEST(RegexHelpersTest, arraysOfExpressions) {
    const std::vector<NSRegularExpression> none;
    EXPECT_FALSE(matchesAny(none, "a"));
    // With no expressions, all is true and any is false, the usual rule for empty sets.
    EXPECT_TRUE(matchesAll(none, "a"));
    std::vector<NSRegularExpression> two;
    two.emplace_back("a");
    two.emplace_back("b");
    EXPECT_TRUE(matchesAny(two, "xa"));
    EXPECT_FALSE(matchesAll(two, "xa"));
    EXPECT_TRUE(matchesAll(two, "ba"));

    std::vector<ns::PosixRegex> posix;
    EXPECT_FALSE(matchesAny(posix, "a", 0));
    EXPECT_TRUE(matchesAll(posix, "a", 0));
    posix.emplace_back("^a");
    posix.emplace_back("b$");
    EXPECT_TRUE(matchesAny(posix, "ax", 0));
    // REG_NOTBOL says the text does not start a line, so "^a" can no longer match, and "ax" has no
    // b at its end for the other pattern.
    EXPECT_FALSE(matchesAny(posix, "ax", REG_NOTBOL));
    EXPECT_TRUE(matchesAll(posix, "ab", 0));
    EXPECT_FALSE(matchesAll(posix, "ba", 0));
}

TEST(RegexHelpersDeathTest, constantPatternsThatDoNotCompileStop) {
    // An unclosed parenthesis does not compile. A bad constant pattern stops the process instead
    // of being reported as no match.
    EXPECT_DEATH(qmMatchSingle("a", "("), "QuillmarkAll/RegularExpression\\+Quillmark");
    EXPECT_DEATH(factory("a", ns::RegexOptions{ns::RegexOptions::allowCommentsAndWhitespace}); qmMatch("a", "[", 0),
                 "QuillmarkAll/RegularExpression\\+Quillmark");
}
