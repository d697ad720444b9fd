/*
 * Keeps one prepared list for the current sack and an index into it. Peeking reads at the index,
 * consuming also steps it, and only a change of sack builds a new list. An empty list yields the
 * fallback emoji and leaves the index alone.
 */
#include "ZarpySaver/classes/LeggedSacksProvider.h"

#include "QuillmarkAll/grids/RandomDraws.h"

#include "foundation/OSLog.h"

namespace saver {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.blinkvista", "LeggedSacksProvider");
    return instance;
}

}  // namespace

LeggedSacksProvider::LeggedSacksProvider(std::vector<emojis::EmojiSack> sacks, std::int64_t sackThickness)
    : sacks_(std::move(sacks)), thickness_(sackThickness) {
    if (sacks_.empty()) logger().error("☢️ No sacks to walk; handing out the fallback emoji");
    prepareNextCurrentEmojis();
}

void LeggedSacksProvider::prepareNextCurrentEmojis() {
    std::vector<emojis::EmojiIdentifier> eids;
    if (!sacks_.empty()) {
        const auto& sack = sacks_[static_cast<std::size_t>(currentSackIndex_)];
        eids = sack.eids();
        if (eids.empty()) logger().error("☢️ Sack %{public}s holds no emoji; handing out the fallback emoji", sack.code().value());
        // The shuffle works on a copy and runs once per preparation, so when the index wraps, the
        // sack repeats in the same order.
        if (!sack.hasOrder()) qm::shuffle(eids);
    }
    // A thickness of 0 or below counts as 1 here, while thickness() still reports the value given.
    currentEmojis_ = StretchedArray<emojis::EmojiIdentifier>(std::move(eids), thickness_ < 2 ? 1 : thickness_);
    currentIndex_ = 0;
}

void LeggedSacksProvider::stepIndex() {
    currentIndex_ += 1;
    if (currentIndex_ >= currentEmojis_.count()) currentIndex_ = 0;
}

emojis::EmojiIdentifier LeggedSacksProvider::queue0EmojiIdentifier() {
    if (currentEmojis_.isEmpty()) return emojis::EmojiIdentifier::goodFallback();
    return currentEmojis_[currentIndex_ % currentEmojis_.count()];
}

emojis::EmojiIdentifier LeggedSacksProvider::nextEmojiIdentifier() {
    auto eid = queue0EmojiIdentifier();
    if (!currentEmojis_.isEmpty()) stepIndex();
    return eid;
}

void LeggedSacksProvider::advanceToNextEmoji() {
    if (!currentEmojis_.isEmpty()) stepIndex();
}

void LeggedSacksProvider::advanceToNextSack() {
    // With 3 sacks, index 2 goes to (2 + 1) % 3 = 0. A single sack is prepared again, newly
    // shuffled if it has no order.
    if (!sacks_.empty()) currentSackIndex_ = (currentSackIndex_ + 1) % static_cast<std::int64_t>(sacks_.size());
    prepareNextCurrentEmojis();
}

}  // namespace saver
