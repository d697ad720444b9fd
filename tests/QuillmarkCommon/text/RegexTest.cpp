/*
 * Exercises Regex through its match, list and group calls, then its equality and its two ways of
 * failing. A Groups value holds the whole match at index 0 and the captures after it. Each entry
 * is optional, so a capture that took no part can be told from an empty one.
 */
#include "QuillmarkAll/text/Regex.h"

#include <gtest/gtest.h>

using namespace qm;
using Groups = std::vector<std::optional<std::string>>;

TEST(RegexTest, allMatchesAndTheirGroups) {
    const Regex re = "(\\d+)-(\\d+)";
    const std::string text = "1-2 and 30-40";
    EXPECT_TRUE(re.match(text));
    EXPECT_EQ(re.matchingsOf(text), (std::vector<std::string>{"1-2", "30-40"}));
    EXPECT_EQ(re.matchingGroupsOf(text), (std::vector<Groups>{{"1-2", "1", "2"}, {"30-40", "30", "40"}}));
    EXPECT_EQ(re.groupsOfFirstMatch(text), (Groups{"1-2", "1", "2"}));
    EXPECT_TRUE(re.options() == ns::RegexOptions{});
}

TEST(RegexTest, absentGroupsEmptyResultsAndEmoji) {
    const Regex alt = "(a)|(b)";
    // The second branch matches, so group 1 is nullopt and not an empty text.
    EXPECT_EQ(alt.groupsOfFirstMatch("b"), (Groups{"b", std::nullopt, "b"}));
    const Regex ab = "ab";
    EXPECT_TRUE(ab.groupsOfFirstMatch("xy").empty());
    EXPECT_TRUE(ab.matchingsOf("xy").empty());
    EXPECT_TRUE(ab.matchingGroupsOf("xy").empty());
    EXPECT_FALSE(ab.match("xy"));
    EXPECT_EQ(ab.matchingsOf("\U0001F600ab"), std::vector<std::string>{"ab"});
    // A completion report carries no match and is passed over.
    EXPECT_EQ(ab.matchingsOf("abab", ns::MatchingOptions{ns::MatchingOptions::reportCompletion}),
              (std::vector<std::string>{"ab", "ab"}));
    const Regex one = 'b';
    EXPECT_EQ(one.matchingsOf("abcb").size(), 2u);
}

TEST(RegexTest, equalityComparesPatternAndOptions) {
    const Regex a = "x+", b = "x+";
    EXPECT_TRUE(a == b);
    const Regex caseless("x+", ns::RegexOptions{ns::RegexOptions::caseInsensitive});
    EXPECT_FALSE(a == caseless);
    EXPECT_TRUE(caseless.match("XX"));
    const Regex copy = caseless;
    EXPECT_EQ(copy.matcher(), caseless.matcher());
}

TEST(RegexTest, badPatternsThrowOrStop) {
    // With explicit options a bad pattern is an exception the caller can catch.
    EXPECT_THROW(Regex("(", ns::RegexOptions{}), ns::RegularExpressionError);
    // The conversion from a bare literal stops the process instead, so only literals known to
    // compile belong there.
    EXPECT_DEATH(Regex r = "("; (void)r, "QuillmarkAll/Regex");
}
