/*
 * Passes a short mode code between processes of one user through a small text file. A caller gets
 * a checked folder from folderFromEnvironment, names the file with fileFor and works through a
 * SharedModeFile on it. Publishing writes the file, reading parses it and checks that its writer
 * runs, and following has a directory monitor wake a Follower that reads again on the main queue.
 * The process-wide path in published, guarded by a mutex, remembers what to remove when the object
 * or the run ends.
 */
#include "ZarpySaver/saverOnlyClasses/SharedModeFile.h"

#include "QuillmarkAll/foundation/DirectoryMonitor.h"

#include "foundation/DataFiles.h"
#include "foundation/Dispatch.h"
#include "foundation/OSLog.h"

#include <fmt/format.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace saver {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "SharedModeFile");
    return l;
}

// A mode code as the registry writes them; anything else in the file is not ours.
bool isPlainCode(std::string_view code) {
    // The test is made on reading, so a code given to publish must pass it too, or readers take
    // the file for none. A blank fails it, which also refuses a fourth field in the line.
    if (code.empty() || code.size() > 64) return false;
    for (char c : code)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// Signal 0 delivers nothing and only asks whether the process exists; EPERM means that it does,
// under another user. Zero and negative numbers are refused first because kill takes them for
// process groups.
bool processRuns(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

// Anyone may make a name in the temporary folder first: it must be ours and closed.
std::string whyNotPrivate(const std::filesystem::path& folder) {
    struct stat status {};
    // lstat describes a link itself, where stat would describe its target and the next test could
    // not see the link.
    if (::lstat(folder.c_str(), &status) != 0) return std::strerror(errno);
    if (S_ISLNK(status.st_mode)) return "it is a link";
    if (!S_ISDIR(status.st_mode)) return "it is no folder";
    if (status.st_uid != ::geteuid()) return fmt::format("it belongs to the user {}", status.st_uid);
    // The mask 077 keeps the bits of group and others: 0750 leaves 050 and is refused, 0700 leaves
    // 0.
    if (status.st_mode & 077) return fmt::format("others may use it (mode {:o})", status.st_mode & 0777);
    return {};
}

// Shared by all SharedModeFile objects of the process. The path is empty before the first
// successful publish and again after its withdrawal.
std::mutex publishedMutex;
std::optional<std::filesystem::path> published;

// True without a reason; otherwise false, and the reason told. Folders are asked again at
// every change of mode: the same refusal is told once.
bool usableUnless(const std::filesystem::path& folder, const std::string& why) {
    if (why.empty()) return true;
    static std::mutex toldMutex;
    // Holds just the latest refusal, so another folder or another reason is logged again.
    static std::string told;
    const std::string line = folder.string() + ": " + why;
    std::lock_guard lock(toldMutex);
    if (line != told) logger().error("☢️ Not sharing the mode with the other displays through %{public}s", line);
    told = line;
    return false;
}

// The runtime folder is the user's alone, but a link in it may point anywhere. The folder
// is made, or taken when it is a folder of this user's, and closed to others through a
// descriptor that does not follow a link.
std::string whyNotClosedFolder(const std::filesystem::path& folder) {
    // A parent that could not be made shows up as the failure of mkdir below, with its own reason.
    std::error_code ignored;
    std::filesystem::create_directories(folder.parent_path(), ignored);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return fmt::format("cannot make it: {}", std::strerror(errno));
    // From here on the checks and the change of mode go through this descriptor, so they concern
    // one and the same folder even if the name is replaced meanwhile.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, because lstat may overwrite errno.
        const int error = errno;
        // Only to name the reason: what the descriptor refused is what counts.
        struct stat status {};
        if (::lstat(folder.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) return "it is a link";
        if (error == ENOTDIR) return "it is no folder";
        return std::strerror(error);
    }
    struct stat status {};
    // Stays empty when all is well. Ownership is tested before the mode is changed; a folder of
    // this user's with mode 0755 is tightened to 0700 here, whereas whyNotPrivate refuses it.
    std::string why;
    if (::fstat(fd, &status) != 0) why = std::strerror(errno);
    else if (status.st_uid != ::geteuid()) why = fmt::format("it belongs to the user {}", status.st_uid);
    else if ((status.st_mode & 0777) != 0700 && ::fchmod(fd, 0700) != 0)
        why = fmt::format("cannot close it: {}", std::strerror(errno));
    ::close(fd);
    return why;
}

bool preparedFolder(const std::filesystem::path& folder) { return usableUnless(folder, whyNotClosedFolder(folder)); }

}  // namespace

// Carries a change of the folder to the callback given to follow. It must be owned by a
// shared_ptr, since weak_from_this is empty otherwise; the weak pointer lets a queued look lapse
// once the follower is gone.
struct SharedModeFile::Follower : qm::DirectoryMonitorDelegate, std::enable_shared_from_this<Follower> {
    // Touched on the main queue only.
    std::function<void(const std::string&)> onCode;
    std::optional<Publication> last;
    // Not owning: the destructor of SharedModeFile clears it, and look then does nothing.
    const SharedModeFile* owner = nullptr;

    void directoryDidChange(qm::DirectoryMonitor&) override {
        dispatch::Queue::main().async([weak = weak_from_this()] {
            if (auto self = weak.lock()) self->look();
        });
    }
    void look() {
        if (!owner || !onCode) return;
        auto publication = owner->readPublication();
        // The comparison covers process id, serial and code, so a repeated code with a new serial
        // is delivered. An unreadable file leaves last as it was.
        if (!publication || publication == last) return;
        last = publication;
        onCode(publication->code);
    }
};

std::optional<std::filesystem::path> SharedModeFile::folderFromEnvironment() {
    // An unset, empty or relative value leads to the fallback below. A runtime folder that is
    // refused does not: the answer is then none.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && std::filesystem::path(runtime).is_absolute()) {
        auto folder = std::filesystem::path(runtime) / "blinkvista";
        if (!preparedFolder(folder)) return std::nullopt;
        return folder;
    }
    auto folder = fallbackFolder(std::getenv("TMPDIR"), ::geteuid());
    if (!usablePrivateFolder(folder)) return std::nullopt;
    return folder;
}

std::filesystem::path SharedModeFile::fallbackFolder(const char* temporaryFolder, unsigned uid) {
    std::filesystem::path base = "/tmp";
    if (temporaryFolder && std::filesystem::path(temporaryFolder).is_absolute()) base = temporaryFolder;
    return base / fmt::format("blinkvista-{}", uid);
}

bool SharedModeFile::usablePrivateFolder(const std::filesystem::path& folder) {
    std::string why;
    // The umask takes bits away; the folder needs the owner's.
    if (::mkdir(folder.c_str(), 0700) == 0) ::chmod(folder.c_str(), 0700);
    else if (errno != EEXIST) why = fmt::format("cannot make it: {}", std::strerror(errno));
    // Asked of a folder just made as well as of one found. One found with a wider mode is refused,
    // not repaired.
    if (why.empty()) why = whyNotPrivate(folder);
    return usableUnless(folder, why);
}

std::filesystem::path SharedModeFile::fileFor(const std::filesystem::path& folder, const std::string& xDisplay) {
    std::string name;
    // ":0.0" becomes "_0.0". Replacing '/' keeps the name inside the folder; names that differ
    // only in replaced characters or after the 64th share a file.
    for (char c : xDisplay.substr(0, 64)) {
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                          c == '-';
        name += kept ? c : '_';
    }
    return folder / ("mode-of-display-" + name);
}

SharedModeFile::SharedModeFile(std::filesystem::path file) : file_(std::move(file)) {}

// Monitoring stops first, then the follower, which is shared and may live on, loses its pointer to
// this object.
SharedModeFile::~SharedModeFile() {
    if (monitor_) monitor_->stopMonitoring();
    if (follower_) follower_->owner = nullptr;
    withdraw();
}

bool SharedModeFile::publish(const std::string& code) {
    if (!preparedFolder(file_.parent_path())) return false;
    try {
        // The first publication of process 4711 with the code night reads "4711 1 night". The
        // serial goes up even when the write fails.
        ns::writeString(fmt::format("{} {} {}\n", ::getpid(), ++serial_, code), file_);
    } catch (const std::exception& e) {
        logger().error("☢️ Cannot share the mode %{public}s with the other displays: %{public}s", code, e.what());
        return false;
    }
    {
        // Reached after a successful write, so a failed one leaves the earlier path to be
        // withdrawn.
        std::lock_guard lock(publishedMutex);
        published = file_;
    }
    logger().info("Shared the mode %{public}s with the other displays in %{public}s", code, file_.string());
    return true;
}

std::optional<SharedModeFile::Publication> SharedModeFile::readPublication() const {
    std::string text;
    try {
        text = ns::readString(file_, 256);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    Publication found;
    std::string_view rest(text);
    // For "4711 3 night" the first pass takes 4711 and leaves "3 night", the second takes 3 and
    // leaves "night".
    for (long* number : {&found.pid, &found.serial}) {
        const auto blank = rest.find(' ');
        if (blank == std::string_view::npos) return std::nullopt;
        const auto [end, failure] = std::from_chars(rest.data(), rest.data() + blank, *number);
        // A number must fill its field: "12x" stops short of the blank, and an empty or
        // overflowing field reports a failure.
        if (failure != std::errc{} || end != rest.data() + blank) return std::nullopt;
        rest.remove_prefix(blank + 1);
    }
    if (!isPlainCode(rest) || !processRuns(pid_t(found.pid))) return std::nullopt;
    found.code = std::string(rest);
    return found;
}

std::optional<std::string> SharedModeFile::read() const {
    if (auto publication = readPublication()) return publication->code;
    return std::nullopt;
}

void SharedModeFile::follow(std::function<void(const std::string& code)> onCode) {
    if (!follower_) {
        follower_ = std::make_shared<Follower>();
        follower_->owner = this;
    }
    follower_->onCode = std::move(onCode);
    // What the file holds now counts as given, so onCode is not called for it; read() answers it.
    // A second call replaces the callback and keeps the running monitor.
    follower_->last = readPublication();
    if (monitor_ || !preparedFolder(file_.parent_path())) return;
    // The folder is watched because each publication replaces the file itself.
    monitor_ = qm::DirectoryMonitor::make(file_.parent_path());
    monitor_->startMonitoring(follower_);
}

void SharedModeFile::withdraw() {
    std::lock_guard lock(publishedMutex);
    if (published != file_) return;
    // Only a file that still names this process is removed; a newer writer's stays.
    try {
        const std::string text = ns::readString(file_, 256);
        // The blank belongs to the comparison: process 47 must not take "4711 1 night" for its
        // own.
        if (text.rfind(fmt::format("{} ", ::getpid()), 0) == 0) {
            std::error_code ignored;
            std::filesystem::remove(file_, ignored);
        }
    } catch (const std::exception&) {
    }
    // Forgotten even when the file stayed, since it is then no longer this process's to remove.
    published.reset();
}

void SharedModeFile::withdrawPublished() {
    std::optional<std::filesystem::path> file;
    {
        // The path is copied and the lock released because withdraw takes the same mutex, which is
        // not recursive. The temporary object's destructor withdraws once more and finds nothing
        // published.
        std::lock_guard lock(publishedMutex);
        file = published;
    }
    if (file) SharedModeFile(*file).withdraw();
}

}  // namespace saver
