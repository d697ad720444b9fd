/*
 * Checks text helpers that overwrite, pad, repeat, quote, join and recase strings. Each test calls
 * free functions and compares the returned string; only the in-place letter changers alter their
 * argument, so those steps build on one another. Lengths count whole characters, not bytes. The
 * death test runs each call in a child process and matches its error output against a pattern.
 */
#include "QuillmarkAll/text/String+Padding.h"

#include <gtest/gtest.h>

TEST(StringPaddingTest, overwritesTemplates) {
    // The flag picks the end of the template that the text is laid over: true the start, false the
    // end. A text longer than the template is kept whole.
    EXPECT_EQ(qm::overwritten("....", "ab", true), "ab..");
    EXPECT_EQ(qm::overwritten("....", "ab", false), "..ab");
    EXPECT_EQ(qm::overwritten("....", "abcdef", true), "abcdef");
    EXPECT_EQ(qm::overwritten("   ", qm::Int(7), false), "  7");
    EXPECT_EQ(qm::overwritten("000", qm::Int(42), false), "042");
    EXPECT_EQ(qm::overwritten("\U0001F600\U0001F600\U0001F600", "x", true), "x\U0001F600\U0001F600");
}

TEST(StringPaddingTest, padsWithFillersAndTemplates) {
    EXPECT_EQ(qm::paddedLeft("x", 5, "0"), "0000x");
    // The filler is repeated once per missing character, not cut to the width: 5 - 1 = 4 copies of
    // "ab" make a result of nine characters.
    EXPECT_EQ(qm::paddedLeft("x", 5, "ab"), "ababababx");
    EXPECT_EQ(qm::paddedRight("x", 3, "-"), "x--");
    // An odd remainder goes to the right: three are missing, so one star lands on the left and two
    // on the right.
    EXPECT_EQ(qm::paddedBoth("x", 4, "*"), "*x**");
    EXPECT_EQ(qm::paddedLeft("abc", 2, "*"), "abc");
    EXPECT_EQ(qm::paddedLeft("\u00E9", 2, "."), ".\u00E9");  // width counts characters
    EXPECT_EQ(qm::paddedLeft("7", "000"), "007");
    EXPECT_EQ(qm::paddedRight("ab", "12345"), "ab345");
    // With a template, the text replaces the characters it covers: three are spare, one stays on
    // the left, "x" covers "b", and "cd" remains.
    EXPECT_EQ(qm::paddedBoth("x", "abcd"), "axcd");
    EXPECT_EQ(qm::paddedLeft("1234", "000"), "1234");
}

TEST(StringPaddingTest, buildsTexts) {
    // The ending comes on top of the length, so a limit of 3 gives four characters here.
    EXPECT_EQ(qm::truncate("abcdef", 3, "\u2026"), "abc\u2026");
    EXPECT_EQ(qm::truncate("abcdef", 6, "\u2026"), "abcdef");
    EXPECT_EQ(qm::multiplyBy("ab", 3), "ababab");
    EXPECT_EQ(qm::multiplyBy("ab", 0), "");
    EXPECT_EQ(qm::multiplyBy("ab", -1), "");
    EXPECT_EQ(qm::fill("a\U0001F600b", "*"), "***");
    EXPECT_EQ(qm::q("a"), "\"a\"");
    EXPECT_EQ(qm::wrapInQuotes("a"), "\"a\"");
    EXPECT_EQ(qm::j("a"), "'a'");
    EXPECT_EQ(qm::wrapIn("a", "*"), "*a*");
    EXPECT_EQ(qm::wrapIn("a", "(", ")"), "(a)");
    EXPECT_EQ(qm::appendingWhen("a", "b", true), "ab");
    EXPECT_EQ(qm::appendingWhen("a", "b", false), "a");
    EXPECT_EQ(qm::appending("a", std::nullopt, ", "), "a");
    EXPECT_EQ(qm::appending("a", std::string("b"), ", "), "a, b");
    EXPECT_EQ(qm::interweave("abc", "-"), "a-b-c");
    EXPECT_EQ(qm::interweave("a", "-"), "a");
    EXPECT_EQ(qm::interweave("", "-"), "");
    EXPECT_EQ(qm::map("ab", [](std::string_view s) { return std::string(s) + "!"; }), "ab!");
    EXPECT_EQ(qm::quilMap("ab", [](std::string_view s) { return std::string(s.substr(1)); }), "b");
}

TEST(StringPaddingTest, changesTheFirstLetter) {
    EXPECT_EQ(qm::capitalizingFirstLetter("\u00E9lan"), "\u00C9lan");
    EXPECT_EQ(qm::uppercasingFirstLetter("abc"), "Abc");
    // The letters after the first keep their case.
    EXPECT_EQ(qm::capitalizingFirstLetter("aBC"), "ABC");
    EXPECT_EQ(qm::lowercasingFirstLetter("ABC"), "aBC");
    EXPECT_EQ(qm::capitalizingFirstLetter(""), "");
    EXPECT_EQ(qm::lowercasingFirstLetter(""), "");
    std::string s = "word";
    qm::capitalizeFirstLetter(s);
    EXPECT_EQ(s, "Word");
    qm::lowercaseFirstLetter(s);
    EXPECT_EQ(s, "word");
    qm::uppercaseFirstLetter(s);
    EXPECT_EQ(s, "Word");
}

TEST(StringPaddingDeathTest, stopsOnNegativeLengthsAndOverflow) {
    EXPECT_DEATH(qm::truncate("abc", -1, "."), "negative length");
    EXPECT_DEATH(qm::multiplyBy("ab", std::numeric_limits<qm::Int>::max()), "arithmetic overflow");
    // The width itself is a valid Int, but subtracting the two characters of "ab" from the
    // smallest Int leaves its range.
    EXPECT_DEATH(qm::paddedLeft("ab", std::numeric_limits<qm::Int>::min(), "."), "arithmetic overflow");
}
