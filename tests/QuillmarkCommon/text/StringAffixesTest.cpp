/*
 * Covers cutting, adding and comparing the beginnings and endings of texts, splitting file names
 * and dividing a text at a marker or position. Comparison works on whole characters, so an accent
 * or skin tone is never split from its base. The cases also fix what each function answers when
 * the marker is missing, which differs between them.
 */
#include "QuillmarkAll/text/String+Affixes.h"

#include <gtest/gtest.h>

TEST(StringAffixesTest, dropsAndEnsuresPrefixesAndSuffixes) {
    EXPECT_EQ(qm::droppingPrefix("img_cat", "img_"), "cat");
    EXPECT_EQ(qm::droppingPrefix("img_cat", "x"), "img_cat");
    EXPECT_EQ(qm::droppingPrefix_nil("img_cat", "x"), std::nullopt);
    // An empty prefix counts as present, so the text comes back unchanged and not as nullopt.
    EXPECT_EQ(qm::droppingPrefix_nil("img_cat", ""), "img_cat");
    EXPECT_EQ(qm::droppingSuffix("photo.png", ".png"), "photo");
    EXPECT_EQ(qm::droppingSuffix_nil("photo.png", ".jpg"), std::nullopt);
    EXPECT_EQ(qm::ensuringPrefix("abc", "ab"), "abc");
    EXPECT_EQ(qm::ensuringPrefix("abc", "x"), "xabc");
    EXPECT_EQ(qm::ensuringSuffix("abc", "bc"), "abc");
    EXPECT_EQ(qm::ensuringSuffix("abc", "x"), "abcx");
    // Whole characters: "e" is not a prefix of "é" written with a combining accent.
    EXPECT_EQ(qm::droppingPrefix("e\u0301x", "e"), "e\u0301x");
    // The prefix is the single-scalar form of the same character. The two are canonically
    // equivalent, so it is removed although the bytes differ.
    EXPECT_EQ(qm::droppingPrefix("e\u0301x", "\u00E9"), "x");

    // The in-place forms build on each other: "cat", "ca", "<ca", "<ca>".
    std::string s = "img_cat";
    qm::dropPrefix(s, "img_");
    qm::dropSuffix(s, "t");
    qm::ensurePrefix(s, "<");
    qm::ensureSuffix(s, ">");
    EXPECT_EQ(s, "<ca>");
}

TEST(StringAffixesTest, parsesFileNames) {
    struct Case { const char* text; const char* base; const char* ext; };
    // The last dot splits. "name." and "README" both give an empty extension, so the parts alone
    // do not tell whether a dot was there.
    const Case cases[] = {{"a.b.png", "a.b", "png"}, {"README", "README", ""}, {".hidden", "", "hidden"}, {"name.", "name", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(qm::parseFilename(c.text), (qm::FilenameParts{c.base, c.ext}));
    }
}

TEST(StringAffixesTest, cutsAtMarkers) {
    EXPECT_EQ(qm::stringTo("key=value", "="), "key");
    EXPECT_EQ(qm::stringTo("key", "="), "key");
    EXPECT_EQ(qm::stringIncludingTo("key=value", "="), "key=");
    EXPECT_EQ(qm::stringIncludingTo("key", "="), "key");
    EXPECT_EQ(qm::stringUpTo("key=value=x", "="), "key");
    // The search begins at offset 4, past the first "=", and finds the one at 9; the result still
    // starts at the beginning of the text.
    EXPECT_EQ(qm::stringUpTo("key=value=x", "=", 4), "key=value");
    // Offset 11 is the end of the text and is allowed; nothing is found there, so the whole text
    // is returned.
    EXPECT_EQ(qm::stringUpTo("key=value=x", "=", 11), "key=value=x");
    EXPECT_EQ(qm::stringUpTo("key", "#", 1), "key");
    EXPECT_EQ(qm::stringAfter("key=value", "#"), "");
    // With a start offset a missing marker gives the whole text, without one it gives an empty
    // text.
    EXPECT_EQ(qm::stringAfter("key=value", "#", 0), "key=value");
    EXPECT_EQ(qm::stringAfter("key=value", "="), "value");
    EXPECT_EQ(qm::stringAfter("a=b=c", "=", 2), "c");
    EXPECT_EQ(qm::stringAfter("abc", "=", 3), "abc");
}

TEST(StringAffixesDeathTest, stopsOnStartOffsetsOutsideTheText) {
    // The text has three characters, so 3 is the last valid offset.
    EXPECT_DEATH(qm::stringUpTo("abc", "=", 4), "String index is out of bounds");
    EXPECT_DEATH(qm::stringAfter("abc", "=", -1), "String index is out of bounds");
}

TEST(StringAffixesTest, dividesAtMarkersAndPositions) {
    using Parts = std::pair<std::string, std::string>;
    EXPECT_EQ(qm::componentsDividedAt("a::b", "::"), (Parts{"a", "b"}));
    EXPECT_EQ(qm::componentsDividedAt("a::b", ";"), std::nullopt);
    EXPECT_EQ(qm::splitDividedAt("a::b::c", "::")->second, "b::c");
    EXPECT_EQ(qm::componentsDividedAt("abcd", qm::StringIndex{1}), (Parts{"a", "bcd"}));
    // The last argument is the number of characters skipped at the cut, here "bc". A number past
    // the end, like 9 below, leaves the second part empty.
    EXPECT_EQ(qm::componentsDividedAt("abcd", qm::StringIndex{1}, 2), (Parts{"a", "d"}));
    EXPECT_EQ(qm::componentsDividedAt("abcd", qm::StringIndex{1}, 9), (Parts{"a", ""}));
    EXPECT_EQ(qm::componentsDividedAt("a\U0001F600b", qm::StringIndex{1}, 1), (Parts{"a", "b"}));
}

TEST(StringAffixesTest, findsTheCommonPrefix) {
    EXPECT_EQ(qm::hasCommonPrefix("abcd", "abxy"), (qm::CommonPrefix{"ab", "cd", "xy"}));
    // A side used up by the common prefix has nullopt as its rest. With no common prefix both
    // rests are the full texts, even when empty.
    EXPECT_EQ(qm::hasCommonPrefix("ab", "abc"), (qm::CommonPrefix{"ab", std::nullopt, "c"}));
    EXPECT_EQ(qm::hasCommonPrefix("x", "y"), (qm::CommonPrefix{std::nullopt, "x", "y"}));
    EXPECT_EQ(qm::hasCommonPrefix("", ""), (qm::CommonPrefix{std::nullopt, "", ""}));
    EXPECT_EQ(qm::hasCommonPrefix("\U0001F44D\U0001F3FD!", "\U0001F44D"), (qm::CommonPrefix{std::nullopt, "\U0001F44D\U0001F3FD!", "\U0001F44D"}));
}
