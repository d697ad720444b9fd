/*
 * Checks the report on running applications, the date text it uses and the opening of URLs. The
 * report tests build a small process tree and a folder of desktop files on disk and point a
 * workspace of their own at them, so the listed applications do not depend on the machine. The URL
 * tests use the shared workspace instead; they swap its opener, capture what is printed and put
 * the previous opener back.
 */
#include "QuillmarkMacOS/AppKit/NSWorkspace+Quillmark.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace qmmac;

const std::string rule(108, '-');

// Makes the parent folders first, as an output stream does not create them. The stream is a
// temporary, so the file is closed and complete when the function returns.
void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Three processes: one without a desktop file, two whose desktop files give bundle
// identifiers; their names sort the other way round from their identifiers.
class ProcessReportTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs that go on at the same time out of each other's folders.
        root = fs::temp_directory_path() / ("blinkvista-report-" + std::to_string(::getpid()));
        // Clears what an interrupted run may have left under the same id; creating a symlink that
        // already exists would throw.
        fs::remove_all(root);
        // btime is the boot time in seconds since 1970. The start time in the stat lines below is
        // 0 ticks after boot, so the processes count as launched at exactly 1700000000.
        write(root / "proc/stat", "btime 1700000000\n");
        auto process = [&](int pid, const std::string& name, const std::string& exe) {
            const fs::path folder = root / "proc" / std::to_string(pid);
            write(folder / "comm", name + "\n");
            write(folder / "stat", std::to_string(pid) + " (" + name + ") S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 0 0 0\n");
            // The link may point at a program that is not installed, since creating a symlink does
            // not need its target. The files are written first because the link needs the folder
            // to exist.
            fs::create_symlink(exe, folder / "exe");
        };
        process(10, "zebra", "/usr/bin/zebra");
        process(20, "helper", "/usr/libexec/helper");
        process(30, "alpha", "/usr/bin/alpha");
        // Exec is a bare name here and a full path with an argument in the next file; the tests
        // expect both to be matched to their process. The helper gets no file, so it has no
        // identifier and goes by its process name.
        write(root / "apps/org.example.Zoo.desktop", "[Desktop Entry]\nName=Aardvark\nExec=zebra\n");
        write(root / "apps/eu.blinkvista.Alpha.desktop", "[Desktop Entry]\nName=Zulu\nExec=/usr/bin/alpha --go\n");
    }
    void TearDown() override { fs::remove_all(root); }

    // Picks the application names out of the report in the order they appear, which is how the
    // tests see the sorting.
    std::vector<std::string> names(const std::vector<std::string>& lines) {
        std::vector<std::string> found;
        for (const auto& l : lines)
            if (l.starts_with("💛 ra.localizedName = ")) found.push_back(l.substr(std::string("💛 ra.localizedName = ").size()));
        return found;
    }
    fs::path root;
};

TEST_F(ProcessReportTest, aFilterThatNoIdentifierContainsGivesTheSevenFixedLines) {
    ns::Workspace workspace(root / "proc", std::vector<fs::path>{root / "apps"});
    const auto lines = processInfoAsLines(workspace, "bundleIdentifier", std::string("no.such.identifier"));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], rule);
    EXPECT_EQ(lines[1], "sharedWorkspace().menuBarOwningApplication = nil");
    // Only the beginning is compared, because the frontmost application is not set up by the
    // fixture.
    EXPECT_TRUE(lines[2].starts_with("sharedWorkspace().frontmostApplication = "));
    EXPECT_TRUE(lines[3].starts_with("NSRunningApplication.currentApplication() = <ns::RunningApplication: "));
    EXPECT_TRUE(lines[3].ends_with(" - " + std::to_string(::getpid()) + ")"));
    EXPECT_EQ(lines[4], rule);
    EXPECT_EQ(lines[5], "Running Applications:");
    EXPECT_EQ(lines[6], rule);
}

TEST_F(ProcessReportTest, sortsAndFiltersByTheExactKey) {
    ns::Workspace workspace(root / "proc", std::vector<fs::path>{root / "apps"});
    struct Case {
        const char* key;
        std::optional<std::string> filter;
        std::vector<std::string> expected;
    };
    // By name, capitals come before small letters, so "Zulu" stands ahead of "helper". The filter
    // looks at the identifier even when sorting by name: "example" keeps only org.example.Zoo,
    // shown as "Aardvark".
    const Case cases[] = {
        // Absent identifiers first, then eu.blinkvista.Alpha before org.example.Zoo.
        {"bundleIdentifier", std::nullopt, {"helper", "Zulu", "Aardvark"}},
        {"localizedName", std::nullopt, {"Aardvark", "Zulu", "helper"}},
        // The key is compared exactly: this one sorts by bundle identifier.
        {"LocalizedName", std::nullopt, {"helper", "Zulu", "Aardvark"}},
        {"somethingElse", std::nullopt, {"helper", "Zulu", "Aardvark"}},
        // An application without an identifier never passes a filter; the test is case-sensitive.
        {"localizedName", std::string("example"), {"Aardvark"}},
        {"bundleIdentifier", std::string("e"), {"Zulu", "Aardvark"}},
        {"bundleIdentifier", std::string("Blinkvista"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.filter.value_or("(no filter)"));
        const auto lines = processInfoAsLines(workspace, c.key, c.filter);
        EXPECT_EQ(names(lines), c.expected);
        // Seven fixed lines and six for each application: three applications give 25 lines, none
        // gives 7.
        EXPECT_EQ(lines.size(), 7 + 6 * c.expected.size());
    }
}

TEST_F(ProcessReportTest, eachApplicationHasSixLines) {
    ns::Workspace workspace(root / "proc", std::vector<fs::path>{root / "apps"});
    const auto lines = processInfoAsLines(workspace, "bundleIdentifier", std::string("Alpha"));
    ASSERT_EQ(lines.size(), 13u);
    // The first six fixed lines take indexes 0 to 5, the application 6 to 11, and the closing rule
    // 12.
    const std::vector<std::string> app(lines.begin() + 6, lines.begin() + 12);
    EXPECT_EQ(app, (std::vector<std::string>{
                       "💛 ra.localizedName = Zulu",
                       "   ra.bundleIdentifier = eu.blinkvista.Alpha",
                       "   ra.bundleURL = " + (root / "apps/eu.blinkvista.Alpha.desktop").string(),
                       "   ra.executableURL = Optional(file:///usr/bin/alpha)",
                       "   ra.processIdentifier = 30",
                       "   ra.launchDate = Optional(2023-11-14 22:13:20 +0000)",
                   }));
}

TEST(WorkspaceExtensionsTest, datesReadAsThePlatformWritesThem) {
    EXPECT_EQ(defaultDateText(ns::Date(0)), "1970-01-01 00:00:00 +0000");
    // The fraction is cut off and not rounded: .75 of a second still reads as :20.
    EXPECT_EQ(defaultDateText(ns::Date(1700000000.75)), "2023-11-14 22:13:20 +0000");
}

// Through the real GIO call: a scheme that nothing handles, with no desktop files to
// look in, so that nothing can start.
TEST(WorkspaceExtensionsTest, aUrlThatNothingOpensGivesFalseAndOneLine) {
    const fs::path empty = fs::temp_directory_path() / ("blinkvista-no-apps-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
        ::setenv(name, empty.c_str(), 1);
    // A null opener selects the real call; the previous one is kept so that it can be put back for
    // later tests.
    auto previous = ns::Workspace::setOpener(nullptr);
    testing::internal::CaptureStdout();
    const bool opened = qmOpenUrl(ns::Workspace::shared(), *ns::URL::from("blinkvista-nothing-opens-this:hello"));
    const std::string out = testing::internal::GetCapturedStdout();
    ns::Workspace::setOpener(previous);
    EXPECT_FALSE(opened);
    EXPECT_EQ(out, "📮 Error opening blinkvista-nothing-opens-this:hello\n");
    fs::remove_all(empty);
}

TEST(WorkspaceExtensionsTest, anOpenedUrlPrintsNothing) {
    std::vector<std::string> asked;
    // Stands in for the real call, notes each address and reports success. It refers to the local
    // list, so it must be taken out again before the test ends.
    auto previous = ns::Workspace::setOpener([&](const std::string& uri, std::string&) {
        asked.push_back(uri);
        return true;
    });
    testing::internal::CaptureStdout();
    EXPECT_TRUE(qmOpenUrl(ns::Workspace::shared(), *ns::URL::from("https://blinkvista.eu/")));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ns::Workspace::setOpener(previous);
    // The opener must have been asked exactly once, with the address unchanged.
    EXPECT_EQ(asked, std::vector<std::string>{"https://blinkvista.eu/"});
}

}  // namespace
