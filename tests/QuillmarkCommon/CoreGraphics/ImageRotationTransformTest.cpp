/*
 * Applies the matrix of each listed rotation to the point (1, 2) and compares the result with a
 * table.
 */
#include "QuillmarkAll/CoreGraphics/ImageRotation+CoreGraphics.h"

#include <gtest/gtest.h>

namespace {

using qm::ImageRotation;

TEST(ImageRotationTransformTest, mapsThePoint12AsTheTableSays) {
    struct Case {
        ImageRotation rotation;
        cg::Point image;  // of (1, 2)
    };
    // Unequal, non-zero coordinates give eight different images, so no two rotations can be mixed
    // up unnoticed.
    const Case cases[] = {
        {ImageRotation::nune, {1, 2}},           {ImageRotation::left, {2, -1}},
        {ImageRotation::leftLeft, {-1, -2}},     {ImageRotation::right, {-2, 1}},
        {ImageRotation::flipped, {-1, 2}},       {ImageRotation::flippedLeft, {2, 1}},
        {ImageRotation::flippedLeftLeft, {1, -2}}, {ImageRotation::flippedRight, {-2, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qm::index(c.rotation));
        const auto t = qm::transform(c.rotation);
        const auto p = cg::Point{1, 2}.applying(t);
        // A sine or cosine of a quarter turn may miss 0 or 1 by a rounding error, hence the
        // tolerance.
        EXPECT_NEAR(p.x, c.image.x, 1e-12);
        EXPECT_NEAR(p.y, c.image.y, 1e-12);
        EXPECT_EQ(t.tx, 0);
        EXPECT_EQ(t.ty, 0);
    }
    EXPECT_TRUE(qm::transform(ImageRotation::nune).isIdentity());
}

}  // namespace
