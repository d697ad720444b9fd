/*
 * Checks two ways of turning text into emoji: writing it byte by byte as regional indicators and
 * fixed marks, and splitting a list at separators. Problems are reported on the printed output and
 * do not stop the conversion, so many checks run the call inside a capture and compare both the
 * output and the result. The two list parsers treat empty parts differently: the general one drops
 * them, the comma one keeps them.
 */
#include "Emojis/EmojiHelper.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using emojis::Emoji;
using emojis::UInt32s;
namespace EH = emojis::EmojiHelper;

TEST(EmojiHelperTest, writesLettersAsRegionalIndicators) {
    std::vector<Emoji> out;
    EXPECT_EQ(bvtest::printed([&] { out = EH::translateToRegionalIndicatorEmojisString("Ab"); }), "");
    ASSERT_EQ(out.size(), 2u);
    // A letter maps by its distance from A, whatever its case: b is 1 away, so 0x1F1E6 + 1 =
    // 0x1F1E7.
    EXPECT_EQ(out[0].uint32s(), (UInt32s{0x1F1E6}));
    EXPECT_EQ(out[1].uint32s(), (UInt32s{0x1F1E7}));
    EXPECT_EQ(EH::translateToRegionalIndicatorEmojisString("zZ")[0], EH::translateToRegionalIndicatorEmojisString("zZ")[1]);
    EXPECT_TRUE(EH::translateToRegionalIndicatorEmojisString("").empty());
}

TEST(EmojiHelperTest, mapsTheFixedMarks) {
    struct Case {
        char byte;
        UInt32s scalars;
    };
    const Case cases[] = {{' ', {0x3030, 0xFE0F}}, {'!', {0x2757}}, {'#', {0x23, 0xFE0F, 0x20E3}},
                          {'*', {0x2A, 0xFE0F, 0x20E3}}, {'+', {0x2795}}, {'-', {0x2796}},
                          {'?', {0x2753}}, {'_', {0x25AA, 0xFE0F}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byte);
        const auto out = EH::translateToRegionalIndicatorEmojisString(std::string(1, c.byte));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].uint32s(), c.scalars);
    }
    // The emoji itself keeps 0xFE0F, as the table shows, but its identifier is without it.
    EXPECT_EQ(EH::translateToRegionalIndicatorEmojisString(" ")[0].eid().uint32s(), (UInt32s{0x3030}));
    // A zero byte yields no emoji at all, whereas an unmapped byte such as the digit 1 yields 🚫.
    EXPECT_TRUE(EH::translateToRegionalIndicatorEmojisString(std::string(1, '\0')).empty());
}

TEST(EmojiHelperTest, printsEachUnmappedByte) {
    std::vector<Emoji> out;
    EXPECT_EQ(bvtest::printed([&] { out = EH::translateToRegionalIndicatorEmojisString("A1"); }), "Could not map letter: 0x31\n");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].string(), "🚫");
    // In UTF-8 é is the bytes 0xC3 0xA9, and each is handled and printed on its own as a signed
    // number: 0xC3 - 0x100 = -0x3d and 0xA9 - 0x100 = -0x57. One letter thus gives two results.
    EXPECT_EQ(bvtest::printed([&] { out = EH::translateToRegionalIndicatorEmojisString("é"); }),
              "Could not map letter: 0x-3d\nCould not map letter: 0x-57\n");
    EXPECT_EQ(out.size(), 2u);
}

TEST(EmojiHelperTest, parsesSeparatedLists) {
    std::vector<Emoji> out;
    EXPECT_EQ(bvtest::printed([&] { out = emojis::makeEmojis("😀 😃"); }), "");
    EXPECT_EQ(emojis::strings(out), (std::vector<std::string>{"😀", "😃"}));
    const std::string warning =
        "❌ Warning: EmojiHelper.emojisFrom(string:) with empty component in emojis parameter string: ";
    // Two spaces enclose one empty part, which is dropped with a warning that quotes the whole
    // input.
    EXPECT_EQ(bvtest::printed([&] { out = emojis::makeEmojis("😀  😃"); }), warning + "😀  😃\n");
    EXPECT_EQ(emojis::strings(out), (std::vector<std::string>{"😀", "😃"}));
    EXPECT_EQ(bvtest::printed([&] { out = emojis::makeEmojis(""); }), "");
    EXPECT_TRUE(out.empty());
    // A lone comma has an empty part on either side, hence two warnings, while the empty string
    // above gives none.
    EXPECT_EQ(bvtest::printed([&] { out = emojis::makeEmojis(","); }), warning + ",\n" + warning + ",\n");
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(emojis::strings(emojis::makeEmojis("😀;😃:👩‍💻\t❤️\n👍")),
              (std::vector<std::string>{"😀", "😃", "👩‍💻", "❤️", "👍"}));
    // With a separator passed in, the default ones lose their meaning, so the space stays inside
    // "b c".
    EXPECT_EQ(emojis::strings(EH::emojisFrom("a|b c", "|")), (std::vector<std::string>{"a", "b c"}));
}

TEST(EmojiHelperTest, parsesCommaListsWithoutTrimming) {
    EXPECT_EQ(emojis::strings(EH::emojisFromCommaSeparated("😀,😃")), (std::vector<std::string>{"😀", "😃"}));
    const auto spaced = EH::emojisFromCommaSeparated("😀, 😃");
    ASSERT_EQ(spaced.size(), 2u);
    // The space after the comma becomes part of the emoji as 0x20.
    EXPECT_EQ(spaced[1].uint32s(), (UInt32s{0x20, 0x1F603}));
    const auto trailing = EH::emojisFromCommaSeparated("😀,");
    ASSERT_EQ(trailing.size(), 2u);
    EXPECT_TRUE(trailing[1].uint32s().empty());
    const auto empty = EH::emojisFromCommaSeparated("");
    // Even the empty text gives one emoji without scalars here, where makeEmojis gives an empty
    // list.
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_TRUE(empty[0].uint32s().empty());
}
