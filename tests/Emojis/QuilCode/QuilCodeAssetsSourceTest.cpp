/*
 * Checks a source that draws keycap emojis on demand instead of reading image files, and the
 * transformer that turns text into the identifiers it is keyed by. The source looks an identifier
 * up in a table of letters and offsets and paints the key in the colours of its theme at its own
 * size. image, cgImage and pngData are three outputs of that lookup and give nothing for an
 * identifier outside the table. Drawing relies on the current graphics context, and one test holds
 * it to leaving the caller's in place.
 */
#include "Emojis/QuilCode/QuilCodeAssetsSource.h"

#include "QuillmarkAll/CoreGraphics/CGImage+Quillmark.h"
#include "coregraphics/Context.h"
#include "coregraphics/ImageSource.h"
#include "coregraphics/appkit/GraphicsContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace emojis;

namespace {

// U+20E3 is the combining enclosing keycap, so 'a' becomes the sequence 0x61, 0x20E3.
EmojiIdentifier keycap(std::uint32_t c) { return EmojiIdentifier({c, 0x20E3}); }

}  // namespace

TEST(QuilCodeAssetsSourceTest, servesTheTableOfOneHundredAndNineKeys) {
    const QuilCodeAssetsSource source(160, "blue");
    EXPECT_EQ(source.count(), 109);
    // The keys are sorted by code and run from the tab (9) to U+00FC (252), with gaps such as 161.
    EXPECT_EQ(source.eids().front(), keycap(9));
    EXPECT_EQ(source.eids().back(), keycap(252));
    const auto eids = source.eids();
    EXPECT_TRUE(std::is_sorted(eids.begin(), eids.end()));
    EXPECT_EQ(source.info(), "QuilCode blue 160");
    EXPECT_EQ(source.code(), "qc_blue_160");
    EXPECT_FALSE(source.isStoredAsIndividualFiles());
    EXPECT_TRUE(source.excessFilenames().empty());
    EXPECT_EQ(QuilCodeAssetsSource(36, "pink").count(), 109);
    EXPECT_TRUE(source.hasImage(keycap('a')));
    EXPECT_FALSE(source.hasImage(keycap(161)));
    // The keys have no files behind them, so asking for a URL throws instead of giving an empty
    // result.
    EXPECT_THROW((void)source.url(keycap('a')), AssetSourceError);
}

TEST(QuilCodeAssetsSourceTest, tableRowsCarryLettersAndOffsets) {
    struct Case { std::uint32_t code; const char* letter; cg::Float offset; };
    // Small ASCII letters are stored as capitals, while U+00E4 and U+00DF keep their own shape.
    // The code stays that of the typed character, so 'a' and 'A' remain separate keys with one
    // letter.
    const Case cases[] = {
        {'a', "A", 0}, {'z', "Z", 0}, {'(', "(", -9}, {'*', "*", 18}, {'+', "+", -12}, {'?', "?", -3},
        {'=', "=", -11}, {'|', "|", -8}, {0xE4, "\u00e4", 3}, {0xDF, "\u00df", 0}, {' ', " ", 0}, {9, "\t", 0},
    };
    const QuilCodeAssetsSource source(160, "red");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // at throws for a missing key, so a lost row fails here instead of being compared as an
        // empty entry.
        const auto& entry = source.eid2keycapEntry().at(keycap(c.code));
        EXPECT_EQ(entry.letter, c.letter);
        EXPECT_EQ(entry.offset, c.offset);
        EXPECT_EQ(entry.code, c.code);
    }
    EXPECT_EQ(QuilCodeAssetsSource::themes().size(), 5u);
    EXPECT_EQ(QuilCodeAssetsSource::themes().at("orange").mainColor, cg::Color::fromHex("FD8D09"));
}

TEST(QuilCodeAssetsSourceTest, sourcesOfOneSizeAreEqual) {
    // Equality and hash depend on the size and leave out the theme, so a red and a pink source of
    // 160 count as one key in a map or set. Equal sources must also hash alike, or unordered
    // containers would not find them.
    EXPECT_EQ(QuilCodeAssetsSource(160, "red"), QuilCodeAssetsSource(160, "pink"));
    EXPECT_FALSE(QuilCodeAssetsSource(160, "red") == QuilCodeAssetsSource(72, "red"));
    EXPECT_EQ(std::hash<QuilCodeAssetsSource>{}(QuilCodeAssetsSource(160, "red")),
              std::hash<QuilCodeAssetsSource>{}(QuilCodeAssetsSource(160, "blue")));
}

TEST(QuilCodeAssetsSourceDeathTest, anUnknownThemeStops) {
    // The theme is resolved in the constructor. An unknown code ends the process with a message
    // rather than an exception, so the check has to run in a child process.
    EXPECT_DEATH(QuilCodeAssetsSource(160, "plaid"), "Theme with code plaid not found.");
}

TEST(QuilCodeAssetsSourceTest, drawsEveryKeyAtItsSize) {
    const QuilCodeAssetsSource source(72, "blue");
    for (const auto& eid : source.eids()) {
        SCOPED_TRACE(eid.description());
        const auto image = source.cgImage(eid);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), 72);
        EXPECT_EQ(image->height(), 72);
        EXPECT_FALSE(image->isFullyTransparent());
    }
    EXPECT_FALSE(source.cgImage(keycap(161)));
    EXPECT_FALSE(source.image(keycap(161)));
    EXPECT_FALSE(source.pngData(keycap(161)));
    const auto png = source.pngData(keycap('Q'));
    ASSERT_TRUE(png);
    // Decoding the bytes again proves that they form a readable PNG, and that it has the 72 pixels
    // of the source and not the 160 of the design.
    EXPECT_EQ(cg::ImageSource::create(*png)->createImage(0)->width(), 72);
    // A size of 0 leaves no pixels to draw into, so even a known key gives no image.
    EXPECT_FALSE(QuilCodeAssetsSource(0, "blue").cgImage(keycap('Q')));
}

// The two outputs treat the tab differently: image gives a fully transparent picture in the
// source's size, while cgImage paints a key without a letter, byte for byte the same as the space
// key.
TEST(QuilCodeAssetsSourceTest, theTabKeyIsClearAsAnImageAndEmptyAsABitmap) {
    const QuilCodeAssetsSource source(64, "blue");
    const auto drawn = source.image(keycap(9));
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->size(), cg::Size(64, 64));
    EXPECT_TRUE(drawn->cgImage()->isFullyTransparent());
    const auto bitmap = source.cgImage(keycap(9));
    EXPECT_FALSE(bitmap->isFullyTransparent());
    // An empty key: no white text pixels at all.
    const auto space = source.cgImage(keycap(' '));
    EXPECT_EQ(bitmap->packedBytes(), space->packedBytes());
}

TEST(QuilCodeAssetsSourceTest, lowerCaseKeysShowCapitals) {
    const QuilCodeAssetsSource source(160, "blue");
    EXPECT_EQ(source.cgImage(keycap('i'))->packedBytes(), source.cgImage(keycap('I'))->packedBytes());
    // The letter L has to differ; otherwise the equality above would also hold for keys drawn
    // without their letters.
    EXPECT_NE(source.cgImage(keycap('i'))->packedBytes(), source.cgImage(keycap('L'))->packedBytes());
}

TEST(QuilCodeAssetsSourceTest, cgImageLeavesTheCallersContextCurrent) {
    auto mine = ns::GraphicsContext::make(cg::Context::makeBitmap(4, 4));
    // cgImage draws while this context is current. If it left its own in place, the caller's later
    // drawing would land in the wrong bitmap.
    ns::GraphicsContext::setCurrent(mine);
    (void)QuilCodeAssetsSource(32, "blue").cgImage(keycap('A'));
    EXPECT_EQ(ns::GraphicsContext::current(), mine);
    // The current context outlasts the test body, so it is cleared for the tests that follow.
    ns::GraphicsContext::setCurrent(nullptr);
}

// The 109 blue keys on one sheet, 11 to a row; written to $BLINKVISTA_TEST_ARTIFACTS
// when that is set, so that a person can look at it.
TEST(QuilCodeAssetsSourceTest, rendersAContactSheetOfTheBlueKeys) {
    const QuilCodeAssetsSource source(160, "blue");
    const int columns = 11;
    // Rounds up: (109 + 10) / 11 = 10 rows, the last one holding 10 keys.
    const int rows = int((source.eids().size() + columns - 1) / columns);
    auto sheet = cg::Context::makeBitmap(columns * 160, rows * 160);
    sheet->setFillColor(cg::Color::white());
    sheet->fill(cg::Rect(0, 0, columns * 160, rows * 160));
    const auto eids = source.eids();
    for (std::size_t i = 0; i < eids.size(); ++i) {
        const int x = int(i) % columns;
        // The context has its origin at the bottom left while the sheet reads from the top, so
        // rows are flipped: key 0 lands in row 9, and key 108 in column 9 of row 0.
        const int y = rows - 1 - int(i) / columns;
        sheet->draw(*source.cgImage(eids[i]), cg::Rect(x * 160, y * 160, 160, 160));
    }
    const auto image = sheet->makeImage();
    EXPECT_EQ(image->width(), 1760);
    EXPECT_EQ(image->height(), 1600);
    if (const char* folder = std::getenv("BLINKVISTA_TEST_ARTIFACTS")) {
        EXPECT_TRUE(qm::writeAsPng(image, std::filesystem::path(folder) / "keycaps-blue.png"));
    }
}

TEST(KeycapedEmojiIdentifiersTransformerTest, turnsTextIntoKeycaps) {
    EXPECT_EQ(KeycapedEmojiIdentifiersTransformer::eidsArray("Hi!"),
              (std::vector{keycap('H'), keycap('i'), keycap('!')}));
    EXPECT_TRUE(KeycapedEmojiIdentifiersTransformer::eidsArray("").empty());
    // The explicit length of 5 keeps the NUL inside the string. The transformer stops there, so
    // 'c' and 'd' yield nothing.
    EXPECT_EQ(KeycapedEmojiIdentifiersTransformer::eidsArray(std::string("ab\0cd", 5)), (std::vector{keycap('a'), keycap('b')}));
    // The transformer does not go by the source's table: 161 comes out as a keycap although the
    // source has no image for it.
    EXPECT_EQ(KeycapedEmojiIdentifiersTransformer::eidsArray("\u00a1"), std::vector{keycap(161)});
    EXPECT_EQ(KeycapedEmojiIdentifiersTransformer::eidsArray("\t"), std::vector{keycap(9)});
}

TEST(KeycapedEmojiIdentifiersTransformerTest, replacesCharactersWithoutKeysByTheSpace) {
    // A replaced character is reported with two lines on stdout, so capturing starts before the
    // call. U+1F600 is 128512 in decimal and U+00A0 is 160, and the second line of a pair repeats
    // the whole input, not the rest of it from that character on.
    testing::internal::CaptureStdout();
    EXPECT_EQ(KeycapedEmojiIdentifiersTransformer::eidsArray("a\U0001F600\u00a0"),
              (std::vector{keycap('a'), keycap(' '), keycap(' ')}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "❌ ❌  _emojiRaw returns nil for: 128512 / 0x1f600\n❌ ❌  Invalid letter 128512 in a\U0001F600\u00a0\n"
              "❌ ❌  _emojiRaw returns nil for: 160 / 0xa0\n❌ ❌  Invalid letter 160 in a\U0001F600\u00a0\n");
}
