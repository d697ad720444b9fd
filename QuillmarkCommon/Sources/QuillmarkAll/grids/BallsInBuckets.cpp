/*
 * Works out how many balls one bucket gets from the quotient and remainder alone, so any index is
 * answered without visiting the others.
 */
#include "QuillmarkAll/grids/BallsInBuckets.h"

#include "QuillmarkAll/text/Hashing+Quillmark.h"

namespace qm {

BallsInBuckets::BallsInBuckets(Int ballCount, Int bucketCount) : ballCount_(ballCount), bucketCount_(bucketCount) {
    precondition(bucketCount != 0, "BallsInBuckets needs at least one bucket");
    const Int r = checkedRem(ballCount, bucketCount);
    if (r == 0) return;
    // The least common multiple reduces remainder and bucket count to lowest terms. For 10 balls
    // in 4 buckets, r is 2 and lcm 4, giving factors 1 and 2: buckets get 3, 2, 3, 2.
    const Int lcm = checkedDiv(checkedMul(bucketCount, r), QuillmarkMath::gcd(bucketCount, r));
    factor_ = checkedDiv(lcm, bucketCount);
    duckRestFactor_ = checkedDiv(lcm, r);
}

Int BallsInBuckets::countInBucket(Int index) const {
    const Int q = checkedDiv(ballCount_, bucketCount_);
    const Int r = checkedRem(ballCount_, bucketCount_);
    return checkedRem(index, bucketCount_) < r ? checkedAdd(q, Int(1)) : q;
}

Int BallsInBuckets::countInBucketDistributed(Int index) const {
    const Int q = checkedDiv(ballCount_, bucketCount_);
    if (!factor_ || !duckRestFactor_) return q;
    return checkedRem(checkedMul(index, *factor_), *duckRestFactor_) < *factor_ ? checkedAdd(q, Int(1)) : q;
}

}  // namespace qm
