/*
 * Decides from the environment and the state of a file system whether Mesa may keep its shader
 * cache, and fills in missing blocks of the cache's files. prepare reads the process environment,
 * lets plan weigh it against the FileSystemRoom its probe returns, sets the resulting variables
 * and stores the folder in guardedFolder. reserveBlocks without an argument picks that folder up
 * later, so it does nothing when prepare has not run or left no folder. Failures of the probe
 * become text in the plan, and failures to reserve blocks go to the log.
 */
#include "appkit/ShaderDiskCache.h"

#include "foundation/Bundle.h"
#include "foundation/FileManager.h"
#include "foundation/OSLog.h"
#include "foundation/ProcessInfo.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace ns {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "ShaderDiskCache");
    return l;
}

// Mesa's documented variables, and the older names it still reads.
constexpr const char* disableVariables[] = {"MESA_SHADER_CACHE_DISABLE", "MESA_GLSL_CACHE_DISABLE"};
// Index 0 is the name plan writes. firstSet tries the names in this order, so the first one wins
// when both hold text.
constexpr const char* folderVariables[] = {"MESA_SHADER_CACHE_DIR", "MESA_GLSL_CACHE_DIR"};
constexpr const char* sizeVariables[] = {"MESA_SHADER_CACHE_MAX_SIZE", "MESA_GLSL_CACHE_MAX_SIZE"};

// The file systems whose rewritten blocks go to new places: btrfs, ZFS, bcachefs.
constexpr unsigned long copyOnWriteTypes[] = {0x9123683e, 0x2fc12fc1, 0xca451a4e};

// The first of the variables that is set and not empty.
const std::string* firstSet(const std::map<std::string, std::string>& environment, const auto& names) {
    // An empty value counts as unset, so the search moves on to the next name. The result points
    // into the map and must not outlive its entry.
    for (const char* name : names)
        if (auto it = environment.find(name); it != environment.end() && !it->second.empty()) return &it->second;
    return nullptr;
}

// Mesa's reading of a boolean variable.
bool isTrue(const std::string& value) {
    std::string lowered(value);
    // tolower needs a value that fits an unsigned char; the parameter type keeps bytes above 127
    // from arriving as negative numbers. "TRUE" and "Yes" match below, while "0" and "false" do
    // not.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
    return lowered == "1" || lowered == "true" || lowered == "y" || lowered == "yes";
}

bool turnedOffByUser(const std::map<std::string, std::string>& environment) {
    return std::ranges::any_of(disableVariables, [&](const char* name) {
        const auto it = environment.find(name);
        return it != environment.end() && isTrue(it->second);
    });
}

// Whole megabytes (of 1,048,576 bytes), rounded down.
std::string megabytesText(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

std::string errorText(int code) { return std::error_code(code, std::generic_category()).message(); }

// Set by prepare before the first GL context, read once one is current.
std::optional<std::filesystem::path>& guardedFolder() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

// Gives each file below the folder that lacks blocks for its length those blocks.
void reserveFileBlocks(const std::filesystem::path& folder) {
    std::error_code ec;
    // The error code overloads turn a folder that cannot be read into the end iterator, so the
    // walk stops there without throwing.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        struct stat info {};
        // lstat looks at a link itself, so symbolic links fail the regular-file test and their
        // targets stay untouched.
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        // st_blocks counts units of 512 bytes. A file of 1,310,720 bytes needs 2,560 of them: with
        // 2,560 it is skipped, with 0 it goes on to fallocate.
        if (std::uint64_t(info.st_blocks) * 512 >= std::uint64_t(info.st_size)) continue;
        int failure = 0;
        const int fd = ::open(it->path().c_str(), O_RDWR | O_CLOEXEC);
        // FALLOC_FL_KEEP_SIZE leaves the file's length alone. errno is copied here because the
        // close below may overwrite it.
        if (fd < 0 || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, info.st_size) != 0) failure = errno;
        if (fd >= 0) ::close(fd);
        if (failure != 0)
            logger().error("☢️ Cannot reserve the blocks of Mesa's shader cache file %{public}s (%{public}s): a full "
                           "disk may end the process",
                           it->path().string(), errorText(failure));
    }
}

}  // namespace

FileSystemRoom FileSystemRoom::of(const std::filesystem::path& folder) {
    FileSystemRoom room;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The early returns leave later fields at their defaults, so freeBytes can be 0 merely because
    // it was not read; callers have to look at writeError first.
    if (ec) {
        room.writeError = ec.message();
        return room;
    }
    struct statvfs space {};
    if (::statvfs(folder.c_str(), &space) != 0) {
        room.writeError = errorText(errno);
        return room;
    }
    // f_bavail leaves out blocks kept for the superuser and counts in units of f_frsize: 25,600
    // units of 4,096 bytes make 104,857,600 bytes, or 100 MB in megabytesText.
    room.freeBytes = std::uint64_t(space.f_bavail) * space.f_frsize;
    struct statfs kind {};
    // A failing statfs just leaves copiesOnWrite false; the probe file below still has its say.
    if (::statfs(folder.c_str(), &kind) == 0)
        room.copiesOnWrite = std::ranges::count(copyOnWriteTypes, static_cast<unsigned long>(kind.f_type)) > 0;
    // Free space is not all: a quota, a read-only mount or a file system that cannot
    // reserve blocks shows only in a write.
    std::string probe = (folder / ".blinkvista-probe-XXXXXX").string();
    // mkstemp replaces the six X in place, so the string must be writable, and unlink then gets
    // the real name. The nameless file lives until its descriptor is closed.
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        room.writeError = errorText(errno);
        return room;
    }
    ::unlink(probe.c_str());
    // Asks for real blocks for 65,536 bytes. Where the file system does not support this, the call
    // fails instead of falling back to writing zeros.
    if (::fallocate(fd, 0, 0, 64 * 1024) != 0) room.writeError = errorText(errno);
    ::close(fd);
    return room;
}

ShaderDiskCache::Plan ShaderDiskCache::plan(const std::map<std::string, std::string>& environment,
                                            const std::filesystem::path& ownCaches,
                                            const std::function<FileSystemRoom(const std::filesystem::path&)>& probe) {
    Plan plan;
    // The plan is still empty here, so no variable gets set and no folder is guarded.
    if (turnedOffByUser(environment)) return plan;
    std::filesystem::path folder = ownCaches;
    if (const std::string* chosen = firstSet(environment, folderVariables)) {
        folder = *chosen;
    } else {
        // The size limit goes only with the program's own folder, and only when neither size
        // variable holds text. For a folder the user chose, no variable is set unless the cache is
        // turned off below.
        plan.variables[folderVariables[0]] = ownCaches.string();
        if (!firstSet(environment, sizeVariables)) plan.variables[sizeVariables[0]] = ownFolderMaximumSize;
    }
    const FileSystemRoom room = probe(folder);
    // The write error comes first because freeBytes may not have been read then. The room test is
    // strict: exactly 67,108,864 free bytes pass, while one byte less turns the cache off and is
    // reported as 63 MB.
    if (!room.writeError.empty())
        plan.offBecause = folder.string() + " cannot take a write (" + room.writeError + ")";
    else if (room.freeBytes < requiredRoom)
        plan.offBecause = "the file system of " + folder.string() + " has " + megabytesText(room.freeBytes) +
                          " free, less than " + megabytesText(requiredRoom);
    else if (room.copiesOnWrite) {
        plan.offBecause = "the file system of " + folder.string() +
                          " copies on write, so the blocks of the cache's mapped index cannot be reserved";
        // The default file system of several distributions: a normal setup, no fault.
        plan.offLevel = oslog::Level::defaultLevel;
    }
    // Replaces the whole map, which drops the folder and size entered above, and leaves
    // plan.folder empty.
    if (plan.offBecause) plan.variables = {{disableVariables[0], "true"}};
    else plan.folder = folder;
    return plan;
}

void ShaderDiskCache::prepare() {
    static std::once_flag once;
    std::call_once(once, [] {
        const auto environment = ProcessInfo::processInfo().environment();
        if (turnedOffByUser(environment)) return;
        const auto caches = FileManager::defaultManager().urls(SearchPathDirectory::caches, SearchPathDomainMask::user);
        if (caches.empty()) return;
        const std::string program =
            Bundle::main()->bundleIdentifier().value_or(ProcessInfo::processInfo().processName());
        const Plan plan = ShaderDiskCache::plan(environment, caches.front() / program / "mesa");
        // Overwriting (the 1) is needed: firstSet treats a variable that is set but empty as
        // unset, and a disable variable may already hold "false". Without it, the plan's value
        // would not take hold in either case.
        for (const auto& [name, value] : plan.variables) ::setenv(name.c_str(), value.c_str(), 1);
        if (plan.offBecause && plan.offLevel >= oslog::Level::error)
            logger().error("☢️ Mesa's shader cache is off for this process: %{public}s", *plan.offBecause);
        else if (plan.offBecause)
            logger().log(plan.offLevel, "Mesa's shader cache is off for this process: %{public}s", *plan.offBecause);
        guardedFolder() = plan.folder;
    });
}

void ShaderDiskCache::reserveBlocks() {
    if (const auto& folder = guardedFolder()) reserveBlocks(*folder);
}

void ShaderDiskCache::reserveBlocks(const std::filesystem::path& cacheFolder) {
    // Only Mesa's own cache folders in it: a folder the user chose may hold other files.
    std::error_code ec;
    // The name is tested on this level only; the descent happens in reserveFileBlocks. increment
    // sets ec anew, so an entry whose is_directory fails is skipped without ending the loop.
    for (auto it = std::filesystem::directory_iterator(cacheFolder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (it->path().filename().string().starts_with("mesa_shader_cache") && it->is_directory(ec))
            reserveFileBlocks(it->path());
}

}  // namespace ns
