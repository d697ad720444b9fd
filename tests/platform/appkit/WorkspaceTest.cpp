/*
 * Checks how running applications are listed, how links are opened and which application counts as
 * frontmost. The listing tests read a made-up process folder and desktop folder that a fixture
 * writes anew for each test, so names, ids and start times are known beforehand. The other tests
 * use the real process, an opener put in place of the usual one, a child process that launches a
 * probe script, and a private X server. The opener, the signal dispositions and the root window's
 * property are shared by the whole process or server, so the tests that change them undo the
 * change at their end.
 */
#include "PrivateXServer.h"

#include "appkit/Workspace.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

// Last: X11's macros (None, Bool) would change the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;

// The stream is a temporary, closed at the end of its statement, so the text is on disk when this
// returns. It would not create missing folders itself.
void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// A folder laid out as /proc, with two processes, and a folder of desktop files.
class WorkspaceProcessTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side apart. Clearing the folder
        // first removes what an earlier process with the same id may have left.
        root = fs::temp_directory_path() / ("blinkvista-proc-" + std::to_string(::getpid()));
        fs::remove_all(root);
        // btime is the boot time in seconds since 1970. Start times in the stat files count from
        // it.
        write(root / "proc/stat", "cpu  1 2 3 4\nintr 5\nbtime 1700000000\nprocesses 9\n");
        // A name with blanks and parentheses; the start time (field 22) is 2500 ticks.
        write(root / "proc/100/comm", "emojitool\n");
        // Splitting at blanks or at the first closing parenthesis would shift the fields. Counted
        // from the last one, S is field 3 and 2500 is field 22.
        write(root / "proc/100/stat",
              "100 (emoji (tool) x) S 1 100 100 0 -1 4194560 1 0 0 0 0 0 0 0 20 0 1 0 2500 1000 10 18446744073709551615\n");
        // The link's target need not exist, as only its text matters. Process 42 gets no such link
        // and so must show no executable.
        fs::create_symlink("/usr/bin/emojitool", root / "proc/100/exe");
        write(root / "proc/42/comm", "worker\n");
        write(root / "proc/42/stat", "42 (worker) S 1 42 42 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 100 0 0 0\n");
        // A folder whose name is no number is not a process and must not be listed.
        write(root / "proc/self-not-a-pid/comm", "ignored\n");
        // Exec names the target of process 100's exe link, followed by a field code that is not
        // part of the path.
        write(root / "apps/eu.blinkvista.EmojiTool.desktop",
              "[Desktop Entry]\nType=Application\nName=Emoji Tool\nExec=/usr/bin/emojitool %U\n");
        // A quoted path with a blank in it, which belongs to neither process.
        write(root / "apps/other.desktop", "[Desktop Entry]\nType=Application\nName=Other\nExec=\"/opt/other app\" --x\n");
        // This one cannot be parsed; the listing has to get past it.
        write(root / "apps/broken.desktop", "not a key file [\n");
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(WorkspaceProcessTest, runningApplicationsComeFromTheProcessFolders) {
    ns::Workspace workspace(root / "proc", std::vector<fs::path>{root / "apps"});
    auto apps = workspace.runningApplications();
    ASSERT_EQ(apps.size(), 2u);
    // The order is by number: sorted as text, "100" would come before "42".
    const auto& worker = *apps[0];
    EXPECT_EQ(worker.processIdentifier, 42);
    // No desktop file belongs to this process, so it keeps its own name and has neither identifier
    // nor bundle.
    EXPECT_EQ(worker.localizedName, "worker");
    EXPECT_FALSE(worker.bundleIdentifier);
    EXPECT_FALSE(worker.bundleURL);
    EXPECT_FALSE(worker.executableURL);
    const auto& tool = *apps[1];
    EXPECT_EQ(tool.processIdentifier, 100);
    EXPECT_EQ(tool.bundleIdentifier, "eu.blinkvista.EmojiTool");
    EXPECT_EQ(tool.localizedName, "Emoji Tool");
    ASSERT_TRUE(tool.bundleURL);
    EXPECT_EQ(tool.bundleURL->path(), (root / "apps/eu.blinkvista.EmojiTool.desktop").string());
    ASSERT_TRUE(tool.executableURL);
    EXPECT_EQ(tool.executableURL->absoluteString(), "file:///usr/bin/emojitool");
    ASSERT_TRUE(tool.launchDate);
    // With 100 ticks a second this is 1700000000 + 25. The tick rate is asked for because it
    // depends on the system.
    EXPECT_DOUBLE_EQ(tool.launchDate->timeIntervalSince1970(), 1700000000.0 + 2500.0 / double(::sysconf(_SC_CLK_TCK)));
    EXPECT_EQ(workspace.runningApplication(100)->localizedName, "Emoji Tool");
    EXPECT_FALSE(workspace.runningApplication(7));
    EXPECT_FALSE(workspace.menuBarOwningApplication());
}

TEST_F(WorkspaceProcessTest, aMissingFolderListsNothing) {
    ns::Workspace workspace(root / "nowhere", std::vector<fs::path>{root / "nothing"});
    EXPECT_TRUE(workspace.runningApplications().empty());
}

TEST(WorkspaceTest, theCurrentApplicationIsThisProcess) {
    auto self = ns::RunningApplication::current();
    EXPECT_EQ(self->processIdentifier, ::getpid());
    ASSERT_TRUE(self->executableURL);
    EXPECT_EQ(self->executableURL->path(), fs::read_symlink("/proc/self/exe").string());
    EXPECT_TRUE(self->launchDate);
    EXPECT_NE(self->description().find(" - " + std::to_string(::getpid()) + ")"), std::string::npos);
}

TEST(WorkspaceTest, openGoesThroughTheOpener) {
    std::vector<std::string> opened;
    // The opener is shared by the process and this one refers to local variables, so the previous
    // one must be back before the test returns.
    auto previous = ns::Workspace::setOpener([&](const std::string& uri, std::string& error) {
        opened.push_back(uri);
        if (uri.starts_with("mailto:")) {
            error = "no mail program in tests";
            return false;
        }
        return true;
    });
    const auto& workspace = ns::Workspace::shared();
    EXPECT_TRUE(workspace.open(*ns::URL::from("https://blinkvista.eu/donate")));
    EXPECT_FALSE(workspace.open(*ns::URL::from("mailto:someone@blinkvista.eu")));
    // The refused address is recorded too: each one reached the opener once, unchanged and in
    // order.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://blinkvista.eu/donate", "mailto:someone@blinkvista.eu"}));
    ns::Workspace::setOpener(previous);
}

// The host ignores SIGPIPE and SIGXFSZ; an application it opens a link with (the About
// window's) must not start with them ignored. The opening runs in a child process of its
// own, so that GIO reads the desktop files made here instead of ones it read before.
TEST(WorkspaceTest, theDefaultApplicationStartsWithTheDefaultSignalState) {
    const fs::path data = std::getenv("XDG_DATA_HOME"), config = std::getenv("XDG_CONFIG_HOME");
    const fs::path probe = data / "signal-probe.sh", status = data / "probe-status";
    // A status file from an earlier run would end the wait below before the probe has run.
    fs::remove(status);
    // The shell copies its own status, which shows the signals it was started with. Writing to a
    // .part file and renaming it means that once the final name exists, its content is complete.
    write(probe, "#!/bin/sh\ncat /proc/$$/status > \"" + status.string() + ".part\" && mv \"" + status.string() +
                     ".part\" \"" + status.string() + "\"\n");
    fs::permissions(probe, fs::perms::owner_all);
    write(data / "applications/blinkvista-signal-probe.desktop",
          "[Desktop Entry]\nType=Application\nName=Signal probe\nExec=\"" + probe.string() +
              "\" %u\nMimeType=x-scheme-handler/x-blinkvista-probe;\n");
    // Makes the probe the default for its scheme, named by the desktop file's name in the
    // applications folder.
    write(config / "mimeapps.list",
          "[Default Applications]\nx-scheme-handler/x-blinkvista-probe=blinkvista-signal-probe.desktop\n");

    // Reads the present dispositions without changing them and sets them again on every way out,
    // also when an ASSERT leaves the test early.
    struct Restore {
        struct sigaction pipe {}, size {};
        Restore() {
            ::sigaction(SIGPIPE, nullptr, &pipe);
            ::sigaction(SIGXFSZ, nullptr, &size);
        }
        ~Restore() {
            ::sigaction(SIGPIPE, &pipe, nullptr);
            ::sigaction(SIGXFSZ, &size, nullptr);
        }
    } restore;
    // Set before the child process begins, so that it has both signals ignored, as the host does.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    // The exit status tells the cases apart: 0 when the probe wrote its file, 2 when opening
    // failed, 3 when the file never came.
    EXPECT_EXIT(
        {
            std::string error;
            if (!ns::Workspace::openWithDefaultApplication("x-blinkvista-probe:signals", error)) {
                std::fprintf(stderr, "not opened: %s\n", error.c_str());
                std::_Exit(2);
            }
            std::_Exit(bvtest::eventually([&] { return fs::exists(status); }) ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");

    std::ifstream in(status);
    std::string line;
    std::optional<std::uint64_t> ignored;
    // The mask is hexadecimal and follows the seven characters of "SigIgn:"; stoull skips the
    // blank between them.
    while (std::getline(in, line))
        if (line.rfind("SigIgn:", 0) == 0) ignored = std::stoull(line.substr(7), nullptr, 16);
    ASSERT_TRUE(ignored);
    // Signal n has bit n - 1. Where SIGPIPE is 13, that is bit 12, or 0x1000.
    EXPECT_EQ(*ignored & (std::uint64_t(1) << (SIGPIPE - 1)), 0u) << std::hex << *ignored;
    EXPECT_EQ(*ignored & (std::uint64_t(1) << (SIGXFSZ - 1)), 0u) << std::hex << *ignored;
}

TEST(WorkspaceTest, theFrontmostApplicationOwnsTheActiveWindow) {
    ASSERT_TRUE(sstest::ensurePrivateXServer());
    Display* d = XOpenDisplay(nullptr);
    ASSERT_TRUE(d);
    const ::Window root = DefaultRootWindow(d);
    const Atom active = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    XDeleteProperty(d, root, active);
    // Waits until the server has carried out the deletion, so that a question over another
    // connection cannot overtake it.
    XSync(d, False);
    EXPECT_FALSE(ns::Workspace::shared().frontmostApplication());
    // An active window that is gone: no process, and no X error that ends the process.
    unsigned long gone = 0x7ffffff;
    // Xlib takes data of format 32 as an array of long, even where long has 64 bits. Hence the
    // unsigned long variables here and below.
    XChangeProperty(d, root, active, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&gone), 1);
    XSync(d, False);
    EXPECT_FALSE(ns::Workspace::shared().frontmostApplication());
    ::Window w = XCreateSimpleWindow(d, root, 0, 0, 10, 10, 0, 0, 0);
    unsigned long pid = static_cast<unsigned long>(::getpid());
    // The window is never mapped: the active window property and its process id are enough to find
    // the application.
    XChangeProperty(d, w, pidAtom, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
    unsigned long id = w;
    XChangeProperty(d, root, active, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&id), 1);
    XSync(d, False);
    auto front = ns::Workspace::shared().frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->processIdentifier, ::getpid());
    XDeleteProperty(d, root, active);
    XDestroyWindow(d, w);
    XCloseDisplay(d);
}

}  // namespace
