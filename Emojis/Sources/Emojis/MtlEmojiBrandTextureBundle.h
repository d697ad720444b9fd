// The textures of one brand: 2D arrays of 160 × 160 slices in which the emoji at position
// p lies in texture p div 1875, slice p mod 1875, with the position of every eid and the
// eids whose source had no image (their slices are transparent).
#pragma once

#include "Emojis/Brand.h"
#include "Emojis/EmojiIdentifier.h"
#include "Emojis/Metal/MetalHelper.h"
#include "coregraphics/Geometry.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace emojis {

class MtlEmojiBrandTextureBundle {
public:
    static constexpr std::int64_t EmojiHeidth = 160;
    static constexpr cg::Size EmojiSize{160, 160};

    // An eid listed twice keeps its first position. Slice bounds, when given, hold what
    // each position's slice shows (one per eid).
    MtlEmojiBrandTextureBundle(std::vector<MtlTexture> metalTextures, Brand brand, std::vector<EmojiIdentifier> eids,
                               std::unordered_set<EmojiIdentifier> eids_missing,
                               std::vector<SliceBounds> sliceBounds = {});

    const std::vector<MtlTexture>& metalTextures() const { return metalTextures_; }
    const Brand& brand() const { return brand_; }
    const std::vector<EmojiIdentifier>& eids() const { return eids_; }
    const std::unordered_map<EmojiIdentifier, std::int64_t>& eid2absolutePosition() const { return eid2absolutePosition_; }
    const std::unordered_set<EmojiIdentifier>& eids_missing() const { return eids_missing_; }
    // Per position, the part of its slice that shows anything; empty when unknown (then
    // each slice is drawn whole).
    const std::vector<SliceBounds>& sliceBounds() const { return sliceBounds_; }

    // `eids` in order without the missing ones.
    std::vector<EmojiIdentifier> eids_notMissing() const;
    // The eid's position; none when the bundle does not hold it. A position beyond the
    // 16-bit range stops the process (bundles never grow that large).
    std::optional<std::int16_t> emojiNumber(const EmojiIdentifier& eid) const;
    std::int64_t totalEmojisCount() const { return std::int64_t(eid2absolutePosition_.size()); }

private:
    std::vector<MtlTexture> metalTextures_;
    Brand brand_;
    std::vector<EmojiIdentifier> eids_;
    std::unordered_map<EmojiIdentifier, std::int64_t> eid2absolutePosition_;
    std::unordered_set<EmojiIdentifier> eids_missing_;
    std::vector<SliceBounds> sliceBounds_;
};

}  // namespace emojis
