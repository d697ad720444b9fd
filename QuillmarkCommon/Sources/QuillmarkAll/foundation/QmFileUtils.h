// The user's document folders and two small tree walks, as class-level operations.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace qm {

class QmFileUtils {
public:
    // The library folder with "Private Documents" appended, created when asked.
    static std::filesystem::path applicationPrivateDocumentsDirectoryUrl(bool createIfNotExist);
    static std::string applicationDocumentsDirectory();
    // The documents folder with the name appended (it never leaves the documents folder).
    static std::string applicationDocumentsDirectorySubDirectoryNamed(const std::string& name, bool createIfNotExist);
    static bool isDirectory(const std::string& path);
    // Calls onFile with the path of every entry, folders included, whose name ends with the
    // suffix (every entry without one).
    static void operateOnFilesIn(const std::string& path, const std::optional<std::string>& withSuffix, bool recursive,
                                 const std::function<void(const std::string&)>& onFile);
    // The sizes of every entry below the folder, each printed; 0 when it cannot be listed.
    static std::int64_t directorySize(const std::string& path);

    QmFileUtils() = default;
};

}  // namespace qm
