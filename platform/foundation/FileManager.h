// Stand-in for NSFileManager and the user's standard folders. Folders come from the XDG
// base directories and user-dirs: caches $XDG_CACHE_HOME (~/.cache), application support
// and the library folder $XDG_DATA_HOME (~/.local/share), desktop, documents and downloads
// from $XDG_DESKTOP_DIR / $XDG_DOCUMENTS_DIR / $XDG_DOWNLOAD_DIR, else the entries of
// $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Desktop, ~/Documents, ~/Downloads. Relative
// values are ignored, as the XDG rules ask. Items: existence tests, folder creation,
// removal, copying, listing, attributes and lazy directory walks in the file system's
// own order. App-group containers are folders below $XDG_DATA_HOME named after the group.
// Not covered: other domains than the user's, packages (Linux has none, so skipping
// package contents changes nothing), extended attributes, resource values beyond the
// is-directory flag, file coordination, trash.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace ns {

// The platform's numbering of the searched folders.
enum class SearchPathDirectory : int {
    library = 5,
    documents = 9,
    desktop = 12,
    caches = 13,
    applicationSupport = 14,
    downloads = 15,
};

enum class SearchPathDomainMask : unsigned { user = 1, local = 2, network = 4, system = 8 };

// Bits of a walk's options, with the platform's values.
enum DirectoryEnumerationOptions : unsigned {
    enumerationDefault = 0,
    skipsSubdirectoryDescendants = 1,
    skipsPackageDescendants = 2,
    skipsHiddenFiles = 4,
};

// A failed file operation: what was tried, on which item, and the system's reason.
class FileError : public std::runtime_error {
public:
    FileError(std::string operation, std::filesystem::path path, std::error_code code,
              std::filesystem::path otherPath = {});

    const std::string& operation() const { return operation_; }
    const std::filesystem::path& path() const { return path_; }
    std::error_code code() const { return code_; }
    // A sentence for people, such as "“a.png” couldn’t be copied to “b”: File exists."
    const std::string& localizedDescription() const { return localized_; }
    // Everything the error holds, for logs.
    std::string description() const;

private:
    static std::string makeLocalized(const std::string& operation, const std::filesystem::path& path,
                                     std::error_code code, const std::filesystem::path& otherPath);

    std::string operation_;
    std::filesystem::path path_;
    std::filesystem::path otherPath_;
    std::error_code code_;
    std::string localized_;
};

struct FileAttributes {
    enum class Type { regular, directory, symbolicLink, other };
    Type type = Type::other;
    std::optional<std::uint64_t> size;
    std::optional<std::chrono::system_clock::time_point> creationDate;
    std::optional<std::chrono::system_clock::time_point> modificationDate;
};

// A lazy walk over a folder tree, pre-order, entries in the file system's order. It yields
// full paths (walks made from a URL) or paths relative to the folder (walks made from a
// path). Symbolic links are yielded, never followed into.
class DirectoryEnumerator {
public:
    // Called when an entry cannot be read; true goes on with the walk, false ends it.
    using ErrorHandler = std::function<bool(const std::filesystem::path&, const FileError&)>;

    DirectoryEnumerator(std::filesystem::path root, unsigned options, ErrorHandler onError, bool relative);
    ~DirectoryEnumerator();
    DirectoryEnumerator(const DirectoryEnumerator&) = delete;
    DirectoryEnumerator& operator=(const DirectoryEnumerator&) = delete;

    // The next entry; none at the end.
    std::optional<std::filesystem::path> nextObject();
    // Do not enter the folder that was yielded last.
    void skipDescendants();
    // The is-directory resource flag of the entry yielded last: true for a real folder,
    // false for a link to one; none when it could not be read.
    std::optional<bool> isDirectory() const { return lastIsDirectory_; }
    // Depth of the entry yielded last below the root (1 for the root's own entries).
    int level() const;

private:
    struct Level;
    bool descendInto(const std::filesystem::path& folder);

    std::filesystem::path root_;
    unsigned options_;
    ErrorHandler onError_;
    bool relative_;
    std::vector<std::unique_ptr<Level>> stack_;
    std::optional<std::filesystem::path> pendingFolder_;
    std::optional<bool> lastIsDirectory_;
    bool finished_ = false;
};

class FileManager {
public:
    using Environment = std::map<std::string, std::string>;

    // The shared manager; it reads the live environment on every call.
    static FileManager& defaultManager();
    FileManager() = default;
    // A manager over a fixed environment (for tests).
    explicit FileManager(Environment environment) : fixed_(std::move(environment)) {}

    // Folders of the kind in the domains; the user domain gives one folder, others none.
    std::vector<std::filesystem::path> urls(SearchPathDirectory directory, SearchPathDomainMask domains) const;
    std::filesystem::path homeDirectoryForCurrentUser() const;
    std::filesystem::path temporaryDirectory() const;
    // The shared folder of an app group; none for an identifier that is no plain name.
    std::optional<std::filesystem::path> containerURL(const std::string& securityApplicationGroupIdentifier) const;

    // Links are followed, as by the platform's path tests.
    bool fileExists(const std::filesystem::path& path) const;
    bool fileExists(const std::filesystem::path& path, bool& isDirectory) const;

    // The operations below throw FileError.
    void createDirectory(const std::filesystem::path& path, bool withIntermediateDirectories) const;
    // Removes a file, a link or a whole folder tree.
    void removeItem(const std::filesystem::path& path) const;
    // Copies a file or a folder tree; an existing destination is an error.
    void copyItem(const std::filesystem::path& from, const std::filesystem::path& to) const;
    // The entries directly in the folder, as full paths.
    std::vector<std::filesystem::path> contentsOfDirectory(const std::filesystem::path& folder,
                                                           unsigned options = enumerationDefault) const;
    // Every entry at every depth, as paths relative to the folder.
    std::vector<std::filesystem::path> subpathsOfDirectory(const std::filesystem::path& folder) const;
    // Attributes of the item itself (a link is not followed).
    FileAttributes attributesOfItem(const std::filesystem::path& path) const;

    // A walk of the folder yielding full paths; none when the folder cannot be opened.
    // The resource keys are prefetch hints only: the is-directory flag is always there.
    std::unique_ptr<DirectoryEnumerator> enumerator(const std::filesystem::path& folder,
                                                    const std::optional<std::vector<std::string>>& keys,
                                                    unsigned options,
                                                    DirectoryEnumerator::ErrorHandler onError = {}) const;
    // A walk of every entry at every depth yielding paths relative to the folder.
    std::unique_ptr<DirectoryEnumerator> enumerator(const std::filesystem::path& folder) const;

private:
    std::optional<std::string> env(const std::string& name) const;
    std::filesystem::path xdgBase(const char* variable, const char* fallback) const;
    std::filesystem::path userDir(const char* variable, const char* fallback) const;

    std::optional<Environment> fixed_;
};

// The absolute string of a file URL: "file://" and the percent-encoded path.
std::string fileUrlText(const std::filesystem::path& path);

}  // namespace ns
