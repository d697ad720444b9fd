// The registry of named monochrome artworks: the JSON files of one folder, each a
// Matrix of Bool in the row format ("X" painted, "_" background, " " nothing). The
// names are listed once; each lookup reads its file again.
#pragma once

#include "QuillmarkAll/grids/Matrix.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace emojis {

class ArtworkManager {
public:
    // A folder that cannot be listed gives a registry without artworks, with a log line.
    explicit ArtworkManager(const std::filesystem::path& baseDir);
    virtual ~ArtworkManager() = default;
    ArtworkManager(const ArtworkManager&) = delete;
    ArtworkManager& operator=(const ArtworkManager&) = delete;

    const std::set<std::string>& availableArtworkNames() const { return availableArtworkNames_; }
    const std::map<std::string, std::string>& lowercased2Name() const { return lowercased2Name_; }
    const std::filesystem::path& baseDir() const { return baseDir_; }

    // subscript(name:): the artwork of the name in any letter case; none when there is
    // none, the file cannot be read (a printed line) or breaks the format (a log line).
    virtual std::optional<qm::Matrix<bool>> operator[](const std::string& name) const;
    // subscript(nameForced:): stops with "Cannot find artwork named ..." when there is none.
    virtual qm::Matrix<bool> forced(const std::string& name) const;

private:
    std::set<std::string> availableArtworkNames_;
    std::map<std::string, std::string> lowercased2Name_;
    std::filesystem::path baseDir_;
};

}  // namespace emojis
