/*
 * Checks developer helpers by capturing what they print and log and by reading the files they
 * leave behind. Two settings outlive a single call, the life-logging switch and the developer temp
 * folder. The tests that change them put them back at the end, to true and to no folder, so that
 * later tests in the same process start as usual. Calls meant to stop the process run inside death
 * tests, where a child process dies in place of the test run.
 */
#include "QuillmarkAll/os/QuillmarkCoding.h"

#include "foundation/DataFiles.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

struct Thing {
    std::string description() const { return "Thing"; }
};

TEST(QuillmarkCodingTest, markedLines) {
    EXPECT_EQ(bvtest::printed([] { qm::QuillmarkCoding::importantLog(""); }), "📛 IMPORTANT!! 📛 = \n");
    EXPECT_EQ(bvtest::printed([] { qm::QuillmarkCoding::notYetImplemented(); }), "📛👨💻 NOT YET IMPLEMENTED (<n/a>)\n");
    EXPECT_EQ(bvtest::printed([] { qm::QuillmarkCoding::notYetImplemented("menu"); }), "📛👨💻 NOT YET IMPLEMENTED (menu)\n");
}

TEST(QuillmarkCodingTest, logLifeLines) {
    const Thing t;
    const std::string in = bvtest::printed([&] { qm::QuillmarkCoding::logLife(&t, "Thing", "f.cpp", "init", 12); });
    EXPECT_TRUE(in.starts_with("💃🏼 💃🏼 💃🏼 💃🏼 Thing ObjectIdentifier(0x")) << in;
    EXPECT_TRUE(in.ends_with(") init 12\n")) << in;
    // Sizes count bytes, so the emoji weigh the same on both sides. The 16 left over are the hex
    // digits of the address, two for each byte of a 64-bit pointer, leading zeros included.
    EXPECT_EQ(in.size(), std::string("💃🏼 💃🏼 💃🏼 💃🏼 Thing ObjectIdentifier(0x) init 12\n").size() + 16);
    const std::string out = bvtest::printed([&] { qm::QuillmarkCoding::logLife(&t, "Thing", "f.cpp", "deinit", 12); });
    EXPECT_TRUE(out.starts_with("🕺🏻 🕺🏻 🕺🏻 🕺🏻 Thing ObjectIdentifier(0x")) << out;
    // The line number 12 is passed here too, but only the init line shows it.
    EXPECT_TRUE(out.ends_with(") deinit\n")) << out;
    EXPECT_EQ(bvtest::printed([] { qm::QuillmarkCoding::logLifeValue(5); }), "💃🏼 💃🏼 5 init\n");
    // The switch comes back by reference, so this assignment turns life logging off beyond this
    // test. A failed EXPECT does not leave the function, so the line that turns it on again is
    // still reached.
    qm::QuillmarkCoding::lifeLoggingIsEnabled() = false;
    EXPECT_EQ(bvtest::printed([&] {
                  qm::QuillmarkCoding::logLife(t);
                  qm::QuillmarkCoding::logLifeValue(5);
              }),
              "");
    qm::QuillmarkCoding::lifeLoggingIsEnabled() = true;
}

TEST(QuillmarkCodingTest, qmwarnEvaluatesTheMessageOnlyWhenAbsent) {
    oslog::Capture capture;
    int evaluated = 0;
    // The counter shows whether the text was built at all: it stays 0 for a present value and goes
    // to 1 for an absent one.
    const auto message = [&] { ++evaluated; return std::string("gone"); };
    EXPECT_EQ(qm::qmwarn(std::optional<int>(3), message), 3);
    EXPECT_EQ(evaluated, 0);
    EXPECT_TRUE(capture.records().empty());
    EXPECT_FALSE(qm::qmwarn(std::optional<int>(), message));
    EXPECT_EQ(evaluated, 1);
    EXPECT_TRUE(capture.contains("Optional.forced: gone in "));
    EXPECT_FALSE(qm::qmwarn(std::optional<int>()));
    EXPECT_TRUE(capture.contains("Optional nil in "));
}

TEST(QuillmarkCodingDeathTest, stops) {
    EXPECT_DEATH(qm::QuillmarkCoding::unexpectedCodeReached("here"), "Unexpected Code Reached: here");
    // The precondition fails only off the main thread, hence the second thread; join keeps the
    // child process waiting until it has died. The empty pattern accepts any output.
    EXPECT_DEATH(std::thread([] { qm::QuillmarkCoding::preconditionMainThread(); }).join(), "");
}

TEST(QuillmarkCodingTest, scratchWritersStayInTheirFolder) {
    bvtest::TempDir dir;
    const auto folder = dir.path() / "scratch";
    qm::QuillmarkCoding::setDeveloperTempFolder(folder);
    bvtest::printed([] {
        qm::appendToDeveloperTemp("a", "log.txt");
        qm::appendToDeveloperTemp("b", "log.txt");
        qm::writeToDeveloperTemp("whole", "w.txt");
    });
    EXPECT_EQ(ns::readString(folder / "log.txt"), "ab");
    EXPECT_EQ(ns::readString(folder / "w.txt"), "whole");
    for (const char* bad : {"../escape.txt", "a/b.txt", ".."}) {
        SCOPED_TRACE(bad);
        const std::string out = bvtest::printed([&] { qm::writeToDeveloperTemp("x", bad); qm::appendToDeveloperTemp("x", bad); });
        // Two refusals are expected, one from the write and one from the append, and both name the
        // rejected file.
        EXPECT_EQ(out, std::string("📛 IMPORTANT!! 📛 = Refusing developer temp file name ") + bad + "\n📛 IMPORTANT!! 📛 = Refusing developer temp file name " + bad + "\n");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "escape.txt"));
    // For "a/b.txt" not even the directory part may be created.
    EXPECT_FALSE(std::filesystem::exists(folder / "a"));
    qm::QuillmarkCoding::setDeveloperTempFolder(std::nullopt);
    // With no folder set, a write prints nothing and leaves no file, not even in the folder used
    // before.
    EXPECT_EQ(bvtest::printed([] { qm::writeToDeveloperTemp("x", "none.txt"); }), "");
    EXPECT_FALSE(std::filesystem::exists(folder / "none.txt"));
}

}  // namespace
