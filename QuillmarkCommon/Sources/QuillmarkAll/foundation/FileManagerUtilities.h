// File-system operations that the library adds to the platform's file manager: existence
// and folder tests, folder creation and removal, copying with an overwrite policy (throwing,
// or silent with a callback), one-way synchronisation of a tree, sizes and dates, and the
// choice of a free file name. File URLs are paths; the forms without a file manager use
// the shared one, Fm(). Walks are in FileWalks.h, the document folders in QmFileUtils.h.
#pragma once

#include "QuillmarkAll/foundation/QuillmarkFileManagerError.h"
#include "foundation/FileManager.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm {

// The process's shared file manager, made on first use.
ns::FileManager& Fm();

// MARK: Tests (none fails; a missing item gives false or none)

bool fileExists(const ns::FileManager& fm, const std::filesystem::path& url);
bool fileExistsAndIsDirectory(const ns::FileManager& fm, const std::filesystem::path& url);
bool fileExistsAndIsNotDirectory(const ns::FileManager& fm, const std::filesystem::path& url);
// Follows a link to what it points at.
bool qmIsDirectory(const ns::FileManager& fm, const std::filesystem::path& url);
std::optional<std::filesystem::path> nilWhenFileNotExists(const ns::FileManager& fm, const std::filesystem::path& url);

// The URL forms, on the shared file manager.
bool fileExists(const std::filesystem::path& url);
bool fileExistsAndIsDirectory(const std::filesystem::path& url);
bool fileExistsAndIsNotDirectory(const std::filesystem::path& url);
std::optional<std::filesystem::path> nilWhenFileNotExists(const std::filesystem::path& url);

// MARK: Creation and removal

// Creates the folder with its missing parents; false (after an important-log line) on failure.
bool ensureDirExists(const ns::FileManager& fm, const std::filesystem::path& folder);
// String.ensureExistence: creates the folder at the path and returns the path; throws SimpleError.
std::string ensureExistence(const std::string& path);
// Removes whatever is there (ignoring failures) and creates the folder; throws ns::FileError.
void removeAndRecreateDir(const ns::FileManager& fm, const std::filesystem::path& folder);
// Nothing when nothing is there; throws QuillmarkFileManagerError (errorDeletingPath).
void removeIfExists(const ns::FileManager& fm, const std::filesystem::path& url);
// Removes without an existence test; logs a failure, never throws.
void removeItem_silent(const ns::FileManager& fm, const std::filesystem::path& url);
// Removes the folder's entries; the first failure ends it with a printed line.
void removeContentsRecursively(const ns::FileManager& fm, const std::filesystem::path& folder);
// Removes the entries and then the folder; never throws.
void removeRecursively(const ns::FileManager& fm, const std::filesystem::path& folder);

// MARK: Copying

using FileManagerErrorCallback = std::function<void(const QuillmarkFileManagerError&)>;

// Removes an existing destination when asked, then copies; never throws.
void copy_silent(const ns::FileManager& fm, const std::filesystem::path& from, const std::filesystem::path& to,
                 bool overwrite, const FileManagerErrorCallback& onError = {});
// Copies an existing item, creating the destination's folder; throws QuillmarkFileManagerError.
void copyIfExists(const ns::FileManager& fm, const std::filesystem::path& from, const std::filesystem::path& to,
                  bool overwrite);
// copyIfExists(from:into:): into the folder under the source's name, never overwriting.
void copyIfExistsInto(const ns::FileManager& fm, const std::filesystem::path& from,
                      const std::filesystem::path& folder);
void copyIfExists_silent(const ns::FileManager& fm, const std::filesystem::path& from,
                         const std::filesystem::path& to, bool overwrite,
                         const FileManagerErrorCallback& onError = {});
// copyIfExists_silent(from:into:onError:).
void copyIfExistsInto_silent(const ns::FileManager& fm, const std::filesystem::path& from,
                             const std::filesystem::path& folder, const FileManagerErrorCallback& onError = {});

// Copies every file of the source tree to the same place below the destination. Only the
// recursive walk exists (false stops the process); an empty or absent extension set admits
// every file. Folders are never created. Throws at the first failure.
void sync(const ns::FileManager& fm, const std::filesystem::path& from, const std::filesystem::path& to,
          bool recursive, const std::optional<std::set<std::string>>& includedExtensions, bool overwrite);

// MARK: Sizes, dates and names

std::optional<std::int64_t> qmFileSize(const ns::FileManager& fm, const std::filesystem::path& url);
std::optional<std::pair<std::int64_t, std::chrono::system_clock::time_point>> qmFileSizeAndCreationDate(
    const ns::FileManager& fm, const std::filesystem::path& url);
// The wanted name when it is free (flag false), else base-N.ext for the first free N from 1
// to 100000 (flag true); none when all are taken or the wanted name is no plain file name.
std::optional<std::pair<std::string, bool>> availableFilename(const ns::FileManager& fm,
                                                              const std::filesystem::path& folder,
                                                              const std::string& wanted);

// MARK: Helpers of the path utilities

// The text after the last dot of the last component; none for dot-files without another dot.
std::string pathExtension(const std::filesystem::path& url);
// The base joined with the "/"-separated pieces of the components. Empty and "." pieces
// are dropped and ".." takes back the piece before it, but never one of the base: a ".."
// that would climb above the base is refused with a log line, so the result stays below it.
std::filesystem::path appendingContainedComponents(const std::filesystem::path& base,
                                                   const std::vector<std::string>& components);
std::filesystem::path appendingContainedComponents(const std::filesystem::path& base, std::string_view component);

}  // namespace qm
