// All duck instances of one canvas, in buckets whose order is also the draw order, and
// the pond: the visible area in world units. Once per frame the realm steps every
// instance's actions and removes the instances that are done.
#pragma once

#include "ZarpySaver/classes/savers/duck/DuckInstance.h"
#include "ZarpySaver/classes/savers/duck/DuckPool.h"

#include "metal/Simd.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace saver {

// The screen as the modes see it, in world units.
struct Pond {
    simd::float2 screenSize{160, 90};
    simd::float2 screenSize_half{80, 45};
    // 1/32, 1/16 and 1/8 of the visible height.
    float duckHeidth_small = 2.8125f;
    float duckHeidth_medium = 5.625f;
    float duckHeidth_large = 11.25f;

    // x uniform in ±half width, y in ±half height (0 where the half size is not positive).
    simd::float2 positionScreenAreaRandom() const;
    // Uniform over the disc of radius min(half width, half height).
    simd::float2 positionCircleAreaRandom_inner() const;
    // Uniform over the disc through the screen's corners; partly off screen.
    simd::float2 positionCircleAreaRandom_outer() const;
};

// An emoji as the transmitter hands it out: its identifier and its number in the bound bundle.
using GivenEmoji = std::pair<emojis::EmojiIdentifier, std::int16_t>;

class DuckRealm {
public:
    static constexpr Int maxDuckInstancesCount = 10000;
    using Bucket = std::vector<std::shared_ptr<DuckInstance>>;

    // One empty bucket, no instances, the 160 × 90 pond.
    DuckRealm();
    DuckRealm(const DuckRealm&) = delete;
    DuckRealm& operator=(const DuckRealm&) = delete;

    void setPond(const Pond& pond) { this->pond = pond; }
    // Appends empty buckets until there are at least n.
    void ensureBucketCount(Int n);
    // totalCount + count < maxDuckInstancesCount; the realm itself never refuses.
    bool hasSpaceFor(Int count) const;
    // A bucket that does not exist stops the process.
    void append(std::shared_ptr<DuckInstance> instance, Int bucket);
    // The per-frame step: every instance runs, starts and drops its actions at its local
    // frame; the finished ones leave their bucket, the others keep their order.
    void animateAndRemove(Int frameNumber);

    // New instances and actions from the realm's pool.
    std::shared_ptr<DuckInstance> makeInstance(std::int16_t emojiNumber, Int startFrameNumber,
                                               std::optional<Int> durationInFrames) const {
        return makePooled<DuckInstance>(pool_, emojiNumber, startFrameNumber, durationInFrames, pool_);
    }
    // An instance of an emoji as the transmitter hands it out (identifier, number).
    std::shared_ptr<DuckInstance> makeInstance(const GivenEmoji& emoji,
                                               Int startFrameNumber, std::optional<Int> durationInFrames) const {
        auto instance = makeInstance(emoji.second, startFrameNumber, durationInFrames);
        instance->giveEmoji(emoji.first, emoji.second);
        return instance;
    }
    // Every instance numbered again in another brand's bundle.
    void renumber(const emojis::MtlEmojiBrandTextureBundle& previous, const emojis::MtlEmojiBrandTextureBundle& bound);
    template <typename Action, typename... A>
    std::shared_ptr<Action> makeAction(A&&... arguments) const {
        return makePooled<Action>(pool_, std::forward<A>(arguments)...);
    }
    const DuckPool& pool() const { return pool_; }

    std::vector<Bucket> ducks;
    Int totalCount = 0;
    Pond pond;

private:
    DuckPool pool_;
    // Marked instances of the bucket being stepped; kept to reuse its memory.
    std::vector<std::size_t> marked_;
};

}  // namespace saver
