/*
 * Fills temporary folders with bag files, builds an EmojiBagManager over them and checks which
 * bags it loads, in what order it offers them and what it logs. Each file has to be written before
 * the manager is built, because the folder is read at construction. Log lines are collected by an
 * oslog::Capture, which must exist before the step that is expected to log. Bags are mostly
 * compared by their codes, so the expected lists show order and repeats at a glance.
 */
#include "Emojis/EmojiBagManager.h"

#include "Emojis/detail/ResourceFolder.h"
#include "foundation/OSLog.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace emojis;

namespace {

// File name and code are given separately, so tests can show that the code and not the name
// decides the order. The emoji come as one text with commas, just as they stand in the file.
void writeBag(const bvtest::TempDir& dir, const std::string& file, const std::string& code, const std::string& emojis) {
    bvtest::writeFile(dir / file, nlohmann::json{{"code", code}, {"emojis", emojis}}.dump());
}

std::vector<std::string> codes(const std::vector<EmojiBag>& bags) {
    std::vector<std::string> out;
    for (const auto& b : bags) out.push_back(b.code().value());
    return out;
}

std::vector<EmojiBagCode> bagCodes(std::initializer_list<const char*> texts) {
    std::vector<EmojiBagCode> out;
    for (const char* t : texts) out.emplace_back(t);
    return out;
}

}  // namespace

TEST(EmojiBagManagerTest, folderWithoutBagsHoldsTheBuiltInBag) {
    bvtest::TempDir dir;
    bvtest::writeFile(dir / "readme.txt", "not a bag");
    // A folder whose name ends in .json must not be taken for a bag file.
    std::filesystem::create_directories(dir / "sub.json");
    const EmojiBagManager bm(dir.path());
    ASSERT_EQ(codes(bm.all()), (std::vector<std::string>{"_private_signature_bag"}));
    // The built-in bag stands in all(), but its code begins with an underscore, so users are not
    // offered it. The records are empty too, since no file supplied it.
    EXPECT_TRUE(bm.all_userFacing().empty());
    EXPECT_TRUE(bm.allDto().empty());

    const auto& signature = EmojiBagManager::AlwaysBags::_signature();
    EXPECT_EQ(signature.emojis().size(), 21u);
    EXPECT_TRUE(signature.ordered());
    // The scalars are compared one by one, so tone, joiner and selector of the built-in emoji must
    // survive as written.
    EXPECT_EQ(signature.emojis()[9].uint32s(), (UInt32s{0x1F469, 0x1F3FD, 0x200D, 0x1F680}));
    EXPECT_EQ(signature.emojis()[19].uint32s(), (UInt32s{0x2604, 0xFE0F}));
}

TEST(EmojiBagManagerTest, missingFolderHoldsTheBuiltInBagWithALogLine) {
    bvtest::TempDir dir;
    oslog::Capture capture;
    const EmojiBagManager bm(dir / "nowhere");
    EXPECT_EQ(codes(bm.all()), (std::vector<std::string>{"_private_signature_bag"}));
    EXPECT_TRUE(capture.contains("Could not list the bags folder"));
}

TEST(EmojiBagManagerTest, sortsByCodeAndOffersOnlyPublicBags) {
    bvtest::TempDir dir;
    writeBag(dir, "z.json", "zebra", "🦓");
    writeBag(dir, "a.json", "apple", "🍎");
    // The file ending is matched regardless of case. The code starts with an underscore, which
    // sorts before the lower-case letters and so puts this bag first while hiding it from users.
    writeBag(dir, "b.JSON", "_background", "⬛");
    const EmojiBagManager bm(dir.path());
    EXPECT_EQ(codes(bm.all()), (std::vector<std::string>{"_background", "apple", "zebra"}));
    EXPECT_EQ(codes(bm.all_userFacing()), (std::vector<std::string>{"apple", "zebra"}));

    // The records keep the folder's listing order.
    const auto listed = *detail::jsonFilesIn(dir.path());
    ASSERT_EQ(bm.allDto().size(), listed.size());
    // The file system decides the listing order, so the expected codes are worked out from a
    // listing made here instead of being written down. The folder must not change between the two
    // listings.
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const auto expected = listed[i].filename() == "z.json" ? "zebra" : listed[i].filename() == "a.json" ? "apple" : "_background";
        EXPECT_EQ(bm.allDto()[i].code().value(), expected);
    }
}

TEST(EmojiBagManagerTest, equalCodesStayTogetherAndTheFirstWins) {
    bvtest::TempDir dir;
    writeBag(dir, "one.json", "same", "🐶");
    writeBag(dir, "two.json", "same", "🐱");
    writeBag(dir, "three.json", "other", "🐭");
    const EmojiBagManager bm(dir.path());
    EXPECT_EQ(codes(bm.all()), (std::vector<std::string>{"other", "same", "same"}));
    // The first listed file of that code is the one found.
    std::string firstSame;
    // Which of the two files is listed first differs between machines, so the test takes the
    // answer from the records, which keep the listing order. Sorting must then leave bags with
    // equal codes in that order for the lookup to find the same one.
    for (const auto& d : bm.allDto())
        if (d.code().value() == "same" && firstSame.empty()) firstSame = d.emojis()[0].string();
    EXPECT_EQ(bm[EmojiBagCode("same")]->emojis()[0].string(), firstSame);
    // An unknown code gives a null pointer, so the result has to be checked before it is used.
    EXPECT_EQ(bm[EmojiBagCode("none")], nullptr);
}

TEST(EmojiBagManagerTest, enabledBagsAndTheFallback) {
    bvtest::TempDir dir;
    writeBag(dir, "a.json", "a", "🅰️");
    writeBag(dir, "b.json", "b", "🅱️");
    writeBag(dir, "f.json", "_foreground", "🌟");
    const EmojiBagManager bm(dir.path());
    // The answer follows the request, not the sorted order: the unknown x is dropped, and b
    // appears twice because it was asked for twice.
    EXPECT_EQ(codes(bm.enabledBagsFor(bagCodes({"b", "x", "a", "b"}))), (std::vector<std::string>{"b", "a", "b"}));
    EXPECT_TRUE(bm.enabledBagsFor(bagCodes({"x"})).empty());
    // The fallback takes in private bags as well, which is why _foreground is in the list.
    EXPECT_EQ(codes(bm.enabledBagsFor_fallbackToAll(bagCodes({"x"}))), (std::vector<std::string>{"_foreground", "a", "b"}));
    EXPECT_EQ(codes(bm.enabledBagsFor_fallbackToAll({})), (std::vector<std::string>{"_foreground", "a", "b"}));
    // A single known code is enough to prevent the fallback.
    EXPECT_EQ(codes(bm.enabledBagsFor_fallbackToAll(bagCodes({"a"}))), (std::vector<std::string>{"a"}));
}

TEST(EmojiBagManagerTest, moreBagsJoinTheBagsButNotTheRecords) {
    bvtest::TempDir dir;
    writeBag(dir, "m.json", "middle", "🐶");
    const EmojiBagDto extra(EmojiBagCode("aaa"), {Emoji("🐱")}, std::nullopt, EmojiBagSkinToneHandling::nune, false);
    const EmojiBagManager bm(dir.path(), {extra});
    // The bag passed in is sorted among those from files, while the records below list files only.
    // The built-in bag is absent here, as it only steps in when there is nothing else.
    EXPECT_EQ(codes(bm.all()), (std::vector<std::string>{"aaa", "middle"}));
    ASSERT_EQ(bm.allDto().size(), 1u);
    EXPECT_EQ(bm.allDto()[0].code().value(), "middle");
}

TEST(EmojiBagManagerTest, brokenFilesAreReportedAndSkipped) {
    bvtest::TempDir dir;
    writeBag(dir, "good.json", "good", "🐶");
    // Three files fail in different ways: this one is broken off in the middle, the next is valid
    // JSON with an unknown skin tone handling, and the third is not valid text. The length is
    // given for the third so that its exact bytes are written.
    bvtest::writeFile(dir / "syntax.json", "{\"code\": \"oops\",");
    bvtest::writeFile(dir / "record.json", R"({"code":"c","emojis":"😀","skinToneHandling":"sometimes"})");
    bvtest::writeFile(dir / "binary.json", std::string("\xff\xfe{", 3));
    writeBag(dir, "dupes.json", "dupes", "😀,🐶,😀,😀");
    oslog::Capture capture;
    const EmojiBagManager bm(dir.path());
    EXPECT_EQ(codes(bm.all()), (std::vector<std::string>{"dupes", "good"}));
    EXPECT_TRUE(capture.contains("Could not parse contents of " + (dir / "syntax.json").string() + ": {\"code\": \"oops\","));
    EXPECT_TRUE(capture.contains("Could not parse contents of " + (dir / "record.json").string() + ": {"));
    // Contents that are not valid UTF-8 are logged as hexadecimal digits, here ff, fe and 7b for
    // the brace.
    EXPECT_TRUE(capture.contains("Could not parse contents of " + (dir / "binary.json").string() + ": fffe7b"));
    // Only the repeats are listed, not the first occurrence: three equal faces give two entries.
    EXPECT_TRUE(capture.contains("Bag " + (dir / "dupes.json").string() + " contains duplicates: [\"😀\", \"😀\"]!"));
    // The repeated entries stay.
    EXPECT_EQ(bm[EmojiBagCode("dupes")]->emojis().size(), 4u);
    for (const auto& r : capture.records()) {
        EXPECT_EQ(r.subsystem, "eu.quillmark.emojis");
        // The subsystem must match for every line, but the level is checked only for the manager's
        // own category, since other parts may log as well.
        if (r.category == "EmojiBagManager") {
            EXPECT_EQ(r.level, oslog::Level::error);
        }
    }
}

TEST(EmojiBagManagerTest, anUnreadableFileIsLoggedAndTheRestLoad) {
    // A pipe or a link that leads back to itself cannot be read by anyone, root included
    // (CI runs as root); a file without read permission only by others.
    enum class Locked { pipe, linkLoop, noPermission };
    for (Locked locked : {Locked::pipe, Locked::linkLoop, Locked::noPermission}) {
        SCOPED_TRACE(int(locked));
        // Root can read a file whatever its permissions say, so this case would load the bag and
        // prove nothing.
        if (locked == Locked::noPermission && ::geteuid() == 0) continue;
        bvtest::TempDir dir;
        writeBag(dir, "good.json", "good", "🐶");
        const auto path = dir / "locked.json";
        switch (locked) {
            case Locked::pipe:
                // Opening a pipe for reading normally waits until someone writes to it. No one
                // does here, so a loader that simply opened it would hang the test instead of
                // logging.
                ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
                break;
            case Locked::linkLoop:
                // The link holds its own name as its target, so following it never reaches a file.
                std::filesystem::create_symlink(path.filename(), path);
                break;
            case Locked::noPermission:
                // The file holds a valid bag before its permissions are removed, so the missing
                // permission is the only reason it does not load.
                writeBag(dir, "locked.json", "locked", "🔒");
                ::chmod(path.c_str(), 0);
                break;
        }
        oslog::Capture capture;
        const EmojiBagManager bm(dir.path());
        EXPECT_EQ(codes(bm.all()), (std::vector<std::string>{"good"}));
        EXPECT_TRUE(capture.contains("Could not load data from: " + path.string()));
    }
}

TEST(EmojiBagManagerTest, aDanglingLinkIsLoggedAndSkipped) {
    // Unreadable even for root: the listed name leads nowhere.
    bvtest::TempDir dir;
    writeBag(dir, "good.json", "good", "🐶");
    std::filesystem::create_symlink(dir / "gone.txt", dir / "dangling.json");
    const auto listed = *detail::jsonFilesIn(dir.path());
    // The listing still names the dangling link, so the failure must come from reading it, and the
    // log line can say which file it was.
    ASSERT_EQ(listed.size(), 2u);
    oslog::Capture capture;
    const EmojiBagManager bm(dir.path());
    EXPECT_EQ(codes(bm.all()), (std::vector<std::string>{"good"}));
    EXPECT_TRUE(capture.contains("Could not load data from: " + (dir / "dangling.json").string()));
}

TEST(EmojiBagManagerTest, alwaysBagsFallBackToTheBuiltInBag) {
    bvtest::TempDir dir;
    writeBag(dir, "f.json", "_foreground", "🌟,⭐");
    const EmojiBagManager bm(dir.path());
    const auto always = bm.alwaysBags();
    EXPECT_EQ(always._foreground().emojis().size(), 2u);
    // The capture starts only after alwaysBags() has returned, so the log line shows that a
    // missing code is noticed when its bag is asked for, not before. The caller still gets a
    // usable bag.
    oslog::Capture capture;
    EXPECT_EQ(always.colored_red().code().value(), "_private_signature_bag");
    EXPECT_TRUE(capture.contains("No bag with code colored_red"));
    EXPECT_FALSE(bm.isDisabled(always._foreground()));
}

TEST(EmojiBagManagerTest, comparisonSetsTwoCollectionsSideBySide) {
    const std::vector<Emoji> left = {Emoji("❤️"), Emoji("🐶")};
    const std::vector<Emoji> right = {Emoji("❤"), Emoji("🐱")};
    // A side without a name is called by its position, here "left", while a given name is used as
    // it is.
    const EmojiComparison comparison(left, std::nullopt, right, std::string("R"));
    EXPECT_EQ(comparison.leftName(), "left");
    EXPECT_EQ(comparison.rightName(), "R");
    // Compared as emoji the two hearts differ, because only the left one carries a selector, so
    // the sides share nothing and the union has 2 + 2 entries. The identifiers ignore that
    // selector, which leaves one shared heart, one animal on each side and three in all.
    EXPECT_EQ(comparison.onlyLeft().size(), 2u);
    EXPECT_TRUE(comparison.intersection().empty());
    EXPECT_EQ(comparison.unionSet().size(), 4u);
    // By identifier the two hearts are one.
    EXPECT_EQ(comparison.intersection_Eid().size(), 1u);
    EXPECT_EQ(comparison.onlyLeft_eid().size(), 1u);
    EXPECT_EQ(comparison.onlyRight_eid().size(), 1u);
    EXPECT_EQ(comparison.union_eid().size(), 3u);
}
