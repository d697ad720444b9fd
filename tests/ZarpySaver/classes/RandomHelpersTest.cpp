// Bucket centres, spreads, safe draws, periodic values and rectangle outlines.
#include "ZarpySaver/classes/RandomHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace saver {
namespace {

TEST(RandomHelpersTest, bucketsAndSpreads) {
    // A bucket's value is its centre, maximum * (index + 0.5) / count: 0.5 / 4 = 0.125, and 8 *
    // 3.5 / 4 = 7.
    EXPECT_FLOAT_EQ(bucketedFloat(1.0f, 0, 4), 0.125f);
    EXPECT_DOUBLE_EQ(bucketedFloat(8.0, 3, 4), 7.0);
    // Positions are spread evenly from -value to +value with both ends included. Two positions
    // give -1 and 1, and the middle one of three is 0. The spacing divides by count - 1, so a
    // single position is refused below.
    EXPECT_FLOAT_EQ(distributedFloat(1.0f, 0, 2), -1.0f);
    EXPECT_FLOAT_EQ(distributedFloat(1.0f, 1, 2), 1.0f);
    EXPECT_FLOAT_EQ(distributedFloat(3.0f, 1, 3), 0.0f);
    for (int i = 0; i < 200; ++i) {
        const float b = randomBucketFloat(1.0f, 4);
        // Exact comparison is fine here, since odd multiples of an eighth have an exact float
        // form.
        EXPECT_TRUE(b == 0.125f || b == 0.375f || b == 0.625f || b == 0.875f) << b;
        const float d = randomDistributedFloat(2.0f, 3);
        EXPECT_TRUE(d == -2.0f || d == 0.0f || d == 2.0f) << d;
    }
    EXPECT_DEATH(bucketedFloat(1.0f, 0, 0), "at least one bucket");
    EXPECT_DEATH(distributedFloat(1.0f, 0, 1), "at least two positions");
}

TEST(RandomHelpersTest, safeDrawsMeetInTheMiddleOfReversedBounds) {
    // Reversed bounds give their midpoint, (3 + 1) / 2 = 2, where a plain draw would have no valid
    // range.
    EXPECT_FLOAT_EQ(randomInSafe(3, 1), 2.0f);
    EXPECT_FLOAT_EQ(randomInSafe(2, 2), 2.0f);
    for (int i = 0; i < 200; ++i) {
        const float f = randomInSafe(-1, 1);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    // NaN fails every ordered comparison, so it cannot be sorted out as a reversed range and is
    // refused on its own.
    EXPECT_DEATH(randomInSafe(std::numeric_limits<float>::quiet_NaN(), 1), "NaN bound");
}

TEST(RandomHelpersTest, periodicValues) {
    // n = 3 with period 4, multiplier 1, offset 0: r = 3.
    EXPECT_FLOAT_EQ(perc(3, 4, 1, 0), 0.75f);
    EXPECT_FLOAT_EQ(perc_n(0, 4, 1, 0), -1.0f);
    EXPECT_FLOAT_EQ(perc_bounce(0, 4, 1, 0), 1.0f);
    EXPECT_FLOAT_EQ(perc_bounce(2, 4, 1, 0), 0.0f);
    // The half forms go through half a turn per period: 5 of 10 is a quarter turn, with sine 1.
    // The full forms below go round once, so 1 of 4 is already the quarter turn. The 01 forms map
    // -1..1 to 0..1, which turns the sine of -1 at 3 of 4 into 0.
    EXPECT_NEAR(perc_sin01_half(0, 10, 1, 0), 0.0f, 1e-6f);
    EXPECT_NEAR(perc_sin01_half(5, 10, 1, 0), 1.0f, 1e-6f);
    EXPECT_NEAR(perc_sin(1, 4, 1, 0), 1.0f, 1e-6f);
    EXPECT_NEAR(perc_sin01(3, 4, 1, 0), 0.0f, 1e-6f);
    EXPECT_NEAR(perc_cos(2, 4, 1, 0), -1.0f, 1e-6f);
    EXPECT_NEAR(perc_cos01(0, 4, 1, 0), 1.0f, 1e-6f);
    EXPECT_NEAR(perc_cos01_half(5, 10, 1, 0), 0.5f, 1e-6f);
    // Multiplier and offset: e = 1 + 2 · 3 = 7, r = 3 of 4.
    EXPECT_FLOAT_EQ(perc(3, 4, 2, 1), 0.75f);
    // The remainder keeps the sign of e.
    EXPECT_FLOAT_EQ(perc(-1, 4, 1, 0), -0.25f);
    EXPECT_DEATH(perc(1, 0, 1, 0), "period must be positive");
    // The product with the multiplier is formed before the remainder is taken, so twice the
    // largest Int overflows even though the period is small.
    EXPECT_DEATH(perc(std::numeric_limits<Int>::max(), 4, 2, 0), "overflow");
}

TEST(RandomHelpersTest, rectanglePositionsLieOnTheOutline) {
    const qm::FloatSize size(10, 4);
    int horizontalEdges = 0;
    for (int i = 0; i < 500; ++i) {
        auto p = randomRectPosition(size);
        // Half of 4 and half of 10 are exact floats, so a point on an edge can be tested with
        // equality. A corner satisfies both conditions and counts as horizontal.
        const bool onTopOrBottom = std::abs(p.y) == 2.0f && std::abs(p.x) <= 5.0f;
        const bool onSides = std::abs(p.x) == 5.0f && std::abs(p.y) <= 2.0f;
        EXPECT_TRUE(onTopOrBottom || onSides) << p.x << ", " << p.y;
        horizontalEdges += onTopOrBottom;
    }
    // The bounds lie around 250, half of the draws. Choosing edges by their length would put about
    // 20 / 28 of the points, some 357 of 500, on the long edges and break the upper bound.
    EXPECT_GT(horizontalEdges, 150);
    EXPECT_LT(horizontalEdges, 350);
    // A rectangle without width shrinks to a line on x = 0 and must still give a point on it.
    auto flat = randomRectPosition(qm::FloatSize(0, 4));
    EXPECT_TRUE(flat.x == 0.0f || std::abs(flat.y) == 2.0f);
}

}  // namespace
}  // namespace saver
