/*
 * Checks the readers that turn user text into search terms, numbers, flags and UUID decisions, and
 * the filters that pass a text on only when it is long enough. Unreadable input mostly comes back
 * as an empty optional, so the tests pair accepted forms with near misses. The search test runs a
 * table of texts against one shared list of keys.
 */
#include "QuillmarkAll/text/String+Parsing.h"

#include <gtest/gtest.h>

using Strings = std::vector<std::string>;
using Tagged = qm::SearchRequest::Tagged;

TEST(StringParsingTest, extractsSearchTerms) {
    const Strings keys{"group", "name"};
    struct Case { std::string text; Strings terms; std::vector<Tagged> tagged; };
    // A word becomes tagged only if a key matches in exact case and something follows the colon;
    // "group:" and "Group:x" stay plain terms. The value starts after the first colon, so
    // "name:a:b" gives "a:b". Words part at spaces alone, quotes do not group, and tabs are
    // trimmed only at a word's ends.
    const Case cases[] = {
        {"cat  group:animals smile", {"cat", "smile"}, {{"group", "animals"}}},
        {"group:", {"group:"}, {}},
        {"Group:x", {"Group:x"}, {}},
        {"name:a:b", {}, {{"name", "a:b"}}},
        {"   ", {}, {}},
        {"\"big cat\"", {"\"big", "cat\""}, {}},
        {"a\tb \tc\t", {"a\tb", "c"}, {}},
    };
    for (const auto& c : cases) {
        const auto r = qm::extractSearchTerms(c.text, keys);
        EXPECT_EQ(r.terms, c.terms) << c.text;
        EXPECT_EQ(r.tagged, c.tagged) << c.text;
    }
}

TEST(StringParsingTest, readsIntegersNumbersAndFlags) {
    EXPECT_EQ(qm::makeInt("+42"), 42);
    EXPECT_EQ(qm::makeInt("-7"), -7);
    EXPECT_EQ(qm::makeInt(" 42"), std::nullopt);
    EXPECT_EQ(qm::makeInt("4.2"), std::nullopt);
    EXPECT_EQ(qm::makeInt(""), std::nullopt);
    EXPECT_EQ(qm::makeInt("+"), std::nullopt);
    // The smallest value has no positive counterpart in 64 bits, so reading the digits first and
    // negating afterwards would reject it.
    EXPECT_EQ(qm::makeInt("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(qm::makeInt("9223372036854775808"), std::nullopt);
    EXPECT_EQ(qm::makeDouble("2.5"), 2.5);
    EXPECT_EQ(qm::makeDouble("1e3"), 1000.0);
    EXPECT_EQ(qm::makeDouble("2.5x"), std::nullopt);
    EXPECT_EQ(qm::makeDouble(" 2"), std::nullopt);
    EXPECT_EQ(qm::makeDouble(""), std::nullopt);

    EXPECT_EQ(qm::makeBool("YES"), true);
    EXPECT_EQ(qm::makeBool("No"), false);
    EXPECT_EQ(qm::makeBool("maybe"), std::nullopt);
    // The two lenient readers fall to opposite sides: an unknown word is false here but true for
    // isTrueString.
    EXPECT_FALSE(qm::makeBoolForced("maybe"));
    EXPECT_TRUE(qm::isTrueString("maybe"));
    EXPECT_TRUE(qm::isTrueString(""));
    EXPECT_FALSE(qm::isTrueString("FALSE"));
    // The last argument lets case be ignored; without it "Y" matches neither "y" nor "n" and the
    // answer is empty.
    EXPECT_EQ(qm::isCharacterTristate("Y", "y", "n", true), true);
    EXPECT_EQ(qm::isCharacterTristate("Y", "y", "n", false), std::nullopt);
    EXPECT_EQ(qm::isCharacterTristate("n", "y", "n", false), false);
}

TEST(StringParsingTest, recognisesUuids) {
    EXPECT_TRUE(qm::isUuidString("123e4567-e89b-12d3-a456-426614174000"));
    EXPECT_TRUE(qm::isUuidString("123E4567-E89B-12d3-A456-426614174000"));
    EXPECT_FALSE(qm::isUuidString("{123e4567-e89b-12d3-a456-426614174000}"));
    EXPECT_FALSE(qm::isUuidString("123e4567e89b12d3a456426614174000"));
    EXPECT_FALSE(qm::isUuidString("123e4567-e89b-12d3-a456-42661417400g"));
    // The length is still 36, so this fails only because a hyphen stands where a hex digit
    // belongs.
    EXPECT_FALSE(qm::isUuidString("123e4567-e89b-12d3-a456-4266141740-0"));
}

TEST(StringParsingTest, keepsTextsLongEnough) {
    // The limit is inclusive despite the name: three characters satisfy a minimum of 3.
    EXPECT_EQ(qm::stringWhenMoreThan("abc", 3), "abc");
    EXPECT_EQ(qm::stringWhenMoreThan("abc", 4), std::nullopt);
    EXPECT_EQ(qm::stringWhenNotEmpty(""), std::nullopt);
    EXPECT_EQ(qm::atLeastOneCharacter("a"), "a");
    EXPECT_EQ(qm::substringWhenNotEmpty(std::string_view()), std::nullopt);
    EXPECT_EQ(qm::substringWhenMoreThan("\xF0\x9F\x98\x80", 2), std::nullopt);  // one character
}
