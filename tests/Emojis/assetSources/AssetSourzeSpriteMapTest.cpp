/*
 * Checks an asset source that cuts its images out of a sprite map file. The cases run from a path
 * with no file written for it, through a missing file that must act as an empty map, to a real
 * plane written into a temporary folder and read back through the type-erasing wrapper.
 */
#include "Emojis/assetSources/AssetSourzeSpriteMap.h"

#include "../SpriteMapFixtures.h"
#include "coregraphics/ImageSource.h"
#include "foundation/FileManager.h"
#include "foundation/OSLog.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace emojis;

TEST(AssetSourzeSpriteMapTest, namesItselfAfterTheFirstPlane) {
    const AssetSourze::SpriteMap source("/tmp/x/MoApple_72.0.png");
    EXPECT_EQ(source.info(), "SpriteMap /tmp/x/MoApple_72.0.png");
    EXPECT_EQ(source.code(), "sm_MoApple_72.0.png");
    EXPECT_FALSE(source.isStoredAsIndividualFiles());
    EXPECT_TRUE(source.excessFilenames().empty());
}

TEST(AssetSourzeSpriteMapTest, aMissingSpriteMapAnswersAsAnEmptyOneAfterOneReport) {
    bvtest::TempDir dir;
    const AssetSourze::SpriteMap source(dir / "MoGone_72.0.png");
    // Capturing starts after the source is constructed, so the report is expected from the first
    // query and not from the constructor.
    oslog::Capture capture;
    EXPECT_EQ(source.count(), 0);
    EXPECT_FALSE(source.hasImage(EmojiIdentifier({0x1F600})));
    EXPECT_TRUE(capture.contains("Cannot create SpriteMap from " + ns::fileUrlText(dir / "MoGone_72.0.png")));
}

TEST(AssetSourzeSpriteMapTest, answersFromTheSpriteMap) {
    bvtest::TempDir dir;
    // An 8x8 plane in a 2x2 grid gives 4x4 tiles. Three of the four cells are named, one emoji
    // twice, so count() is 3 while the eid set holds 2.
    bvtest::writePlane(dir / "MoDup_4.0.png", bvtest::gradient(8, 8), "2x2", "\U0001F600 \U0001F601 \U0001F600");
    const AnyAssetSource source(AssetSourze::SpriteMap(dir / "MoDup_4.0.png"));
    EXPECT_EQ(source.count(), 3);
    EXPECT_EQ(source.eids_set().size(), 2u);
    const EmojiIdentifier grin({0x1F600});
    EXPECT_TRUE(source.hasImage(grin));
    EXPECT_THROW((void)source.url(grin), AssetSourceError);
    EXPECT_EQ(source.image(grin)->size(), cg::Size(4, 4));
    const auto png = source.pngData(grin);
    ASSERT_TRUE(png);
    // Width 4 shows that the PNG holds the single tile, not the 8 pixel wide plane.
    EXPECT_EQ(cg::ImageSource::create(*png)->createImage(0)->width(), 4);

    // An emoji the map lacks is no image, as a missing file of an image folder is; the
    // texture build counts them in one line.
    oslog::Capture capture;
    EXPECT_FALSE(source.pngData(EmojiIdentifier({0x1F4A9})));
    EXPECT_FALSE(source.cgImage(EmojiIdentifier({0x1F4A9})));
    EXPECT_TRUE(capture.records().empty());
}
