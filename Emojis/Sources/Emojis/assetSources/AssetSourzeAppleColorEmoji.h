// The images of one strike of the colour-emoji font: `AssetSourze::AppleColorEmoji`
// serves the font bridge's glyphs at one ppem. Every strike source of a font shares the
// one bridge, and with it the font's bytes.
#pragma once

#include "Emojis/AppleEmojis/AppleColorEmojiFontBridge.h"
#include "Emojis/assetSources/AssetSource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace emojis {

namespace AssetSourze {

class AppleColorEmoji final : public AssetSource {
public:
    // The size is the strike's ppem and must lie in 0 to 65535.
    AppleColorEmoji(AppleColorEmojiFontBridge bridge, std::int64_t size);

    const AppleColorEmojiFontBridge& bridge() const { return bridge_; }
    std::int64_t ppem() const { return ppem_; }

    // "AppleColorEmoji 40" and "ace_40".
    std::string info() const override { return info_; }
    std::string code() const override { return code_; }
    bool isStoredAsIndividualFiles() const override { return false; }
    // Every eid of the font, the same for every strike.
    std::vector<EmojiIdentifier> eids() const override { return bridge_.eids(); }
    EidSet eids_set() const override { return eids_set_; }
    std::int64_t count() const override { return std::int64_t(bridge_.eids().size()); }
    // The glyph names the grammar does not read as eids.
    std::vector<std::string> excessFilenames() const override { return bridge_.unhandledNames(); }
    bool hasImage(const EmojiIdentifier& eid) const override { return bridge_.hasImageFor(eid, ppem_); }
    // The PNG decoded anew on every call; none when the glyph is missing or does not decode.
    ns::ImagePtr image(const EmojiIdentifier& eid) const override;
    cg::ImagePtr cgImage(const EmojiIdentifier& eid) const override;
    // Always throws assetsNotStoredAsIndividualFiles.
    std::filesystem::path url(const EmojiIdentifier& eid) const override;
    std::optional<PngData> pngData(const EmojiIdentifier& eid) const override { return bridge_.dataFor(eid, ppem_); }

private:
    std::string info_;
    std::string code_;
    AppleColorEmojiFontBridge bridge_;
    std::int64_t ppem_;
    EidSet eids_set_;
};

}  // namespace AssetSourze

}  // namespace emojis
