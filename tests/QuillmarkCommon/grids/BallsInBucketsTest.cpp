/*
 * Checks integer division of balls over buckets and the splitting of integer ranges into chunks.
 * Each bucket gets the quotient, and the remainder goes either to the first buckets or evenly
 * spread across them. Ranges are cut by chunk length or into a number of parts, and compared
 * through their printed form, where "..." includes the upper bound and "..<" does not.
 */
#include "QuillmarkAll/grids/BallsInBuckets.h"
#include "QuillmarkAll/grids/RangeChunking.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using qm::BallsInBuckets;
using qm::ClosedIntRange;
using qm::HalfOpenIntRange;
using qm::Int;

// n may exceed the number of buckets, which lets a case such as 3 balls in 1 bucket cover the
// repeating pattern too.
std::vector<Int> counts(const BallsInBuckets& b, Int n, bool distributed) {
    std::vector<Int> result;
    for (Int i = 0; i < n; ++i) result.push_back(distributed ? b.countInBucketDistributed(i) : b.countInBucket(i));
    return result;
}

TEST(BallsInBucketsTest, workedExamples) {
    struct Case { Int balls; Int buckets; std::vector<Int> first; std::vector<Int> distributed; };
    // For 10 in 4 the quotient is 2 and the remainder 2. The plain form gives the extra balls to
    // buckets 0 and 1, the distributed form to 0 and 2.
    const Case cases[] = {
        {10, 4, {3, 3, 2, 2}, {3, 2, 3, 2}},
        {12, 4, {3, 3, 3, 3}, {3, 3, 3, 3}},
        {0, 5, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {3, 1, {3, 3, 3}, {3, 3, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.balls) + " in " + std::to_string(c.buckets));
        const BallsInBuckets b(c.balls, c.buckets);
        EXPECT_EQ(counts(b, Int(c.first.size()), false), c.first);
        EXPECT_EQ(counts(b, Int(c.distributed.size()), true), c.distributed);
    }
}

TEST(BallsInBucketsTest, dropsPacedOverFrames) {
    // The drop mode's 25 drops per 420 frames.
    const BallsInBuckets b(25, 420);
    // 25 in 420 reduces to 5 in 84, so the distributed pattern already repeats after 84 frames.
    // The extra balls fall on multiples of 84/5 = 16.8 rounded up: 0, 17, 34, 51 and 68.
    std::vector<Int> extraFrames;
    Int sumFirst = 0, sumDistributed = 0;
    for (Int i = 0; i < 420; ++i) {
        sumFirst += b.countInBucket(i);
        sumDistributed += b.countInBucketDistributed(i);
        EXPECT_EQ(b.countInBucket(i), i < 25 ? 1 : 0);
        if (i < 84 && b.countInBucketDistributed(i) == 1) extraFrames.push_back(i);
    }
    EXPECT_EQ(sumFirst, 25);
    EXPECT_EQ(sumDistributed, 25);
    EXPECT_EQ(extraFrames, (std::vector<Int>{0, 17, 34, 51, 68}));
    // Frames beyond the bucket count repeat the pattern.
    for (Int i = 0; i < 100; ++i) {
        // The plain form repeats only after all 420 buckets, because its 25 extra balls sit
        // together at the start.
        EXPECT_EQ(b.countInBucket(420 + i), b.countInBucket(i));
        EXPECT_EQ(b.countInBucketDistributed(84 + i), b.countInBucketDistributed(i));
    }
}

TEST(BallsInBucketsTest, everyRunHoldsAllBalls) {
    // Covers fewer balls than buckets, exact multiples and uneven remainders; rounding must
    // neither lose nor add a ball within one run.
    for (Int balls : {0, 1, 7, 13, 99, 100, 1001})
        for (Int buckets : {1, 2, 3, 10, 64, 97}) {
            const BallsInBuckets b(balls, buckets);
            Int a = 0, d = 0;
            for (Int i = 0; i < buckets; ++i) {
                a += b.countInBucket(i);
                d += b.countInBucketDistributed(i);
            }
            EXPECT_EQ(a, balls);
            EXPECT_EQ(d, balls) << balls << " in " << buckets;
        }
}

TEST(BallsInBucketsTest, refusesNoBucketsAndOverflow) {
    EXPECT_DEATH(BallsInBuckets(3, 0), "at least one bucket");
    // Overflow stops the process instead of wrapping round to a wrong count, both on construction
    // and on a later lookup.
    EXPECT_DEATH(BallsInBuckets(std::numeric_limits<Int>::max() - 1, std::numeric_limits<Int>::max()),
                 "arithmetic overflow");
    EXPECT_DEATH(BallsInBuckets(2, 3).countInBucketDistributed(std::numeric_limits<Int>::max()), "arithmetic overflow");
}

std::vector<std::string> texts(const auto& ranges) {
    std::vector<std::string> result;
    for (const auto& r : ranges) result.push_back(r.description());
    return result;
}

TEST(RangeChunkingTest, byLength) {
    using V = std::vector<std::string>;
    // Cutting a closed range by length treats its upper bound as excluded: 0...10 yields nothing
    // for element 10, and 0...12 ends with 10...11.
    EXPECT_EQ(texts(qm::chunk(ClosedIntRange(0, 10), 5)), (V{"0...4", "5...9"}));
    EXPECT_EQ(texts(qm::chunk(ClosedIntRange(0, 12), 5)), (V{"0...4", "5...9", "10...11"}));
    EXPECT_EQ(texts(qm::chunk(ClosedIntRange(0, 0), 5)), V{});
    // The texture manager's slices: 0...count covers exactly 0..<count.
    EXPECT_EQ(texts(qm::chunk(ClosedIntRange(0, 3750), 1875)), (V{"0...1874", "1875...3749"}));
    // A negative length gives no chunks, while a length of zero stops the process.
    EXPECT_EQ(texts(qm::chunk(ClosedIntRange(0, 10), -1)), V{});
    EXPECT_EQ(texts(qm::chunk(HalfOpenIntRange(0, 10), 3)), (V{"0..<3", "3..<6", "6..<9", "9..<10"}));
    // When the length divides a half-open range exactly, an empty chunk closes the list.
    EXPECT_EQ(texts(qm::chunk(HalfOpenIntRange(0, 9), 3)), (V{"0..<3", "3..<6", "6..<9", "9..<9"}));
    EXPECT_EQ(texts(qm::chunk(HalfOpenIntRange(4, 4), 3)), (V{"4..<4"}));
    constexpr Int big = std::numeric_limits<Int>::max();
    // After the chunks starting at big - 3 and big - 1, the next start would exceed the largest
    // integer; the loop has to end without computing an overflow.
    EXPECT_EQ(texts(qm::chunk(ClosedIntRange(big - 3, big), 2)).size(), 2u);
    EXPECT_DEATH(qm::chunk(ClosedIntRange(0, 10), 0), "chunk length of 0");
    EXPECT_DEATH(qm::chunk(HalfOpenIntRange(0, 10), 0), "chunk length of 0");
    EXPECT_DEATH(qm::chunk(HalfOpenIntRange(0, big), 5), "lowerBound <= upperBound");
    EXPECT_DEATH(ClosedIntRange(2, 1), "lowerBound <= upperBound");
}

TEST(RangeChunkingTest, intoParts) {
    using V = std::vector<std::string>;
    // Ten elements in three parts give sizes 4, 3 and 3, with the remainder going to the front.
    EXPECT_EQ(texts(qm::chunkInto(HalfOpenIntRange(0, 10), 3)), (V{"0..<4", "4..<7", "7..<10"}));
    EXPECT_EQ(texts(qm::chunkInto(HalfOpenIntRange(0, 2), 3)), (V{"0..<1", "1..<2", "2..<2"}));
    // Here the upper bound 9 is included, in contrast to chunking a closed range by length.
    EXPECT_EQ(texts(qm::chunkInto(ClosedIntRange(0, 9), 3)), (V{"0...3", "4...6", "7...9"}));
    // A closed part cannot be empty, so parts without elements are left out.
    EXPECT_EQ(texts(qm::chunkInto(ClosedIntRange(5, 6), 4)), (V{"5...5", "6...6"}));
    // Negative counts are refused just like zero, whereas chunk() accepts a negative length.
    EXPECT_DEATH(qm::chunkInto(ClosedIntRange(0, 9), 0), "fewer than one part");
    EXPECT_DEATH(qm::chunkInto(HalfOpenIntRange(0, 9), -2), "fewer than one part");
}

}  // namespace
