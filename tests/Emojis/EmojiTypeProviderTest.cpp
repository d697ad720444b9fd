/*
 * Checks how providers (a font, image folders, sprite map folders and ready-made types) are turned
 * by a container's factor() into one sorted list of types, a list of duplicate codes and an
 * optional font bridge. Most tests lay out a temporary folder, start a log capture, run factor()
 * and compare type codes and log lines. The capture has to exist before factor() runs, since the
 * lines about skipped input are part of what is tested. Provider order matters throughout: on
 * equal codes the earlier provider wins.
 */
#include "Emojis/EmojiTypeProvider.h"

#include "QuillmarkAll/CoreGraphics/CGImage+Quillmark.h"
#include "SpriteMapFixtures.h"
#include "assetSources/FakeAssetSource.h"
#include "foundation/FileManager.h"
#include "foundation/OSLog.h"
#include "tests/Emojis/support/SbixFontBuilder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace emojis;
namespace fs = std::filesystem;

namespace {

void writePng(const fs::path& file) {
    // Lets a test name a deep path such as brand/height/file without making the folders first.
    fs::create_directories(file.parent_path());
    // A failed ASSERT leaves this helper but not the calling test, which goes on with the failure
    // recorded.
    ASSERT_TRUE(qm::writeAsPng(bvtest::FakeAssetSource::solidImage({9, 9, 9, 255}, 4), file));
}

std::vector<std::string> codesOf(const std::vector<EmojiType>& types) {
    std::vector<std::string> out;
    for (const auto& t : types) out.push_back(t.code().value());
    return out;
}
std::vector<std::string> codesOf(const std::vector<EmojiType::Code>& codes) {
    std::vector<std::string> out;
    for (const auto& c : codes) out.push_back(c.value());
    return out;
}

EmojiTypeProviderContainer::Factored factor(std::vector<EmojiTypeProvider> providers) {
    return EmojiTypeProviderContainer(std::move(providers)).factor();
}

// The name ends up in the source's info as "Fake <name>", which lets a test see which of two types
// with the same code was kept.
EmojiType fakeType(const char* brand, std::int64_t heidth, const char* name = "f") {
    return EmojiType(EmojiType::Code(Brand(brand), heidth), bvtest::FakeAssetSource(name, {EmojiIdentifier({0x1F600})}));
}

TEST(EmojiTypeProviderTest, assetTreeGivesOneTypePerHeightFolder) {
    bvtest::TempDir dir;
    writePng(dir / "Twemoji" / "72" / "1f600.png");
    writePng(dir / "Twemoji" / "svg" / "1f600.png");
    writePng(dir / "Twemoji" / "notes" / "1f600.png");
    bvtest::writeFile(dir / "Twemoji" / "LICENSE.txt", "x");
    bvtest::writeFile(dir / "stray.png", "x");
    oslog::Capture log;
    auto f = factor({EmojiTypeProvider::emojiAssetsDirectory(dir.path())});
    // Only the folder with a number as its name becomes a type; the loose files beside the brand
    // and height folders give none.
    EXPECT_EQ(codesOf(f.types), std::vector<std::string>{"Twemoji_72"});
    EXPECT_EQ(f.types[0].source().code(), "dir_Twemoji_72");
    EXPECT_EQ(f.types[0].source().count(), 1);
    EXPECT_TRUE(log.contains("Strange dir " + (dir / "Twemoji" / "notes").string() + " while parsing for assets."));
    // A folder called svg is passed over in silence, while another name that is no number gets a
    // line.
    EXPECT_FALSE(log.contains("svg"));
    EXPECT_TRUE(f.duplicates.empty());
    EXPECT_FALSE(f.bridge.has_value());
}

TEST(EmojiTypeProviderTest, heightFolderNamesReadAsDecimalIntegers) {
    bvtest::TempDir dir;
    // A plus sign and leading zeros are accepted, and the code is built from the number, so "+72"
    // and "072" both end in _72. The whole name must be a number: "72px" is not read as 72, nor
    // "1_0" as 1 or 10. 1 and 1024 are the ends of the allowed range.
    for (const char* path : {"A/+72", "B/072", "C/72px", "E/1_0", "F/1", "G/1024"}) writePng(dir / path / "1f600.png");
    oslog::Capture log;
    auto f = factor({EmojiTypeProvider::emojiAssetsDirectory(dir.path())});
    EXPECT_EQ(codesOf(f.types), (std::vector<std::string>{"A_72", "B_72", "F_1", "G_1024"}));
    EXPECT_TRUE(log.contains("Strange dir " + (dir / "C" / "72px").string()));
    EXPECT_TRUE(log.contains("Strange dir " + (dir / "E" / "1_0").string()));
}

TEST(EmojiTypeProviderTest, heightsOutsideOneTo1024PointsAreRefusedWithALine) {
    // 0 and 1025 lie just outside the range, the twenty-digit value does not fit in 64 bits, and
    // "-0" reads as zero and is refused like it.
    const char* heights[] = {"0", "-5", "1025", "100000", "99999999999999999999", "-0"};
    for (const char* height : heights) {
        SCOPED_TRACE(height);
        bvtest::TempDir dir;
        writePng(dir / "Junk" / height / "1f600.png");
        // The same height goes into a sprite map name, for example "MoJunk_1025.0.png", so both
        // providers must keep to the range.
        writePng(dir / "Sheets" / (std::string("MoJunk_") + height + ".0.png"));
        oslog::Capture log;
        auto f = factor({EmojiTypeProvider::emojiAssetsDirectory(dir.path()), EmojiTypeProvider::spriteMaps(dir / "Sheets")});
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(f.types.empty()) << codesOf(f.types).front();
        EXPECT_TRUE(log.contains("Strange dir " + (dir / "Junk" / height).string()));
    }
}

TEST(EmojiTypeProviderTest, aMissingAssetFolderIsSaidOnce) {
    bvtest::TempDir dir;
    oslog::Capture log;
    // Two providers in three separate containers look at the folder six times. The single line
    // expected below means that the memory of what was said outlives a container.
    for (int i = 0; i < 3; ++i)
        factor({EmojiTypeProvider::emojiAssetsDirectory(dir / "EmojiAssets"), EmojiTypeProvider::spriteMaps(dir / "EmojiAssets")});
    std::size_t lines = 0;
    // The comparison adds 1 for a line that names the folder and 0 for another.
    for (const auto& r : log.records()) lines += r.message.find((dir / "EmojiAssets").string()) != std::string::npos;
    EXPECT_EQ(lines, 1u);
    EXPECT_TRUE(log.contains("The asset folder " + (dir / "EmojiAssets").string() + " is missing"));
}

TEST(EmojiTypeProviderTest, brandFoldersWithoutHeightsAndEmptyFoldersAreSkippedWithALine) {
    bvtest::TempDir dir;
    // The image lies directly in the brand folder, with no height folder between.
    bvtest::writeFile(dir / "Flat" / "1f600.png", "x");
    // It has the shape of a brand with a height, so only the leading dot keeps it from becoming a
    // type.
    writePng(dir / ".git" / "72" / "1f600.png");
    fs::create_directories(dir / "Empty" / "72");
    // A folder whose only file is hidden counts as empty.
    bvtest::writeFile(dir / "Hidden" / "72" / ".DS_Store", "x");
    writePng(dir / "Good" / "160" / "1f600.png");
    oslog::Capture log;
    auto f = factor({EmojiTypeProvider::emojiAssetsDirectory(dir.path())});
    EXPECT_EQ(codesOf(f.types), std::vector<std::string>{"Good_160"});
    EXPECT_TRUE(log.contains("☢️ Brand dir does not contain any subdirs: " + fs::absolute(dir / "Flat").string()));
    EXPECT_TRUE(log.contains("☢️ Skipping the empty image folder " + (dir / "Empty" / "72").string()));
    EXPECT_TRUE(log.contains("☢️ Skipping the empty image folder " + (dir / "Hidden" / "72").string()));
    EXPECT_FALSE(log.contains(".git"));
}

// The image folders are scanned side by side; each type still gets its own folder's
// images, and the lines about skipped folders come in folder order.
TEST(EmojiTypeProviderTest, foldersScannedTogetherKeepTheirImagesAndTheOrderOfTheirLines) {
    bvtest::TempDir dir;
    std::vector<std::string> expectedSkips;
    const std::vector<std::string> brands{"A", "B", "C", "D", "E", "F", "G"};
    for (std::size_t b = 0; b < brands.size(); ++b) {
        // Brand number b gets b + 1 images, from 1 for A to 7 for G, so images that landed in the
        // wrong type would show in the counts.
        for (int k = 0; k <= int(b); ++k) writePng(dir / brands[b] / "72" / ("1f60" + std::to_string(k) + ".png"));
        fs::create_directories(dir / brands[b] / "80");
        // Collected in brand order, which is the order the log must follow whichever scan ends
        // first.
        expectedSkips.push_back("☢️ Skipping the empty image folder " + (dir / brands[b] / "80").string());
    }
    oslog::Capture log;
    auto f = factor({EmojiTypeProvider::emojiAssetsDirectory(dir.path())});
    ASSERT_EQ(f.types.size(), brands.size());
    for (std::size_t b = 0; b < brands.size(); ++b) {
        EXPECT_EQ(f.types[b].code().value(), brands[b] + "_72");
        EXPECT_EQ(f.types[b].source().info(), "Dir " + (dir / brands[b] / "72").string());
        EXPECT_EQ(f.types[b].source().count(), std::int64_t(b + 1));
    }
    std::vector<std::string> skips;
    for (const auto& record : log.records())
        if (record.message.find("Skipping the empty image folder") != std::string::npos) skips.push_back(record.message);
    // Compares the whole list, so a missing, repeated or swapped line fails the test.
    EXPECT_EQ(skips, expectedSkips);
}

TEST(EmojiTypeProviderTest, missingRootsGiveNoTypesWithOneLineEach) {
    bvtest::TempDir dir;
    bvtest::writeFile(dir / "file", "x");
    oslog::Capture log;
    auto f = factor({EmojiTypeProvider::emojiAssetsDirectory(dir / "none"), EmojiTypeProvider::emojiAssetsDirectory(dir / "file"),
                     EmojiTypeProvider::spriteMaps(dir / "none")});
    EXPECT_TRUE(f.types.empty());
    // Three providers but two lines: the folder "none" is asked for by two of them and named once.
    // A plain file given as a root is reported as a missing folder.
    ASSERT_EQ(log.records().size(), 2u);
    EXPECT_TRUE(log.contains("The asset folder " + (dir / "none").string() + " is missing"));
    EXPECT_TRUE(log.contains("The asset folder " + (dir / "file").string() + " is missing"));
}

TEST(EmojiTypeProviderTest, spriteMapFilesAreNamedByBrandAndHeight) {
    bvtest::TempDir dir;
    // The pattern is Mo, a brand, an underscore, a height and ".0.png". The brand runs to the last
    // underscore, so Joy_Pixels stays whole, and it may be empty, which gives "_72". A missing
    // height or a missing Mo makes the name invalid.
    for (const char* name : {"MoOpenMoji_72.0.png", "MoOpenMoji_72.1.png", "MoOpenMoji_.0.png", "Apple.0.png",
                             "MoJoy_Pixels_72.0.png", "xMoApple_160.0.png", "Mo_72.0.png", "MoApple_160.0.PNG",
                             "MoTwemoji_36.0.txt"})
        bvtest::writePlane(dir / name, bvtest::gradient(8, 8), "2x2", "\U0001F600 \U0001F601");
    oslog::Capture log;
    auto f = factor({EmojiTypeProvider::spriteMaps(dir.path())});
    EXPECT_EQ(codesOf(f.types), (std::vector<std::string>{"_72", "Apple_160", "Joy_Pixels_72", "OpenMoji_72"}));
    for (const auto& t : f.types)
        if (t.brand().name() == "OpenMoji") {
            // The source is named after its first plane, although a second plane lies beside it.
            EXPECT_EQ(t.source().code(), "sm_MoOpenMoji_72.0.png");
            EXPECT_EQ(t.source().info(), "SpriteMap " + (dir / "MoOpenMoji_72.0.png").string());
        }
    EXPECT_TRUE(log.contains("Invalid file (regex not matching) MoOpenMoji_.0.png in = " + dir.path().string()));
    EXPECT_TRUE(log.contains("Invalid file (regex not matching) Apple.0.png in = "));
    // The .1 file is a further plane of the .0 map, so it is neither a type of its own nor an
    // invalid name.
    EXPECT_FALSE(log.contains("MoOpenMoji_72.1.png"));
    EXPECT_FALSE(log.contains(".PNG"));
}

// A sprite map that cannot give one image would be a brand drawn all transparent: it is
// left out with one line, as an image folder without images is. Its planes are only
// looked at, not decoded.
TEST(EmojiTypeProviderTest, aSpriteMapWithoutImagesIsLeftOutWithOneLine) {
    struct Case {
        const char* name;
        // Gets the path of the first plane and may write further planes beside it.
        std::function<void(const fs::path& first)> write;
        // A piece of text the one log line must contain, so that the map is refused for the
        // expected reason.
        const char* why;
    };
    const Case cases[] = {
        {"no image at all", [](const fs::path& f) { bvtest::writeFile(f, "no image"); }, "Error1: Could not get properties"},
        {"no grid", [](const fs::path& f) { bvtest::writePlane(f, bvtest::gradient(8, 8), std::nullopt, "\U0001F600"); },
         "Error4: Could not get properties"},
        {"more emoji than tiles",
         [](const fs::path& f) { bvtest::writePlane(f, bvtest::gradient(8, 8), "1x1", "\U0001F600 \U0001F601"); },
         "2 emojis do not fit a grid of 1x1 tiles"},
        {"a broken second plane",
         [](const fs::path& f) {
             // The first plane is good, so this case shows that one bad plane takes out the whole
             // map.
             bvtest::writePlane(f, bvtest::gradient(8, 8), "2x2", "\U0001F600");
             bvtest::writeFile(f.parent_path() / "MoBroken_72.1.png", "no image");
         },
         "MoBroken_72.1.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bvtest::TempDir dir;
        // A good map next to the broken one must come through, so one failure does not stop the
        // scan.
        bvtest::writePlane(dir / "MoGood_72.0.png", bvtest::gradient(8, 8), "2x2", "\U0001F600 \U0001F601");
        const auto broken = dir / "MoBroken_72.0.png";
        c.write(broken);
        oslog::Capture log;
        auto f = factor({EmojiTypeProvider::spriteMaps(dir.path())});
        EXPECT_EQ(codesOf(f.types), std::vector<std::string>{"Good_72"});
        std::vector<std::string> lines;
        for (const auto& r : log.records())
            if (r.message.find("MoBroken") != std::string::npos) lines.push_back(r.message);
        // Stops the test if there is no line, since lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
        EXPECT_NE(lines[0].find("☢️ Skipping the sprite map " + broken.string() + ", it has no images: "),
                  std::string::npos)
            << lines[0];
        EXPECT_NE(lines[0].find(c.why), std::string::npos) << lines[0];
    }
}

TEST(EmojiTypeProviderTest, laterTypesOfACodeAreDroppedAndReported) {
    bvtest::TempDir dir;
    writePng(dir / "A" / "160" / "1f600.png");
    oslog::Capture log;
    // The first fake, the folder and the third fake all have the code A_160. The first stays and
    // the other two are reported, so the code appears twice among the duplicates.
    auto f = factor({EmojiTypeProvider::existingEmojiType(fakeType("A", 160, "first")),
                     EmojiTypeProvider::emojiAssetsDirectory(dir.path()),
                     EmojiTypeProvider::existingEmojiType(fakeType("A", 160, "third")),
                     EmojiTypeProvider::existingEmojiType(fakeType("B", 1))});
    EXPECT_EQ(codesOf(f.types), (std::vector<std::string>{"A_160", "B_1"}));
    EXPECT_EQ(f.types[0].source().info(), "Fake first");
    EXPECT_EQ(codesOf(f.duplicates), (std::vector<std::string>{"A_160", "A_160"}));
    EXPECT_TRUE(log.contains("☢️ Found duplicate types! [\"A_160\", \"A_160\"]"));
}

TEST(EmojiTypeProviderTest, resultIsSortedByBrandThenHeight) {
    auto f = factor({EmojiTypeProvider::existingEmojiType(fakeType("Twemoji", 72)),
                     EmojiTypeProvider::existingEmojiType(fakeType("Apple", 160)),
                     EmojiTypeProvider::existingEmojiType(fakeType("JoyPixels", 72)),
                     EmojiTypeProvider::existingEmojiType(fakeType("Apple", 20)),
                     EmojiTypeProvider::existingEmojiType(fakeType("apple", 1))});
    // Heights compare as numbers: 20 comes before 160, though as text "160" would come first.
    // Brands compare with case, so "apple" sorts after "Twemoji".
    EXPECT_EQ(codesOf(f.types), (std::vector<std::string>{"Apple_20", "Apple_160", "JoyPixels_72", "Twemoji_72", "apple_1"}));
    auto none = factor({});
    EXPECT_TRUE(none.types.empty());
    EXPECT_TRUE(none.duplicates.empty());
    EXPECT_FALSE(none.bridge.has_value());
}

TEST(EmojiTypeProviderTest, fontGivesOneAppleTypePerStrikeAndWinsOverFolders) {
    bvtest::TempDir dir;
    bvtest::writeBytes(dir / "Apple Color Emoji.ttc", bvtest::standardFixture().collectionWithThisSecond());
    auto descriptors = ct::FontDescriptor::createFontDescriptorsFromURL(dir / "Apple Color Emoji.ttc");
    // Must hold before the second descriptor is taken by index below.
    ASSERT_TRUE(descriptors && descriptors->size() == 2);
    // Clashes with the font's own 40 strike, while 72 is a height the font does not have.
    writePng(dir / "assets" / "Apple" / "40" / "1f600.png");
    writePng(dir / "assets" / "Apple" / "72" / "1f600.png");

    // The descriptor is passed last, but the container puts the font first in its list, so the
    // font's Apple_40 beats the folder's.
    auto f = EmojiTypeProviderContainer::from({dir / "assets"}, {}, (*descriptors)[1]).factor();
    EXPECT_EQ(codesOf(f.types), (std::vector<std::string>{"Apple_20", "Apple_40", "Apple_72"}));
    EXPECT_EQ(f.types[0].source().code(), "ace_20");
    EXPECT_EQ(f.types[1].source().info(), "AppleColorEmoji 40");
    EXPECT_EQ(f.types[2].source().code(), "dir_Apple_72");
    EXPECT_EQ(codesOf(f.duplicates), std::vector<std::string>{"Apple_40"});
    ASSERT_TRUE(f.bridge.has_value());
    EXPECT_TRUE(f.bridge->hasImageFor(EmojiIdentifier({0x1F600})));
}

TEST(EmojiTypeProviderTest, anUnreadableFontGivesNoTypesAndNoBridge) {
    bvtest::TempDir dir;
    bvtest::writeBytes(dir / "broken.ttf", bvtest::brokenFont(bvtest::BrokenVariant::noSbix));
    auto descriptors = ct::FontDescriptor::createFontDescriptorsFromURL(dir / "broken.ttf");
    // The descriptor is still created without an sbix table, so the failure shows up later, in
    // factor(), as an empty result and not as an error.
    ASSERT_TRUE(descriptors.has_value());
    auto f = factor({EmojiTypeProvider::appleColorEmoji(descriptors->front())});
    EXPECT_TRUE(f.types.empty());
    EXPECT_FALSE(f.bridge.has_value());
}

TEST(EmojiTypeProviderTest, buildersListTheProvidersInOrder) {
    auto c = EmojiTypeProviderContainer::from({"/img1", "/img2"}, {"/sm"}, {fakeType("X", 1)}, std::nullopt);
    // One font entry, two image folders, one sprite map folder and one existing type. The font
    // entry is there even without a descriptor.
    ASSERT_EQ(c.array().size(), 5u);
    EXPECT_TRUE(std::holds_alternative<EmojiTypeProvider::AppleColorEmoji>(c.array()[0].value()));
    // std::get throws if the entry is of another kind, so these lines check the order as well as
    // the path.
    EXPECT_EQ(std::get<EmojiTypeProvider::EmojiAssetsDirectory>(c.array()[1].value()).url, "/img1");
    EXPECT_EQ(std::get<EmojiTypeProvider::EmojiAssetsDirectory>(c.array()[2].value()).url, "/img2");
    EXPECT_EQ(std::get<EmojiTypeProvider::SpriteMaps>(c.array()[3].value()).url, "/sm");
    EXPECT_TRUE(std::holds_alternative<EmojiTypeProvider::ExistingEmojiType>(c.array()[4].value()));

    // Taken from the file manager so that the expected paths do not depend on the user running the
    // test.
    const auto home = ns::FileManager::defaultManager().homeDirectoryForCurrentUser();
    auto s = EmojiTypeProviderContainer::fromDirStrings({"~", "~/art", "/abs"}, {}, std::nullopt);
    // Each string is used twice, as an image folder and as a sprite map folder: 1 font + 3 + 3 =
    // 7. Entries 1 to 3 are the image folders and 4 to 6 the sprite maps, so entry 6 is "/abs"
    // again.
    ASSERT_EQ(s.array().size(), 7u);
    EXPECT_EQ(std::get<EmojiTypeProvider::EmojiAssetsDirectory>(s.array()[1].value()).url, home);
    EXPECT_EQ(std::get<EmojiTypeProvider::EmojiAssetsDirectory>(s.array()[2].value()).url, home / "art");
    EXPECT_EQ(std::get<EmojiTypeProvider::SpriteMaps>(s.array()[6].value()).url, "/abs");
}

}  // namespace
