/*
 * Builds managers over temporary folders and checks which dramas they load, in what order, and how
 * they answer lookups by code. Files are written before the manager is made, because it is given
 * just a path and the checks then read what it holds. Where loading is expected to complain, a log
 * capture is opened before the manager is made, so that messages from loading are caught.
 */
#include "Emojis/EmojiDramaManager.h"

#include "Emojis/detail/ResourceFolder.h"
#include "foundation/OSLog.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace emojis;

namespace {

void writeDrama(const bvtest::TempDir& dir, const std::string& file, nlohmann::json json) {
    bvtest::writeFile(dir / file, json.dump());
}

// The default actor text has a comma because a drama needs one to be accepted: "😀" alone is
// refused in the broken-files test.
nlohmann::json drama(const std::string& code, const std::string& actors = "😀,_") {
    return {{"code", code}, {"actors", actors}, {"speed", "every1"}};
}

std::vector<std::string> codes(const std::vector<EmojiDrama>& dramas) {
    std::vector<std::string> out;
    for (const auto& d : dramas) out.push_back(d.code().value());
    return out;
}

}  // namespace

TEST(EmojiDramaManagerTest, anEmptyFolderHoldsThunder) {
    bvtest::TempDir dir;
    const EmojiDramaManager dm(dir.path());
    ASSERT_EQ(codes(dm.all()), (std::vector<std::string>{"thunder"}));
    const EmojiDrama* thunder = dm[EmojiDramaCode("thunder")];
    ASSERT_NE(thunder, nullptr);
    EXPECT_EQ(thunder->speed(), EmojiDrama::Speed::everyQuarter);
    EXPECT_EQ(thunder->averageNumberOfRepetitions(), 10);
    ASSERT_EQ(thunder->count(), 2);
    EXPECT_EQ(thunder->actors()[0].emoji().uint32s(), (UInt32s{0x26C8, 0xFE0F}));
    EXPECT_EQ(thunder->actors()[1].emoji().uint32s(), (UInt32s{0x1F329, 0xFE0F}));

    // Thunder stands in when a manager is given a folder, even one that does not exist; a manager
    // made without a folder holds nothing.
    EXPECT_TRUE(EmojiDramaManager().all().empty());
    EXPECT_EQ(codes(EmojiDramaManager(dir / "missing").all()), (std::vector<std::string>{"thunder"}));
}

TEST(EmojiDramaManagerTest, keepsTheListingOrderAndLooksUpByCode) {
    bvtest::TempDir dir;
    writeDrama(dir, "b.json", drama("b"));
    writeDrama(dir, "a.json", drama("a"));
    // A second file with code a: codes may repeat across files, and both dramas are kept.
    writeDrama(dir, "a2.json", drama("a", "🐶,→"));
    const EmojiDramaManager dm(dir.path());
    std::vector<std::string> expected;
    // The order of directory entries is unspecified, so the expectation comes from the listing
    // function itself and not from sorted names. Both a.json and a2.json map to code a.
    const auto listed = detail::jsonFilesIn(dir.path());
    for (const auto& file : *listed) expected.push_back(file.stem() == "b" ? "b" : "a");
    EXPECT_EQ(codes(dm.all()), expected);

    EXPECT_EQ(codes(dm[std::vector<std::string>{"a", "x", "a"}]).size(), 2u) << "both dramas of code a, once each";
    EXPECT_TRUE(dm[std::vector<std::string>{}].empty());
    EXPECT_EQ(dm[EmojiDramaCode("x")], nullptr);
    EXPECT_EQ(dm.forced(EmojiDramaCode("b")).code().value(), "b");
    EXPECT_FALSE(dm.isDisabled(EmojiDramaCode("a")));
}

TEST(EmojiDramaManagerTest, brokenFilesAreReportedAndSkipped) {
    bvtest::TempDir dir;
    writeDrama(dir, "good.json", drama("good"));
    writeDrama(dir, "nocomma.json", drama("nocomma", "😀"));
    bvtest::writeFile(dir / "syntax.json", "{");
    // The link is listed by its name but has no target, so it fails on loading, with another
    // message than a file that loads and does not parse.
    std::filesystem::create_symlink(dir / "gone", dir / "dangling.json");
    oslog::Capture capture;
    const EmojiDramaManager dm(dir.path());
    // One good drama is enough to keep thunder out.
    EXPECT_EQ(codes(dm.all()), (std::vector<std::string>{"good"}));
    EXPECT_TRUE(capture.contains("Could not parse contents of file://" + (dir / "nocomma.json").string()));
    EXPECT_TRUE(capture.contains("Could not parse contents of file://" + (dir / "syntax.json").string()));
    EXPECT_TRUE(capture.contains("Could not load data from: " + (dir / "dangling.json").string()));
    EXPECT_FALSE(capture.contains("{")) << "the drama message names the file only";
}

TEST(EmojiDramaManagerTest, repetitionsBelowOneAreReadAsOne) {
    bvtest::TempDir dir;
    auto zero = drama("zero");
    zero["averageNumberOfRepetitions"] = 0;
    auto negative = drama("negative");
    negative["averageNumberOfRepetitions"] = -4;
    writeDrama(dir, "zero.json", zero);
    writeDrama(dir, "negative.json", negative);
    oslog::Capture capture;
    const EmojiDramaManager dm(dir.path());
    // The manager raises 0 and -4 to 1; decoding a drama by itself keeps a 0.
    EXPECT_EQ(dm[EmojiDramaCode("zero")]->averageNumberOfRepetitions(), 1);
    EXPECT_EQ(dm[EmojiDramaCode("negative")]->averageNumberOfRepetitions(), 1);
    EXPECT_TRUE(capture.contains("Drama zero repeats 0 times on average, using 1"));
}

TEST(EmojiDramaManagerDeathTest, forcedLookupOfAnUnknownCodeStops) {
    const EmojiDramaManager dm;
    EXPECT_DEATH(dm.forced(EmojiDramaCode("nope")), "Optional.forced: Cannot find drama with code \"nope\"");
}
