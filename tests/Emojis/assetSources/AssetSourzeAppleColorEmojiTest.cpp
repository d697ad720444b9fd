/*
 * Checks the source that takes emoji images from one strike, that is one pixel size, of a colour
 * font. No system font is needed: SbixFontBuilder makes a small one, its descriptor yields a
 * bridge, and a source is built from the bridge and a ppem value. Sources on the same bridge share
 * the list of emojis and the font bytes but take their images from different strikes. The images
 * lie inside the font, so asking for a file URL is an error.
 */
#include "Emojis/assetSources/AssetSourzeAppleColorEmoji.h"

#include "Emojis/EmojiType.h"
#include "tests/Emojis/support/SbixFontBuilder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using bvtest::SbixFontBuilder;
using emojis::AssetSourze::AppleColorEmoji;
using emojis::EmojiIdentifier;

// The temporary folder ends with this function, so the bridge has to work from what it has loaded
// and not go back to the file. Both results are dereferenced unchecked, which relies on the
// fixture being a font with at least one descriptor.
emojis::AppleColorEmojiFontBridge fixtureBridge() {
    bvtest::TempDir dir;
    bvtest::writeBytes(dir / "font.ttf", bvtest::standardFixture().font());
    return *emojis::AppleColorEmojiFontBridge::make(
        ct::FontDescriptor::createFontDescriptorsFromURL(dir / "font.ttf")->front());
}

const EmojiIdentifier grinning({0x1F600});

TEST(AssetSourzeAppleColorEmojiTest, namesItsStrike) {
    const AppleColorEmoji source(fixtureBridge(), 40);
    EXPECT_EQ(source.info(), "AppleColorEmoji 40");
    EXPECT_EQ(source.code(), "ace_40");
    EXPECT_FALSE(source.isStoredAsIndividualFiles());
    EXPECT_EQ(source.ppem(), 40);
}

TEST(AssetSourzeAppleColorEmojiTest, strikesOfOneBridgeShareTheirEidsButNotTheirImages) {
    const auto bridge = fixtureBridge();
    const AppleColorEmoji small(bridge, 20), large(bridge, 40);
    EXPECT_EQ(small.eids(), large.eids());
    EXPECT_EQ(small.eids(), bridge.eids());
    EXPECT_EQ(small.count(), std::int64_t(small.eids_set().size()));
    EXPECT_EQ(small.count(), 11);
    // A glyph name that spells no emoji is set aside here. Both strikes report the same names.
    EXPECT_EQ(small.excessFilenames(), std::vector<std::string>{"strange.name"});
    EXPECT_EQ(small.excessFilenames(), large.excessFilenames());
    // The expected PNG is made anew from the fixture's seed, so whole byte strings are compared.
    // The 12 has to fit the grinning face's place in the standard fixture, and 20 against 40
    // proves that each source reads its own strike.
    EXPECT_EQ(small.pngData(grinning), bvtest::solidPng(20, SbixFontBuilder::seedFor(12, 20)));
    EXPECT_EQ(large.pngData(grinning), bvtest::solidPng(40, SbixFontBuilder::seedFor(12, 40)));
    // The same bytes, not copies of the font: both sources hold the one bridge.
    EXPECT_EQ(small.bridge().ace().sbixData().data(), large.bridge().ace().sbixData().data());
}

TEST(AssetSourzeAppleColorEmojiTest, decodesTheGlyphPng) {
    const AppleColorEmoji source(fixtureBridge(), 40);
    auto image = source.cgImage(grinning);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 40);
    EXPECT_EQ(image->height(), 40);
    const auto c = bvtest::solidPngColour(SbixFontBuilder::seedFor(12, 40));
    // The fixture image has a single colour and is opaque, so one pixel with alpha 255 stands for
    // the whole picture.
    EXPECT_EQ(image->pixel(7, 9), (cg::PixelRGBA{c[0], c[1], c[2], 255}));
    auto nsImage = source.image(grinning);
    ASSERT_TRUE(nsImage);
    EXPECT_EQ(nsImage->size().width, 40);
}

TEST(AssetSourzeAppleColorEmojiTest, anEidTheStrikeLacksHasNoImage) {
    const auto bridge = fixtureBridge();
    const AppleColorEmoji small(bridge, 20);
    for (const EmojiIdentifier& eid : {EmojiIdentifier({0x1F4A9}), EmojiIdentifier({0x1F60A})}) {
        EXPECT_FALSE(small.hasImage(eid));
        // Absence is told by an empty optional or a null pointer and not by an exception; only the
        // URL request throws.
        EXPECT_EQ(small.pngData(eid), std::nullopt);
        EXPECT_EQ(small.image(eid), nullptr);
        EXPECT_EQ(small.cgImage(eid), nullptr);
    }
}

TEST(AssetSourzeAppleColorEmojiTest, bytesThatAreNoPngGiveNoImage) {
    SbixFontBuilder b;
    b.addStrike(20);
    // Nine bytes that do not start with a PNG signature.
    b.setImage(b.addGlyph("u1F600"), 20, bvtest::Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9});
    bvtest::TempDir dir;
    bvtest::writeBytes(dir / "font.ttf", b.font());
    auto bridge = emojis::AppleColorEmojiFontBridge::make(ct::FontDescriptor::createFontDescriptorsFromURL(dir / "font.ttf")->front());
    const AppleColorEmoji source(*bridge, 20);
    // The font does hold data for this glyph, so hasImage() and pngData() say yes, and only
    // decoding fails. A true hasImage() is therefore no promise that cgImage() is non-null.
    EXPECT_TRUE(source.hasImage(grinning));
    EXPECT_TRUE(source.pngData(grinning));
    EXPECT_EQ(source.cgImage(grinning), nullptr);
    EXPECT_EQ(source.image(grinning), nullptr);
}

TEST(AssetSourzeAppleColorEmojiTest, urlThrowsForEveryEid) {
    const emojis::AnyAssetSource source(AppleColorEmoji(fixtureBridge(), 20));
    // The second emoji has no image in this strike and gets the same error, so the error depends
    // on the kind of source and not on the emoji.
    for (const auto& eid : {grinning, EmojiIdentifier({0x1F4A9})}) {
        try {
            source.url(eid);
            ADD_FAILURE() << "no error";
        } catch (const emojis::AssetSourceError& e) {
            EXPECT_EQ(e.kind(), emojis::AssetSourceError::Case::assetsNotStoredAsIndividualFiles);
        }
    }
    EXPECT_EQ(source.description(), "AnyAssetSource(11 eids, AppleColorEmoji 20)");
}

TEST(AssetSourzeAppleColorEmojiTest, oneTypePerStrike) {
    const auto bridge = fixtureBridge();
    std::vector<emojis::EmojiType> types;
    for (auto ppem : bridge.ace().ppems())
        types.emplace_back(emojis::EmojiType::Code(emojis::Brand("Apple"), ppem), AppleColorEmoji(bridge, ppem));
    // The fixture has two strikes, 20 and 40. A shorter list must end the test before types[1] is
    // read.
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[1].desc(), "Apple_40-#11");
    EXPECT_EQ(types[1].source().code(), "ace_40");
}

TEST(AssetSourzeAppleColorEmojiTest, sizesOutsideSixteenBitsStop) {
    // 70000 is above 65535, the largest 16-bit value. The check ends the process and does not
    // throw, so the statement runs in a child process, which also builds the bridge.
    EXPECT_DEATH(AppleColorEmoji(fixtureBridge(), 70000), "ppem out of range");
}

}  // namespace
