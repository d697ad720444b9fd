// Stand-in for AppKit's NSWorkspace and NSRunningApplication on Linux.
// Opening a URL goes through GIO's default handler for its scheme (the application
// g_app_info_launch_default_for_uri picks, started with a fresh program's signal state),
// behind an opener that tests replace, so that no browser or mail program starts from a
// test. The running applications are the
// current user's processes in /proc: name, executable, process id and start time; a
// process has a bundle identifier only when a desktop file's Exec (or TryExec) names
// its program, and then the desktop file's id (its name without ".desktop") is the
// identifier, its Name the localized name and the file the bundle URL. The frontmost
// application is the process of the X server's active window (_NET_ACTIVE_WINDOW and
// that window's _NET_WM_PID). Linux has no menu bar that an application owns.
// Not covered: launching applications, notifications, icons, file operations.
#pragma once

#include "foundation/Date.h"
#include "foundation/URL.h"

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ns {

class RunningApplication {
public:
    std::optional<std::string> localizedName;
    std::optional<std::string> bundleIdentifier;
    std::optional<URL> bundleURL;
    std::optional<URL> executableURL;
    pid_t processIdentifier = 0;
    std::optional<Date> launchDate;

    // The calling process.
    static std::shared_ptr<RunningApplication> current();

    // "<ns::RunningApplication: 0x...> (eu.blinkvista.Blinkvista - 1234)", with the
    // localized name where there is no bundle identifier.
    std::string description() const;
};

class Workspace {
public:
    // Answers whether the URI was opened; on failure the text says why.
    using Opener = std::function<bool(const std::string& uri, std::string& error)>;

    static Workspace& shared();
    // Processes from the folder laid out as /proc; desktop files from the folders.
    explicit Workspace(std::filesystem::path processes = "/proc",
                       std::optional<std::vector<std::filesystem::path>> applicationFolders = std::nullopt);

    // open(_:): true when the opener opened the URL; a failure is logged.
    bool open(const URL& url) const;
    // Replaces the opener of every workspace; returns the one it replaced. An empty
    // opener restores GIO's.
    static Opener setOpener(Opener opener);
    // GIO's default handler for the URI's scheme. An application this process starts
    // gets the default dispositions of SIGPIPE and SIGXFSZ, which this program ignores.
    static bool openWithDefaultApplication(const std::string& uri, std::string& error);

    // In process id order.
    std::vector<std::shared_ptr<RunningApplication>> runningApplications() const;
    // The process with that id, when it is one of the listed ones.
    std::shared_ptr<RunningApplication> runningApplication(pid_t pid) const;
    // None without a display, an active window or its process id.
    std::shared_ptr<RunningApplication> frontmostApplication() const;
    std::shared_ptr<RunningApplication> menuBarOwningApplication() const { return nullptr; }

    // The XDG data folders' "applications" folders.
    static std::vector<std::filesystem::path> defaultApplicationFolders();

private:
    std::shared_ptr<RunningApplication> readProcess(const std::filesystem::path& folder, pid_t pid,
                                                    std::optional<double> bootTime) const;
    std::filesystem::path processes_;
    std::vector<std::filesystem::path> applicationFolders_;
};

}  // namespace ns
