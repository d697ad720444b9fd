// The feed that walks a list of emoji sacks: each emoji of the current sack `thickness`
// times in a row, the sack's order kept when it has one and shuffled otherwise; the
// same sack starts over when it runs out, and the next one comes on request.
#pragma once

#include "ZarpySaver/classes/EmojiProvider.h"
#include "ZarpySaver/classes/StretchedArray.h"

#include "Emojis/EmojiSack.h"

#include <cstdint>
#include <vector>

namespace saver {

class LeggedSacksProvider : public EmojiProvider {
public:
    // No sacks, or a sack without emoji, hands out the fallback emoji (with one log line
    // when the sack comes on) instead of reading an empty list.
    LeggedSacksProvider(std::vector<emojis::EmojiSack> sacks, std::int64_t sackThickness);

    emojis::EmojiIdentifier nextEmojiIdentifier() override;
    emojis::EmojiIdentifier queue0EmojiIdentifier() override;
    void advanceToNextEmoji() override;
    void advanceToNextSack() override;

    const std::vector<emojis::EmojiSack>& sacks() const { return sacks_; }
    std::int64_t thickness() const { return thickness_; }
    std::int64_t currentSackIndex() const { return currentSackIndex_; }
    const StretchedArray<emojis::EmojiIdentifier>& currentEmojis() const { return currentEmojis_; }
    std::int64_t currentIndex() const { return currentIndex_; }

private:
    void prepareNextCurrentEmojis();
    void stepIndex();

    std::vector<emojis::EmojiSack> sacks_;
    std::int64_t thickness_;
    std::int64_t currentSackIndex_ = 0;
    StretchedArray<emojis::EmojiIdentifier> currentEmojis_;
    std::int64_t currentIndex_ = 0;
};

}  // namespace saver
