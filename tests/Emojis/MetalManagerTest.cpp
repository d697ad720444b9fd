/*
 * Builds brands' emoji textures through the manager, lets it cache them on disk and checks what a
 * later manager makes of that cache. Most tests build once, change or spoil something, then make a
 * new manager on the same sub-folder, which plays the part of a later process because it holds no
 * bundles yet. Log lines tell a build from a load, so a capture has to exist before the call it
 * watches. The crash marker lives in the user defaults, outside the cache folder, so SetUp clears
 * both. The last tests check text forms, file names and the cache switch without a device.
 */
#include "Emojis/MetalManager.h"

#include "Emojis/SpriteMap.h"
#include "Emojis/TypeManager.h"
#include "Emojis/assetSources/AssetSourzeDir.h"
#include "Emojis/assetSources/AssetSourzeSpriteMap.h"
#include "QuillmarkAll/CoreGraphics/CGImage+Quillmark.h"

#include "Metal/TextureTestSupport.h"
#include "SpriteMapFixtures.h"
#include "QuillmarkAll/foundation/UserDefaults+Quillmark.h"
#include "assetSources/FakeAssetSource.h"
#include "foundation/FileManager.h"
#include "foundation/OSLog.h"
#include "tests/support/FilesCannotGrow.h"
#include "tests/support/TestSupport.h"

#include "foundation/DataFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace emojis;
namespace fs = std::filesystem;

namespace {

const Brand fake("Fake");
// Tests refer to these by position, and manager() leaves the last one without an image, so the
// order matters. The entries have one, two or three scalars.
const std::vector<EmojiIdentifier> catalogue = {
    EmojiIdentifier({0x1F600}), EmojiIdentifier({0x1F44D, 0x1F3FD}), EmojiIdentifier({0x2764, 0xFE0F}),
    EmojiIdentifier({0x1F1E9, 0x1F1EA}), EmojiIdentifier({0x1F4A9}), EmojiIdentifier({0x23, 0xFE0F, 0x20E3}),
};
// Built from what manager() passes: height 82, the catalogue's six emoji and the text NOAPPLE. A
// change to the catalogue's length has to be made here too.
const std::string neededVersion = "Blinkvista-V82-Count6-AppleNOAPPLE-Eids2";

fs::path cachesRoot() {
    return ns::FileManager::defaultManager().urls(ns::SearchPathDirectory::caches, ns::SearchPathDomainMask::user).front();
}

// Takes the direct entries only, without going into sub-folders. A set makes the result
// independent of the order in which the folder lists them.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
}

// Gives each test a cache folder named after the test, so that tests do not see each other's
// files.
class MetalManagerTest : public texturetest::GpuTest {
protected:
    void SetUp() override {
        // Has to come first, as it fills device_. A fatal failure inside it returns from the base
        // method only; the lines below still run before gtest skips the test body.
        GpuTest::SetUp();
        // Setting no value removes the marker. One left behind would make the first manager
        // request empty the cache.
        qm::QuillmarkUserDefaults::setBool(std::nullopt, MetalManager::crashMarkerKey);
        subDir_ = std::string("mm-") + testing::UnitTest::GetInstance()->current_test_info()->name();
        // A folder left by a run that broke off could otherwise be loaded as a valid cache.
        fs::remove_all(cacheDir());
    }
    void TearDown() override { fs::remove_all(cacheDir()); }

    fs::path cacheDir() const { return cachesRoot() / subDir_; }

    // Makes a new manager on the test's folder, so what it knows of earlier builds comes from
    // disk. Without a source eids must not be empty, because the default source takes all but the
    // last of them.
    std::unique_ptr<MetalManager> manager(bool diskCache, std::vector<EmojiIdentifier> eids = catalogue,
                                          std::optional<AnyAssetSource> source = std::nullopt) {
        // The fake source lacks the last catalogue emoji.
        if (!source) source = AnyAssetSource(bvtest::FakeAssetSource("f", {eids.begin(), eids.end() - 1}, 8));
        // The eids are moved away here, so the default source above has to be made first.
        MetalManager::EmojisConfiguration config{82, "NOAPPLE", std::move(eids)};
        return std::make_unique<MetalManager>(device_, nullptr, config, std::map<Brand, AnyAssetSource>{{fake, *source}},
                                              diskCache, subDir_);
    }

    // The disk cache's last used brand read ahead, to its end.
    std::shared_ptr<MetalManager::WarmLoad> readAhead() const {
        // The start gives null when the cache has no brand to read ahead. Waiting for the end
        // keeps the tests free of races with the reading thread.
        auto load = MetalManager::WarmLoad::start(subDir_);
        if (load) load->wait();
        return load;
    }

    // As manager(true), but for a brand of the caller's choice and with the last two catalogue
    // emoji missing.
    std::unique_ptr<MetalManager> managerOf(const Brand& brand) {
        MetalManager::EmojisConfiguration config{82, "NOAPPLE", catalogue};
        AnyAssetSource source(bvtest::FakeAssetSource(brand.name(), {catalogue.begin(), catalogue.end() - 2}, 8));
        return std::make_unique<MetalManager>(device_, nullptr, config, std::map<Brand, AnyAssetSource>{{brand, source}},
                                              true, subDir_);
    }

    // Goes texture by texture, so an emoji's position in the bundle is also its position in the
    // result, across texture borders.
    static std::vector<std::vector<std::uint8_t>> allSlices(const MtlEmojiBrandTextureBundle& bundle) {
        std::vector<std::vector<std::uint8_t>> out;
        for (const auto& t : bundle.metalTextures())
            for (std::size_t s = 0; s < t->arrayLength(); ++s) out.push_back(texturetest::sliceBytes(*t, s));
        return out;
    }

    std::string subDir_;
};

TEST_F(MetalManagerTest, firstRunWritesTheCacheAndSecondRunLoadsIdenticalTextures) {
    std::vector<std::vector<std::uint8_t>> firstSlices;
    {
        // The block ends the first manager, its bundle and its log capture, so the second half can
        // get its textures from the files alone.
        oslog::Capture log;
        auto m = manager(true);
        EXPECT_TRUE(m->useDiskCache());
        EXPECT_EQ(m->cacheDirUrl(), cacheDir());
        auto bundle = m->textureBundle(fake);
        EXPECT_TRUE(log.contains("No cache version found."));
        EXPECT_TRUE(log.contains("🍤 Generating cached textures for Fake"));
        EXPECT_TRUE(log.contains("🍤 \"Fake\" took "));
        EXPECT_EQ(bundle->eids(), catalogue);
        // An emoji without an image stays in the list of eids and is also named as missing.
        EXPECT_EQ(bundle->eids_missing(), (std::unordered_set<EmojiIdentifier>{catalogue.back()}));
        firstSlices = allSlices(*bundle);
    }
    EXPECT_EQ(bvtest::readFile(cacheDir() / "cache_version.txt"), neededVersion);
    // The first line lists the eids in slice order and the second the missing ones. The keycap is
    // in both, as it has a slice that shows nothing.
    EXPECT_EQ(bvtest::readFile(cacheDir() / "sFake_textures.txt"),
              "😀 👍🏽 ❤️ 🇩🇪 💩 #️⃣\n#️⃣");
    // Six slices, not five: the missing emoji's clear slice is stored as well.
    EXPECT_EQ(fs::file_size(cacheDir() / "sFake_texture0.bin"), 6u * 102'400u);
    // The exact set also shows that no .partial file is left over.
    EXPECT_EQ(namesIn(cacheDir()), (std::set<std::string>{"cache_version.txt", "sFake_textures.txt", "sFake_texture0.bin"}));

    oslog::Capture log;
    auto m = manager(true);
    auto bundle = m->textureBundle(fake);
    EXPECT_TRUE(log.contains("Cache version \"" + neededVersion + "\" equals needed version!"));
    EXPECT_TRUE(log.contains("🍤 Loading cached textures for Fake"));
    EXPECT_FALSE(log.contains("Generating"));
    EXPECT_EQ(bundle->eids(), catalogue);
    EXPECT_EQ(bundle->eids_missing(), (std::unordered_set<EmojiIdentifier>{catalogue.back()}));
    EXPECT_TRUE(allSlices(*bundle) == firstSlices);
    // The marker is set for the time of a cache read and has to be gone after one that went well.
    EXPECT_FALSE(qm::QuillmarkUserDefaults::boolForKey(MetalManager::crashMarkerKey).has_value());
}

// The same images as the source it wraps, made one at a time.
class OneAtATime final : public AssetSource {
public:
    // The wrapper passes its calls on to s_ but does not pass on makesImagesConcurrently. The test
    // below asserts that this comes out false, which is what puts its build on one thread.
    explicit OneAtATime(AnyAssetSource source) : s_(std::move(source)) {}
    std::string info() const override { return s_.info(); }
    std::string code() const override { return s_.code(); }
    bool isStoredAsIndividualFiles() const override { return s_.isStoredAsIndividualFiles(); }
    std::vector<EmojiIdentifier> eids() const override { return s_.eids(); }
    EidSet eids_set() const override { return s_.eids_set(); }
    std::int64_t count() const override { return s_.count(); }
    std::vector<std::string> excessFilenames() const override { return s_.excessFilenames(); }
    bool hasImage(const EmojiIdentifier& eid) const override { return s_.hasImage(eid); }
    ns::ImagePtr image(const EmojiIdentifier& eid) const override { return s_.image(eid); }
    cg::ImagePtr cgImage(const EmojiIdentifier& eid) const override { return s_.cgImage(eid); }
    fs::path url(const EmojiIdentifier& eid) const override { return s_.url(eid); }
    std::optional<PngData> pngData(const EmojiIdentifier& eid) const override { return s_.pngData(eid); }
    // The same art, so the same cache version.
    std::string artStamp() const override { return s_.artStamp(); }

private:
    AnyAssetSource s_;
};

// An image folder is decoded on all cores; its cache files are byte for byte those of
// the same folder read one image at a time.
TEST_F(MetalManagerTest, aFolderBuiltOnAllCoresWritesTheFilesOfOneThread) {
    std::vector<EmojiIdentifier> eids;
    for (std::uint32_t i = 0; i < 260; ++i) eids.push_back(EmojiIdentifier({0x1F300 + i}));
    bvtest::TempDir folder;
    std::vector<EmojiIdentifier> stored;
    // Leaves out indexes 7, 57, 107, 157, 207 and 257, the six missing emoji expected below.
    for (std::size_t i = 0; i < eids.size(); ++i)
        if (i % 50 != 7) stored.push_back(eids[i]);
    bvtest::FakeAssetSource images("dir", stored, 12);
    images.storeIn(folder.path());
    const AnyAssetSource dir(AssetSourze::Dir(folder.path()));
    // Both assertions guard the comparison: if the two sources worked the same way, equal files
    // would prove nothing.
    ASSERT_TRUE(dir.makesImagesConcurrently());
    const AnyAssetSource single(std::make_shared<OneAtATime>(dir));
    ASSERT_FALSE(single.makesImagesConcurrently());

    std::map<std::string, std::string> files[2];
    std::size_t missing[2] = {};
    // Run 0 uses the wrapper and run 1 the folder itself. Emptying the cache in between makes the
    // second run build rather than load.
    for (int run = 0; run < 2; ++run) {
        fs::remove_all(cacheDir());
        // The manager ends with this statement while the bundle is used on the next line, so a
        // bundle must not depend on the manager that made it.
        auto bundle = manager(true, eids, run == 0 ? single : dir)->textureBundle(fake);
        missing[run] = bundle->eids_missing().size();
        for (const auto& name : namesIn(cacheDir())) files[run][name] = bvtest::readFile(cacheDir() / name);
    }
    EXPECT_EQ(missing[0], 6u);
    EXPECT_EQ(missing[1], missing[0]);
    ASSERT_TRUE(files[0].contains("sFake_textures.txt"));
    ASSERT_TRUE(files[0].contains("sFake_texture0.bin"));
    // Equal counts have to be checked as well, since the loop looks at the names of run 0 only and
    // would pass over an extra file of run 1.
    EXPECT_EQ(files[1].size(), files[0].size());
    for (const auto& [name, bytes] : files[0]) {
        SCOPED_TRACE(name);
        // Indexing the map adds an empty entry for a name that run 1 did not write, which then
        // differs from the bytes of run 0.
        EXPECT_TRUE(files[1][name] == bytes);
    }
}

// Two slice runs: the files have 1875 × 102,400 and 2 × 102,400 bytes and load back alike.
TEST_F(MetalManagerTest, cacheOfTwoRunsHasTheDocumentedSizes) {
    std::vector<EmojiIdentifier> many;
    // 1877 neighbouring values from U+10000 to U+10754. They need not be emoji, as the fake source
    // gives an image for any eid it was made with.
    for (std::uint32_t i = 0; i < 1877; ++i) many.emplace_back(UInt32s{0x10000 + i});
    std::vector<std::uint8_t> first0, firstLast;
    {
        auto bundle = manager(true, many)->textureBundle(fake);
        ASSERT_EQ(bundle->metalTextures().size(), 2u);
        first0 = texturetest::sliceBytes(*bundle->metalTextures()[0], 0);
        // Slice 1 of the second texture is emoji 1875 + 1 = 1876, the last one, which has an image
        // missing because manager() leaves it out.
        firstLast = texturetest::sliceBytes(*bundle->metalTextures()[1], 1);
    }
    EXPECT_EQ(fs::file_size(cacheDir() / "sFake_texture0.bin"), 192'000'000u);
    EXPECT_EQ(fs::file_size(cacheDir() / "sFake_texture1.bin"), 204'800u);
    oslog::Capture log;
    auto bundle = manager(true, many)->textureBundle(fake);
    EXPECT_TRUE(log.contains("🍤 Loading cached textures for Fake"));
    ASSERT_EQ(bundle->metalTextures().size(), 2u);
    EXPECT_EQ(bundle->totalEmojisCount(), 1877);
    EXPECT_EQ(texturetest::sliceBytes(*bundle->metalTextures()[0], 0), first0);
    EXPECT_EQ(texturetest::sliceBytes(*bundle->metalTextures()[1], 1), firstLast);
    // Numbers run on across textures: the second texture's slice 1 is still number 1876.
    EXPECT_EQ(bundle->emojiNumber(many[1876]), std::optional<std::int16_t>(1876));
}

TEST_F(MetalManagerTest, aBrandIsBuiltOnceAndTouchesNoFileAfterwards) {
    auto m = manager(true);
    auto first = m->textureBundle(fake);
    // With its list gone, a second look at the cache would have to build again and would write the
    // file anew, which the last check would see.
    fs::remove(cacheDir() / "sFake_textures.txt");
    // Another source and another flag, but the same brand: the manager finds a finished bundle by
    // brand alone.
    auto second = m->textureBundle(AnyAssetSource(bvtest::FakeAssetSource("other", {})), fake, false);
    // Compares the pointers, so this is the same bundle and not an equal copy.
    EXPECT_EQ(first, second);
    EXPECT_FALSE(fs::exists(cacheDir() / "sFake_textures.txt"));
}

TEST_F(MetalManagerTest, versionMismatchRemovesOnlyTheCachesOwnFiles) {
    fs::create_directories(cacheDir() / "sub");
    // Names with the cache's form: an empty brand, a run number of two digits and an unfinished
    // .partial file are all included.
    const std::set<std::string> own = {"cache_version.txt", "sA_textures.txt", "sA_texture0.bin", "sA_texture12.bin",
                                       "s_textures.txt", "sA_texture3.bin.partial"};
    // Near misses: no run number, no leading s, a letter for the number, plain foreign files and a
    // folder.
    const std::set<std::string> foreign = {"notes.txt", "image.png", "sA_texture.bin", "A_texture0.bin",
                                           "sA_textureX.bin", "readme.bin", "sub"};
    // This also writes \"old\" into the version file, which is what makes the version differ.
    for (const auto& name : own) bvtest::writeFile(cacheDir() / name, "old");
    for (const auto& name : foreign)
        if (name != "sub") bvtest::writeFile(cacheDir() / name, "keep");
    // The name fits the cache's form, but the file lies one level down, where the clearing must
    // not go.
    bvtest::writeFile(cacheDir() / "sub" / "sB_texture0.bin", "keep");

    oslog::Capture log;
    // Making the manager is enough to check the version and clear the folder; no bundle is
    // requested here.
    auto m = manager(true);
    EXPECT_TRUE(log.contains("Cleaaring cached texture data files, because currentVersion != neededVersion (\"old\" != \"" +
                             neededVersion + "\")"));
    auto names = namesIn(cacheDir());
    // The version file was removed and written again with the needed text, so it is taken out
    // before the rest is compared with the foreign names.
    names.erase("cache_version.txt");
    EXPECT_EQ(names, foreign);
    EXPECT_TRUE(fs::exists(cacheDir() / "sub" / "sB_texture0.bin"));
    EXPECT_EQ(bvtest::readFile(cacheDir() / "cache_version.txt"), neededVersion);
}

TEST_F(MetalManagerTest, matchingVersionKeepsTheFiles) {
    bvtest::writeFile(cacheDir() / "cache_version.txt", neededVersion);
    // This slice file has no eid list beside it. Making a manager compares the version and leaves
    // such a file for a request to judge.
    bvtest::writeFile(cacheDir() / "sA_texture0.bin", "keep");
    auto m = manager(true);
    EXPECT_TRUE(fs::exists(cacheDir() / "sA_texture0.bin"));
    EXPECT_EQ(bvtest::readFile(cacheDir() / "cache_version.txt"), neededVersion);
}

TEST_F(MetalManagerTest, staleCrashMarkerEmptiesTheCacheEvenWithTheDiskCacheOff) {
    manager(true)->textureBundle(fake);
    ASSERT_TRUE(fs::exists(cacheDir() / "sFake_texture0.bin"));
    // Set after the build, because the marker has to meet a filled cache for its effect to show.
    qm::QuillmarkUserDefaults::setBool(true, MetalManager::crashMarkerKey);

    oslog::Capture log;
    // The disk cache is off, so the textures are built in memory, yet the marker is still dealt
    // with.
    auto bundle = manager(false)->textureBundle(fake);
    EXPECT_TRUE(log.contains("Crash on last cache read, emptying cache dir"));
    EXPECT_FALSE(qm::QuillmarkUserDefaults::boolForKey(MetalManager::crashMarkerKey).has_value());
    // The version file goes too, and with the cache off nothing is written in its place.
    EXPECT_EQ(namesIn(cacheDir()), std::set<std::string>{});
    EXPECT_EQ(bundle->totalEmojisCount(), 6);
}

// A marker names the process that set it: only one left by a process that is gone (or
// by an earlier process of this process's number) empties the cache.
TEST_F(MetalManagerTest, onlyTheCrashMarkerOfAGoneProcessEmptiesTheCache) {
    // Makes a process number that belonged to a real process and is free again once the child has
    // ended and been waited for. Until then the ended child would still hold the number.
    const pid_t gone = ::fork();
    // Leaves at once without the parent's exit handlers or buffered output, and keeps the child
    // from running the rest of the tests.
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    struct Case {
        const char* name;
        ns::PropertyValue marker;
        bool empties;
    };
    // The parent process is alive while the test runs, so its number passes for another reader. A
    // marker that is not a number, such as true or text, names no running process and empties the
    // cache.
    const Case cases[] = {
        {"a process that is reading", std::int64_t(::getppid()), false},
        {"a gone process", std::int64_t(gone), true},
        {"this process's number", std::int64_t(::getpid()), true},
        {"an earlier version's marker", true, true},
        {"no process", "x", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(cacheDir());
        // Each case starts from a full cache without a marker, so a second build can have no other
        // cause than the marker set next.
        manager(true)->textureBundle(fake);
        qm::QuillmarkUserDefaults::ud().set(c.marker, MetalManager::crashMarkerKey);
        oslog::Capture log;
        manager(true)->textureBundle(fake);
        // Emptying and building go together: where the marker is left alone, the cache has to be
        // loaded and neither line may appear.
        EXPECT_EQ(log.contains("Crash on last cache read, emptying cache dir"), c.empties);
        EXPECT_EQ(log.contains("🍤 Generating cached textures for Fake"), c.empties);
        EXPECT_FALSE(qm::QuillmarkUserDefaults::boolForKey(MetalManager::crashMarkerKey).has_value());
    }
}

TEST_F(MetalManagerTest, theCrashMarkerNamesTheReadingProcess) {
    manager(true)->textureBundle(fake);
    // Uses the log line as a hook. The line comes while the marker is set, so the sink can pick up
    // a value that is gone again when textureBundle returns.
    struct Probe : oslog::Sink {
        void write(const oslog::Record& record) override {
            if (record.message.find("🍤 Loading cached textures") != std::string::npos)
                marker = qm::QuillmarkUserDefaults::ud().object(MetalManager::crashMarkerKey);
        }
        std::optional<ns::PropertyValue> marker;
    };
    auto probe = std::make_shared<Probe>();
    {
        // The registration's scope covers the second manager only, so the probe sees one cached
        // read.
        oslog::SinkRegistration registration(probe);
        manager(true)->textureBundle(fake);
    }
    // If the line had not been logged, the probe would hold no value and this would fail as well.
    EXPECT_EQ(probe->marker, std::optional<ns::PropertyValue>(std::int64_t(::getpid())));
}

// New art under the same brand and height rebuilds that brand's cache, and only that
// brand's: each brand's eid file carries the stamp of its own art.
TEST_F(MetalManagerTest, theArtOfEachBrandStampsItsOwnCache) {
    bvtest::TempDir dir;
    const Brand other("Other");
    const auto folder = dir / "Twemoji" / "72", otherFolder = dir / "OpenMoji" / "72";
    for (const auto& f : {folder, otherFolder}) {
        fs::create_directories(f);
        // Both folders get the same images, so it is the files of each folder, not a difference in
        // pictures, that decide which brand is rebuilt.
        for (const auto& eid : catalogue)
            ASSERT_TRUE(qm::writeAsPng(bvtest::FakeAssetSource::solidImage(bvtest::FakeAssetSource::colourFor(eid), 8),
                                       f / (eid.filename() + ".png")));
    }
    // This brand has a stamp file from the start, while the other folder gets one in the first
    // step below. Both forms have to give an art line.
    bvtest::writeFile(dir / "OpenMoji" / ".prepared", "brand OpenMoji 15.0\n");
    // Makes new sources and a new manager on each call, as a new process would, so no art stamp is
    // carried over in memory.
    auto make = [&] {
        return std::make_unique<MetalManager>(
            device_, nullptr, MetalManager::EmojisConfiguration{82, "NOAPPLE", catalogue},
            std::map<Brand, AnyAssetSource>{{fake, AnyAssetSource(AssetSourze::Dir(folder))},
                                            {other, AnyAssetSource(AssetSourze::Dir(otherFolder))}},
            true, subDir_);
    };
    auto eidFile = [&](const Brand& brand) { return bvtest::readFile(cacheDir() / ("s" + brand.name() + "_textures.txt")); };
    // Gives the text after the last line feed. Without one, npos + 1 wraps to 0 and the whole text
    // is returned, which the starts_with checks then refuse.
    auto artLineOf = [](const std::string& text) { return text.substr(text.rfind('\n') + 1); };
    {
        auto m = make();
        m->textureBundle(fake);
        m->textureBundle(other);
    }
    // The version text has no trace of the art, so a change to one brand does not clear the files
    // of the others.
    EXPECT_EQ(bvtest::readFile(cacheDir() / "cache_version.txt"), neededVersion);
    EXPECT_TRUE(artLineOf(eidFile(fake)).starts_with("art ")) << eidFile(fake);
    const auto otherArt = artLineOf(eidFile(other));
    EXPECT_TRUE(otherArt.starts_with("art ")) << eidFile(other);
    {
        oslog::Capture log;
        auto m = make();
        m->textureBundle(fake);
        m->textureBundle(other);
        // Unchanged folders have to give the same art line again, or the cache would be rebuilt at
        // each start.
        EXPECT_FALSE(log.contains("Generating"));
    }

    // A file's time that no edit within one clock tick could repeat.
    auto touchLater = [](const fs::path& file, int step) {
        // Sets access and change time to whole seconds counted from a fixed base, so each step
        // number gives a time of its own that does not depend on the clock.
        const timespec times[2] = {{1700000000 + step, 0}, {1700000000 + step, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    };
    const auto edited = folder / (catalogue[0].filename() + ".png");
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps build on one another: each starts from the folder the step before left, so their
    // order is part of the test.
    const Step steps[] = {
        {"a stamp of prepare-assets", [&] { bvtest::writeFile(dir / "Twemoji" / ".prepared", "brand Twemoji 15.0\n"); }},
        {"a new stamp", [&] { bvtest::writeFile(dir / "Twemoji" / ".prepared", "brand Twemoji 15.1\n"); }},
        // The folder keeps its time when a file in it is rewritten; the stamp must not.
        {"an image edited in place under the stamp", [&] {
             ASSERT_TRUE(qm::writeAsPng(bvtest::FakeAssetSource::solidImage({1, 2, 3, 255}, 8), edited));
             touchLater(edited, 1);
         }},
        {"only its time changed", [&] { touchLater(edited, 2); }},
        // As tools that keep times write: the same size, file and times, other pixels.
        {"an image edited in place with its times put back", [&] {
             const auto scratch = dir / "scratch.png";
             // Written elsewhere first so that its bytes can be put into the existing file, which
             // stays the same file with the same times.
             ASSERT_TRUE(qm::writeAsPng(bvtest::FakeAssetSource::solidImage({3, 2, 1, 255}, 8), scratch));
             bvtest::rewriteKeepingTimes(edited, bvtest::readFile(scratch));
         }},
        {"the folder swapped for a new one", [&] {
             // The new folder gets the same names and contents. What differs is the folder itself
             // and its files' times.
             fs::rename(folder, dir / "Twemoji" / "old");
             fs::create_directories(folder);
             for (const auto& e : fs::directory_iterator(dir / "Twemoji" / "old")) fs::copy(e.path(), folder);
         }},
        {"a file added", [&] { bvtest::writeFile(folder / "notes.txt", "x"); }},
        {"the stamp gone", [&] { fs::remove(dir / "Twemoji" / ".prepared"); }},
    };
    // Begins with the art line of the untouched folder, so the first step is compared with it too.
    std::set<std::string> seen{artLineOf(eidFile(fake))};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        oslog::Capture log;
        auto m = make();
        // A read ahead handed over must not change the outcome: textures of art that has changed
        // are built again all the same.
        m->takeOverWarmLoad(readAhead());
        m->textureBundle(fake);
        m->textureBundle(other);
        // The rebuild must come from the brand's art line and not from a changed version, which
        // would clear the other brand as well.
        EXPECT_FALSE(log.contains("currentVersion != neededVersion"));
        EXPECT_TRUE(log.contains("🍤 The art of \"Fake\" changed, building its textures again"));
        EXPECT_TRUE(log.contains("🍤 Generating cached textures for Fake"));
        EXPECT_FALSE(log.contains("Generating cached textures for Other"));
        // The insert reports false for a line seen before, so each step has to differ from all
        // earlier ones. Taking the stamp file away must not lead back to the first line.
        EXPECT_TRUE(seen.insert(artLineOf(eidFile(fake))).second);
        EXPECT_EQ(artLineOf(eidFile(other)), otherArt);
    }
    // What the cache gives is the folder's art as it is now.
    const auto cached = allSlices(*make()->textureBundle(fake));
    // With the disk cache off this manager builds from the folder as it is now, which gives the
    // slices the cached ones are held against.
    MetalManager uncached(device_, nullptr, MetalManager::EmojisConfiguration{82, "NOAPPLE", catalogue},
                          {{fake, AnyAssetSource(AssetSourze::Dir(folder))}}, false, subDir_);
    EXPECT_TRUE(cached == allSlices(*uncached.textureBundle(fake)));
}

// Reads the defaults file on disk when the cached read begins.
class MarkerProbe : public oslog::Sink {
public:
    void write(const oslog::Record& record) override {
        // Other log lines come before or after the read, when the marker may rightly be missing.
        if (record.message.find("🍤 Loading cached textures") == std::string::npos) return;
        // Looks at the file and not at the defaults in memory, because only what is on disk
        // outlives a crash during the read.
        const auto file = ns::UserDefaults::fileForDomain(ns::UserDefaults::standard().domainName());
        markerOnDisk = fs::exists(file) && bvtest::readFile(file).find(MetalManager::crashMarkerKey) != std::string::npos;
    }
    // Stays without a value if no cached read was logged, so the test can tell that apart from a
    // marker that was not there.
    std::optional<bool> markerOnDisk;
};

TEST_F(MetalManagerTest, crashMarkerIsOnDiskBeforeTheCacheIsRead) {
    // Fills the cache before the probe is registered, so that the next manager has something to
    // load.
    manager(true)->textureBundle(fake);
    auto probe = std::make_shared<MarkerProbe>();
    {
        oslog::SinkRegistration registration(probe);
        manager(true)->textureBundle(fake);
    }
    EXPECT_EQ(probe->markerOnDisk, std::optional<bool>(true));
    EXPECT_FALSE(qm::QuillmarkUserDefaults::boolForKey(MetalManager::crashMarkerKey).has_value());
}

TEST_F(MetalManagerTest, sourceWithoutImagesGivesTransparentSlicesAtEveryPosition) {
    auto m = manager(false, catalogue, AnyAssetSource(bvtest::FakeAssetSource("none", {})));
    auto bundle = m->textureBundle(fake);
    EXPECT_EQ(bundle->totalEmojisCount(), 6);
    // Every emoji is missing, yet the bundle keeps all six in their order, so positions do not
    // depend on what the source has.
    EXPECT_EQ(bundle->eids_missing().size(), 6u);
    EXPECT_TRUE(bundle->eids_notMissing().empty());
    EXPECT_EQ(bundle->emojiNumber(catalogue[3]), std::optional<std::int16_t>(3));
    // An emoji outside the list has no number, unlike one that is listed but has no image.
    EXPECT_EQ(bundle->emojiNumber(EmojiIdentifier({0x1F9D0})), std::nullopt);
    ASSERT_EQ(bundle->metalTextures().size(), 1u);
    for (std::size_t s = 0; s < 6; ++s) EXPECT_TRUE(texturetest::sliceImage(*bundle->metalTextures()[0], s)->isFullyTransparent());
}

TEST_F(MetalManagerTest, sourceWithoutEidsGivesAnEmptyBundleAndOneLineFeed) {
    const AnyAssetSource none(bvtest::FakeAssetSource("none", {}));
    // With the flag off the eids come from the source, which has none, rather than from the
    // configured catalogue.
    auto bundle = manager(true)->textureBundle(none, fake, false);
    EXPECT_TRUE(bundle->metalTextures().empty());
    EXPECT_TRUE(bundle->eids().empty());
    // The line feed ends an empty list of eids, and an empty list of missing ones follows it.
    EXPECT_EQ(bvtest::readFile(cacheDir() / "sFake_textures.txt"), "\n");

    // The second request meets that file without any slice file and has to accept it as a list of
    // nothing.
    auto again = manager(true)->textureBundle(none, fake, false);
    EXPECT_TRUE(again->metalTextures().empty());
    EXPECT_TRUE(again->eids().empty());
    EXPECT_TRUE(again->eids_missing().empty());
}

TEST_F(MetalManagerTest, sourceEidsAreSortedWhenTheFlagIsOff) {
    const std::vector<EmojiIdentifier> unsorted = {catalogue[0], catalogue[2], catalogue[1]};
    auto bundle = manager(false)->textureBundle(AnyAssetSource(bvtest::FakeAssetSource("u", unsorted)), fake, false);
    // Ascending by scalar value: 0x2764, then 0x1F44D, then 0x1F600.
    EXPECT_EQ(bundle->eids(), (std::vector<EmojiIdentifier>{catalogue[2], catalogue[1], catalogue[0]}));
    EXPECT_TRUE(bundle->eids_missing().empty());
}

// Eids with a separator in them (the space keycap) or that begin with the escape mark
// are written in their escaped form and come back as themselves from a later process.
TEST_F(MetalManagerTest, eidsWithSeparatorsAreCachedInTheirEscapedForm) {
    // A space parts eids, a line feed parts the two lists and a backslash begins an escaped token.
    // The last entry has its space at the end, where splitting could drop it unseen.
    const std::vector<EmojiIdentifier> odd = {EmojiIdentifier({0x20, 0x20E3}), EmojiIdentifier({0x31, 0x0A}),
                                              EmojiIdentifier({0x5C, 0x1F600}), EmojiIdentifier({0x5C}),
                                              EmojiIdentifier({0x1F600, 0x20})};
    for (const auto& eid : odd) {
        SCOPED_TRACE(eid.description());
        EXPECT_TRUE(MetalManager::isCacheableEid(eid));
        fs::remove_all(cacheDir());
        // The odd eid sits between two plain ones, so a wrong split would change the count or
        // shift the numbers after it.
        const std::vector<EmojiIdentifier> eids = {catalogue[0], eid, catalogue[1]};
        const AnyAssetSource source(bvtest::FakeAssetSource("f", eids));
        oslog::Capture log;
        auto first = manager(true, eids, source)->textureBundle(fake);
        EXPECT_FALSE(log.contains("Not caching textures"));
        EXPECT_TRUE(log.contains("🍤 Generating cached textures for Fake"));
        ASSERT_TRUE(fs::exists(cacheDir() / "sFake_textures.txt"));

        // A capture of its own, so the first build's lines cannot be taken for those of the second
        // request.
        oslog::Capture later;
        auto second = manager(true, eids, source)->textureBundle(fake);
        EXPECT_TRUE(later.contains("🍤 Loading cached textures for Fake"));
        EXPECT_FALSE(later.contains("unusable"));
        EXPECT_EQ(second->eids(), eids);
        EXPECT_EQ(second->emojiNumber(eid), std::optional<std::int16_t>(1));
        // The middle pixel of slice 1 ties the eid read back to its own image, not just to its
        // place in the list.
        EXPECT_EQ(texturetest::sliceImage(*second->metalTextures()[0], 1)->pixel(80, 80),
                  bvtest::FakeAssetSource::colourFor(eid));
    }
}

// Values that are no scalars have no written form at all.
TEST_F(MetalManagerTest, eidsThatCannotBeWrittenAreNeverCached) {
    // 0x110000 lies just past the last code point 0x10FFFF, 0xD83D is half of a surrogate pair,
    // and the third eid has no scalars at all.
    const std::vector<EmojiIdentifier> bad = {EmojiIdentifier({0x110000}), EmojiIdentifier({0xD83D}), EmojiIdentifier()};
    for (const auto& eid : bad) {
        SCOPED_TRACE(eid.description());
        EXPECT_FALSE(MetalManager::isCacheableEid(eid));
        fs::remove_all(cacheDir());
        std::vector<EmojiIdentifier> eids = {catalogue[0], eid};
        oslog::Capture log;
        auto bundle = manager(true, eids, AnyAssetSource(bvtest::FakeAssetSource("f", eids)))->textureBundle(fake);
        EXPECT_TRUE(log.contains("☢️ Not caching textures for \"Fake\""));
        // The bundle in memory is complete: the eid keeps its slice and its number, and just the
        // cache files are left out.
        EXPECT_EQ(bundle->eids(), eids);
        EXPECT_EQ(bundle->emojiNumber(eid), std::optional<std::int16_t>(1));
        // The version file belongs to making the manager, so it is there although the brand wrote
        // nothing.
        EXPECT_EQ(namesIn(cacheDir()), std::set<std::string>{"cache_version.txt"});
    }
    EXPECT_TRUE(MetalManager::isCacheableEid(catalogue[5]));
}

// A folder of the earlier version, whose lines knew no escaped tokens, is emptied and
// rebuilt rather than read.
TEST_F(MetalManagerTest, aCacheOfTheEarlierLineFormIsRebuilt) {
    const std::vector<EmojiIdentifier> eids = {catalogue[0], catalogue[1]};
    const AnyAssetSource source(bvtest::FakeAssetSource("f", eids));
    manager(true, eids, source)->textureBundle(fake);
    const auto versionFile = cacheDir() / "cache_version.txt";
    auto version = ns::readString(versionFile);
    ASSERT_TRUE(version.ends_with("-Eids2")) << version;
    // Cuts the six characters of \"-Eids2\", whose presence the assertion above has checked, and
    // leaves the rest of the version as it was.
    ns::writeString(version.substr(0, version.size() - 6), versionFile);
    oslog::Capture log;
    manager(true, eids, source)->textureBundle(fake);
    EXPECT_TRUE(log.contains("currentVersion != neededVersion"));
    EXPECT_TRUE(log.contains("🍤 Generating cached textures for Fake"));
}

TEST_F(MetalManagerTest, slicesThatDoNotMatchTheirListAreRebuilt) {
    // spoil gets the cache folder and damages a cache that was valid just before.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;
    };
    // A good slice file has 6 × 102,400 = 614,400 bytes. The cases miss that length on both sides,
    // change the number of files, replace a file by something that is no regular file, or make the
    // list disagree with the slices.
    const Case cases[] = {
        {"short slice file", [](const fs::path& d) { fs::resize_file(d / "sFake_texture0.bin", 5 * 102'400 + 17); }},
        {"long slice file", [](const fs::path& d) { fs::resize_file(d / "sFake_texture0.bin", 7 * 102'400); }},
        {"missing slice file", [](const fs::path& d) { fs::remove(d / "sFake_texture0.bin"); }},
        {"empty slice file", [](const fs::path& d) { fs::resize_file(d / "sFake_texture0.bin", 0); }},
        {"extra slice file", [](const fs::path& d) { bvtest::writeFile(d / "sFake_texture1.bin", "x"); }},
        {"fifo as slice file", [](const fs::path& d) {
             // Opening a pipe for reading can wait without end for a writer, so the kind of file
             // has to be settled before its bytes are asked for.
             fs::remove(d / "sFake_texture0.bin");
             ASSERT_EQ(::mkfifo((d / "sFake_texture0.bin").c_str(), 0600), 0);
         }},
        {"link to /dev/zero as slice file", [](const fs::path& d) {
             // The device gives zeros without end and has no length to compare, so a reader that
             // follows the link must not try to read it whole.
             fs::remove(d / "sFake_texture0.bin");
             fs::create_symlink("/dev/zero", d / "sFake_texture0.bin");
         }},
        {"fifo as eid list", [](const fs::path& d) {
             // The list is read before the slices can be judged, so it needs the same care with
             // pipes as the slice file.
             fs::remove(d / "sFake_textures.txt");
             ASSERT_EQ(::mkfifo((d / "sFake_textures.txt").c_str(), 0600), 0);
         }},
        {"an eid too few", [](const fs::path& d) { bvtest::writeFile(d / "sFake_textures.txt", "😀 👍🏽 ❤️ 🇩🇪 💩\n"); }},
        {"a listed eid twice", [](const fs::path& d) { bvtest::writeFile(d / "sFake_textures.txt", "😀 😀 ❤️ 🇩🇪 💩 💩\n"); }},
        {"a missing eid not listed", [](const fs::path& d) { bvtest::writeFile(d / "sFake_textures.txt", "😀 👍🏽 ❤️ 🇩🇪 💩 #️⃣\n🎉"); }},
    };
    // A read ahead at start-up gives up on the same files and leaves them to the request.
    for (const bool withReadAhead : {false, true})
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (withReadAhead ? ", read ahead" : ""));
        fs::remove_all(cacheDir());
        // Built anew for each case from an empty folder, so damage from the case before cannot
        // reach this one.
        const auto reference = allSlices(*manager(true)->textureBundle(fake));
        c.spoil(cacheDir());

        // Made before the read ahead, so the line about the unusable cache counts whichever of the
        // two reads logs it.
        oslog::Capture log;
        auto load = withReadAhead ? readAhead() : nullptr;
        auto m = manager(true);
        // Without a read ahead the load is null, which takes this call the same way as a start
        // with nothing to read.
        m->takeOverWarmLoad(load);
        auto bundle = m->textureBundle(fake);
        EXPECT_TRUE(log.contains("☢️ Cached textures for \"Fake\" unusable"));
        EXPECT_TRUE(log.contains("🍤 Generating cached textures for Fake"));
        EXPECT_EQ(bundle->eids(), catalogue);
        EXPECT_TRUE(allSlices(*bundle) == reference);
        EXPECT_EQ(fs::file_size(cacheDir() / "sFake_texture0.bin"), 6u * 102'400u);
        // Building again also has to remove a slice file beyond the needed ones, or the next load
        // would find the extra file once more.
        EXPECT_FALSE(fs::exists(cacheDir() / "sFake_texture1.bin"));
        EXPECT_FALSE(qm::QuillmarkUserDefaults::boolForKey(MetalManager::crashMarkerKey).has_value());
    }
}

// The last used brand's cache, read ahead while start-up does other work, is what its
// first request gets: the files are not read again.
TEST_F(MetalManagerTest, aReadAheadServesTheFirstRequestOfItsBrand) {
    const auto reference = allSlices(*manager(true)->textureBundle(fake));
    auto load = readAhead();
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->brandName(), "Fake");
    // The read ahead sets no lasting marker: once it has ended, nothing is left that a later
    // process could take for a crash.
    EXPECT_FALSE(qm::QuillmarkUserDefaults::boolForKey(MetalManager::crashMarkerKey).has_value());
    // Emptied after the read ahead, so the right textures below can come from memory only; a new
    // read would find the file unusable.
    fs::resize_file(cacheDir() / "sFake_texture0.bin", 0);

    oslog::Capture log;
    auto m = manager(true);
    m->takeOverWarmLoad(load);
    auto bundle = m->textureBundle(fake);
    EXPECT_TRUE(log.contains("🍤 Loading cached textures for Fake"));
    EXPECT_TRUE(log.contains("🍤 \"Fake\" took "));
    EXPECT_FALSE(log.contains("unusable"));
    EXPECT_EQ(bundle->eids(), catalogue);
    EXPECT_EQ(bundle->eids_missing(), (std::unordered_set<EmojiIdentifier>{catalogue.back()}));
    EXPECT_TRUE(allSlices(*bundle) == reference);
    // A bundle that came from a read ahead is remembered like any other and served again to the
    // next request.
    EXPECT_EQ(m->textureBundle(fake), bundle);
}

// What was read ahead is dropped, and the request reads the files itself, when the eid
// file changed since, when the version check emptied the cache, when the first request
// is another brand's and when the first canvas took no bundle.
TEST_F(MetalManagerTest, aReadAheadThatNoLongerFitsIsDropped) {
    // An empty function means that the case does nothing at that point, which is why both are
    // tested before they are called.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> after;  // after the read ahead, before the manager
        std::function<void(MetalManager&)> before;   // before the request
        const char* expected;
    };
    const Brand other("Other");
    // The first two cases change files before the manager is made, the other two act on the
    // manager once it holds the load.
    const Case cases[] = {
        {"eid file changed", [](const fs::path& d) { bvtest::writeFile(d / "sFake_textures.txt", "😀 👍🏽 ❤️ 🇩🇪 💩 #️⃣\n"); },
         {}, "☢️ Cached textures for \"Fake\" unusable"},
        {"version changed", [](const fs::path& d) { bvtest::writeFile(d / "cache_version.txt", "old"); }, {},
         "🍤 Generating cached textures for Fake"},
        {"another brand first", {}, [&](MetalManager& m) { m.textureBundle(AnyAssetSource(bvtest::FakeAssetSource("o", {})), other, false); },
         "☢️ Cached textures for \"Fake\" unusable"},
        {"no bundle taken", {}, [](MetalManager& m) { m.endWarmLoad(); }, "☢️ Cached textures for \"Fake\" unusable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(cacheDir());
        manager(true)->textureBundle(fake);
        auto load = readAhead();
        ASSERT_NE(load, nullptr);
        // Only a read of the files notices this.
        fs::resize_file(cacheDir() / "sFake_texture0.bin", 6 * 102'400 - 1);
        if (c.after) c.after(cacheDir());

        oslog::Capture log;
        auto m = manager(true);
        m->takeOverWarmLoad(load);
        // Gives up the test's own hold, so the load's life depends on the manager from here on.
        load.reset();
        if (c.before) c.before(*m);
        auto bundle = m->textureBundle(fake);
        // In the version case the folder is already empty when the request comes, so there is no
        // cache to call unusable and the build line is expected instead.
        EXPECT_TRUE(log.contains(c.expected));
        EXPECT_EQ(bundle->totalEmojisCount(), 6);
        EXPECT_FALSE(qm::QuillmarkUserDefaults::boolForKey(MetalManager::crashMarkerKey).has_value());
    }
}

// The brand read ahead is the one whose cache was loaded or built last.
TEST_F(MetalManagerTest, theBrandReadAheadIsTheOneUsedLast) {
    // The cache folder does not exist yet, so there is no brand to start with.
    EXPECT_EQ(readAhead(), nullptr);
    const Brand other("Other");
    manager(true)->textureBundle(fake);
    managerOf(other)->textureBundle(other);
    const auto now = fs::file_time_type::clock::now();
    // The times are set by hand, so the order does not depend on how finely the file system keeps
    // time. Other is ten seconds newer than Fake.
    fs::last_write_time(cacheDir() / "sFake_textures.txt", now - std::chrono::seconds(20));
    fs::last_write_time(cacheDir() / "sOther_textures.txt", now - std::chrono::seconds(10));
    EXPECT_EQ(readAhead()->brandName(), "Other");

    // This request loads and builds nothing. It still has to renew the time of Fake's list, or
    // Other would go on being the newest.
    manager(true)->textureBundle(fake);
    EXPECT_EQ(readAhead()->brandName(), "Fake");
}

// A crash marker left by a gone process stops the read ahead; the request then empties
// the cache as it always does.
TEST_F(MetalManagerTest, aReadAheadLeavesAStaleCrashMarkerToTheRequest) {
    manager(true)->textureBundle(fake);
    qm::QuillmarkUserDefaults::setBool(true, MetalManager::crashMarkerKey);
    auto load = readAhead();
    // A load is started because the cache has a brand, but it ends without a result on account of
    // the marker.
    ASSERT_NE(load, nullptr);
    EXPECT_FALSE(load->takeResult().has_value());
    // The marker has to stay: if the read ahead cleared it, the request below would load files
    // that may have caused the crash.
    EXPECT_EQ(qm::QuillmarkUserDefaults::boolForKey(MetalManager::crashMarkerKey), true);

    oslog::Capture log;
    auto m = manager(true);
    m->takeOverWarmLoad(readAhead());
    m->textureBundle(fake);
    EXPECT_TRUE(log.contains("Crash on last cache read, emptying cache dir"));
    EXPECT_TRUE(log.contains("🍤 Generating cached textures for Fake"));
}

TEST_F(MetalManagerTest, cachedListsServeEitherFlag) {
    manager(true)->textureBundle(fake);
    // The source has a single eid and the flag asks for the source's eids, yet the cached list of
    // six is what comes back.
    auto bundle = manager(true)->textureBundle(AnyAssetSource(bvtest::FakeAssetSource("x", {catalogue[0]})), fake, false);
    EXPECT_EQ(bundle->eids(), catalogue);
}

TEST_F(MetalManagerTest, unwritableCacheFolderBuildsWithoutPersisting) {
    bvtest::writeFile(cacheDir(), "a file where the cache folder should be");
    oslog::Capture log;
    auto m = manager(true);
    // Known once the manager is made, before a bundle is requested, so the build does not try to
    // write at all.
    EXPECT_FALSE(m->useDiskCache());
    EXPECT_TRUE(log.contains("building textures without the disk cache"));
    auto bundle = m->textureBundle(fake);
    EXPECT_EQ(bundle->totalEmojisCount(), 6);
    EXPECT_TRUE(fs::is_regular_file(cacheDir()));
    fs::remove(cacheDir());
}

// A caches folder in which the cache's own folder cannot be made: one line that says
// why, and no lock or write tried on a folder that is not there.
TEST_F(MetalManagerTest, aCacheFolderThatCannotBeMadeIsOneLineWithItsCause) {
    bvtest::TempDir dir;
    bvtest::writeFile(dir / "file", "not a folder");
    struct Case {
        const char* name;
        fs::path cachesBase;
        const char* cause;
    };
    // Both bases fail with the same cause, since one path has a file in its middle and the other
    // has it right above the cache's own folder.
    const Case cases[] = {
        {"caches below a file", dir / "file" / "cache", "Not a directory"},
        {"caches that are a file", dir / "file", "Not a directory"},
    };
    // XDG_CACHE_HOME has to be set when the tests run, as a string cannot be made from a null
    // pointer.
    const std::string saved = std::getenv("XDG_CACHE_HOME");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::setenv("XDG_CACHE_HOME", c.cachesBase.c_str(), 1);
        // The changed variable covers just the manager's making and its request. It is put back
        // before the checks, so TearDown looks in the usual caches folder again.
        oslog::Capture log;
        auto m = manager(true);
        EXPECT_EQ(m->textureBundle(fake)->totalEmojisCount(), 6);
        ::setenv("XDG_CACHE_HOME", saved.c_str(), 1);
        EXPECT_FALSE(m->useDiskCache());
        std::vector<std::string> problems;
        // Counts whatever is logged at error level or above, so a failed lock or write after the
        // first line would make the test fail too.
        for (const auto& r : log.records())
            if (r.level >= oslog::Level::error) problems.push_back(r.message);
        ASSERT_EQ(problems.size(), 1u) << testing::PrintToString(problems);
        EXPECT_NE(problems[0].find("Cannot make the cache folder (" + (c.cachesBase / subDir_).string() + "): " +
                                   c.cause + ", building textures without the disk cache"),
                  std::string::npos)
            << problems[0];
    }
}

// Nothing needs writing when the version is the needed one: a cache that cannot be
// written (a read-only folder, a full disk) is loaded, not built again at every start.
TEST_F(MetalManagerTest, aValidCacheThatCannotBeWrittenIsLoaded) {
    const auto built = allSlices(*manager(true)->textureBundle(fake));
    oslog::Capture log;
    std::shared_ptr<MtlEmojiBrandTextureBundle> bundle;
    // Results are taken out of the block and checked after it, so nothing but the manager's own
    // work happens while files cannot grow.
    bool diskCache = false;
    {
        bvtest::FilesCannotGrow readOnly;
        auto m = manager(true);
        diskCache = m->useDiskCache();
        bundle = m->textureBundle(fake);
    }
    EXPECT_TRUE(diskCache);
    EXPECT_TRUE(log.contains("🍤 Loading cached textures for Fake"));
    EXPECT_FALSE(log.contains("Generating cached textures"));
    // The version file already has the needed text, so no attempt to write it may be made, let
    // alone fail.
    EXPECT_FALSE(log.contains("Cannot write the cache version file"));
    EXPECT_TRUE(allSlices(*bundle) == built);
}

// A version file that is there but cannot be read is no match: the slices beside it are
// removed and built again, as for an empty or an older version.
TEST_F(MetalManagerTest, aVersionFileThatCannotBeReadClearsTheCache) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    // The first case writes 1,048,577 bytes. The pipe would block a plain read, and the empty file
    // can be read but matches no version.
    const Case cases[] = {
        {"larger than any version", [](const fs::path& f) { bvtest::writeFile(f, std::string((1u << 20) + 1, 'V')); }},
        {"a pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"empty", [](const fs::path& f) { bvtest::writeFile(f, ""); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(cacheDir());
        manager(true)->textureBundle(fake);
        ASSERT_TRUE(fs::exists(cacheDir() / "sFake_texture0.bin"));
        // The old file has to go first, because mkfifo fails on a path that exists.
        fs::remove(cacheDir() / "cache_version.txt");
        c.make(cacheDir() / "cache_version.txt");
        oslog::Capture log;
        auto m = manager(true);
        // That line belongs to a folder without a version file; here there is one, and it counts
        // as a mismatch.
        EXPECT_FALSE(log.contains("No cache version found."));
        // The list is gone before any bundle is requested, so the clearing happens while the
        // manager is made.
        EXPECT_FALSE(fs::exists(cacheDir() / "sFake_textures.txt"));
        // In the pipe's case this also shows that the pipe was replaced by a regular file and not
        // written into.
        EXPECT_EQ(bvtest::readFile(cacheDir() / "cache_version.txt"), neededVersion);
        m->textureBundle(fake);
        EXPECT_TRUE(log.contains("🍤 Generating cached textures for Fake"));
    }
}

TEST_F(MetalManagerTest, unsafeSubFolderNamesAreRefused) {
    // Both names have the form of cache files and lie in the caches folder itself, the place that
    // an empty name or a single dot leads to.
    bvtest::writeFile(cachesRoot() / "sVictim_texture0.bin", "not the cache's");
    bvtest::writeFile(cachesRoot() / "cache_version.txt", "not the cache's");
    for (const std::string name : {"", ".", "..", "a/b", "../up", "x\ny", "a b"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(MetalManager::isSafeCachesSubDir(name));
        // The marker asks for the cache to be emptied, so a manager that took the name would
        // delete the two files here.
        qm::QuillmarkUserDefaults::setBool(true, MetalManager::crashMarkerKey);
        oslog::Capture log;
        MetalManager::EmojisConfiguration config{82, "NOAPPLE", catalogue};
        MetalManager m(device_, nullptr, config, {{fake, AnyAssetSource(bvtest::FakeAssetSource("f", catalogue))}}, true,
                       name);
        EXPECT_FALSE(m.useDiskCache());
        EXPECT_TRUE(log.contains("☢️ Refusing the caches sub-folder"));
        // A refused folder turns off the disk cache only; the brand is still built in memory.
        EXPECT_EQ(m.textureBundle(fake)->totalEmojisCount(), 6);
        EXPECT_TRUE(fs::exists(cachesRoot() / "sVictim_texture0.bin"));
        EXPECT_TRUE(fs::exists(cachesRoot() / "cache_version.txt"));
    }
    EXPECT_TRUE(MetalManager::isSafeCachesSubDir(MetalManager::saverCachesSubDir));
    // These files lie outside the test's own folder, so TearDown does not remove them.
    fs::remove(cachesRoot() / "sVictim_texture0.bin");
    fs::remove(cachesRoot() / "cache_version.txt");
}

// A brand's build asks its source once for every emoji: a broken sprite map is read for
// the first of them only, and again only once its file has changed.
TEST_F(MetalManagerTest, aBrokenSpriteMapIsReadOncePerChangeWhileABrandIsBuilt) {
    // 3000 eids give a build many chances to open the broken file again.
    std::vector<EmojiIdentifier> eids;
    for (std::uint32_t i = 0; i < 3000; ++i) eids.push_back(EmojiIdentifier({0x10000 + i}));
    bvtest::TempDir dir;
    const auto plane = dir / "MoBroken_72.0.png";
    bvtest::writeFile(plane, "no image");
    bvtest::OpenCounter opens(dir.path());
    const std::string name = plane.filename().string();
    // Loads the map once directly to learn how many times a single load opens the file, so the
    // test does not have to assume a number.
    ASSERT_FALSE(SpriteMapPersistence::loadSpriteMap(plane));
    const int oneLoad = opens.opensOf(name);
    ASSERT_GT(oneLoad, 0);
    // The same source serves all three builds, as it is the source that remembers the failed load;
    // a new one would have to read the file again.
    const AnyAssetSource source{AssetSourze::SpriteMap(plane)};
    for (int build = 0; build < 3; ++build) {
        SCOPED_TRACE(build);
        // The second build's file is unchanged; the third's edited with its times put back.
        if (build == 2) bvtest::rewriteKeepingTimes(plane, "No image");
        (void)opens.opensOf(name);  // the edit's own
        // The disk cache is off, so each round is a real build that asks the source for images.
        const auto bundle = manager(false, eids, source)->textureBundle(fake);
        EXPECT_EQ(bundle->eids_missing().size(), eids.size());
        // The counter gives the openings since it was last asked: one load's worth in the first
        // round, none in the second and one load's worth again after the edit.
        EXPECT_EQ(opens.opensOf(name), build == 1 ? 0 : oneLoad);
    }
}

// A sprite-map brand is stamped by its plane files, as an image folder is by its
// entries: a map mended, replaced (its times put back) or given one more plane is built
// again once, and loaded from the cache while it stays as it is. The emoji it lacks
// are one line with their count.
TEST_F(MetalManagerTest, aSpriteMapBrandIsBuiltAgainOnceWhenItsFilesChange) {
    bvtest::TempDir dir;
    const auto first = dir / "MoFake_72.0.png";
    // Writes a map of 2 × 2 places for catalogue entries 0, 1, 3 and 4. Entries 2 and 5 are left
    // out, which makes the two missing emoji of the later steps.
    auto plane = [&](const fs::path& file, int shade) {
        std::string description;
        // Puts a space before each eid but the first, so the description neither starts nor ends
        // with one.
        for (const auto& eid : {catalogue[0], catalogue[1], catalogue[3], catalogue[4]})
            description += (description.empty() ? "" : " ") + eid.string();
        bvtest::writePlane(file, bvtest::FakeAssetSource::solidImage({std::uint8_t(shade), 9, 9, 255}, 8), "2x2",
                           description);
    };
    bvtest::writeFile(first, "no image");
    const AnyAssetSource source{AssetSourze::SpriteMap(first)};
    // The broken map is built and cached as well, with all six emoji missing. The first step then
    // has to load that result rather than try again.
    manager(true, catalogue, source)->textureBundle(fake);

    struct Step {
        const char* name;
        std::function<void()> change;
        bool rebuilt;
        std::size_t missing;
    };
    // Each step starts from the files of the one before. The added plane holds the same four
    // emoji, so two are still missing after it, but the set of files has changed.
    const Step steps[] = {
        {"broken and unchanged", [] {}, false, 6},
        {"mended", [&] { plane(first, 10); }, true, 2},
        {"unchanged", [] {}, false, 2},
        {"replaced with its times put back",
         [&] {
             plane(dir / "scratch.png", 20);
             bvtest::rewriteKeepingTimes(first, bvtest::readFile(dir / "scratch.png"));
         },
         true, 2},
        {"a plane added", [&] { plane(dir / "MoFake_72.1.png", 30); }, true, 2},
        {"unchanged at last", [] {}, false, 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        oslog::Capture log;
        // The manager is new in each step while the source stays, so the source has to notice
        // changed files itself.
        const auto bundle = manager(true, catalogue, source)->textureBundle(fake);
        EXPECT_EQ(log.contains("🍤 The art of \"Fake\" changed, building its textures again"), step.rebuilt);
        EXPECT_EQ(log.contains("🍤 Generating cached textures for Fake"), step.rebuilt);
        EXPECT_EQ(bundle->eids_missing().size(), step.missing);
        // A load does not ask the source for images, so the line with the count is expected after
        // a build only.
        if (step.rebuilt) {
            std::size_t countLines = 0;
            for (const auto& r : log.records()) {
                EXPECT_EQ(r.message.find("not found in spritemap"), std::string::npos) << r.message;
                // Adds 1 for a line that has the text and 0 otherwise, so several such lines would
                // show in the sum.
                countLines += r.message.find("emojis have no image in") != std::string::npos;
            }
            EXPECT_EQ(countLines, 1u);
            // The steps that build again all have two missing emoji, so one fixed text fits each
            // of them.
            EXPECT_TRUE(log.contains("🍤 2 of the 6 emojis have no image in \"Fake\""));
        }
    }
}

TEST_F(MetalManagerTest, brandWithoutSourceGetsAnEmptyBundle) {
    oslog::Capture log;
    auto m = manager(false);
    auto bundle = m->textureBundle(Brand("Nobody"));
    EXPECT_TRUE(log.contains("☢️ No asset source for brand \"Nobody\""));
    EXPECT_TRUE(bundle->eids().empty());
    EXPECT_EQ(bundle->brand(), Brand("Nobody"));
    // The empty bundle is remembered like a real one, so the second request returns the same
    // object.
    EXPECT_EQ(m->textureBundle(Brand("Nobody")), bundle);
}

TEST_F(MetalManagerTest, configHasALibraryAndALessDepthTest) {
    auto m = manager(false);
    EXPECT_EQ(m->config().device, device_);
    ASSERT_NE(m->config().library, nullptr);
    ASSERT_NE(m->config().depthStencilState, nullptr);
    // With this function and depth writes on, a fragment passes only if it is nearer than what was
    // drawn there before.
    EXPECT_EQ(m->config().depthStencilState->depthCompareFunction(), mtl::CompareFunction::less);
    EXPECT_TRUE(m->config().depthStencilState->isDepthWriteEnabled());
}

// The coordinator's start-up: providers, type manager, one source per brand, the
// texture manager with the saver's cache folder below $XDG_CACHE_HOME.
TEST_F(MetalManagerTest, startUpChainCachesInTheSaversCachesFolder) {
    bvtest::TempDir dir;
    fs::create_directories(dir / "Twemoji" / "72");
    for (const auto& eid : catalogue)
        ASSERT_TRUE(qm::writeAsPng(bvtest::FakeAssetSource::solidImage(bvtest::FakeAssetSource::colourFor(eid), 72),
                                   dir / "Twemoji" / "72" / (eid.filename() + ".png")));
    // Apple comes first in the list of brands, but the folder has files for Twemoji alone, so the
    // good default further down has to be Twemoji.
    const TypeManager tm({EmojiTypeProvider::emojiAssetsDirectory(dir.path()), EmojiTypeProvider::spriteMaps(dir.path())},
                         {Brand::Apple(), Brand::Twemoji()}, Brand::Apple());
    std::map<Brand, AnyAssetSource> brand2source;
    // One source for each brand, taken from the type that represents the brand; this map is all
    // that the manager learns from the type manager.
    for (const auto& type : tm.types_brandRepresentatives()) brand2source.emplace(type.brand(), type.source());
    // A domain of its own, so the cache switch does not depend on settings in the standard
    // defaults.
    auto saverDefaults = ns::UserDefaults::domain("eu.blinkvista.startup-chain-test");
    const fs::path saverCaches = cachesRoot() / MetalManager::saverCachesSubDir;
    // SetUp clears the fixture's folder but not this one, where files of an earlier run would be
    // loaded instead of built.
    fs::remove_all(saverCaches);

    MetalManager m(device_, nullptr, {82, "NOAPPLE", catalogue}, brand2source,
                   MetalManager::diskCacheSwitch(*saverDefaults), MetalManager::saverCachesSubDir);
    EXPECT_EQ(m.cacheDirUrl(), saverCaches);
    auto bundle = m.textureBundle(tm.brand_goodDefault());
    EXPECT_EQ(bundle->brand(), Brand::Twemoji());
    EXPECT_TRUE(bundle->eids_missing().empty());
    EXPECT_EQ(namesIn(saverCaches),
              (std::set<std::string>{"cache_version.txt", "sTwemoji_textures.txt", "sTwemoji_texture0.bin"}));
    // The image of 72 pixels is scaled up to the slice, and the middle pixel of slice 4 has to
    // show the colour of catalogue entry 4.
    EXPECT_EQ(texturetest::sliceImage(*bundle->metalTextures()[0], 4)->pixel(80, 80),
              bvtest::FakeAssetSource::colourFor(catalogue[4]));
    fs::remove_all(saverCaches);
}

TEST(MetalManagerTextTest, versionStringAndEidLines) {
    MetalManager::EmojisConfiguration config{82, "2024-01-02_03-04-05", catalogue};
    EXPECT_EQ(MetalManager::versionString(config), "Blinkvista-V82-Count6-Apple2024-01-02_03-04-05-Eids2");

    // Even empty lists give the line feed that parts eids from missing ones, so a written file is
    // never empty.
    EXPECT_EQ(MetalManager::eidLines({}, {}), "\n");
    EXPECT_EQ(MetalManager::eidLines({catalogue[0], catalogue[1]}, {catalogue[1]}), "😀 👍🏽\n👍🏽");
    struct Case { std::string text; std::size_t eids; std::size_t missing; };
    // Two spaces in a row and one at the end add no empty eids. In the last case the second line
    // is empty, so nothing is missing, and the third line is not read.
    const Case cases[] = {{"", 0, 0}, {"\n", 0, 0}, {"😀 👍🏽\n👍🏽", 2, 1}, {"😀  👍🏽 ", 2, 0}, {"😀\n\n💩", 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto [eids, missing] = MetalManager::parseEidLines(c.text);
        EXPECT_EQ(eids.size(), c.eids);
        EXPECT_EQ(missing.size(), c.missing);
    }
    // Writing and reading again has to give back the same lists in the same order, as slices are
    // found by position.
    auto [eids, missing] = MetalManager::parseEidLines(MetalManager::eidLines(catalogue, {catalogue[4]}));
    EXPECT_EQ(eids, catalogue);
    EXPECT_EQ(missing, std::vector<EmojiIdentifier>{catalogue[4]});

    // The escaped form, and what the reader makes of escaped tokens that are no eids.
    const EmojiIdentifier space({0x20, 0x20E3}), mark({0x5C, 0x31});
    // An escaped token is a backslash and the scalars in hexadecimal joined by hyphens, so 0x20
    // and 0x20E3 become \\20-20e3.
    EXPECT_EQ(MetalManager::eidLines({catalogue[0], space, mark}, {space}), "😀 \\20-20e3 \\5c-31\n\\20-20e3");
    // The input has one valid escaped token, one with letters that are no hexadecimal digits, a
    // lone backslash and a plain keycap.
    auto [escaped, escapedMissing] = MetalManager::parseEidLines("\\20-20e3 \\zz \\ 1\u20e3\n\\20-20e3");
    // Tokens that cannot be decoded become empty eids instead of being dropped, so the eids after
    // them keep their positions.
    EXPECT_EQ(escaped, (std::vector<EmojiIdentifier>{space, EmojiIdentifier(), EmojiIdentifier(), EmojiIdentifier({0x31, 0x20E3})}));
    EXPECT_EQ(escapedMissing, std::vector<EmojiIdentifier>{space});
}

TEST(MetalManagerTextTest, cacheFileNames) {
    // A brand may be empty or have an underscore in its name, as in sJoy_Pixels, so the name has
    // to be judged by its end and its leading s.
    for (const char* name : {"cache_version.txt", "sApple_textures.txt", "s_textures.txt", "sApple_texture0.bin",
                             "sJoy_Pixels_texture17.bin", "sApple_texture0.bin.partial"})
        EXPECT_TRUE(MetalManager::isCacheFileName(name)) << name;
    // Each name fails on one point, such as the leading s, the run number or the ending. This test
    // decides what clearing may delete, so a wrong yes would cost a foreign file.
    for (const char* name : {"notes.txt", "Apple_textures.txt", "sApple_texture.bin", "sApple_textureA.bin",
                             "x.bin", "sApple_texture0.png", "cache_version.txt.bak", "_texture0.bin"})
        EXPECT_FALSE(MetalManager::isCacheFileName(name)) << name;
}

TEST(MetalManagerSwitchTest, environmentThenDefaultsThenOn) {
    auto defaults = ns::UserDefaults::domain("eu.blinkvista.diskcache-test");
    ASSERT_NE(defaults, nullptr);
    // The domain can keep a value from an earlier run, and the first check needs the key to be
    // absent.
    defaults->removeObject(MetalManager::diskCacheSwitchKey);
    ::unsetenv("blinkvistaenv_diskcache");
    ::unsetenv("BlinkVistaEnv_DiskCache");
    // With neither a variable nor a stored value the cache is on.
    EXPECT_TRUE(MetalManager::diskCacheSwitch(*defaults));
    defaults->set(ns::PropertyValue(false), MetalManager::diskCacheSwitchKey);
    EXPECT_FALSE(MetalManager::diskCacheSwitch(*defaults));
    defaults->set(ns::PropertyValue(true), MetalManager::diskCacheSwitchKey);
    ::setenv("BlinkVistaEnv_DiskCache", "false", 1);
    // The stored value is true here, so false can only come from the variable, which therefore
    // goes first.
    EXPECT_FALSE(MetalManager::diskCacheSwitch(*defaults));
    ::setenv("BlinkVistaEnv_DiskCache", "maybe", 1);
    // A text that is neither yes nor no is passed over, and the stored true decides.
    EXPECT_TRUE(MetalManager::diskCacheSwitch(*defaults));
    ::unsetenv("BlinkVistaEnv_DiskCache");
    // Leaves neither the variable nor the stored value behind for later tests or runs.
    defaults->removeObject(MetalManager::diskCacheSwitchKey);
}

}  // namespace
