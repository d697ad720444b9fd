/*
 * Lists a folder's JSON files once at construction and then serves artworks by name. A lookup
 * lowercases the name, maps it to the file's real spelling and parses that file afresh, so changed
 * contents are seen but added files are not.
 */
#include "Emojis/Drawing/ArtworkManager.h"

#include "Emojis/Drawing/MatrixPainting.h"
#include "Emojis/detail/ResourceFolder.h"
#include "QuillmarkAll/foundation/QuilCodable.h"
#include "foundation/Fatal.h"
#include "foundation/OSLog.h"
#include "text/CaseMapping.h"

#include <cstdio>

namespace emojis {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.quillmark.emojis", "ArtworkManager");
    return instance;
}

}  // namespace

ArtworkManager::ArtworkManager(const std::filesystem::path& baseDir) : baseDir_(baseDir) {
    const auto files = detail::jsonFilesIn(baseDir);
    if (!files) {
        logger().error("☢️ Could not list the artworks folder %{public}s", baseDir.string());
        return;
    }
    for (const auto& file : *files) {
        const std::string name = file.stem().string();
        availableArtworkNames_.insert(name);
        // emplace keeps the first entry, so of two files whose names differ only in case one is
        // reachable by lookup, though both are listed as available.
        lowercased2Name_.emplace(text::lowercased(name), name);
    }
}

std::optional<qm::Matrix<bool>> ArtworkManager::operator[](const std::string& name) const {
    const auto it = lowercased2Name_.find(text::lowercased(name));
    if (it == lowercased2Name_.end()) return std::nullopt;
    // The path uses the stored spelling, since the caller's letter case may not match on a
    // case-sensitive file system.
    const auto file = baseDir_ / (it->second + ".json");
    ns::Data data;
    try {
        data = qm::quilReadFile(file);
    } catch (const std::exception&) {
        std::printf("Can't get data from = %s\n", file.string().c_str());
        std::fflush(stdout);
        return std::nullopt;
    }
    std::string whyNot;
    auto matrix = matrixFrom<bool>(data, &whyNot);
    if (!matrix) logger().error("☢️ Artwork %{public}s refused: %{public}s", file.string(), whyNot);
    return matrix;
}

qm::Matrix<bool> ArtworkManager::forced(const std::string& name) const {
    // Goes through the virtual operator[], so a subclass that overrides the lookup changes this
    // method too.
    auto matrix = (*this)[name];
    if (!matrix) qm::fatal("Cannot find artwork named " + name);
    return std::move(*matrix);
}

}  // namespace emojis
