/*
 * Pins the texts, sizes and pixels of an emoji source that draws its tiles itself. Each source is
 * built from a comma-separated emoji list and a tile height, then asked by eid for images, PNG
 * bytes or a URL. Two drawing helpers, one for the code's font size and one for a single emoji,
 * are checked directly.
 */
#include "Emojis/assetSources/AssetSourzePellow.h"

#include "Emojis/EmojiHelper.h"

#include <gtest/gtest.h>

using namespace emojis;

namespace {

std::vector<Emoji> emojisOf(std::string_view text) { return EmojiHelper::emojisFrom(text, ","); }

TEST(AssetSourzePellowTest, namesItsFirstFiveEmoji) {
    const AssetSourze::Pellow three(emojisOf("😀,🐳,🍅"), 64);
    EXPECT_EQ(three.info(), "Pellow 3 emojis: 😀, 🐳, 🍅");
    EXPECT_EQ(three.code(), "pellow_3_😀, 🐳, 🍅");
    EXPECT_EQ(three.count(), 3);
    EXPECT_FALSE(three.isStoredAsIndividualFiles());
    EXPECT_TRUE(three.excessFilenames().empty());

    const AssetSourze::Pellow twelve(emojisOf("😀,🐳,🍅,🥳,🏊,🥘,🐄,🔟,📖,🔸,🚿,🎉"), 160);
    EXPECT_EQ(twelve.info(), "Pellow 12 emojis: 😀, 🐳, 🍅, 🥳, 🏊");
    EXPECT_EQ(twelve.code(), "pellow_12_😀, 🐳, 🍅, 🥳, 🏊");
    // The height is in neither text.
    EXPECT_EQ(AssetSourze::Pellow(emojisOf("😀,🐳,🍅"), 20).code(), three.code());
}

TEST(AssetSourzePellowTest, codeFontSizeFollowsTheScalarCount) {
    // The four results fit the height divided by the larger of 4 and the scalar count, fraction
    // dropped: 64 / 4 = 16, 64 / 8 = 8, and 45 / 4 = 11.25 gives 11.
    EXPECT_EQ(PellowDrawing::codeFontSize(64, 1), 16);
    EXPECT_EQ(PellowDrawing::codeFontSize(64, 4), 16);
    EXPECT_EQ(PellowDrawing::codeFontSize(64, 8), 8);
    EXPECT_EQ(PellowDrawing::codeFontSize(45, 1), 11);
}

TEST(AssetSourzePellowTest, drawsTilesOfItsEmojiOnly) {
    const auto emojis = emojisOf("😀,👍🏽");
    const AssetSourze::Pellow source(emojis, 64);
    const auto& grinning = emojis[0].eid();
    const EmojiIdentifier absent({0x1F4A9});

    EXPECT_TRUE(source.hasImage(grinning));
    EXPECT_FALSE(source.hasImage(absent));
    EXPECT_EQ(source.image(absent), nullptr);
    EXPECT_EQ(source.cgImage(absent), nullptr);
    EXPECT_FALSE(source.pngData(absent).has_value());
    // The refusal does not depend on the eid: the held one and the absent one must both get the
    // same error kind.
    for (const auto& eid : {grinning, absent}) {
        try {
            source.url(eid);
            ADD_FAILURE() << "no error";
        } catch (const AssetSourceError& e) {
            EXPECT_EQ(e.kind(), AssetSourceError::Case::assetsNotStoredAsIndividualFiles);
        }
    }

    auto tile = source.cgImage(grinning);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->width(), 64);
    EXPECT_EQ(tile->height(), 64);
    // The blue square at alpha 0.8 where neither text reaches.
    const auto corner = tile->pixel(63, 63);
    // 0.8 * 255 = 204. Blue is 204 as well, not 255, because the pixel is premultiplied by its
    // alpha; the tolerance covers rounding.
    EXPECT_NEAR(corner.a, 204, 1);
    EXPECT_NEAR(corner.b, 204, 1);
    EXPECT_EQ(corner.r, 0);
    // The emoji is drawn in the middle.
    EXPECT_NE(tile->pixel(32, 36), corner);
    ASSERT_NE(source.image(grinning), nullptr);
    EXPECT_EQ(source.image(grinning)->size(), cg::Size(64, 64));
    EXPECT_TRUE(source.pngData(grinning).has_value());
}

TEST(AssetSourzePellowDeathTest, refusesAnEidTwice) {
    // The repeated eid ends the process instead of throwing, hence a death test that matches the
    // message on stderr.
    EXPECT_DEATH(AssetSourze::Pellow(emojisOf("😀,🐳,😀"), 64), "Duplicate values for key");
}

TEST(EmojiDrawingTest, drawsTheEmojiCentredOnATransparent160Square) {
    auto image = EmojiDrawing::draw(Emoji("🍅"), 32);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 160);
    EXPECT_EQ(image->height(), 160);
    EXPECT_EQ(image->pixel(0, 0).a, 0);
    // This point is 40 pixels from the centre: outside the emoji drawn here, inside the larger one
    // drawn below with 120.0.
    EXPECT_EQ(image->pixel(80, 40).a, 0);
    EXPECT_GT(image->pixel(80, 80).a, 0);
    auto larger = EmojiDrawing::draw(Emoji("🍅"), 32, 120.0);
    EXPECT_GT(larger->pixel(80, 40).a, 0);
}

}  // namespace
