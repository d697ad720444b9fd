/*
 * Pins a character-to-emoji cipher from both sides: the shape of its table, and what the two
 * translation directions give for known, shared and unknown characters. Lower and upper case share
 * an emoji, so text that goes forward and back returns in upper case.
 */
#include "Emojis/EmojiRotTranslator.h"

#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using emojis::EmojiRotTranslator;

TEST(EmojiRotTranslatorTest, tableHasTheStatedShape) {
    const auto& t = EmojiRotTranslator::cipher();
    ASSERT_EQ(t.size(), 86u);
    std::set<std::string> distinct;
    std::map<std::size_t, int> byScalars;
    for (const auto& [k, v] : t) {
        ASSERT_EQ(k.size(), 1u);
        EXPECT_TRUE(k[0] > ' ' && k[0] < 127) << k;
        EXPECT_GE(v.size(), 3u);
        EXPECT_LE(v.size(), 14u);
        distinct.insert(v);
        ++byScalars[text::scalarCount(v)];
        // Subtracting 32 turns an ASCII lower-case letter into its capital: 'a' is 97 and 'A' is
        // 65.
        if (k[0] >= 'a' && k[0] <= 'z') { EXPECT_EQ(v, t.at(std::string(1, char(k[0] - 32)))); }
    }
    // The 52 letter keys give 26 emoji. Of the other 34 keys, 4 are excluded ones that reuse an
    // emoji, which leaves 30, and 26 + 30 = 56.
    EXPECT_EQ(distinct.size(), 56u);
    // Counts keys, not distinct emoji, so the numbers add up to the table size: 77 + 8 + 1 = 86.
    EXPECT_EQ(byScalars, (std::map<std::size_t, int>{{1, 77}, {2, 8}, {4, 1}}));
    EXPECT_EQ(EmojiRotTranslator::excludedKeys().size(), 4u);
}

TEST(EmojiRotTranslatorTest, roundTrips) {
    std::string all;
    for (char c = 'A'; c <= 'Z'; ++c) all += c;
    // These 30 signs and the 26 capitals stand for the 56 distinct emoji, one key per emoji, so
    // the way back has a single answer.
    all += "0123456789!?#$%+-*/=@.,'\"()<>:";
    const std::string forward = EmojiRotTranslator::translate(all);
    // Without this check a translation that changed nothing would pass the round trip.
    EXPECT_EQ(forward.find('A'), std::string::npos);
    EXPECT_EQ(EmojiRotTranslator::translateEmojis(forward), all);
    EXPECT_EQ(EmojiRotTranslator::translateEmojis(EmojiRotTranslator::translate("hi")), "HI");
    // An excluded sign comes back as the key it shares its emoji with.
    EXPECT_EQ(EmojiRotTranslator::translateEmojis(EmojiRotTranslator::translate("a;b[")), "A,B(");
}

TEST(EmojiRotTranslatorTest, passesUnknownCharactersThrough) {
    EXPECT_EQ(EmojiRotTranslator::translate(""), "");
    EXPECT_EQ(EmojiRotTranslator::translateEmojis(""), "");
    EXPECT_EQ(EmojiRotTranslator::translate("a"), EmojiRotTranslator::translate("A"));
    EXPECT_EQ(EmojiRotTranslator::translate("\xC3\xA9"), "\xC3\x89");  // é passes through upper-cased
    EXPECT_EQ(EmojiRotTranslator::translate("a b"), EmojiRotTranslator::translate("A") + " " + EmojiRotTranslator::translate("B"));
    EXPECT_EQ(EmojiRotTranslator::translateEmojis("plain text"), "plain text");
}

TEST(EmojiRotTranslatorTest, joinsWithTheSeparator) {
    const std::string a = EmojiRotTranslator::translate("A"), b = EmojiRotTranslator::translate("B");
    EXPECT_EQ(EmojiRotTranslator::translate("AB", "|"), a + "|" + b);
    EXPECT_EQ(EmojiRotTranslator::translate("A", "|"), a);
    EXPECT_EQ(EmojiRotTranslator::translateEmojis(a + b, "-"), "A-B");
}

TEST(EmojiRotTranslatorTest, listsThePairs) {
    testing::internal::CaptureStdout();
    EmojiRotTranslator::validateEmojiRotDictionary();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("pairs (count=86):"), std::string::npos);
}

}  // namespace
