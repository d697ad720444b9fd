// AssetSourze::SpriteMap: the images of one sprite map, named by its first plane. The
// source holds only the URL; every query takes the sprite map from the shared cache,
// so making a source reads nothing and the planes are read on the first query.
#pragma once

#include "Emojis/SpriteMap.h"
#include "Emojis/assetSources/AssetSource.h"

#include <filesystem>
#include <string>

namespace emojis::AssetSourze {

class SpriteMap final : public AssetSource {
public:
    explicit SpriteMap(std::filesystem::path url);

    std::string info() const override { return info_; }
    void setInfo(std::string info) { info_ = std::move(info); }
    std::string code() const override { return code_; }
    void setCode(std::string code) { code_ = std::move(code); }
    const std::filesystem::path& url() const { return url_; }

    bool isStoredAsIndividualFiles() const override { return false; }
    std::vector<EmojiIdentifier> eids() const override;
    EidSet eids_set() const override;
    std::int64_t count() const override;
    std::vector<std::string> excessFilenames() const override { return {}; }
    bool hasImage(const EmojiIdentifier& eid) const override;
    ns::ImagePtr image(const EmojiIdentifier& eid) const override;
    cg::ImagePtr cgImage(const EmojiIdentifier& eid) const override;
    // Always throws assetsNotStoredAsIndividualFiles.
    std::filesystem::path url(const EmojiIdentifier& eid) const override;
    std::optional<PngData> pngData(const EmojiIdentifier& eid) const override;
    // The stamps of the plane files (device, file number, size, modification and change
    // time), so that a changed map is built again.
    std::string artStamp() const override;

private:
    // The sprite map from the shared cache; none (reported once per URL) when it cannot
    // be loaded, and then the source answers as an empty one.
    static SpriteMapPtr _cachedSpriteMap(const std::filesystem::path& url);

    std::string info_;
    std::string code_;
    std::filesystem::path url_;
};

}  // namespace emojis::AssetSourze
