/*
 * Ties a brand's textures to its ordered eid list: the constructor takes over the lists and
 * indexes each eid's position once, emojiNumber answers from that index, and eids_notMissing
 * filters the list itself, so it keeps order and repeats.
 */
#include "Emojis/MtlEmojiBrandTextureBundle.h"

#include "foundation/Fatal.h"

#include <limits>
#include <string>

namespace emojis {

MtlEmojiBrandTextureBundle::MtlEmojiBrandTextureBundle(std::vector<MtlTexture> metalTextures, Brand brand,
                                                       std::vector<EmojiIdentifier> eids,
                                                       std::unordered_set<EmojiIdentifier> eids_missing,
                                                       std::vector<SliceBounds> sliceBounds)
    : metalTextures_(std::move(metalTextures)),
      brand_(std::move(brand)),
      eids_(std::move(eids)),
      eids_missing_(std::move(eids_missing)),
      sliceBounds_(std::move(sliceBounds)) {
    // Bounds that do not match the eids are not trusted: the slices are drawn whole.
    if (!sliceBounds_.empty() && sliceBounds_.size() != eids_.size()) sliceBounds_.clear();
    eid2absolutePosition_.reserve(eids_.size());
    // try_emplace leaves an existing entry alone: the eids [a, b, a] index a at 0 and b at 1, so
    // totalEmojisCount gives 2 while eids_ keeps 3.
    for (std::size_t i = 0; i < eids_.size(); ++i) eid2absolutePosition_.try_emplace(eids_[i], std::int64_t(i));
}

std::vector<EmojiIdentifier> MtlEmojiBrandTextureBundle::eids_notMissing() const {
    std::vector<EmojiIdentifier> out;
    out.reserve(eids_.size());
    for (const auto& eid : eids_)
        if (!eids_missing_.contains(eid)) out.push_back(eid);
    return out;
}

std::optional<std::int16_t> MtlEmojiBrandTextureBundle::emojiNumber(const EmojiIdentifier& eid) const {
    auto it = eid2absolutePosition_.find(eid);
    if (it == eid2absolutePosition_.end()) return std::nullopt;
    // 32767 is the last position that fits; the check must come before the narrowing cast, which
    // would turn 32768 into -32768.
    if (it->second > std::numeric_limits<std::int16_t>::max())
        qm::fatal("Emoji position " + std::to_string(it->second) + " of " + eid.description() +
                  " is beyond the 16-bit range");
    return std::int16_t(it->second);
}

}  // namespace emojis
