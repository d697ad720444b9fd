/*
 * Pins an orientation enum: the order of its cases, the cycle that stepping makes through them,
 * and the angle and mirror flag of each. The cycle test takes its starting points from the same
 * list that the order test checks, so when both fail, look at the order first.
 */
#include "QuillmarkAll/structs/ImageRotation.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

using qm::ImageRotation;

TEST(ImageRotationTest, allHoldsTheEightCasesInIndexOrder) {
    const auto& rotations = qm::all<ImageRotation>();
    ASSERT_EQ(rotations.size(), 8u);
    for (std::size_t i = 0; i < rotations.size(); ++i) EXPECT_EQ(qm::index(rotations[i]), i);
    EXPECT_EQ(rotations.front(), ImageRotation::nune);
    EXPECT_EQ(rotations.back(), ImageRotation::flippedRight);
    static_assert(sizeof(ImageRotation) == 1);
}

TEST(ImageRotationTest, nextRunsThroughEveryCaseAndBack) {
    EXPECT_EQ(qm::next(ImageRotation::flippedRight), ImageRotation::nune);
    EXPECT_EQ(qm::next(ImageRotation::right), ImageRotation::flipped);
    // Eight distinct cases and a return to the start prove one closed cycle. A loop of only four
    // would also be back at the start after eight steps, but would leave four cases in the set.
    for (auto start : qm::all<ImageRotation>()) {
        auto r = start;
        std::unordered_set<ImageRotation> seen;
        for (int i = 0; i < 8; ++i) {
            seen.insert(r);
            r = qm::next(r);
        }
        EXPECT_EQ(r, start);
        EXPECT_EQ(seen.size(), 8u);
    }
}

TEST(ImageRotationTest, degreesAndFlippedFollowTheTable) {
    struct Case {
        ImageRotation rotation;
        double degrees;
        bool flipped;
    };
    // A right turn is -90, not 270, and mirroring leaves the angle of the matching unmirrored case
    // unchanged.
    const Case cases[] = {
        {ImageRotation::nune, 0, false},           {ImageRotation::left, 90, false},
        {ImageRotation::leftLeft, 180, false},     {ImageRotation::right, -90, false},
        {ImageRotation::flipped, 0, true},         {ImageRotation::flippedLeft, 90, true},
        {ImageRotation::flippedLeftLeft, 180, true}, {ImageRotation::flippedRight, -90, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qm::index(c.rotation));
        EXPECT_EQ(qm::degrees(c.rotation), c.degrees);
        EXPECT_EQ(qm::flipped(c.rotation), c.flipped);
    }
}

}  // namespace
