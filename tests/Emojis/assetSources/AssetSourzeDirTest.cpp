/*
 * Checks the source that serves emoji images from a folder whose file names spell code points in
 * hex. On construction it lists the folder, picks a naming rule from the names, reads each name
 * into an eid and sets the rest aside as excess files. Later requests go from the eid back to a
 * path and read the file anew, so changes on disk show in the images but not in the count. The
 * tests work on real files, among them pipes, links and a device, and so need a POSIX system. Log
 * lines are part of what is checked, so a capture is opened before the calls that write them.
 */
#include "Emojis/assetSources/AssetSourzeDir.h"

#include "QuillmarkAll/CoreGraphics/CGImage+Quillmark.h"
#include "foundation/FileManager.h"
#include "foundation/OSLog.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>

using namespace emojis;
using Dir = emojis::AssetSourze::Dir;
using Rule = Dir::FilenameHandler::FilenameConstructionRule;
namespace fs = std::filesystem;

namespace {

// Makes an opaque square of one colour, four bytes a pixel, so the default side of 6 takes 144
// bytes. A failed ASSERT leaves just this helper: the failure is recorded, but the calling test
// runs on.
void writePng(const fs::path& file, int side = 6) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < side * side; ++i) bytes.insert(bytes.end(), {200, 100, 50, 255});
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(qm::writeAsPng(cg::Image::make(side, side, std::move(bytes)), file));
}

// A folder of the named files; names ending in .png get a small image.
fs::path folderOf(const bvtest::TempDir& dir, const std::vector<std::string>& names, const std::string& sub = "Brand/72") {
    // The last two parts of the path matter to the tests: "Twemoji/72" shows up in the source's
    // code as "dir_Twemoji_72".
    const auto folder = dir / sub;
    fs::create_directories(folder);
    for (const auto& name : names) {
        // Letter case counts here, so "1F601.PNG" is written as plain text. That is enough where
        // only the listing is checked.
        if (name.ends_with(".png")) writePng(folder / name);
        else bvtest::writeFile(folder / name, "text");
    }
    return folder;
}

TEST(AssetSourzeDirRuleTest, writesNamesByEachRule) {
    const UInt32s thumbs = {0x1F44D, 0x1F3FD};
    // A9 has two hex digits, which is where the rules part: the padded ones fill it up to four, as
    // in "00a9". Longer values such as 1F44D come out unpadded.
    const UInt32s copyright = {0xA9};
    struct Case { Rule rule; std::string thumbs, copyright; };
    const Case cases[] = {
        {Rule::regular, "1f44d-1f3fd.png", "a9.png"},
        {Rule::regularPadded, "1f44d-1f3fd.png", "00a9.png"},
        {Rule::prefixEmojiUnderscoreSeparated, "emoji_u1f44d_1f3fd.png", "emoji_u00a9.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.rule.filename(thumbs), c.thumbs);
        EXPECT_EQ(c.rule.filename(copyright), c.copyright);
    }
}

// Reading is more lenient than writing. Upper case and missing or extra zeros are accepted under
// either regular rule, and the prefix rule also reads a bare "1f600", while the regular rule
// rejects "emoji_u1f600".
TEST(AssetSourzeDirRuleTest, readsNamesBack) {
    // An absent value and an empty list mean different things: the first is a name that does not
    // follow the rule, the second a name that does but holds no valid scalar.
    struct Case { Rule rule; const char* base; std::optional<UInt32s> values; };
    // 110000 is one past the last code point 10FFFF, so it is dropped and leaves an empty list. In
    // "d800-1f600" the surrogate is dropped and 1F600 stays. 100000000 does not fit in 32 bits and
    // spoils the whole name, whereas the leading zeros of "0000000001f600" do no harm.
    const Case cases[] = {
        {Rule::regular, "1f44d-1f3fd", UInt32s{0x1F44D, 0x1F3FD}},
        {Rule::regular, "1F44D-1F3FD", UInt32s{0x1F44D, 0x1F3FD}},
        {Rule::regular, "00a9", UInt32s{0xA9}},
        {Rule::regularPadded, "a9", UInt32s{0xA9}},
        {Rule::regular, "0000000001f600", UInt32s{0x1F600}},
        {Rule::regular, "1f600-zz", std::nullopt},
        {Rule::regular, "1f600--1f601", std::nullopt},
        {Rule::regular, "", std::nullopt},
        {Rule::regular, "100000000", std::nullopt},
        {Rule::regular, "110000", UInt32s{}},
        {Rule::regular, "d800-1f600", UInt32s{0x1F600}},
        {Rule::regular, "emoji_u1f600", std::nullopt},
        {Rule::prefixEmojiUnderscoreSeparated, "emoji_u1f44d_1f3fd", UInt32s{0x1F44D, 0x1F3FD}},
        {Rule::prefixEmojiUnderscoreSeparated, "1f600", UInt32s{0x1F600}},
        {Rule::prefixEmojiUnderscoreSeparated, "emoji_u1f600-1f601", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(c.rule.uint32s(c.base), c.values);
    }
}

TEST(AssetSourzeDirRuleTest, choosesTheRuleFromTheNames) {
    struct Case { std::vector<std::string> names; Rule rule; };
    // For the padded rule letter case decides: "00AE.png" and "002a.png" point to it, "00ae.png"
    // and "002A.png" do not. Note "cafe.png" further down: it is valid hex, so it counts as one
    // regular name and loses two to one against the prefixed names.
    const Case cases[] = {
        {{"emoji_u1f600.png", "00AE.png"}, Rule::prefixEmojiUnderscoreSeparated},
        {{"1f600.png", "emoji_u1f600.png"}, Rule::regular},
        {{"1f600.png", "00AE.png"}, Rule::regularPadded},
        {{"002a.png"}, Rule::regularPadded},
        {{"00ae.png", "002A.png"}, Rule::regular},
        {{"a9.png"}, Rule::regular},
        // What sorts before the images is no image and does not decide.
        {{"LICENSE.txt", "README", "emoji_u1f600.png"}, Rule::prefixEmojiUnderscoreSeparated},
        {{".hidden.png", "AUTHORS.PNG.txt", "emoji_u00a9.png"}, Rule::prefixEmojiUnderscoreSeparated},
        {{"LICENSE.txt", "1f600.png", "emoji_u1f600.png"}, Rule::regular},
        {{"README"}, Rule::regular},
        // Nor does an image named by neither rule, such as a cover or a preview.
        {{"cover.png", "emoji_u1f600.png", "emoji_u1f601.png"}, Rule::prefixEmojiUnderscoreSeparated},
        {{"00_preview.png", "emoji_u1f600.png"}, Rule::prefixEmojiUnderscoreSeparated},
        {{"Preview.png", "emoji_u1f44d_1f3fd.png"}, Rule::prefixEmojiUnderscoreSeparated},
        {{"cover.png", "00AE.png", "1f600.png"}, Rule::regularPadded},
        {{"cover.png", "preview.png"}, Rule::regular},
        // Of the names that follow a rule, the most decide; a tie goes to the first of them.
        {{"cafe.png", "emoji_u1f600.png", "emoji_u1f601.png"}, Rule::prefixEmojiUnderscoreSeparated},
        {{"1f600.png", "emoji_u1f600.png", "emoji_u1f601.png"}, Rule::prefixEmojiUnderscoreSeparated},
        {{"cover.png", "1f600.png", "1f601.png", "emoji_u1f600.png"}, Rule::regular},
    };
    // The message calls front() and back(), so a row needs at least one name.
    for (const auto& c : cases) EXPECT_EQ(Rule::from(c.names), c.rule) << c.names.front() << ", " << c.names.back();
}

TEST(AssetSourzeDirTest, separatesEmojiImagesFromExcessFiles) {
    bvtest::TempDir dir;
    const auto folder = folderOf(dir, {"1f600.png", "notes.txt", "1f600-zz.png", "README", "x.PNG", "1F601.PNG"},
                                 "Twemoji/72");
    const Dir source(folder);
    EXPECT_EQ(source.info(), "Dir " + folder.string());
    EXPECT_EQ(source.code(), "dir_Twemoji_72");
    EXPECT_TRUE(source.isStoredAsIndividualFiles());
    // "1F601.PNG" counts as an image name, since neither the hex digits nor the extension depend
    // on letter case.
    EXPECT_EQ(source.eids(), (std::vector<EmojiIdentifier>{EmojiIdentifier({0x1F600}), EmojiIdentifier({0x1F601})}));
    EXPECT_EQ(source.count(), 2);
    // The names come back in byte order: digits, then capitals, then small letters. "x.PNG" has
    // the right extension and "1f600-zz.png" begins with a valid number, but neither reads as hex
    // throughout.
    EXPECT_EQ(source.excessFilenames(), (std::vector<std::string>{"1f600-zz.png", "README", "notes.txt", "x.PNG"}));
    EXPECT_FALSE(source.parsingData().isPure());
    EXPECT_EQ(source.parsingData().description(), "DirSourceParsingData(2 eids, 4 excessFilenames)");
    EXPECT_EQ(source.url(EmojiIdentifier({0x1F601})), folder / "1F601.PNG");
    // This file holds plain text, so hasImage() answers without looking at the content.
    EXPECT_TRUE(source.hasImage(EmojiIdentifier({0x1F601})));
}

// The noto-emoji layout with its licence, or a cover image, sorting before the images.
TEST(AssetSourzeDirTest, anEmojiUFolderWithOtherFilesFirstKeepsItsImages) {
    // Each row is in byte order, because it is later compared as a list with the sorted excess
    // names.
    const std::vector<std::vector<std::string>> others = {
        {"LICENSE.txt", "README"}, {"cover.png"}, {"00_preview.png"}, {"Preview.png"},
        {"00_preview.png", "Preview.png", "cover.png"}};
    for (const auto& other : others) {
        SCOPED_TRACE(other.front());
        bvtest::TempDir dir;
        // A copy, since the row itself is still needed as the expected list of excess files.
        auto names = other;
        names.insert(names.end(), {"emoji_u1f600.png", "emoji_u1f44d_1f3fd.png"});
        const Dir source(folderOf(dir, names));
        EXPECT_EQ(source.parsingData().filenameHandler.constructionRule, Rule::prefixEmojiUnderscoreSeparated);
        EXPECT_EQ(source.eids(),
                  (std::vector<EmojiIdentifier>{EmojiIdentifier({0x1F44D, 0x1F3FD}), EmojiIdentifier({0x1F600})}));
        EXPECT_EQ(source.excessFilenames(), other);
        EXPECT_NE(source.cgImage(EmojiIdentifier({0x1F44D, 0x1F3FD})), nullptr);
    }
}

// No tile is taller than the largest type height, so a larger image is refused from its
// header instead of being decoded into a canvas the saver never draws.
TEST(AssetSourzeDirTest, anImageBeyondTheLargestTileIsRefusedBeforeDecoding) {
    bvtest::TempDir dir;
    const auto folder = folderOf(dir, {"1f600.png"});
    const int largest = int(largestTileHeidth);
    // One image lies exactly on the limit of 1024 and must load, the other is one pixel wider and
    // must not. Both are a single pixel high, so the width alone causes the refusal and a row of
    // about four kilobytes is enough.
    for (const auto& [name, width] : {std::pair("1f601.png", largest), std::pair("1f602.png", largest + 1)}) {
        std::vector<std::uint8_t> row(std::size_t(width) * 4, 255);
        ASSERT_TRUE(qm::writeAsPng(cg::Image::make(width, 1, std::move(row)), folder / name));
    }
    const Dir source(folder);
    oslog::Capture log;
    const auto fits = source.cgImage(EmojiIdentifier({0x1F601}));
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(fits->width(), largest);
    EXPECT_EQ(source.cgImage(EmojiIdentifier({0x1F602})), nullptr);
    EXPECT_TRUE(log.contains("image of 1025 x 1 pixels larger than 1024 x 1024"));
    // The refusal leaves two lines, one with the reason and one from the source that names the
    // file.
    EXPECT_TRUE(log.contains("Could not load " + (folder / "1f602.png").string() + " although marked as existing."));
}

// The stamp follows every image: names, sizes, times (the change time too) and file
// numbers, the prepared marker's text too, with nothing read but the marker.
TEST(AssetSourzeDirTest, theArtStampChangesWithAnyImageEvenUnderThePreparedMarker) {
    bvtest::TempDir dir;
    const auto folder = folderOf(dir, {"1f600.png", "1f601.png"}, "Twemoji/72");
    bvtest::writeFile(dir / "Twemoji" / ".prepared", "brand Twemoji 15.0\n");
    const Dir source(folder);
    // Sets the access and modification times to whole seconds. The system moves the change time to
    // the present by itself, and this call has no way to set it.
    const auto setTime = [](const fs::path& file, long seconds) {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    };
    setTime(folder / "1f600.png", 1700000000);
    // Adding or renaming a file alters the folder's own modification time. Putting it back after
    // each step keeps that time from being what makes the stamp differ.
    const auto folderTime = [&] { setTime(folder, 1700000000); };
    folderTime();
    // Collects the stamps seen so far. The line after it shows that a second call with nothing
    // changed gives the same stamp.
    std::set<std::string> seen{source.artStamp()};
    EXPECT_EQ(source.artStamp(), *seen.begin());
    EXPECT_TRUE(seen.begin()->starts_with("brand Twemoji 15.0\n")) << *seen.begin();
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps run in order on one folder, each starting from what the one before it left.
    const Step steps[] = {
        {"rewritten in place, same size", [&] {
             // Writes a larger image and then the first size again, so name and size end as they
             // began and the time has to give the change away.
             writePng(folder / "1f600.png", 7);
             writePng(folder / "1f600.png");
             setTime(folder / "1f600.png", 1700000001);
         }},
        {"only its time", [&] { setTime(folder / "1f600.png", 1700000002); }},
        {"edited in place with its times put back", [&] {
             // Flipping one bit keeps the length, and the times are put back afterwards, so names,
             // size and modification time all look untouched. What is left to notice is the change
             // time.
             auto bytes = bvtest::readFile(folder / "1f600.png");
             bytes.back() ^= 1;
             bvtest::rewriteKeepingTimes(folder / "1f600.png", bytes);
         }},
        {"a larger image", [&] { writePng(folder / "1f600.png", 9); setTime(folder / "1f600.png", 1700000002); }},
        {"replaced by another file", [&] {
             // The rename puts another file, with a file number of its own, under the old name
             // while the size stays the same.
             fs::copy_file(folder / "1f601.png", folder / "new.png");
             fs::rename(folder / "new.png", folder / "1f601.png");
         }},
        {"a file added", [&] { writePng(folder / "1f602.png"); }},
        {"the marker's text", [&] { bvtest::writeFile(dir / "Twemoji" / ".prepared", "brand Twemoji 15.1\n"); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        folderTime();
        // insert() reports false for a stamp already in the set, so each step must give one that
        // differs from all earlier ones and not just from the last.
        EXPECT_TRUE(seen.insert(source.artStamp()).second);
    }
}

TEST(AssetSourzeDirTest, pureFolderDescribesItsCount) {
    bvtest::TempDir dir;
    const Dir source(folderOf(dir, {"1f600.png", "a9.png"}));
    EXPECT_TRUE(source.parsingData().isPure());
    EXPECT_EQ(source.parsingData().description(), "DirSourceParsingData(2 eids)");
    // The order follows the code points. As file names, "1f600.png" would come before "a9.png".
    EXPECT_EQ(source.eids(), (std::vector<EmojiIdentifier>{EmojiIdentifier({0xA9}), EmojiIdentifier({0x1F600})}));
}

// Listed eids keep the names they were found under: letter case counts on Linux.
TEST(AssetSourzeDirTest, listedEidsKeepTheirActualFileNames) {
    bvtest::TempDir dir;
    {
        const auto folder = folderOf(dir, {"00AE.png", "1f600.png"}, "Padded/72");
        const Dir source(folder);
        EXPECT_EQ(source.parsingData().filenameHandler.constructionRule, Rule::regularPadded);
        // The name built by the padded rule would be "00ae.png", which does not exist on a file
        // system that minds letter case. The name found in the listing has to win.
        EXPECT_EQ(source.url(EmojiIdentifier({0xAE})), folder / "00AE.png");
        EXPECT_TRUE(source.hasImage(EmojiIdentifier({0xAE})));
        // A9 is not in the folder, so its path is built by the rule, padded and in small letters.
        EXPECT_EQ(source.url(EmojiIdentifier({0xA9})), folder / "00a9.png");
    }
    {
        const auto folder = folderOf(dir, {"emoji_u263a.png", "emoji_u2764_fe0f.png", "f600.png"}, "Noto/136");
        const Dir source(folder);
        // "f600.png" reads as a regular name, but the two prefixed names outvote it.
        EXPECT_EQ(source.parsingData().filenameHandler.constructionRule, Rule::prefixEmojiUnderscoreSeparated);
        // The rule would write "emoji_uf600.png", so this bare name can be found again only
        // through the listing.
        EXPECT_EQ(source.url(EmojiIdentifier({0xF600})), folder / "f600.png");
        EXPECT_TRUE(source.hasImage(EmojiIdentifier({0xF600})));
        // The eid leaves out FE0F while the file name has it, so the real name has to be
        // remembered here too.
        EXPECT_EQ(source.url(EmojiIdentifier({0x2764})), folder / "emoji_u2764_fe0f.png");
        EXPECT_EQ(source.url(EmojiIdentifier({0x1F600})), folder / "emoji_u1f600.png");
    }
}

TEST(AssetSourzeDirTest, duplicateNamesKeepTheFirstWithAnErrorLine) {
    bvtest::TempDir dir;
    oslog::Capture log;
    // Both names read as 1F600. "01f600.png" sorts first and is kept; the other gives the error
    // line.
    const auto folder = folderOf(dir, {"1f600.png", "01f600.png"});
    const Dir source(folder);
    EXPECT_EQ(source.eids(), std::vector<EmojiIdentifier>{EmojiIdentifier({0x1F600})});
    EXPECT_TRUE(log.contains("☢️ .eid(EID[1F600]) already found in eids array. Not adding."));
    EXPECT_EQ(source.url(EmojiIdentifier({0x1F600})), folder / "01f600.png");
}

TEST(AssetSourzeDirTest, bannedScalarsMapToTheNormalisedEid) {
    bvtest::TempDir dir;
    oslog::Capture log;
    const auto folder = folderOf(dir, {"2764.png", "2764-fe0f.png", "1f441-200d-1f5e8.png", "263a-fe0e.png",
                                       "263a-fe0f.png"});
    const Dir source(folder);
    // The eids are written without the joiner 200D and the variation selectors FE0F and FE0E, so
    // several file names can lead to one eid.
    const EmojiIdentifier heart({0x2764}), eye({0x1F441, 0x1F5E8}), smile({0x263A});
    EXPECT_EQ(source.eids(), (std::vector<EmojiIdentifier>{smile, heart, eye}));
    // The name with FE0F wins over the plain "2764.png", although the plain one sorts after it.
    EXPECT_EQ(source.url(heart), folder / "2764-fe0f.png");
    EXPECT_EQ(source.url(eye), folder / "1f441-200d-1f5e8.png");
    // Of two names for one eid the later listed one is kept.
    EXPECT_EQ(source.url(smile), folder / "263a-fe0f.png");
    // Keeps the scalars as the file name spelt them, which the shortened eid alone could not give
    // back.
    EXPECT_EQ(source.parsingData().eid2uintStruct.at(smile).uint32s(), (UInt32s{0x263A, 0xFE0F}));
    EXPECT_TRUE(log.contains("☢️ Multiple emojis with same eid in eid2uintStruct: "));
    // The plain 2764 is the one eid; heart, eye and smile are the three others. The heart is in
    // both groups, so the total is 3 and not 4.
    EXPECT_EQ(source.parsingData().description(), "DirSourceParsingData(1 eids + 3 eid2uintStructs = 3 total)");
}

TEST(AssetSourzeDirTest, emptyOrMissingFoldersThrow) {
    bvtest::TempDir dir;
    fs::create_directories(dir / "empty");
    // A folder with nothing but a hidden file counts as empty.
    bvtest::writeFile(dir / "hidden" / ".DS_Store", "x");
    for (const char* name : {"empty", "hidden"}) {
        SCOPED_TRACE(name);
        try {
            // Listing happens in the constructor, so an unusable folder never yields a source.
            Dir source(dir / name);
            ADD_FAILURE() << "no error";
        } catch (const Dir::DirEnumeratorError& e) {
            EXPECT_EQ(e.url(), dir / name);
            EXPECT_EQ(e.caseText(), "emptyAssetsDirectory(" + ns::fileUrlText(dir / name) + ")");
        }
    }
    // A folder that does not exist raises the file system's own error and not the one for an empty
    // folder.
    EXPECT_THROW(Dir(dir / "none"), ns::FileError);
}

TEST(AssetSourzeDirTest, readsImagesFromTheFilesOnEveryRequest) {
    bvtest::TempDir dir;
    const auto folder = folderOf(dir, {"1f600.png", "1f601.png", "1f602.png"});
    // The next two lines spoil two of the images before the source is made: one keeps its name but
    // holds text, the other has no bytes. Both are still listed.
    bvtest::writeFile(folder / "1f601.png", "no png at all");
    fs::resize_file(folder / "1f602.png", 0);
    const Dir source(folder);
    // No file exists for the last of these yet; it is written near the end of the test.
    const EmojiIdentifier good({0x1F600}), corrupt({0x1F601}), empty({0x1F602}), later({0x1F603});

    auto image = source.cgImage(good);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 6);
    ASSERT_NE(source.image(good), nullptr);
    EXPECT_TRUE(source.pngData(good).has_value());

    oslog::Capture log;
    // The file is there, which is all that hasImage() looks at. Only the attempt to decode it
    // fails, and that is logged with the path.
    EXPECT_TRUE(source.hasImage(corrupt));
    EXPECT_EQ(source.cgImage(corrupt), nullptr);
    EXPECT_TRUE(log.contains("Could not load " + (folder / "1f601.png").string() + " although marked as existing."));
    EXPECT_FALSE(source.pngData(empty).has_value());
    EXPECT_TRUE(log.contains("☢️ Data is empty from " + (folder / "1f602.png").string() + " for EID[1F602]!"));

    // Drops the lines of the damaged files, so that the check below cannot be met by an old one.
    log.clear();
    EXPECT_FALSE(source.hasImage(later));
    EXPECT_EQ(source.cgImage(later), nullptr);
    EXPECT_FALSE(source.pngData(later).has_value());
    EXPECT_TRUE(log.contains("☢️ Could not load data from"));
    // Added after the listing, yet it is found at once, because the path of an unlisted eid is
    // built by the rule and looked up on disk. The count stays at the three names listed at the
    // start.
    writePng(folder / "1f603.png");
    EXPECT_TRUE(source.hasImage(later));
    EXPECT_NE(source.cgImage(later), nullptr);
    EXPECT_EQ(source.count(), 3);
}

// What stands in an image's place and is no image file: a folder, a FIFO (which must
// not hang the read), a link to an endless device, a file far too large.
TEST(AssetSourzeDirTest, foldersPipesDevicesAndHugeFilesInAnImagesPlaceAreNoImages) {
    bvtest::TempDir dir;
    const auto folder = folderOf(dir, {"1f600.png"});
    // These names are valid hex, so the entries are listed as emojis and reach the code that reads
    // files.
    fs::create_directory(folder / "1f60a.png");
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here.
    ASSERT_EQ(::mkfifo((folder / "1f60b.png").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / "1f60c.png");
    bvtest::writeFile(folder / "1f60d.png", "");
    // 33 MiB, or 34,603,008 bytes. Growing an empty file this way usually leaves a hole, so it
    // takes hardly any disk space.
    fs::resize_file(folder / "1f60d.png", 33u << 20);
    const Dir source(folder);
    for (std::uint32_t scalar : {0x1F60Au, 0x1F60Bu, 0x1F60Cu, 0x1F60Du}) {
        const EmojiIdentifier eid({scalar});
        SCOPED_TRACE(eid.description());
        oslog::Capture log;
        EXPECT_EQ(source.cgImage(eid), nullptr);
        EXPECT_FALSE(source.pngData(eid).has_value());
        // The path has to appear in the log, so that the entry at fault can be found.
        EXPECT_TRUE(log.contains(source.url(eid).string()));
    }
    EXPECT_NE(source.cgImage(EmojiIdentifier({0x1F600})), nullptr);
}

}  // namespace

namespace {

// A file that is not there is a missing image, which is no error and has no log line;
// one that is there and cannot be read or decoded says so, naming the file.
TEST(AssetSourzeDirTest, aMissingImageIsNoneWithoutALogLineAndAnUnreadableOneIsLogged) {
    bvtest::TempDir dir;
    const auto folder = folderOf(dir, {"1f600.png", "1f601.png", "1f602.png"});
    bvtest::writeFile(folder / "1f601.png", "no png at all");
    fs::resize_file(folder / "1f602.png", 0);
    fs::create_directory(folder / "1f603.png");
    // The next two links lead nowhere, one to a file that was never made and one to itself. Both
    // are treated like an absent file, so they leave no log line.
    fs::create_symlink(folder / "gone.png", folder / "1f604.png");
    fs::create_symlink(folder / "1f605.png", folder / "1f605.png");
    ASSERT_EQ(::mkfifo((folder / "1f607.png").c_str(), 0600), 0);
    const Dir source(folder);
    struct Case {
        std::uint32_t scalar;
        bool image;
        std::vector<std::pair<oslog::Level, std::string>> lines;  // "%" stands for the file's path
    };
    // Follows the specific reason in each row that logs anything, so such a failure leaves exactly
    // two lines in this order.
    const auto couldNotLoad = std::pair(oslog::Level::error, std::string("Could not load % although marked as existing."));
    // The dividing line is whether something is there. 1F606 has no entry at all and is silent
    // like the dead links, while the folder, the pipe, the text file and the empty file each
    // report why they give no image.
    const Case cases[] = {
        {0x1F600, true, {}},
        {0x1F601, false, {{oslog::Level::error, "☢️ \"%\" holds no image of a known kind"}, couldNotLoad}},
        {0x1F602, false, {{oslog::Level::error, "☢️ The image file \"%\" is empty or unreadable"}, couldNotLoad}},
        {0x1F603, false, {{oslog::Level::error, "☢️ Cannot read the image file \"%\": Is a directory"}, couldNotLoad}},
        {0x1F604, false, {}},  // a link to nothing
        {0x1F605, false, {}},  // a link to itself
        {0x1F606, false, {}},
        {0x1F607, false, {{oslog::Level::error, "☢️ Cannot read the image file \"%\": Not a regular file"}, couldNotLoad}},
    };
    for (const auto& c : cases) {
        const EmojiIdentifier eid({c.scalar});
        SCOPED_TRACE(eid.description());
        oslog::Capture log;
        EXPECT_EQ(source.image(eid) != nullptr, c.image);
        std::vector<std::pair<oslog::Level, std::string>> expected, lines;
        // The pair is taken by value, since replace() edits the text in place. Each expected line
        // needs a "%": without one, find() returns npos and replace() throws.
        for (auto [level, text] : c.lines) expected.emplace_back(level, text.replace(text.find('%'), 1, source.url(eid).string()));
        for (const auto& record : log.records()) lines.emplace_back(record.level, record.message);
        // Compares level, text, order and number of lines, so an extra line fails here, which a
        // mere contains() would miss.
        EXPECT_EQ(lines, expected);
    }
}

}  // namespace
