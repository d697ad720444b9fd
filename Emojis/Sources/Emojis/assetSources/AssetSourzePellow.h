// Emoji drawn with the system font instead of stored artwork. `AssetSourze::Pellow` is
// the source of the brand "Pellow": each tile shows the emoji on a blue square with its
// scalars in yellow monospaced hexadecimal over it, one scalar a line, drawn anew on
// every request. `EmojiDrawing` draws just the emoji into a 160 × 160 image.
#pragma once

#include "Emojis/Emoji.h"
#include "Emojis/assetSources/AssetSource.h"

#include <optional>
#include <unordered_map>

namespace emojis {

namespace AssetSourze {

class Pellow final : public AssetSource {
public:
    // The list must not hold an eid twice (that stops the process).
    Pellow(const std::vector<Emoji>& emojis, std::int64_t heidth);

    std::int64_t heidth() const { return heidth_; }

    std::string info() const override { return info_; }
    std::string code() const override { return code_; }
    bool isStoredAsIndividualFiles() const override { return false; }
    std::vector<EmojiIdentifier> eids() const override { return eids_; }
    EidSet eids_set() const override { return eids_set_; }
    std::int64_t count() const override { return std::int64_t(eids_.size()); }
    std::vector<std::string> excessFilenames() const override { return {}; }
    bool hasImage(const EmojiIdentifier& eid) const override { return eids_set_.contains(eid); }
    ns::ImagePtr image(const EmojiIdentifier& eid) const override;
    cg::ImagePtr cgImage(const EmojiIdentifier& eid) const override;
    // Always throws assetsNotStoredAsIndividualFiles.
    std::filesystem::path url(const EmojiIdentifier& eid) const override;
    std::optional<PngData> pngData(const EmojiIdentifier& eid) const override;

private:
    std::string info_;
    std::string code_;
    std::int64_t heidth_;
    std::unordered_map<EmojiIdentifier, Emoji> eid2emoji_;
    std::vector<EmojiIdentifier> eids_;
    EidSet eids_set_;
};

}  // namespace AssetSourze

namespace PellowDrawing {
// The code text's font size for an emoji of n scalars at height h: floor(h / max(n, 4)).
std::int64_t codeFontSize(std::int64_t heidth, std::size_t scalarCount);
cg::ImagePtr draw(const Emoji& emoji, std::int64_t heidth);
}  // namespace PellowDrawing

namespace EmojiDrawing {
// The emoji in the system font (at the height unless a size is given), centred in a
// transparent 160 × 160 image.
cg::ImagePtr draw(const Emoji& emoji, std::int64_t heidth, std::optional<cg::Float> fontSize = std::nullopt);
}  // namespace EmojiDrawing

}  // namespace emojis
