/*
 * Checks how PNG planes on disk become a SpriteMap, and how a most-recently-used cache hands such
 * maps out. The loading tests write planes into a temporary directory, with the grid in the author
 * property and the space-separated emojis in the description, then load the map through the path
 * of its plane 0. A refusal shows both as an empty result and as a log line, so the capture has to
 * exist before the call under test. The cache tests make their planes on demand and judge the
 * cache by the order of its URLs.
 */
#include "Emojis/SpriteMap.h"

#include "SpriteMapFixtures.h"
#include "foundation/OSLog.h"
#include "tests/platform/coregraphics/ImageFixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace emojis;
namespace fs = std::filesystem;

namespace {

// These are the scalars that the descriptions below spell as \U0001F600 and \U0001F602, so parsed
// eids can be compared with them.
const EmojiIdentifier kGrin({0x1F600});
const EmojiIdentifier kJoy({0x1F602});

// A plane of 2 × 2 tiles of 4 pixels holding the eids.
void writeSmallPlane(const fs::path& file, const std::string& description, const std::string& author = "2x2") {
    // The image stays 8 × 8 pixels whatever the author says, so only the default grid gives tiles
    // of 8 / 2 = 4 pixels.
    bvtest::writePlane(file, bvtest::gradient(8, 8), author, description);
}

}  // namespace

TEST(SpriteMapBasenameTest, namesPlanesAndMatchesFirstPlanes) {
    const SpriteMapBasename basename(Brand("Apple"), 72);
    EXPECT_EQ(basename.value(), "MoApple_72");
    EXPECT_EQ(basename.planeFilename(3), "MoApple_72.3.png");
    EXPECT_STREQ(SpriteMapBasename::SuffixFirstPlane, ".0.png");
    // The zero in the pattern is fixed, so MoApple_72.0.png matches with the groups Apple and 72,
    // while MoApple_72.3.png does not match.
    EXPECT_STREQ(SpriteMapBasename::RegEx, "Mo(.*)_([0-9]*)\\.0\\.png");
}

TEST(SpriteMapLoadTest, countsPlanesWithoutGapsAndIgnoresStrays) {
    bvtest::TempDir dir;
    // Planes 3 and 4 are absent, so counting stops after 0, 1 and 2, and plane 5 is left out.
    for (int n : {0, 1, 2, 5}) writeSmallPlane(dir / ("MoApple_72." + std::to_string(n) + ".png"), "\U0001F600");
    const auto sm = SpriteMapPersistence::loadSpriteMap(dir / "MoApple_72.0.png");
    ASSERT_TRUE(sm);
    EXPECT_EQ(sm->textures().size(), 3u);
    // The file name says Apple and 72, yet the map reports Test and 4: both come from inside the
    // plane, and 4 is the tile side, 8 pixels over 2 columns.
    EXPECT_EQ(sm->code(), "Test_4");
    EXPECT_EQ(sm->brandName(), "Test");
}

TEST(SpriteMapLoadTest, refusesWrongSuffixAndMissingFirstPlane) {
    bvtest::TempDir dir;
    writeSmallPlane(dir / "MoApple_72.1.png", "\U0001F600");
    oslog::Capture capture;
    // The file exists, so the suffix alone gets it refused; a map can only be asked for by its
    // plane 0.
    EXPECT_FALSE(SpriteMapPersistence::loadSpriteMap(dir / "MoApple_72.1.png"));
    EXPECT_TRUE(capture.contains("Invalid filename suffix: " + (dir / "MoApple_72.1.png").string()));
    // Here the suffix is right but no such plane was written, so the count of textures is zero.
    EXPECT_FALSE(SpriteMapPersistence::loadSpriteMap(dir / "MoNone_72.0.png"));
    EXPECT_TRUE(capture.contains("texturesCount == 0"));
}

TEST(SpriteMapLoadTest, readsTheGridFromTheAuthorProperty) {
    struct Case { const char* author; bool accepted; };
    // A grid is two positive integers with one lower-case x between them. A plus sign is
    // tolerated, but a space, a capital X, a third number, a zero, a negative or a missing side is
    // refused.
    const Case cases[] = {
        {"2x2", true}, {"+2x2", true}, {"2X2", false}, {"2x", false}, {"2x2x1", false},
        {"2 x 2", false}, {"x2", false}, {"", false}, {"0x2", false}, {"-2x2", false}, {"2x-1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.author);
        bvtest::TempDir dir;
        writeSmallPlane(dir / "MoA_4.0.png", "\U0001F600", c.author);
        oslog::Capture capture;
        const auto sm = SpriteMapPersistence::loadSpriteMap(dir / "MoA_4.0.png");
        EXPECT_EQ(bool(sm), c.accepted);
        if (!c.accepted) {
            EXPECT_TRUE(capture.contains("cannot load texture from " + (dir / "MoA_4.0.png").string()));
        }
        if (sm) {
            // Both accepted spellings have to give the same grid; the plus sign leaves no trace.
            EXPECT_EQ(sm->textures()[0].matrixSize(), qm::MatrixSize(2, 2));
        }
    }
    bvtest::TempDir dir;
    writeSmallPlane(dir / "MoA_4.0.png", "\U0001F600", "2X2");
    oslog::Capture capture;
    (void)SpriteMapPersistence::loadSpriteMap(dir / "MoA_4.0.png");
    // An unreadable grid leaves two log lines: the general one checked in the loop, and this one
    // with the number of the precise reason.
    EXPECT_TRUE(capture.contains("Error8: Could not get properties from " + (dir / "MoA_4.0.png").string()));
}

TEST(SpriteMapLoadTest, refusesPlanesWithoutTheirProperties) {
    struct Case { const char* name; const char* expected; };
    // Each round leaves out one property, and each has its own error number, so the log tells
    // which one a plane lacks.
    const Case cases[] = {{"author", "Error4:"}, {"description", "Error5:"}, {"software", "Error6:"}, {"title", "Error7:"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bvtest::TempDir dir;
        // Held as a std::string so that the comparisons below compare text; on the bare const
        // char* they would compare addresses.
        const std::string missing = c.name;
        // The std::optional has to be spelled out, because std::nullopt and a string literal have
        // no common type for the conditional operator.
        bvtest::writePlane(dir / "MoA_4.0.png", bvtest::gradient(8, 8),
                           missing == "author" ? std::nullopt : std::optional<std::string>("2x2"),
                           missing == "description" ? std::nullopt : std::optional<std::string>("\U0001F600"),
                           missing == "title" ? std::nullopt : std::optional<std::string>("A"),
                           missing == "software" ? std::nullopt : std::optional<std::string>("tests"));
        oslog::Capture capture;
        EXPECT_FALSE(SpriteMapPersistence::loadSpriteMap(dir / "MoA_4.0.png"));
        EXPECT_TRUE(capture.contains(std::string(c.expected) + " Could not get properties from "));
    }
}

TEST(SpriteMapLoadTest, refusesFilesThatAreNoPngPlanes) {
    bvtest::TempDir dir;
    bvtest::writeFile(dir / "MoA_4.0.png", "not an image at all");
    oslog::Capture capture;
    EXPECT_FALSE(SpriteMapPersistence::loadSpriteMap(dir / "MoA_4.0.png"));
    EXPECT_TRUE(capture.contains("Error1: Could not get properties from"));

    // A JPEG has no PNG dictionary.
    bvtest::writeFile(dir / "MoB_4.0.png", std::string(std::begin(fixtures::kJpeg8x8RedBlue), std::end(fixtures::kJpeg8x8RedBlue)));
    EXPECT_FALSE(SpriteMapPersistence::loadSpriteMap(dir / "MoB_4.0.png"));
    // Despite its .png name the JPEG is readable as an image, so it gets past Error1, where the
    // plain text failed, and stops at Error3.
    EXPECT_TRUE(capture.contains("Error3: Could not get properties from"));

    // A plane cut short: its properties may survive, its pixels do not.
    bvtest::TempDir other;
    writeSmallPlane(other / "MoC_4.0.png", "\U0001F600");
    // The whole plane is written to another directory, so only its first half ever exists under
    // dir.
    const std::string whole = bvtest::readFile(other / "MoC_4.0.png");
    bvtest::writeFile(dir / "MoC_4.0.png", whole.substr(0, whole.size() / 2));
    EXPECT_FALSE(SpriteMapPersistence::loadSpriteMap(dir / "MoC_4.0.png"));
    // Only the general message is checked, because the step that fails depends on what the cut
    // leaves intact.
    EXPECT_TRUE(capture.contains("cannot load texture from " + (dir / "MoC_4.0.png").string()));
}

TEST(SpriteMapLoadTest, refusesGridsThatDoNotFitTheirPlane) {
    struct Case { const char* name; int side; const char* author; std::string description; const char* reason; };
    // In the first case 1 × 2 = 2 tiles face 3 eids. In the second, 4 pixels over 5 columns leave
    // less than a pixel for a tile. The third has a fitting grid but spells its emoji with the
    // variation selector FE0F, which a normalized eid does not carry.
    const Case cases[] = {
        {"more eids than tiles", 8, "1x2", "\U0001F600 \U0001F601 \U0001F602", "3 emojis do not fit a grid of 1x2 tiles"},
        {"tiles below a pixel", 4, "5x5", "\U0001F600", "tiles smaller than a pixel"},
        {"not normalized", 8, "2x2", "\u263A\uFE0F", "not all are normalized"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bvtest::TempDir dir;
        bvtest::writePlane(dir / "MoA_4.0.png", bvtest::gradient(c.side, c.side), c.author, c.description);
        oslog::Capture capture;
        EXPECT_FALSE(SpriteMapPersistence::loadSpriteMap(dir / "MoA_4.0.png"));
        EXPECT_TRUE(capture.contains(c.reason));
    }
}

TEST(SpriteMapTest, cropsTilesFromTheTopLeft) {
    bvtest::TempDir dir;
    std::string description;
    for (int i = 0; i < 9; ++i) description += (i ? " " : "") + EmojiIdentifier({0x1F600u + std::uint32_t(i)}).string();
    // 1000 does not divide by 3, so the tile side is rounded down to 333; three tiles cover 999
    // pixels, and the last row and column of pixels belong to no tile.
    bvtest::writePlane(dir / "MoA_333.0.png", bvtest::gradient(1000, 1000), "3x3", description);
    const auto sm = SpriteMapPersistence::loadSpriteMap(dir / "MoA_333.0.png");
    ASSERT_TRUE(sm);
    EXPECT_EQ(sm->emojiSize(), cg::Size(333, 333));
    // 1F604 is the fifth eid, index 4. With three columns that is row 4 / 3 = 1 and column 4 % 3 =
    // 1, so its tile starts at pixel 333 in both directions.
    const auto tile = sm->cgImageFor(EmojiIdentifier({0x1F604}));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->width(), 333);
    // The expected colour is the position in the plane modulo 256, here 333 - 256 = 77, so a crop
    // from the wrong origin shows up as a wrong colour.
    EXPECT_EQ(tile->pixel(0, 0), (cg::PixelRGBA{333 % 256, 333 % 256, 7, 255}));
    const auto last = sm->textures()[0].cg(qm::MatrixCoordinate(2, 2));
    EXPECT_EQ(last->pixel(0, 0), (cg::PixelRGBA{666 % 256, 666 % 256, 7, 255}));
    // Coordinates run from 0 to 2 in a grid of three; one beyond gives no image instead of a
    // partial crop.
    EXPECT_FALSE(sm->textures()[0].cg(qm::MatrixCoordinate(3, 0)));
    const auto ns = sm->nsImageFor(EmojiIdentifier({0x1F604}));
    EXPECT_EQ(ns->size(), cg::Size(333, 333));
    EXPECT_EQ(sm->eid2absolutePosition().at(EmojiIdentifier({0x1F604})), 4);
}

TEST(SpriteMapTest, aDoubledSpaceShiftsTheFollowingEmoji) {
    bvtest::TempDir dir;
    writeSmallPlane(dir / "MoA_4.0.png", "\U0001F600  \U0001F602");
    const auto sm = SpriteMapPersistence::loadSpriteMap(dir / "MoA_4.0.png");
    ASSERT_TRUE(sm);
    // The empty text between the two spaces becomes an empty eid that occupies tile 1, which moves
    // the joy emoji from tile 1 to tile 2.
    EXPECT_EQ(sm->eids(), (std::vector<EmojiIdentifier>{kGrin, EmojiIdentifier(), kJoy}));
    EXPECT_EQ(sm->eid2textureIndexPaths().at(kJoy), SpriteMap::TextureIndexPath(0, 2));
}

TEST(SpriteMapTest, splitsTheDescriptionAtSpacesBeforeCombiningScalars) {
    bvtest::TempDir dir;
    // A lone skin-tone modifier joins the space before it into one character.
    writeSmallPlane(dir / "MoA_4.0.png", "\U0001F600 \U0001F3FB \U0001F602");
    const auto sm = SpriteMapPersistence::loadSpriteMap(dir / "MoA_4.0.png");
    ASSERT_TRUE(sm);
    // Splitting by whole characters would overlook the space that the modifier joined and give two
    // parts instead of three.
    EXPECT_EQ(sm->eids(), (std::vector<EmojiIdentifier>{kGrin, EmojiIdentifier({0x1F3FB}), kJoy}));
}

TEST(SpriteMapTest, aRepeatedEidIsFoundInItsLastPlane) {
    bvtest::TempDir dir;
    writeSmallPlane(dir / "MoA_4.0.png", "\U0001F600 \U0001F602");
    writeSmallPlane(dir / "MoA_4.1.png", "\U0001F601 \U0001F600");
    const auto sm = SpriteMapPersistence::loadSpriteMap(dir / "MoA_4.0.png");
    ASSERT_TRUE(sm);
    // The eid is in plane 0 at tile 0 and in plane 1 at tile 1; the later entry replaces the
    // earlier.
    EXPECT_EQ(sm->eid2textureIndexPaths().at(kGrin), SpriteMap::TextureIndexPath(1, 1));
    // A plane takes up 625 positions even if its grid is smaller, so this is 1 × 625 + 1 = 626.
    EXPECT_EQ(sm->eid2absolutePosition().at(kGrin), 626);
    // The list of eids keeps the repeat and has 4 entries, while the description counts the 3
    // different emojis.
    EXPECT_EQ(sm->eids().size(), 4u);
    EXPECT_EQ(sm->description(), "SpriteMap(brand=Test, emojis.count=3, textures.count=2)");
}

TEST(SpriteMapTest, planesOfMoreThan625TilesGetPositionsOfTheirOwn) {
    bvtest::TempDir dir;
    std::string description;
    for (int i = 0; i < 700; ++i) description += (i ? " " : "") + EmojiIdentifier({0x10000u + std::uint32_t(i)}).string();
    // The grid has 30 × 30 = 900 tiles of one pixel each, of which the description fills 700.
    bvtest::writePlane(dir / "MoA_1.0.png", bvtest::gradient(30, 30), "30x30", description);
    writeSmallPlane(dir / "MoA_1.1.png", "\U0001F600");
    const auto sm = SpriteMapPersistence::loadSpriteMap(dir / "MoA_1.0.png");
    ASSERT_TRUE(sm);
    EXPECT_EQ(sm->eid2absolutePosition().at(EmojiIdentifier({0x10000 + 699})), 699);
    // The second plane starts after all 900 tiles of the first, not after its 700 eids. With a
    // fixed step of 625 this position would be 625, which an eid of the first plane already has.
    EXPECT_EQ(sm->eid2absolutePosition().at(kGrin), 900);
    EXPECT_EQ(sm->eid2textureIndexPaths().at(kGrin), SpriteMap::TextureIndexPath(1, 0));
}

TEST(SpriteMapTest, anEidItLacksGivesNoneWithALogLine) {
    bvtest::TempDir dir;
    writeSmallPlane(dir / "MoA_4.0.png", "\U0001F600");
    const auto sm = SpriteMapPersistence::loadSpriteMap(dir / "MoA_4.0.png");
    // Created after loading, so that it records the lookups alone.
    oslog::Capture capture;
    EXPECT_FALSE(sm->contains(kJoy));
    EXPECT_FALSE(sm->cgImageFor(kJoy));
    EXPECT_FALSE(sm->nsImageFor(kJoy));
    EXPECT_TRUE(capture.contains("Eid EID[1F602] not found in spritemap SpriteMap(brand=Test, emojis.count=1, textures.count=1)"));
}

namespace {

struct CacheFixture {
    bvtest::TempDir dir;
    // Writes the plane only if it is absent, so naming a URL in an expectation leaves an existing
    // file untouched. For the same reason a call after the file was removed brings it back.
    fs::path url(const std::string& name) {
        const fs::path first = dir / ("Mo" + name + "_4.0.png");
        if (!fs::exists(first)) writeSmallPlane(first, "\U0001F600");
        return first;
    }
};

}  // namespace

TEST(SpriteMapMruCacheTest, keepsTheMostRecentlyUsedFirst) {
    CacheFixture f;
    SpriteMapMruCache cache;
    cache.setMaximumNumberOfCachedSpriteMaps(3);
    // After A, B and C the order is C, B, A. The second request for A makes it A, C, B, and D then
    // pushes out B, the last.
    for (const char* name : {"A", "B", "C", "A", "D"}) ASSERT_TRUE(cache.spriteMap(f.url(name)));
    EXPECT_EQ(cache.cachedUrls(), (std::vector{f.url("D"), f.url("A"), f.url("C")}));

    // C is served from memory: its file may go.
    fs::remove(f.url("C"));
    // The path is spelled out because f.url would write the removed file again, and the map could
    // then have come from disk.
    EXPECT_TRUE(cache.spriteMap(f.dir / "MoC_4.0.png"));
    EXPECT_EQ(cache.cachedUrls(), (std::vector{f.dir / "MoC_4.0.png", f.url("D"), f.url("A")}));
}

TEST(SpriteMapMruCacheTest, withTheInitialMaximumKeepsOne) {
    CacheFixture f;
    SpriteMapMruCache cache;
    EXPECT_EQ(cache.maximumNumberOfCachedSpriteMaps(), 0);
    const auto a = cache.spriteMap(f.url("A"));
    (void)cache.spriteMap(f.url("B"));
    // The maximum of 0 still leaves room for the map requested last: B replaces A, and the cache
    // does not end up empty.
    EXPECT_EQ(cache.cachedUrls(), (std::vector{f.url("B")}));
    const auto again = cache.spriteMap(f.url("A"));
    EXPECT_NE(a, again);  // loaded anew
    EXPECT_EQ(cache.cachedUrls(), (std::vector{f.url("A")}));
}

// A failure is remembered with the stamps of the map's planes: a later request reads the
// files again only once one of them changed (also an edit whose times were put back),
// and once the map has been mended it loads and takes its place like any other.
TEST(SpriteMapMruCacheTest, aFailedLoadEvictsNothingAndIsTriedAgainOnceItsFilesChange) {
    CacheFixture f;
    SpriteMapMruCache cache;
    cache.setMaximumNumberOfCachedSpriteMaps(3);
    // This fills the cache up to its maximum, so a failed load that took a place would have to
    // push out A.
    for (const char* name : {"A", "B", "C"}) ASSERT_TRUE(cache.spriteMap(f.url(name)));
    // Bad has a broken first plane; Later a good first plane and a broken second one.
    const fs::path bad = f.dir / "MoBad_4.0.png", later = f.dir / "MoLater_4.0.png", second = f.dir / "MoLater_4.1.png";
    bvtest::writeFile(bad, "broken");
    writeSmallPlane(later, "\U0001F600");
    bvtest::writeFile(second, "broken");
    bvtest::OpenCounter opens(f.dir.path());
    oslog::Capture capture;
    // Whether a request read the broken plane (and then said so); it never evicts.
    const auto readsOnRequest = [&](const fs::path& url, const fs::path& broken) {
        // Cleared so that the records examined below belong to this request alone.
        capture.clear();
        EXPECT_FALSE(cache.spriteMap(url));
        EXPECT_EQ(cache.cachedUrls(), (std::vector{f.url("C"), f.url("B"), f.url("A")}));
        // Asking for a count also starts it anew, which is why the loop can discard the opens
        // caused by a change.
        const bool read = opens.opensOf(broken.filename().string()) > 0;
        // A read and a log line go together, so an answer from a remembered failure has to be
        // silent as well.
        EXPECT_EQ(read, !capture.records().empty());
        return read;
    };
    // The url is the first plane, by which the map is requested; broken is the plane whose opens
    // are counted, and change runs before the first of the step's two requests.
    struct Step {
        const char* name;
        fs::path url, broken;
        std::function<void()> change;
    };
    // The steps build on each other's files, so their order matters. Going from "broken" to
    // "broken!" changes the size from 6 to 7 bytes; "Broken!" then keeps both size and times, so
    // those two alone would not reveal the edit. The added plane leaves plane 0 as it was, yet the
    // map has to be read again.
    const Step steps[] = {
        {"the first request", bad, bad, [] {}},
        {"rewritten at another size", bad, bad, [&] { bvtest::writeFile(bad, "broken!"); }},
        {"edited in place with its times put back", bad, bad, [&] { bvtest::rewriteKeepingTimes(bad, "Broken!"); }},
        {"replaced by another file", bad, bad, [&] {
             // Written under another name and renamed over the old plane, so bad becomes a
             // different file of the same 7 bytes in length.
             bvtest::writeFile(f.dir / "new", "broken!");
             fs::rename(f.dir / "new", bad);
         }},
        {"a plane added", bad, bad, [&] { bvtest::writeFile(f.dir / "MoBad_4.1.png", "x"); }},
        {"the first request of a map broken in its second plane", later, second, [] {}},
        {"its second plane edited with its times put back", later, second,
         [&] { bvtest::rewriteKeepingTimes(second, "Broken"); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        (void)opens.opensOf(step.broken.filename().string());  // the change's own
        EXPECT_TRUE(readsOnRequest(step.url, step.broken)) << "not read after the change";
        EXPECT_FALSE(readsOnRequest(step.url, step.broken)) << "read again although nothing changed";
    }

    fs::remove(bad);
    // Plane 1 holds no image and would keep the map from loading even with a mended plane 0.
    fs::remove(f.dir / "MoBad_4.1.png");
    writeSmallPlane(bad, "\U0001F600");
    const auto mended = cache.spriteMap(bad);
    ASSERT_TRUE(mended);
    EXPECT_TRUE(mended->contains(kGrin));
    // The mended map goes to the front; a fourth map exceeds the maximum of 3, so A drops out.
    EXPECT_EQ(cache.cachedUrls(), (std::vector{bad, f.url("C"), f.url("B")}));
}

// Compares addresses, because callers share cached maps only if they get the very same object.
TEST(SpriteMapMruCacheTest, sharedCacheIsOneObject) { EXPECT_EQ(&SpriteMapMruCache::si(), &SpriteMapMruCache::si()); }
