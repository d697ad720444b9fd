#include "Emojis/assetSources/AssetSourzeSpriteMap.h"

#include "QuillmarkAll/CoreGraphics/NSImage+Quillmark.h"
#include "foundation/FileManager.h"
#include "foundation/OSLog.h"

#include <fmt/format.h>

#include <unordered_set>

namespace emojis::AssetSourze {
namespace {

const oslog::Logger& lok() {
    static const oslog::Logger l("eu.quillmark.emojis", "AssetSourze.SpriteMap");
    return l;
}

}  // namespace

SpriteMap::SpriteMap(std::filesystem::path url)
    : info_("SpriteMap " + url.string()), code_("sm_" + url.filename().string()), url_(std::move(url)) {}

SpriteMapPtr SpriteMap::_cachedSpriteMap(const std::filesystem::path& url) {
    SpriteMapPtr sm = SpriteMapMruCache::si().spriteMap(url);
    if (!sm) {
        // Texture building and the sacks ask once per eid: one line per broken file is enough.
        static std::unordered_set<std::string> reported;
        if (reported.insert(url.string()).second) {
            lok().error("Cannot create SpriteMap from %{public}s", ns::fileUrlText(url));
        }
    }
    return sm;
}

std::vector<EmojiIdentifier> SpriteMap::eids() const {
    const auto sm = _cachedSpriteMap(url_);
    return sm ? sm->eids() : std::vector<EmojiIdentifier>{};
}

EidSet SpriteMap::eids_set() const {
    const auto sm = _cachedSpriteMap(url_);
    return sm ? EidSet(sm->eids().begin(), sm->eids().end()) : EidSet{};
}

std::int64_t SpriteMap::count() const {
    const auto sm = _cachedSpriteMap(url_);
    return sm ? std::int64_t(sm->eids().size()) : 0;
}

bool SpriteMap::hasImage(const EmojiIdentifier& eid) const {
    const auto sm = _cachedSpriteMap(url_);
    return sm && sm->contains(eid);
}

// An emoji the map lacks is no image, quietly: a texture build asks for every emoji of
// the catalogue and counts the missing ones itself.
ns::ImagePtr SpriteMap::image(const EmojiIdentifier& eid) const {
    const auto sm = _cachedSpriteMap(url_);
    return sm && sm->contains(eid) ? sm->nsImageFor(eid) : nullptr;
}

cg::ImagePtr SpriteMap::cgImage(const EmojiIdentifier& eid) const {
    const auto sm = _cachedSpriteMap(url_);
    return sm && sm->contains(eid) ? sm->cgImageFor(eid) : nullptr;
}

std::string SpriteMap::artStamp() const {
    // The planes' stamps, as a load reads them: a mended, replaced or added plane
    // changes the text, also when its modification time was put back.
    std::string stamp;
    for (const auto& plane : SpriteMapPersistence::planeStamps(url_))
        stamp += fmt::format("{}:{}#{} {}@{}^{}\n", plane.exists ? 1 : 0, std::uint64_t(plane.device),
                             std::uint64_t(plane.inode), std::int64_t(plane.size), plane.modifiedNanoseconds,
                             plane.changedNanoseconds);
    return stamp;
}

std::filesystem::path SpriteMap::url(const EmojiIdentifier&) const {
    throw AssetSourceError::assetsNotStoredAsIndividualFiles();
}

std::optional<PngData> SpriteMap::pngData(const EmojiIdentifier& eid) const {
    const auto picture = image(eid);
    if (!picture) return std::nullopt;
    return qm::qmPngImageData(*picture);
}

}  // namespace emojis::AssetSourze
