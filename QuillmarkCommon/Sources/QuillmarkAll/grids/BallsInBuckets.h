// Spreads a whole number of balls over buckets so that each bucket gets the quotient or
// the quotient plus one: either the extra balls in the first buckets, or spread evenly
// over all of them. The free-moving modes pace their releases with it, one bucket per frame.
#pragma once

#include "QuillmarkAll/grids/CheckedMath.h"

#include <optional>

namespace qm {

class BallsInBuckets {
public:
    // A bucket count of 0 stops the process.
    BallsInBuckets(Int ballCount, Int bucketCount);
    virtual ~BallsInBuckets() = default;

    Int ballCount() const { return ballCount_; }
    Int bucketCount() const { return bucketCount_; }

    // The first ballCount mod bucketCount buckets of every run get the extra ball.
    virtual Int countInBucket(Int index) const;
    // The extra balls spaced as evenly as whole indices allow; bucket 0 gets one.
    virtual Int countInBucketDistributed(Int index) const;

private:
    Int ballCount_;
    Int bucketCount_;
    // Both absent when the balls divide evenly; otherwise coprime, with factor extra
    // balls in every run of duckRestFactor buckets.
    std::optional<Int> factor_;
    std::optional<Int> duckRestFactor_;
};

}  // namespace qm
