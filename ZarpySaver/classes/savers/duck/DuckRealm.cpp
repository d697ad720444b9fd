/*
 * Keeps the instances in buckets, steps them and closes the gaps left by finished ones, and draws
 * random places on the pond. append and animateAndRemove keep totalCount equal to the number of
 * instances in all buckets, which hasSpaceFor relies on. Callers ask hasSpaceFor themselves and
 * create buckets before appending to them.
 */
#include "ZarpySaver/classes/savers/duck/DuckRealm.h"

#include "ZarpySaver/classes/metal/VectorMaths.h"

#include "QuillmarkAll/grids/IntGeometry.h"
#include "QuillmarkAll/grids/RandomDraws.h"
#include "Emojis/MtlEmojiBrandTextureBundle.h"
#include "foundation/Fatal.h"

#include <algorithm>
#include <string>

namespace saver {

namespace {

// A half size of zero or below gives the centre line instead of a reversed range.
float uniformWithin(float half) { return half > 0 ? qm::randomClosed(-half, half) : 0.0f; }

}  // namespace

simd::float2 Pond::positionScreenAreaRandom() const {
    const float x = uniformWithin(screenSize_half.x);
    const float y = uniformWithin(screenSize_half.y);
    return {x, y};
}

simd::float2 Pond::positionCircleAreaRandom_inner() const {
    return circleAreaRandomPoint(std::min(screenSize_half.x, screenSize_half.y));
}

simd::float2 Pond::positionCircleAreaRandom_outer() const {
    // For the default pond of 160 × 90 this radius is about 91.8, against 45 for the inner disc.
    return circleAreaRandomPoint(qm::FloatSize(screenSize.x, screenSize.y).umkreisRadius());
}

DuckRealm::DuckRealm() : ducks(1), pool_(makeDuckPool()) {}

void DuckRealm::ensureBucketCount(Int n) {
    while (Int(ducks.size()) < n) ducks.emplace_back();
}

bool DuckRealm::hasSpaceFor(Int count) const {
    // The comparison is strict: with 9990 instances, 9 more fit and 10 do not.
    return qm::checkedAdd(totalCount, count) < maxDuckInstancesCount;
}

void DuckRealm::append(std::shared_ptr<DuckInstance> instance, Int bucket) {
    if (bucket < 0 || bucket >= Int(ducks.size()))
        qm::fatal("append to bucket " + std::to_string(bucket) + " of " + std::to_string(ducks.size()));
    qm::precondition(instance != nullptr, "append without an instance");
    ducks[std::size_t(bucket)].push_back(std::move(instance));
    totalCount = qm::checkedAdd(totalCount, Int(1));
}

void DuckRealm::renumber(const emojis::MtlEmojiBrandTextureBundle& previous,
                         const emojis::MtlEmojiBrandTextureBundle& bound) {
    for (auto& bucket : ducks)
        for (auto& instance : bucket) instance->renumber(previous, bound);
}

void DuckRealm::animateAndRemove(Int frameNumber) {
    for (std::size_t b = 0; b < ducks.size(); ++b) {
        // The instances as they were when the bucket's visit began.
        const std::size_t count = ducks[b].size();
        marked_.clear();
        for (std::size_t i = 0; i < count; ++i) {
            // Indices are marked in rising order, which the removal below depends on.
            if (ducks[b][i]->animateDuckModel(frameNumber)) marked_.push_back(i);
        }
        if (marked_.empty()) continue;
        // Remove by index in one pass, keeping the others in order.
        Bucket& bucket = ducks[b];
        // Everything before the first marked index stays in place. With six instances and 1 and 4
        // marked, 2, 3 and 5 move to 1, 2 and 3, and the bucket shrinks to four.
        std::size_t write = marked_.front();
        std::size_t nextMarked = 0;
        // Runs to the current size, not to count, so instances appended during the visit are kept.
        for (std::size_t read = marked_.front(); read < bucket.size(); ++read) {
            if (nextMarked < marked_.size() && marked_[nextMarked] == read) {
                ++nextMarked;
                continue;
            }
            bucket[write++] = std::move(bucket[read]);
        }
        bucket.resize(write);
        totalCount -= Int(marked_.size());
    }
}

}  // namespace saver
