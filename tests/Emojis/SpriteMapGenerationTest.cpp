/*
 * Drives the sprite-map writer from catalogue entries to files on disk and reads the results back.
 * Entries that have an image are cut into chunks of one grid, and a chunk becomes a plane PNG,
 * whose text properties hold the grid and the eids, and an .emojis list beside it. On request the
 * planes move into an atlas folder with a property list. The fake source paints an emoji in a
 * colour worked out from its eid, so pixels tell which tile is where. Refusals arrive as
 * exceptions whose messages are compared.
 */
#include "Emojis/SpriteMap.h"

#include "Emojis/TextureAtlasPlistHelper.h"
#include "Emojis/assetSources/AssetSourzeSpriteMap.h"
#include "Emojis/helper/EmojisFile.h"
#include "SpriteMapFixtures.h"
#include "coregraphics/ImageSource.h"
#include "foundation/DataFiles.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace emojis;
namespace fs = std::filesystem;

namespace {

cg::ImageProperties propertiesOf(const fs::path& file) {
    auto source = cg::ImageSource::create(file);
    EXPECT_TRUE(source);
    // Without properties the result is empty, and the callers' png.at then throws, which fails the
    // test.
    return source->properties(0).value_or(cg::ImageProperties{});
}

// Rebuilds the Description text of a plane: the eids in order, joined by single spaces with none
// at the ends.
std::string descriptionOf(const std::vector<EmojiInfo3>& infos) {
    std::string out;
    for (std::size_t i = 0; i < infos.size(); ++i) out += (i ? " " : "") + infos[i].emoji().eid().string();
    return out;
}

}  // namespace

TEST(SpriteMapGenerationTest, thirtyEntriesOnAFiveByFiveGridGiveTwoPlanes) {
    bvtest::TempDir dir;
    const auto infos = bvtest::entries(30);
    const EmojiType type = bvtest::fakeType("Fake", 8, bvtest::eidsOf(infos), 8);
    // 30 entries fill one 5 × 5 plane with 25 tiles and leave 5 for a second. That one is cut down
    // to its used row, so it reports 5x1 and measures 5 × 8 = 40 by 8 pixels.
    const auto names = SpriteMapPersistence::generateAndPersistSpriteMapPngs(dir / "out", type, 8, infos,
                                                                             qm::MatrixSize(5, 5), false, false);
    EXPECT_EQ(names, (std::vector<std::string>{"MoFake_8.0.png", "MoFake_8.1.png"}));

    const auto p0 = propertiesOf(dir / "out" / "MoFake_8.0.png");
    EXPECT_EQ(p0.pixelWidth, 40);
    EXPECT_EQ(p0.pixelHeight, 40);
    EXPECT_EQ(p0.png.at("Author"), "5x5");
    EXPECT_EQ(p0.png.at("Title"), "Fake");
    EXPECT_EQ(p0.png.at("Software"), SpriteMapPersistence::Software);
    EXPECT_EQ(p0.png.at("Description"), descriptionOf({infos.begin(), infos.begin() + 25}));
    const auto p1 = propertiesOf(dir / "out" / "MoFake_8.1.png");
    EXPECT_EQ(p1.png.at("Author"), "5x1");
    EXPECT_EQ(p1.pixelWidth, 40);
    EXPECT_EQ(p1.pixelHeight, 8);

    const auto list = EmojisFile::from(dir / "out" / "MoFake_8.1.emojis");
    EXPECT_EQ(list.eids(), bvtest::eidsOf({infos.begin() + 25, infos.end()}));
    EXPECT_EQ(EmojisFile::from(dir / "out" / "MoFake_8.0.emojis").elements().size(), 25u);
    EXPECT_FALSE(fs::exists(dir / "out" / "MoFake_8.atlasc"));

    // Read back through the sprite-map source, tile for tile.
    const AssetSourze::SpriteMap source(dir / "out" / "MoFake_8.0.png");
    // The path names plane 0, yet the source lists the eids of all 30 entries, so it also finds
    // the planes that follow.
    EXPECT_EQ(source.eids(), bvtest::eidsOf(infos));
    for (const auto& info : infos) {
        SCOPED_TRACE(info.emoji().hex());
        const auto tile = source.cgImage(info.emoji().eid());
        ASSERT_TRUE(tile);
        ASSERT_EQ(tile->width(), 8);
        const auto expected = bvtest::FakeAssetSource::colourFor(info.emoji().eid());
        // Comparing all 64 pixels catches a tile that is cut out with an offset, not just one in
        // the wrong cell.
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) ASSERT_EQ(tile->pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(SpriteMapGenerationTest, theAtlasSwitchWritesAPropertyListAndMovesThePlanes) {
    bvtest::TempDir dir;
    const auto infos = bvtest::entries(30);
    const EmojiType type = bvtest::fakeType("Fake", 8, bvtest::eidsOf(infos), 8);
    (void)SpriteMapPersistence::generateAndPersistSpriteMapPngs(dir.path(), type, 8, infos, qm::MatrixSize(5, 5), true,
                                                                false);
    // The planes are moved, not copied, while the .emojis lists stay outside the atlas folder.
    const fs::path atlas = dir / "MoFake_8.atlasc";
    EXPECT_TRUE(fs::exists(atlas / "MoFake_8.0.png"));
    EXPECT_TRUE(fs::exists(atlas / "MoFake_8.1.png"));
    EXPECT_FALSE(fs::exists(dir / "MoFake_8.0.png"));
    EXPECT_TRUE(fs::exists(dir / "MoFake_8.0.emojis"));
    const auto images = TextureAtlasPlistHelper::parsePlist(ns::readData(atlas / "MoFake_8.plist"));
    ASSERT_TRUE(images);
    ASSERT_EQ(images->size(), 2u);
    EXPECT_EQ((*images)[0].size, cg::Size(40, 40));
    // The property list gives the size of the full grid for the second plane too, although that
    // plane holds just 5 tiles.
    EXPECT_EQ((*images)[1].size, cg::Size(40, 40));
    EXPECT_EQ((*images)[1].path, "MoFake_8.1.png");
    ASSERT_EQ((*images)[1].subimages.size(), 5u);
    // Index 7 is U+1F607. 7 mod 5 = 2 and 7 / 5 = 1 put it in column 2 of row 1, so its rectangle
    // starts at (2 × 8, 1 × 8) = (16, 8), with rows counted from the top.
    const auto& sub = (*images)[0].subimages[7];
    EXPECT_EQ(sub.name, "1f607");
    EXPECT_EQ(sub.textureRect, cg::Rect(16, 8, 8, 8));
    EXPECT_EQ(sub.spriteSourceSize, cg::Size(8, 8));
    EXPECT_EQ(sub.spriteOffset, cg::Point(0, 0));
    EXPECT_FALSE(sub.isFullyOpaque);
    EXPECT_FALSE(sub.textureRotated);
}

TEST(SpriteMapGenerationTest, leavesOutEntriesWithoutImages) {
    bvtest::TempDir dir;
    const auto infos = bvtest::entries(6);
    // The source has every other entry.
    std::vector<EmojiIdentifier> some;
    // Picks the entries 0, 2 and 4 of the six.
    for (std::size_t i = 0; i < infos.size(); i += 2) some.push_back(infos[i].emoji().eid());
    const EmojiType type = bvtest::fakeType("Half", 4, some, 4);
    (void)SpriteMapPersistence::generateAndPersistSpriteMapPngs(dir.path(), type, 4, infos, qm::MatrixSize(2, 2), false,
                                                                false);
    const auto p0 = propertiesOf(dir / "MoHalf_4.0.png");
    // Entries without an image are dropped before the rest is cut into planes. The three that
    // remain fit one 2 × 2 grid with a cell to spare, whereas six would have needed a second
    // plane.
    EXPECT_EQ(p0.png.at("Author"), "2x2");
    EXPECT_EQ(p0.png.at("Description"), descriptionOf({infos[0], infos[2], infos[4]}));
    EXPECT_FALSE(fs::exists(dir / "MoHalf_4.1.png"));
}

TEST(SpriteMapGenerationTest, derivesASquareGridFromAPixelSize) {
    struct Case { qm::IntSize pixels; std::int64_t tile; const char* author; int width; };
    // The expected grids agree with a square that holds as many tiles as the pixel area has room
    // for. 4096 / 160 leaves 25 whole tiles each way; 2048 × 1024 at 64 has room for 32 × 16 = 512
    // tiles, whose root of about 22.6 becomes 23. In both cases 30 entries need two rows, and the
    // widths are 25 × 160 = 4000 and 23 × 64 = 1472.
    const Case cases[] = {
        {qm::IntSize(4096, 4096), 160, "25x2", 4000},
        {qm::IntSize(2048, 1024), 64, "23x2", 1472},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.author);
        bvtest::TempDir dir;
        const auto infos = bvtest::entries(30);
        // The source images are 4 pixels wide and are scaled up to the tile, so the plane width
        // follows from the tile size and not from the images.
        const EmojiType type = bvtest::fakeType("Sq", c.tile, bvtest::eidsOf(infos), 4);
        (void)SpriteMapPersistence::generateAndPersistSpriteMapPngs(dir.path(), c.pixels, type, c.tile, infos, false,
                                                                    true);
        const auto p0 = propertiesOf(dir / ("MoSq_" + std::to_string(c.tile) + ".0.png"));
        EXPECT_EQ(p0.png.at("Author"), c.author);
        EXPECT_EQ(p0.pixelWidth, c.width);
    }
}

TEST(SpriteMapGenerationTest, scalesImagesIntoTheTileHeight) {
    bvtest::TempDir dir;
    const auto infos = bvtest::entries(2);
    const EmojiType type = bvtest::fakeType("Big", 160, bvtest::eidsOf(infos), 160);
    (void)SpriteMapPersistence::generateAndPersistSpriteMapPngs(dir.path(), type, 72, infos, qm::MatrixSize(2, 1), false,
                                                                true);
    // The file name takes the tile height asked for, 72, and not the 160 in the code of the type.
    // Two tiles side by side then measure 2 × 72 = 144.
    const auto p0 = propertiesOf(dir / "MoBig_72.0.png");
    EXPECT_EQ(p0.pixelWidth, 144);
    EXPECT_EQ(p0.pixelHeight, 72);
    const auto plane = cg::ImageSource::create(dir / "MoBig_72.0.png")->createImage(0);
    // The second tile covers x from 72 to 143, so x = 100 lies well inside it, away from the seam
    // where scaling could blend two colours.
    EXPECT_EQ(plane->pixel(100, 30), bvtest::FakeAssetSource::colourFor(infos[1].emoji().eid()));
}

namespace {

// Images of two sizes: the second eid's tile is half as large.
class UnevenSource : public bvtest::FakeAssetSource {
public:
    using FakeAssetSource::FakeAssetSource;
    // Unknown eids still give null. The second eid is found by its index, so the source must be
    // built with at least two.
    cg::ImagePtr cgImage(const EmojiIdentifier& eid) const override {
        if (!hasImage(eid)) return nullptr;
        return solidImage(colourFor(eid), eid == eids()[1] ? 4 : 8);
    }
};

// Claims every image but gives no bytes for one.
class EmptyDataSource : public bvtest::FakeAssetSource {
public:
    using FakeAssetSource::FakeAssetSource;
    // Returns a value that holds no bytes, which is not the same as no value. hasImage is
    // unchanged, so the entry is not left out beforehand and has to fail when its data is used.
    std::optional<PngData> pngData(const EmojiIdentifier& eid) const override {
        if (eid == eids()[1]) return PngData{};
        return FakeAssetSource::pngData(eid);
    }
};

// Catches Lrror alone and hands back its message; an exception of another type passes through and
// fails the test. The fixed text at the end marks a call that returned normally, so it can be told
// from every message compared here.
std::string thrownMessage(const std::function<void()>& f) {
    try {
        f();
    } catch (const SpriteMapPersistence::Lrror& e) {
        return e.message();
    }
    return "<nothing thrown>";
}

}  // namespace

TEST(SpriteMapGenerationTest, refusesWhatItCannotDraw) {
    bvtest::TempDir dir;
    const auto infos = bvtest::entries(3);
    const auto generate = [&](const EmojiType& type, qm::MatrixSize grid) {
        // The call is wrapped so that it runs inside thrownMessage. type and grid are copied
        // because these parameters end with the outer lambda, while dir and infos live as long as
        // the test and are captured by reference.
        return [&, type, grid] {
            (void)SpriteMapPersistence::generateAndPersistSpriteMapPngs(dir.path(), type, 8, infos, grid, false, false);
        };
    };
    const EmojiType none = bvtest::fakeType("None", 8, {}, 8);
    EXPECT_EQ(thrownMessage(generate(none, qm::MatrixSize(2, 2))),
              "☢️no emojis with images to create spritemap SpriteMapBasename(brand: Brand(None), tileHeidth: 8) (None_8)");
    // The refusal comes before anything is written, so the folder has to be still empty.
    EXPECT_TRUE(fs::is_empty(dir.path()));

    const EmojiType uneven(EmojiType::Code(Brand("Uneven"), 8), UnevenSource("u", bvtest::eidsOf(infos), 8));
    // The first image sets the measure of 8 × 8 and the second, with 4 × 4, breaks it, which
    // explains the order of the sizes in the message.
    EXPECT_EQ(thrownMessage(generate(uneven, qm::MatrixSize(2, 2))),
              "Not all images have the same size! IntSize(width: 8, height: 8) VS (4x4)");

    const EmojiType empty(EmojiType::Code(Brand("Empty"), 8), EmptyDataSource("e", bvtest::eidsOf(infos), 8));
    // This failure is printed to stdout as well as thrown, so the output is captured around the
    // call.
    testing::internal::CaptureStdout();
    EXPECT_EQ(thrownMessage(generate(empty, qm::MatrixSize(2, 2))),
              "📮📮📮 Error: data empty for EmojiType(Empty_8) for Emoji(\U0001F601, 1f601)");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("📮📮📮 Error: data empty for EmojiType(Empty_8)"),
              std::string::npos);

    const EmojiType fine = bvtest::fakeType("Fine", 8, bvtest::eidsOf(infos), 8);
    // A grid with a side of 0 has no cell for a tile. The check asks for a refusal and leaves its
    // wording open.
    EXPECT_NE(thrownMessage(generate(fine, qm::MatrixSize(0, 3))), "<nothing thrown>");
    // A plane of 4 × 4 pixels is smaller than a single tile of 8, so no grid can be derived from
    // it.
    EXPECT_NE(thrownMessage([&] {
                  (void)SpriteMapPersistence::generateAndPersistSpriteMapPngs(dir.path(), qm::IntSize(4, 4), fine, 8,
                                                                              infos, false, false);
              }),
              "<nothing thrown>");
}

TEST(SpriteMapGenerationTest, printsOneLinePerChunk) {
    bvtest::TempDir dir;
    const auto infos = bvtest::entries(5);
    const EmojiType type = bvtest::fakeType("Talk", 4, bvtest::eidsOf(infos), 4);
    testing::internal::CaptureStdout();
    (void)SpriteMapPersistence::generateAndPersistSpriteMapPngs(dir.path(), type, 4, infos, qm::MatrixSize(2, 2), false,
                                                                false);
    // Five entries on a 2 × 2 grid make a chunk of 4 and a chunk of 1, numbered from 0. Comparing
    // the whole output also rules out any further line, and the wording stays "images" for a
    // single one.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "## MoTalk_4 Chunk[0]: 4 images\n## MoTalk_4 Chunk[1]: 1 images\n");
}
