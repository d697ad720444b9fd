/*
 * Runs qmMatch over a table of texts, patterns and group counts and compares the optional list it
 * returns. Nullopt means the text did not match, or that the count asked for was 1 while the
 * pattern has two groups. An empty list is a successful match of a pattern without groups.
 */
#include "QuillmarkAll/text/Regex+Quillmark.h"

#include <gtest/gtest.h>

using Groups = std::optional<std::vector<std::string>>;

namespace {
// The dots of the ending are escaped and match only real dots, so "Mo1f600_12.1.png" fails at the
// "0". The digits may be missing, as in "Moabc_.0.png".
constexpr const char* kSpriteMapPattern = R"(Mo(.*)_([0-9]*)\.0\.png)";
}

TEST(RegexQuillmarkTest, qmMatchGivesTheGroupsOfTheFirstMatch) {
    struct Case { std::string text; const char* pattern; std::int64_t count; Groups expected; };
    const Case cases[] = {
        {"Mo1f600_12.0.png", kSpriteMapPattern, 2, std::vector<std::string>{"1f600", "12"}},
        {"Mo1f600_12.1.png", kSpriteMapPattern, 2, std::nullopt},
        {"foo.png", kSpriteMapPattern, 2, std::nullopt},
        {"Mo1f600_12.0.png", kSpriteMapPattern, 1, std::nullopt},
        {"Moabc_.0.png", kSpriteMapPattern, 2, std::vector<std::string>{"abc", ""}},
        // Group texts are cut whole even after characters outside the basic plane.
        {"\U0001F600Mo1f600_3.0.png", kSpriteMapPattern, 2, std::vector<std::string>{"1f600", "3"}},
        {"MoNoto\U0001F600Emoji_72.0.png", kSpriteMapPattern, 2, std::vector<std::string>{"Noto\U0001F600Emoji", "72"}},
        // Greedy brand: the last "_" before the digits splits.
        {"MoJoy_Pixels_72.0.png", kSpriteMapPattern, 2, std::vector<std::string>{"Joy_Pixels", "72"}},
        {"abc", "b", 0, std::vector<std::string>{}},
        {"abc", "x", 0, std::nullopt},
        // A group that takes no part gives an empty text.
        {"ab", "(a)(x)?(b)", 3, std::vector<std::string>{"a", "", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " ~ " + c.pattern);
        EXPECT_EQ(qm::qmMatch(c.text, c.pattern, c.count), c.expected);
    }
}

TEST(RegexQuillmarkDeathTest, aPatternThatDoesNotCompileStops) {
    // The expected text is itself a regular expression, so its "+" must be escaped.
    EXPECT_DEATH((void)qm::qmMatch("abc", "(unclosed", 1), "QuillmarkAll/RegularExpression\\+Quillmark");
}
