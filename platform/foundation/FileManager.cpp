/*
 * Resolves the user's standard folders and works on files and folder trees, with FileError
 * carrying what went wrong. Folder lookups go through env, which reads either a fixed map or the
 * live process environment; an absolute value there wins, then user-dirs.dirs for desktop,
 * documents and downloads, then a default below the home folder. Tree walks keep a stack of open
 * directory iterators, one for each folder on the current branch. A yielded folder is entered only
 * on the following nextObject call, so the caller can still skip it in between.
 */
#include "foundation/FileManager.h"

#include "foundation/DataFiles.h"

#include <fmt/format.h>

#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ns {

namespace fs = std::filesystem;

namespace {

std::string quoted(const fs::path& p) {
    std::string name = p.filename().string();
    // A path ending in a slash has an empty filename, so "/tmp/" and "/" are shown whole.
    if (name.empty()) name = p.string();
    return "\u201c" + name + "\u201d";
}

// Gives the participle that fits after "couldn't be" in makeLocalized; an operation not listed
// here is used as it stands.
std::string verbFor(const std::string& operation) {
    if (operation == "copy") return "copied";
    if (operation == "remove") return "removed";
    if (operation == "create") return "created";
    if (operation == "list") return "listed";
    if (operation == "read attributes of") return "read";
    return operation;
}

// The nanoseconds always count forward, also before 1970: -1 s with 500000000 ns is half a second
// before the epoch.
std::chrono::system_clock::time_point timeFrom(std::int64_t seconds, std::uint32_t nanoseconds) {
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(seconds) + std::chrono::nanoseconds(nanoseconds)));
}

bool isHiddenName(const fs::path& entry) {
    const std::string name = entry.filename().string();
    return !name.empty() && name.front() == '.';
}

}  // namespace

// MARK: FileError

std::string FileError::makeLocalized(const std::string& operation, const fs::path& path, std::error_code code,
                                     const fs::path& otherPath) {
    std::string text = quoted(path) + " couldn\u2019t be " + verbFor(operation);
    if (!otherPath.empty()) text += " to " + quoted(otherPath);
    return text + ": " + code.message() + ".";
}

// The base class is initialised first, so makeLocalized reads the arguments before the members
// move them away. It is static because no member exists yet at that point, and localized_ can then
// take its text from what().
FileError::FileError(std::string operation, fs::path path, std::error_code code, fs::path otherPath)
    : std::runtime_error(makeLocalized(operation, path, code, otherPath)), operation_(std::move(operation)),
      path_(std::move(path)), otherPath_(std::move(otherPath)), code_(code), localized_(what()) {}

std::string FileError::description() const {
    std::string text = fmt::format("FileError(operation: {}, path: {}", operation_, path_.string());
    if (!otherPath_.empty()) text += fmt::format(", to: {}", otherPath_.string());
    return text + fmt::format(", code: {} \"{}\")", code_.value(), code_.message());
}

// MARK: DirectoryEnumerator

struct DirectoryEnumerator::Level {
    fs::path folder;
    fs::directory_iterator it;
};

DirectoryEnumerator::DirectoryEnumerator(fs::path root, unsigned options, ErrorHandler onError, bool relative)
    : root_(std::move(root)), options_(options), onError_(std::move(onError)), relative_(relative) {
    // A root that cannot be opened ends the walk at once, even when the handler asked to go on,
    // since there is nothing else to visit.
    if (!descendInto(root_)) finished_ = true;
}

// Defined here, where Level is complete, because the unique_ptr elements of stack_ need its full
// type to delete it.
DirectoryEnumerator::~DirectoryEnumerator() = default;

// Opens the folder and pushes it as the new top of the stack. On failure nothing is pushed, so the
// walk carries on with the parent's remaining entries, unless the handler returns false. Without a
// handler the folder is passed over silently.
bool DirectoryEnumerator::descendInto(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        if (onError_ && !onError_(folder, FileError("list", folder, ec))) finished_ = true;
        return false;
    }
    stack_.push_back(std::make_unique<Level>(Level{folder, std::move(it)}));
    return true;
}

// Works only between two nextObject calls: the folder yielded last is still waiting in
// pendingFolder_, and clearing that keeps it from being opened.
void DirectoryEnumerator::skipDescendants() { pendingFolder_.reset(); }

int DirectoryEnumerator::level() const { return static_cast<int>(stack_.size()); }

std::optional<fs::path> DirectoryEnumerator::nextObject() {
    if (finished_) return std::nullopt;
    if (pendingFolder_) {
        fs::path folder = std::move(*pendingFolder_);
        // A moved-from optional still holds a value, so without the reset the next call would try
        // to enter a folder again.
        pendingFolder_.reset();
        descendInto(folder);
    }
    while (!finished_ && !stack_.empty()) {
        Level& top = *stack_.back();
        // A default-constructed iterator is the end marker: this folder is used up, and the walk
        // resumes in its parent where that iterator stopped.
        if (top.it == fs::directory_iterator()) {
            stack_.pop_back();
            continue;
        }
        // Copied, not referenced, because the iterator is advanced, and its level perhaps popped,
        // before the entry is used.
        const fs::directory_entry entry = *top.it;
        std::error_code ec;
        top.it.increment(ec);
        if (ec) {
            // The rest of this folder cannot be read; report it and go on with its parent.
            const bool goOn = !onError_ || onError_(top.folder, FileError("list", top.folder, ec));
            // From here on top refers to a destroyed level and must not be used. The entry read
            // before the failure is still yielded if it passes the hidden filter, even when the
            // handler ends the walk; the next call then returns none.
            stack_.pop_back();
            if (!goOn) finished_ = true;
        }
        const fs::path& path = entry.path();
        // Leaving before pendingFolder_ is set means a hidden folder is dropped with everything
        // below it.
        if ((options_ & skipsHiddenFiles) && isHiddenName(path)) continue;

        std::error_code statError;
        // The link itself is examined, so a link to a folder does not count as a folder and link
        // cycles cannot trap the walk.
        const auto status = entry.symlink_status(statError);
        lastIsDirectory_ = statError ? std::nullopt : std::optional<bool>(fs::is_directory(status));
        if (lastIsDirectory_.value_or(false) && !(options_ & skipsSubdirectoryDescendants)) pendingFolder_ = path;
        if (!relative_) return path;
        // Purely textual, with no file system access: root /a and entry /a/b/c.txt give b/c.txt.
        return path.lexically_relative(root_);
    }
    finished_ = true;
    return std::nullopt;
}

// MARK: FileManager

FileManager& FileManager::defaultManager() {
    static FileManager manager;
    return manager;
}

std::optional<std::string> FileManager::env(const std::string& name) const {
    // A fixed environment replaces the real one completely; a name missing from it is unset and
    // never looked up in the process.
    if (fixed_) {
        auto it = fixed_->find(name);
        if (it == fixed_->end()) return std::nullopt;
        return it->second;
    }
    if (const char* value = std::getenv(name.c_str())) return std::string(value);
    return std::nullopt;
}

fs::path FileManager::homeDirectoryForCurrentUser() const {
    if (auto home = env("HOME"); home && !home->empty() && home->front() == '/') return *home;
    // With a fixed environment the account database is not consulted, so the result depends on the
    // map alone.
    if (fixed_) return "/";
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    // pw_dir points into buffer, so it has to become a path before the buffer goes out of scope,
    // as the return does.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/";
}

fs::path FileManager::temporaryDirectory() const {
    if (auto tmp = env("TMPDIR"); tmp && !tmp->empty() && tmp->front() == '/') return *tmp;
    return "/tmp";
}

// A variable that is unset, empty or relative counts as absent: XDG_CACHE_HOME=cache still gives
// .cache below the home folder.
fs::path FileManager::xdgBase(const char* variable, const char* fallback) const {
    if (auto value = env(variable); value && !value->empty() && value->front() == '/') return *value;
    return homeDirectoryForCurrentUser() / fallback;
}

// The user-dirs.dirs file holds shell assignments such as XDG_DESKTOP_DIR="$HOME/Desktop";
// only absolute values and values below $HOME count.
fs::path FileManager::userDir(const char* variable, const char* fallback) const {
    const fs::path home = homeDirectoryForCurrentUser();
    if (auto value = env(variable); value && !value->empty() && value->front() == '/') return *value;
    std::istringstream in;
    // When reading throws, the stream stays empty, the loop below finds no lines and the fallback
    // is returned.
    try {
        in.str(readString(xdgBase("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs", 1u << 20));
    } catch (const FileError&) {
        // No such file, or none worth reading: the fallback serves.
    }
    std::string line;
    // The equals sign is part of the prefix so that a longer variable name starting the same way
    // does not match.
    const std::string prefix = std::string(variable) + "=";
    // The first usable assignment wins; one with a relative value is passed over and later lines
    // are still tried.
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) != 0) continue;
        std::string value = line.substr(prefix.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME/", 0) == 0) {
            // Drops the six characters of $HOME/, so "$HOME/Desktop" leaves Desktop to be joined
            // to the home folder.
            std::string rest = value.substr(6);
            // Joining an empty path would add a trailing slash, so "$HOME/" returns the plain home
            // folder.
            if (rest.empty()) return home;
            return home / rest;
        }
        if (value == "$HOME") return home;
        if (!value.empty() && value.front() == '/') return value;
    }
    return home / fallback;
}

std::vector<fs::path> FileManager::urls(SearchPathDirectory directory, SearchPathDomainMask domains) const {
    // The mask may combine several domains; the user bit alone decides, so user with system still
    // gives the one folder.
    if ((static_cast<unsigned>(domains) & static_cast<unsigned>(SearchPathDomainMask::user)) == 0) return {};
    switch (directory) {
        case SearchPathDirectory::caches: return {xdgBase("XDG_CACHE_HOME", ".cache")};
        case SearchPathDirectory::applicationSupport:
        case SearchPathDirectory::library: return {xdgBase("XDG_DATA_HOME", ".local/share")};
        case SearchPathDirectory::desktop: return {userDir("XDG_DESKTOP_DIR", "Desktop")};
        case SearchPathDirectory::documents: return {userDir("XDG_DOCUMENTS_DIR", "Documents")};
        case SearchPathDirectory::downloads: return {userDir("XDG_DOWNLOAD_DIR", "Downloads")};
    }
    return {};
}

std::optional<fs::path> FileManager::containerURL(const std::string& group) const {
    // The identifier becomes one folder name, so it may not name another place.
    if (group.empty() || group == "." || group == ".." || group.find('/') != std::string::npos ||
        group.find('\0') != std::string::npos)
        return std::nullopt;
    return xdgBase("XDG_DATA_HOME", ".local/share") / group;
}

bool FileManager::fileExists(const fs::path& path) const {
    bool isDirectory = false;
    return fileExists(path, isDirectory);
}

bool FileManager::fileExists(const fs::path& path, bool& isDirectory) const {
    struct stat st {};
    // stat follows links, so a dangling link is reported as missing. isDirectory is written on
    // this path too, so callers never see a stale value.
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        isDirectory = false;
        return false;
    }
    isDirectory = S_ISDIR(st.st_mode);
    return true;
}

void FileManager::createDirectory(const fs::path& path, bool withIntermediateDirectories) const {
    std::error_code ec;
    if (withIntermediateDirectories) {
        fs::create_directories(path, ec);
        // Folders that already exist are accepted here, but something else standing at the path
        // must not pass as success.
        if (!ec && !fs::is_directory(path, ec)) ec = std::make_error_code(std::errc::not_a_directory);
    } else if (!fs::create_directory(path, ec) && !ec) {
        // create_directory returns false without an error when the folder is already there;
        // without intermediate folders that counts as a failure.
        ec = std::make_error_code(std::errc::file_exists);
    }
    if (ec) throw FileError("create", path, ec);
}

void FileManager::removeItem(const fs::path& path) const {
    std::error_code ec;
    // Looks at the link itself, so a dangling link can be removed. The check is needed because
    // remove_all treats a missing path as success and just returns 0.
    const auto status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status)) throw FileError("remove", path, ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory));
    if (fs::remove_all(path, ec) == static_cast<std::uintmax_t>(-1) || ec) throw FileError("remove", path, ec);
}

void FileManager::copyItem(const fs::path& from, const fs::path& to) const {
    std::error_code ec;
    // The link itself is tested, so even a dangling link at the destination blocks the copy.
    if (fs::exists(fs::symlink_status(to, ec))) throw FileError("copy", from, std::make_error_code(std::errc::file_exists), to);
    if (!fs::exists(fs::symlink_status(from, ec)))
        throw FileError("copy", from, std::make_error_code(std::errc::no_such_file_or_directory), to);
    // Testing a destination that does not exist may leave an error in ec, which must not be taken
    // for a failure of the copy.
    ec.clear();
    // Links inside the tree are copied as links instead of having their targets copied.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) throw FileError("copy", from, ec, to);
}

std::vector<fs::path> FileManager::contentsOfDirectory(const fs::path& folder, unsigned options) const {
    std::vector<fs::path> entries;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if ((options & skipsHiddenFiles) && isHiddenName(it->path())) continue;
        entries.push_back(it->path());
    }
    // One failure discards the entries gathered so far; callers get a full listing or an
    // exception.
    if (ec) throw FileError("list", folder, ec);
    return entries;
}

std::vector<fs::path> FileManager::subpathsOfDirectory(const fs::path& folder) const {
    std::vector<fs::path> paths;
    std::optional<FileError> failure;
    // The handler can run already inside this constructor, when the folder itself cannot be
    // opened, so failure must be declared before walk. Returning false stops the walk at the first
    // error, which is thrown after the loop.
    DirectoryEnumerator walk(folder, enumerationDefault,
                             [&](const fs::path&, const FileError& error) {
                                 failure = error;
                                 return false;
                             },
                             true);
    while (auto next = walk.nextObject()) paths.push_back(std::move(*next));
    if (failure) throw *failure;
    return paths;
}

FileAttributes FileManager::attributesOfItem(const fs::path& path) const {
    struct statx sx {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        throw FileError("read attributes of", path, std::error_code(errno, std::generic_category()));
    FileAttributes attributes;
    if (S_ISREG(sx.stx_mode)) attributes.type = FileAttributes::Type::regular;
    else if (S_ISDIR(sx.stx_mode)) attributes.type = FileAttributes::Type::directory;
    else if (S_ISLNK(sx.stx_mode)) attributes.type = FileAttributes::Type::symbolicLink;
    // stx_mask tells which fields the file system really filled in; the others stay empty instead
    // of showing a misleading zero.
    if (sx.stx_mask & STATX_SIZE) attributes.size = sx.stx_size;
    if (sx.stx_mask & STATX_MTIME) attributes.modificationDate = timeFrom(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
    // File systems without birth times give the time of the last status change instead.
    if (sx.stx_mask & STATX_BTIME) attributes.creationDate = timeFrom(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec);
    else if (sx.stx_mask & STATX_CTIME) attributes.creationDate = timeFrom(sx.stx_ctime.tv_sec, sx.stx_ctime.tv_nsec);
    return attributes;
}

std::unique_ptr<DirectoryEnumerator> FileManager::enumerator(const fs::path& folder,
                                                             const std::optional<std::vector<std::string>>&,
                                                             unsigned options,
                                                             DirectoryEnumerator::ErrorHandler onError) const {
    bool isDirectory = false;
    if (!fileExists(folder, isDirectory) || !isDirectory) return nullptr;
    std::error_code ec;
    // Opening the folder once beforehand lets the caller get null for an unreadable root instead
    // of a walk that yields nothing; onError is not called for that case.
    fs::directory_iterator probe(folder, ec);
    if (ec) return nullptr;
    return std::make_unique<DirectoryEnumerator>(folder, options, std::move(onError), false);
}

std::unique_ptr<DirectoryEnumerator> FileManager::enumerator(const fs::path& folder) const {
    bool isDirectory = false;
    if (!fileExists(folder, isDirectory) || !isDirectory) return nullptr;
    std::error_code ec;
    fs::directory_iterator probe(folder, ec);
    if (ec) return nullptr;
    // No handler is passed, so subfolders that cannot be read are left out without notice, unlike
    // subpathsOfDirectory, which throws.
    return std::make_unique<DirectoryEnumerator>(folder, enumerationDefault, nullptr, true);
}

std::string fileUrlText(const fs::path& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text = "file://";
    // Taken as unsigned so that bytes from 0x80 up give table indexes between 0 and 15 below, not
    // negative ones.
    for (unsigned char c : path.string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           std::string_view("-._~/!$&'()*+,;=:@").find(static_cast<char>(c)) != std::string_view::npos;
        if (plain) {
            text += static_cast<char>(c);
        } else {
            text += '%';
            text += hex[c >> 4];
            text += hex[c & 15];
        }
    }
    return text;
}

}  // namespace ns
