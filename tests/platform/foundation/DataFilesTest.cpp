/*
 * Checks whole-file reading and writing against a real folder: the bytes that come back, the
 * errors thrown, and the names left behind. Each test makes its own temporary folder, plants
 * files, links or a fifo in it, and then calls the ns functions. The atomic-write tests look at
 * the folder as well as the content, since a stray temporary file or a followed link shows only
 * there.
 */
#include "foundation/DataFiles.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(DataFilesTest, writesAndReadsWholeFiles) {
    bvtest::TempDir dir;
    const std::vector<std::uint8_t> bytes = {0, 1, 2, 255};
    for (auto options : {ns::WritingOptions::none, ns::WritingOptions::atomic}) {
        // The old content is longer than the four new bytes, so a write that did not cut the file
        // would leave a tail and fail the comparison.
        bvtest::writeFile(dir / "f", "a much longer old content");
        ns::writeData(bytes, dir / "f", options);
        EXPECT_EQ(ns::readData(dir / "f"), bytes);
    }
    ns::writeString("h\u00e9", dir / "t.txt");
    EXPECT_EQ(ns::readString(dir / "t.txt"), "h\u00e9");
    ns::writeData(std::vector<std::uint8_t>{}, dir / "empty", ns::WritingOptions::atomic);
    EXPECT_TRUE(ns::readData(dir / "empty").empty());
    // An atomic write leaves no temporary file behind.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
    // The three are f, t.txt and empty; f was rewritten in place, so it counts once.
    EXPECT_EQ(entries, 3u);
}

TEST(DataFilesTest, failuresThrowFileErrors) {
    bvtest::TempDir dir;
    EXPECT_THROW((void)ns::readData(dir / "missing"), ns::FileError);
    // A folder exists and can be opened, yet reading it must fail like a missing file.
    EXPECT_THROW((void)ns::readData(dir.path()), ns::FileError);
    for (auto options : {ns::WritingOptions::none, ns::WritingOptions::atomic}) {
        try {
            // The parent "no" is never created, so the plain and the atomic write both fail, and
            // the error must name the destination asked for.
            ns::writeData(std::vector<std::uint8_t>{1}, dir / "no" / "folder", options);
            FAIL() << "must throw";
        } catch (const ns::FileError& e) {
            EXPECT_EQ(e.path(), dir / "no" / "folder");
            // The message has a typographic apostrophe; a search with the ASCII one would not
            // match.
            EXPECT_NE(std::string(e.what()).find("couldn\u2019t be written"), std::string::npos);
        }
    }
}

namespace {

// A pid that no process holds: a child that has already been reaped.
pid_t deadPid() {
    const pid_t child = ::fork();
    // _exit ends the child without running the exit handlers or flushing the stdio buffers it
    // copied from the test process. Until waitpid collects it, the child stays a zombie and its
    // pid still counts as taken.
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

std::vector<std::string> entryNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // A directory iterator gives entries in no set order, so they are sorted before any
    // comparison.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(DataFilesTest, readsOnlyRegularFilesWithoutBlocking) {
    bvtest::TempDir dir;
    // A plain blocking open of a fifo for reading waits until a writer comes, and none does here,
    // so a wrong implementation would hang rather than fail.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // /dev/zero has no end; reading it to the end would never finish.
    fs::create_symlink("/dev/zero", dir / "zero");
    fs::create_symlink(dir / "fifo", dir / "toFifo");
    bvtest::writeFile(dir / "real", "abc");
    fs::create_symlink(dir / "real", dir / "toReal");
    for (const char* name : {"fifo", "zero", "toFifo"}) {
        try {
            (void)ns::readData(dir / name);
            FAIL() << name << " was read";
        } catch (const ns::FileError& e) {
            EXPECT_EQ(e.code(), ns::FileReadError::notRegularFile) << name;
            EXPECT_NE(std::string(e.what()).find("Not a regular file"), std::string::npos) << e.what();
        }
    }
    // Links as such are not refused: what counts is the file they lead to.
    EXPECT_EQ(ns::readString(dir / "toReal"), "abc");
}

TEST(DataFilesTest, refusesFilesAboveTheCallersLimit) {
    bvtest::TempDir dir;
    bvtest::writeFile(dir / "f", "0123456789");
    // The limit is inclusive: ten bytes pass with a limit of 10 and are refused with 9.
    EXPECT_EQ(ns::readString(dir / "f", 10), "0123456789");
    try {
        (void)ns::readString(dir / "f", 9);
        FAIL() << "must throw";
    } catch (const ns::FileError& e) {
        EXPECT_EQ(e.code(), ns::FileReadError::tooLarge);
    }
    auto file = ns::ReadableFile::open(dir / "f", 10);
    EXPECT_EQ(file.size(), 10u);
    // The arguments are offset and count: four bytes from offset 3 are '3' to '6'.
    EXPECT_EQ(file.read(3, 4), (std::vector<std::uint8_t>{'3', '4', '5', '6'}));
    // 8 + 3 = 11 goes past the ten bytes, which throws instead of giving a short result.
    EXPECT_THROW((void)file.read(8, 3), ns::FileError);
}

TEST(DataFilesTest, atomicWritesUseUnguessableNamesAndNeverFollowLinks) {
    bvtest::TempDir dir;
    bvtest::writeFile(dir / "victim", "keep");
    // Every name a writer of "f" could once be predicted to use.
    fs::create_symlink(dir / "victim", dir / ("f." + std::to_string(::getpid()) + ".tmp"));
    fs::create_symlink(dir / "victim", dir / ".f.partial");
    ns::AtomicFile a(dir / "f");
    // Two writers of the same destination are open at once, so their temporary names must differ
    // or they would write into each other's file.
    ns::AtomicFile b(dir / "f");
    EXPECT_NE(a.temporary(), b.temporary());
    EXPECT_TRUE(ns::AtomicFile::isTemporaryOf(a.temporary().filename(), dir / "f"));
    EXPECT_FALSE(ns::AtomicFile::isTemporaryOf("f", dir / "f"));
    a.append(std::vector<std::uint8_t>{'n', 'e', 'w'});
    a.commit();
    // Discarding b after a has committed must remove only b's temporary file and leave the new
    // content of f alone.
    b.discard();
    EXPECT_EQ(ns::readString(dir / "f"), "new");
    EXPECT_EQ(ns::readString(dir / "victim"), "keep");
    EXPECT_FALSE(fs::exists(b.temporary()));
}

TEST(DataFilesTest, aWriteRemovesTheTemporaryFilesOfDeadWritersOnly) {
    bvtest::TempDir dir;
    const auto dead = std::to_string(deadPid());
    // The parent process stands in for another live writer.
    const auto alive = std::to_string(::getppid());
    const std::vector<std::string> staleNames = {".f.tmp-" + dead + "-0123abcd", "f." + dead + ".tmp"};
    // Kept are both name forms with a live pid, a dead writer's file for another destination (g),
    // and two names without a readable pid.
    const std::vector<std::string> keptNames = {".f.tmp-" + alive + "-0123abcd", "f." + alive + ".tmp",
                                                ".g.tmp-" + dead + "-0123abcd", ".f.tmp-x-1", ".f.tmp12"};
    for (const auto& n : staleNames) bvtest::writeFile(dir / n, "old");
    for (const auto& n : keptNames) bvtest::writeFile(dir / n, "old");
    ns::writeString("v", dir / "f");
    auto wanted = keptNames;
    wanted.push_back("f");
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(entryNames(dir.path()), wanted);
}
