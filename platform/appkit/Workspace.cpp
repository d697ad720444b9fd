/*
 * Opens URLs through a replaceable opener and describes the user's processes from a folder laid
 * out as /proc. open copies the process-wide opener under its mutex and calls the copy, or goes to
 * GIO when none is set. Process queries share one path: readProcess fills in what the process
 * folder tells, then nameByDesktopEntry looks the program up in the map desktopEntries builds.
 * frontmostApplication gets a process id from the X server and hands it to runningApplication, so
 * the same ownership test applies. Process details are not cached; a query reads the folders
 * again.
 */
#include "appkit/Workspace.h"

#include "appkit/XErrorTrap.h"

#include "coregraphics/Handles.h"
#include "foundation/OSLog.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fmt/format.h>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <limits>
#include <sstream>
#include <utility>

namespace ns {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "NSWorkspace");
    return l;
}

// Guards the function behind currentOpener(); setOpener and open hold it just for the swap or the
// copy.
std::mutex openerMutex;
// Hands out a reference to state the whole process shares, so a caller must hold openerMutex while
// reading or replacing it. It starts empty, which open takes to mean GIO.
Workspace::Opener& currentOpener() {
    static Workspace::Opener opener;
    return opener;
}

// The application GIO picks for a URI, as g_app_info_launch_default_for_uri does: the
// default for its scheme, else the default handler of the file it names.
cg::GObjectHandle<GAppInfo> defaultApplicationFor(const std::string& uri) {
    cg::GObjectHandle<GAppInfo> application;
    if (char* scheme = g_uri_parse_scheme(uri.c_str())) {
        if (*scheme) application.reset(g_app_info_get_default_for_uri_scheme(scheme));
        g_free(scheme);
    }
    if (!application) {
        cg::GObjectHandle<GFile> file(g_file_new_for_uri(uri.c_str()));
        // No error is asked for: a failed query leaves the handle empty, and
        // openWithDefaultApplication then takes its other branch.
        application.reset(g_file_query_default_handler(file.get(), nullptr, nullptr));
    }
    return application;
}

// In the child, between fork and exec, so only async-signal-safe calls. This program
// ignores SIGPIPE and SIGXFSZ (startProgram), and an ignored signal stays ignored across
// exec: the application gets the defaults every program expects, and no blocked signals.
void startFreshProgram(gpointer) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(SIGPIPE, &standard, nullptr);
    ::sigaction(SIGXFSZ, &standard, nullptr);
    // The signal mask survives exec as well, so a signal blocked in the forking thread would stay
    // blocked in the application.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Gives the line without its newline. A missing or empty file gives nullopt, a blank first line an
// empty string.
std::optional<std::string> readFirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    return line;
}

// Checks the first word of each line and skips the rest until btime, the boot time in seconds
// since 1970.
std::optional<double> readBootTime(const std::filesystem::path& processes) {
    std::ifstream in(processes / "stat");
    std::string key;
    while (in >> key) {
        if (key == "btime") {
            double seconds = 0;
            if (in >> seconds) return seconds;
            return std::nullopt;
        }
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return std::nullopt;
}

// The start time (field 22 of stat) in clock ticks after boot; the name in the
// parentheses may hold blanks and parentheses itself.
std::optional<unsigned long long> readStartTicks(const std::filesystem::path& folder) {
    std::ifstream in(folder / "stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searching from the end finds the parenthesis that closes the name: in "7 (a) b) S 1" the
    // remainder is " S 1".
    const auto close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream rest(text.substr(close + 1));
    std::string field;
    // The remainder starts at field 3, so fields 3 to 21 are read and dropped, and the next read
    // meets field 22.
    for (int i = 3; i < 22; ++i)
        if (!(rest >> field)) return std::nullopt;
    unsigned long long ticks = 0;
    if (!(rest >> ticks)) return std::nullopt;
    return ticks;
}

struct DesktopEntry {
    std::string id;
    std::optional<std::string> name;
    std::filesystem::path file;
};

// Reduces a command to the bare file name of its first word, the form of the map's keys.
// "/usr/bin/viewer %f" gives viewer; a quoted path may hold blanks, so "/opt/My App/run" in quotes
// gives run.
std::string programOf(const std::string& exec) {
    std::string first;
    if (!exec.empty() && exec.front() == '"') {
        const auto end = exec.find('"', 1);
        first = exec.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    } else {
        first = exec.substr(0, exec.find(' '));
    }
    return std::filesystem::path(first).filename().string();
}

// Desktop entries by the program their Exec and TryExec name; the first folder wins.
std::map<std::string, DesktopEntry> desktopEntries(const std::vector<std::filesystem::path>& folders) {
    std::map<std::string, DesktopEntry> byProgram;
    for (const auto& folder : folders) {
        std::error_code ec;
        // A folder that cannot be opened sets ec and is passed over; a failing increment ends that
        // folder but keeps the entries already read.
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const auto path = it->path();
            if (path.extension() != ".desktop") continue;
            GKeyFile* keys = g_key_file_new();
            if (g_key_file_load_from_file(keys, path.c_str(), G_KEY_FILE_NONE, nullptr)) {
                DesktopEntry entry{path.stem().string(), std::nullopt, path};
                // A null locale asks for the current one's translation. Without a Name, the
                // process later keeps the name it has.
                if (gchar* name = g_key_file_get_locale_string(keys, "Desktop Entry", "Name", nullptr, nullptr)) {
                    entry.name = name;
                    g_free(name);
                }
                for (const char* key : {"Exec", "TryExec"})
                    if (gchar* exec = g_key_file_get_string(keys, "Desktop Entry", key, nullptr)) {
                        const std::string program = programOf(exec);
                        g_free(exec);
                        // emplace leaves an existing key alone, which is what lets earlier folders
                        // win. Empty programs are kept out, so an empty lookup key finds nothing.
                        if (!program.empty()) byProgram.emplace(program, entry);
                    }
            }
            g_key_file_free(keys);
        }
    }
    return byProgram;
}

// The identifier, name and file of the desktop entry that starts the process's program.
void nameByDesktopEntry(RunningApplication& app, const std::map<std::string, DesktopEntry>& entries) {
    const std::string program = app.executableURL ? app.executableURL->lastPathComponent() : app.localizedName.value_or("");
    auto entry = entries.find(program);
    // A script's executable is its interpreter, so the process name gets a second try: with
    // executable python3 and process name viewer, the entry for viewer is found.
    if (entry == entries.end() && app.localizedName) entry = entries.find(*app.localizedName);
    if (entry == entries.end()) return;
    app.bundleIdentifier = entry->second.id;
    // Must follow both lookups, since until here localizedName holds the process name they search
    // by.
    if (entry->second.name) app.localizedName = entry->second.name;
    app.bundleURL = URL::fileURL(entry->second.file, false);
}

// A failed stat counts as not owned, so a process that ended after its folder was listed is
// dropped.
bool ownedByUser(const std::filesystem::path& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && st.st_uid == ::getuid();
}

// Tells process folders from the other names in /proc: "1234" gives 1234, "self" gives nullopt.
// The empty name needs its own test because all_of is true for it.
std::optional<pid_t> pidFromName(const std::string& name) {
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    try {
        // Digits too many for a long make stol throw, which counts as no process id.
        return pid_t(std::stol(name));
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<unsigned long> windowProperty(Display* display, ::Window window, const char* name, Atom type) {
    // True asks for an existing atom: a name nobody has interned gives None instead of being
    // created on the server.
    Atom property = XInternAtom(display, name, True);
    if (property == None) return std::nullopt;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XErrorTrap trap(display);
    const int status = XGetWindowProperty(display, window, property, 0, 1, False, type, &actual, &format, &count, &after, &data);
    const bool failed = trap.sync();
    std::optional<unsigned long> value;
    // Xlib delivers format 32 items as longs, even where a long has 64 bits, hence the unsigned
    // long read.
    if (status == Success && !failed && data && actual == type && format == 32 && count == 1)
        value = *reinterpret_cast<unsigned long*>(data);
    // Stands apart from the checks above because a refused value can still come with an allocated
    // buffer.
    if (data) XFree(data);
    return value;
}

}  // namespace

// Never null: when the process folder cannot be used, the result carries just the process id. The
// temporary workspace takes the application folders from the environment at each call, unlike
// shared().
std::shared_ptr<RunningApplication> RunningApplication::current() {
    Workspace workspace;
    if (auto self = workspace.runningApplication(::getpid())) return self;
    auto app = std::make_shared<RunningApplication>();
    app->processIdentifier = ::getpid();
    return app;
}

std::string RunningApplication::description() const {
    return fmt::format("<ns::RunningApplication: {}> ({} - {})", static_cast<const void*>(this),
                       bundleIdentifier.value_or(localizedName.value_or("")), processIdentifier);
}

// Built at the first call, which fixes its application folders; later changes to the XDG variables
// do not reach it.
Workspace& Workspace::shared() {
    static Workspace workspace;
    return workspace;
}

// nullopt asks for the XDG folders, while an empty list is kept as given and leaves processes
// without bundle identifiers.
Workspace::Workspace(std::filesystem::path processes, std::optional<std::vector<std::filesystem::path>> applicationFolders)
    : processes_(std::move(processes)),
      applicationFolders_(applicationFolders ? std::move(*applicationFolders) : defaultApplicationFolders()) {}

// The order is the precedence: the user's folder comes first, so its entries win over the system's
// in desktopEntries. Folders are not checked for existence here.
std::vector<std::filesystem::path> Workspace::defaultApplicationFolders() {
    std::vector<std::filesystem::path> folders;
    const char* home = std::getenv("XDG_DATA_HOME");
    const char* user = std::getenv("HOME");
    // A variable that is set but empty counts as unset.
    if (home && *home) folders.emplace_back(std::filesystem::path(home) / "applications");
    else if (user && *user) folders.emplace_back(std::filesystem::path(user) / ".local/share/applications");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string rest = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    std::istringstream in(rest);
    // Empty parts are skipped: "/a::/b" gives /a/applications and /b/applications.
    for (std::string dir; std::getline(in, dir, ':');)
        if (!dir.empty()) folders.emplace_back(std::filesystem::path(dir) / "applications");
    return folders;
}

Workspace::Opener Workspace::setOpener(Opener opener) {
    std::lock_guard lock(openerMutex);
    return std::exchange(currentOpener(), std::move(opener));
}

// The error text is written just when GIO supplies a GError; otherwise the caller's string stays
// as it was.
bool Workspace::openWithDefaultApplication(const std::string& uri, std::string& error) {
    GError* failure = nullptr;
    gboolean opened = false;
    if (auto application = defaultApplicationFor(uri)) {
        // A one-item list on the stack that borrows the URI's characters, so nothing here is freed
        // and uri must last through the launch.
        GList uris{const_cast<char*>(uri.c_str()), nullptr, nullptr};
        // Started by this process: through the child set-up when GIO spawns it.
        if (G_IS_DESKTOP_APP_INFO(application.get()))
            opened = g_desktop_app_info_launch_uris_as_manager(G_DESKTOP_APP_INFO(application.get()), &uris, nullptr,
                                                               G_SPAWN_SEARCH_PATH, startFreshProgram, nullptr,
                                                               nullptr, nullptr, &failure);
        else opened = g_app_info_launch_uris(application.get(), &uris, nullptr, &failure);
    } else {
        // Nothing here handles it; GIO may still hand it on (to the desktop portal).
        opened = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &failure);
    }
    if (failure) {
        error = failure->message;
        g_error_free(failure);
    }
    return opened;
}

bool Workspace::open(const URL& url) const {
    Opener opener;
    {
        std::lock_guard lock(openerMutex);
        // Copied so that the opener runs with the mutex released; one that calls setOpener or open
        // itself would otherwise wait on a lock its own thread holds.
        opener = currentOpener();
    }
    std::string error;
    const bool opened =
        opener ? opener(url.absoluteString(), error) : openWithDefaultApplication(url.absoluteString(), error);
    if (!opened)
        logger().error("Cannot open %{public}s: %{public}s", url.absoluteString(), error.empty() ? "no reason given" : error);
    return opened;
}

// Fills in what can be read and leaves the rest unset, as the process may end between two reads.
// Callers check existence and ownership first.
std::shared_ptr<RunningApplication> Workspace::readProcess(const std::filesystem::path& folder, pid_t pid,
                                                           std::optional<double> bootTime) const {
    auto app = std::make_shared<RunningApplication>();
    app->processIdentifier = pid;
    if (auto name = readFirstLine(folder / "comm")) app->localizedName = *name;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink(folder / "exe", ec);
    if (!ec && exe.is_absolute()) app->executableURL = URL::fileURL(exe, false);
    if (auto ticks = readStartTicks(folder); ticks && bootTime) {
        // Ticks divided by the tick rate are seconds after boot: 12345 ticks at 100 per second,
        // with boot at 1700000000, give 1700000123.45.
        const long perSecond = ::sysconf(_SC_CLK_TCK);
        if (perSecond > 0) app->launchDate = Date(*bootTime + double(*ticks) / double(perSecond));
    }
    return app;
}

std::vector<std::shared_ptr<RunningApplication>> Workspace::runningApplications() const {
    std::vector<std::pair<pid_t, std::filesystem::path>> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(processes_, ec), end; !ec && it != end; it.increment(ec)) {
        auto pid = pidFromName(it->path().filename().string());
        if (pid && ownedByUser(it->path())) found.emplace_back(*pid, it->path());
    }
    // Directory order is not guaranteed; the pairs sort by numeric id, so 9 comes before 10.
    std::sort(found.begin(), found.end());
    // Boot time and desktop entries are read once for the whole list, whereas runningApplication
    // reads both at each call.
    const auto boot = readBootTime(processes_);
    const auto entries = desktopEntries(applicationFolders_);
    std::vector<std::shared_ptr<RunningApplication>> apps;
    for (const auto& [pid, folder] : found) {
        auto app = readProcess(folder, pid, boot);
        nameByDesktopEntry(*app, entries);
        apps.push_back(std::move(app));
    }
    return apps;
}

std::shared_ptr<RunningApplication> Workspace::runningApplication(pid_t pid) const {
    const auto folder = processes_ / std::to_string(pid);
    std::error_code ec;
    // A process of another user is answered like one that does not exist. The error code keeps
    // is_directory from throwing.
    if (pid <= 0 || !std::filesystem::is_directory(folder, ec) || !ownedByUser(folder)) return nullptr;
    auto app = readProcess(folder, pid, readBootTime(processes_));
    nameByDesktopEntry(*app, desktopEntries(applicationFolders_));
    return app;
}

// Opens an X connection of its own for each call and closes it before the process lookup.
std::shared_ptr<RunningApplication> Workspace::frontmostApplication() const {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    // A window that is gone by the time it is read must not end the process: each read
    // is trapped.
    std::optional<unsigned long> pid;
    // A window id of 0 means that no window is active, so pid stays unset.
    if (auto active = windowProperty(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW); active && *active)
        pid = windowProperty(display, ::Window(*active), "_NET_WM_PID", XA_CARDINAL);
    XCloseDisplay(display);
    if (!pid) return nullptr;
    return runningApplication(pid_t(*pid));
}

}  // namespace ns
