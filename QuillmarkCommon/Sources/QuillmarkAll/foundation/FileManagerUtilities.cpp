/*
 * Path and file helpers on top of ns::FileManager, differing mainly in how they report failure.
 * Some throw an error with a readable message, some print or log it and return, and the silent
 * copies also hand it to an optional callback. The copies share their steps: check the source,
 * make the target's folder, clear the target if asked, then copy. The overloads without a manager
 * use the shared one from Fm. Two helpers guard names that come from data, by refusing them or by
 * keeping the result below a base folder.
 */
#include "QuillmarkAll/foundation/FileManagerUtilities.h"

#include "QuillmarkAll/foundation/FileDiagnostics.h"
#include "QuillmarkAll/os/errors/ErrorTypes.h"
#include "QuillmarkAll/os/logging/Logger+QuilKit.h"
#include "foundation/Fatal.h"

#include <algorithm>
#include <cctype>

namespace qm {

namespace fs = std::filesystem;
using namespace filediag;

namespace {

std::string lowered(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The URL text of a folder ends with a slash, as the platform writes folder URLs.
std::string folderUrlText(const fs::path& folder) {
    std::string text = ns::fileUrlText(folder);
    // The empty test comes first because back() must not be called on an empty string.
    if (text.empty() || text.back() != '/') text += '/';
    return text;
}

}  // namespace

ns::FileManager& Fm() {
    static ns::FileManager& shared = ns::FileManager::defaultManager();
    return shared;
}

// MARK: Tests

bool fileExists(const ns::FileManager& fm, const fs::path& url) { return fm.fileExists(url); }

bool fileExistsAndIsDirectory(const ns::FileManager& fm, const fs::path& url) {
    bool isDirectory = false;
    return fm.fileExists(url, isDirectory) && isDirectory;
}

// Not the negation of fileExistsAndIsDirectory: for a missing path both are false.
bool fileExistsAndIsNotDirectory(const ns::FileManager& fm, const fs::path& url) {
    bool isDirectory = false;
    return fm.fileExists(url, isDirectory) && !isDirectory;
}

bool qmIsDirectory(const ns::FileManager& fm, const fs::path& url) { return fileExistsAndIsDirectory(fm, url); }

std::optional<fs::path> nilWhenFileNotExists(const ns::FileManager& fm, const fs::path& url) {
    if (fm.fileExists(url)) return url;
    return std::nullopt;
}

bool fileExists(const fs::path& url) { return fileExists(Fm(), url); }
bool fileExistsAndIsDirectory(const fs::path& url) { return fileExistsAndIsDirectory(Fm(), url); }
bool fileExistsAndIsNotDirectory(const fs::path& url) { return fileExistsAndIsNotDirectory(Fm(), url); }
std::optional<fs::path> nilWhenFileNotExists(const fs::path& url) { return nilWhenFileNotExists(Fm(), url); }

// MARK: Creation and removal

bool ensureDirExists(const ns::FileManager& fm, const fs::path& folder) {
    try {
        fm.createDirectory(folder, true);
        return true;
    } catch (const ns::FileError& error) {
        importantLog("Couldn't create dir " + folder.string() + ": " + error.localizedDescription());
        return false;
    }
}

// Gives the path back so the call can stand inside an expression; the log line and the SimpleError
// carry the same text.
std::string ensureExistence(const std::string& path) {
    try {
        Fm().createDirectory(path, true);
    } catch (const ns::FileError& error) {
        std::string text = "Couldn't create dir \"" + path + "\": " + error.localizedDescription();
        importantLog(text);
        throw SimpleError(text);
    }
    return path;
}

void removeAndRecreateDir(const ns::FileManager& fm, const fs::path& folder) {
    try {
        fm.removeItem(folder);
    } catch (const ns::FileError&) {
        // Nothing there, or nothing removable: the creation below tells which.
    }
    // Outside the try, so a failure to create the folder reaches the caller, while one from the
    // removal does not.
    fm.createDirectory(folder, true);
}

// A missing item counts as success. On failure the log gets the line that names the error type,
// and the thrown error the sentence for people.
void removeIfExists(const ns::FileManager& fm, const fs::path& url) {
    if (!fm.fileExists(url)) return;
    try {
        fm.removeItem(url);
    } catch (const ns::FileError& error) {
        const std::string prefix = "Error deleting '" + ns::fileUrlText(url) + "': ";
        qm::error_print(fileManagerLogger(), prefix + properLine(error));
        throw QuillmarkFileManagerError::errorDeletingPath(prefix + error.localizedDescription());
    }
}

// Has no existence test, so if removeItem reports a missing item as a FileError, that is logged
// like another failure.
void removeItem_silent(const ns::FileManager& fm, const fs::path& url) {
    try {
        fm.removeItem(url);
    } catch (const ns::FileError& error) {
        qm::error_print(fileManagerLogger(), "Error deleting '" + ns::fileUrlText(url) + "': " + properLine(error));
    }
}

void removeContentsRecursively(const ns::FileManager& fm, const fs::path& folder) {
    try {
        // The try surrounds the whole loop, so the first entry that can't be removed ends the
        // clearing and the entries after it stay. The folder itself is kept in either case.
        for (const auto& entry : fm.contentsOfDirectory(folder)) fm.removeItem(entry);
    } catch (const ns::FileError& error) {
        printLine("Could not clear temp folder: " + error.description());
    }
}

// The folder's own removal is tried even when clearing its contents failed, so one call may print
// two lines.
void removeRecursively(const ns::FileManager& fm, const fs::path& folder) {
    removeContentsRecursively(fm, folder);
    try {
        fm.removeItem(folder);
    } catch (const ns::FileError& error) {
        printLine("\u274C Error: Could not clear temp folder: " + error.description());
    }
}

// MARK: Copying

namespace {

std::string failedToCopyText(const fs::path& from, const fs::path& to, const std::exception& error) {
    return "Failed to copy '" + ns::fileUrlText(from) + "' to '" + ns::fileUrlText(to) + "':" + describe(error);
}

std::string notFoundText(const fs::path& from) {
    return "Source file not found: '" + ns::fileUrlText(from) + "'.";
}

// Steps 3 and 4 of every copy: make room when asked, then copy.
void replaceAndCopy(const ns::FileManager& fm, const fs::path& from, const fs::path& to, bool overwrite) {
    // Throws when the old target can't be removed, so the copy is then not tried. Without
    // overwrite, an existing target is left for copyItem to judge.
    if (overwrite) removeIfExists(fm, to);
    fm.copyItem(from, to);
}

}  // namespace

void copy_silent(const ns::FileManager& fm, const fs::path& from, const fs::path& to, bool overwrite,
                 const FileManagerErrorCallback& onError) {
    try {
        // Two kinds of error can come from here, the library's own from the removal and a
        // FileError from the copy, hence the catch of std::exception.
        replaceAndCopy(fm, from, to, overwrite);
    } catch (const std::exception& error) {
        printLine("\u274C Error: " + describe(error));
        if (onError) onError(QuillmarkFileManagerError::failedToCopy(failedToCopyText(from, to, error)));
    }
}

// The source is tested before the folder is created, so a missing source leaves no new folder
// behind. Each step that fails has its own error kind: fileNotFound, couldNotCreateDirectory or
// failedToCopy.
void copyIfExists(const ns::FileManager& fm, const fs::path& from, const fs::path& to, bool overwrite) {
    if (!fm.fileExists(from)) {
        printLine("\u274C Error: File Not Found: " + from.string());
        throw QuillmarkFileManagerError::fileNotFound(notFoundText(from));
    }
    const fs::path parent = to.parent_path();
    try {
        fm.createDirectory(parent, true);
    } catch (const ns::FileError& error) {
        printLine("\u274C Error: " + error.localizedDescription());
        throw QuillmarkFileManagerError::couldNotCreateDirectory("Error Creating Directory " + folderUrlText(parent) +
                                                                 ":" + error.localizedDescription());
    }
    try {
        replaceAndCopy(fm, from, to, overwrite);
    } catch (const std::exception& error) {
        printLine("\u274C Error: " + describe(error));
        // A target that couldn't be removed also arrives as failedToCopy; the removal's message
        // then stands at the end of the text.
        throw QuillmarkFileManagerError::failedToCopy(failedToCopyText(from, to, error));
    }
}

// Keeps the source's name and doesn't overwrite. The path must not end in a slash: the filename of
// "/a/b/" is empty, and the target would be the folder itself.
void copyIfExistsInto(const ns::FileManager& fm, const fs::path& from, const fs::path& folder) {
    copyIfExists(fm, from, folder / from.filename(), false);
}

void copyIfExists_silent(const ns::FileManager& fm, const fs::path& from, const fs::path& to, bool overwrite,
                         const FileManagerErrorCallback& onError) {
    if (!fm.fileExists(from)) {
        printLine("\u274C File Not Found: " + from.string());
        if (onError) onError(QuillmarkFileManagerError::fileNotFound(notFoundText(from)));
        return;
    }
    const fs::path parent = to.parent_path();
    try {
        fm.createDirectory(parent, true);
    } catch (const ns::FileError& error) {
        printLine("\u274C Error: " + error.localizedDescription());
        // There is no return after this, so the copy is still tried; one call can reach onError
        // twice, first with couldNotCreateDirectory and then with failedToCopy.
        if (onError)
            onError(QuillmarkFileManagerError::couldNotCreateDirectory("Error Creating Directory " +
                                                                       folderUrlText(parent) + ":" +
                                                                       error.localizedDescription()));
    }
    copy_silent(fm, from, to, overwrite, onError);
}

void copyIfExistsInto_silent(const ns::FileManager& fm, const fs::path& from, const fs::path& folder,
                             const FileManagerErrorCallback& onError) {
    copyIfExists_silent(fm, from, folder / from.filename(), false, onError);
}

// Works one way: files are copied into `to`, and what exists only there is left alone. A missing
// enumerator is logged and ends the call normally, while a failed removal or copy throws and stops
// the walk, with the files copied so far staying in place.
void sync(const ns::FileManager& fm, const fs::path& from, const fs::path& to, bool recursive,
          const std::optional<std::set<std::string>>& includedExtensions, bool overwrite) {
    qm::precondition(recursive, "sync(from:to:) walks the whole tree: recursive must be true");
    std::set<std::string> extensions;
    if (includedExtensions)
        for (const auto& e : *includedExtensions) extensions.insert(lowered(e));

    auto walk = fm.enumerator(from);
    if (!walk) {
        fileManagerLogger().error("\U0001F4EE\U0001F4EE\U0001F4EE Error: Could not get enumerator(atPath:%{public}s)",
                                  from.string());
        return;
    }
    while (auto relative = walk->nextObject()) {
        const fs::path source = from / *relative;
        if (qmIsDirectory(fm, source)) continue;
        // An empty set filters nothing, the same as passing no set. With a filter, a file without
        // an extension is skipped unless the set contains an empty string.
        if (!extensions.empty() && !extensions.contains(lowered(pathExtension(source)))) continue;
        const fs::path destination = to / *relative;
        if (fm.fileExists(destination)) {
            // Existing targets are skipped by name alone; size and date are not compared.
            if (!overwrite) continue;
            try {
                fm.removeItem(destination);
            } catch (const ns::FileError& error) {
                printRed("Error deleting '" + destination.string() + "':" + error.description());
                throw QuillmarkFileManagerError::errorDeletingPath("Error deleting '" + destination.string() +
                                                                   "': " + error.localizedDescription());
            }
        }
        fm.copyItem(source, destination);
    }
}

// MARK: Sizes, dates and names

std::optional<std::int64_t> qmFileSize(const ns::FileManager& fm, const fs::path& url) {
    try {
        const auto attributes = fm.attributesOfItem(url);
        // A missing size gives nothing without a message; a line is printed only when reading the
        // attributes fails.
        if (!attributes.size) return std::nullopt;
        return static_cast<std::int64_t>(*attributes.size);
    } catch (const ns::FileError& error) {
        printLine("Error: " + error.localizedDescription());
        return std::nullopt;
    }
}

std::optional<std::pair<std::int64_t, std::chrono::system_clock::time_point>> qmFileSizeAndCreationDate(
    const ns::FileManager& fm, const fs::path& url) {
    try {
        // One read supplies both values, so they belong together; if either is missing, neither is
        // returned.
        const auto attributes = fm.attributesOfItem(url);
        if (!attributes.size || !attributes.creationDate) return std::nullopt;
        return std::pair{static_cast<std::int64_t>(*attributes.size), *attributes.creationDate};
    } catch (const ns::FileError& error) {
        printLine("Error: " + error.localizedDescription());
        return std::nullopt;
    }
}

// Returns a free name and whether it differs from the wanted one. With "a.txt" and "a-1.txt"
// taken, "a.txt" gives "a-2.txt" and true. Nothing is created or reserved, so the name is free
// only as of the test. The result is empty for a refused name or when the numbers up to 100000 are
// used up.
std::optional<std::pair<std::string, bool>> availableFilename(const ns::FileManager& fm, const fs::path& folder,
                                                              const std::string& wanted) {
    // The name comes from data: it must stay one plain name inside the folder.
    if (wanted.empty() || wanted == "." || wanted == ".." || wanted.find('/') != std::string::npos ||
        wanted.find('\0') != std::string::npos)
        return std::nullopt;
    const std::string extension = pathExtension(wanted);
    // Cuts off the extension and its dot: for "a.txt" 5 - 3 - 1 leaves 1 character, "a". Only the
    // last extension counts, so "b.tar.gz" becomes "b.tar-1.gz", and ".profile", which has none,
    // becomes ".profile-1".
    const std::string base = extension.empty() ? wanted : wanted.substr(0, wanted.size() - extension.size() - 1);
    const auto withExtension = [&](const std::string& stem) { return extension.empty() ? stem : stem + "." + extension; };

    if (const std::string first = withExtension(base); !fm.fileExists(folder / first)) return std::pair{first, false};
    for (int n = 1; n <= 100000; ++n) {
        const std::string candidate = withExtension(base + "-" + std::to_string(n));
        if (!fm.fileExists(folder / candidate)) return std::pair{candidate, true};
    }
    return std::nullopt;
}

// MARK: Helpers

std::string pathExtension(const fs::path& url) {
    const std::string name = url.filename().string();
    const auto dot = name.rfind('.');
    // A dot at the front marks a hidden name and not an extension: ".profile" gives nothing, as
    // does "a.", while "a.tar.gz" gives "gz".
    if (dot == std::string::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

// Resolves the components as text before touching the base: "a/b" and "../c" collect a, b, drop b,
// add c, and give base/a/c. Symbolic links on disk are not looked at.
fs::path appendingContainedComponents(const fs::path& base, const std::vector<std::string>& components) {
    std::vector<std::string> pieces;
    bool refused = false;
    for (const auto& component : components) {
        std::size_t start = 0;
        // The <= lets the loop run once more after a trailing slash; that last piece is empty and
        // dropped, and start then passes the size.
        while (start <= component.size()) {
            std::size_t end = component.find('/', start);
            if (end == std::string::npos) end = component.size();
            const std::string piece = component.substr(start, end - start);
            if (piece == "..") {
                // Nothing is left to step back from, so the ".." is dropped and the rest still
                // counts: "../x" gives base/x and one error line.
                if (pieces.empty()) refused = true;
                else pieces.pop_back();
            } else if (!piece.empty() && piece != ".") {
                pieces.push_back(piece);
            }
            start = end + 1;
        }
    }
    if (refused)
        fileManagerLogger().error("\u2622\uFE0F Refused the path component \"..\" above %{public}s", base.string());
    fs::path result = base;
    for (const auto& piece : pieces) result /= fs::path(piece);
    return result;
}

fs::path appendingContainedComponents(const fs::path& base, std::string_view component) {
    return appendingContainedComponents(base, std::vector<std::string>{std::string(component)});
}

}  // namespace qm
