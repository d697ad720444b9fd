/*
 * Checks integer matrices that turn, mirror and shift grid cells. A cell is a row vector
 * multiplied from the left, so (a, b, c, d, tx, ty) maps x to a·x + c·y + tx and y to b·x + d·y +
 * ty. Rotations and scales are limited to quarter turns and factors of 1 or -1, which keeps the
 * inverses integral. The directions combine such a turn or mirror with a shift that brings the
 * result back to cells starting at (0, 0).
 */
#include "QuillmarkAll/grids/TransformationMatrix.h"

#include <gtest/gtest.h>

#include <limits>
#include <unordered_set>

namespace {

using qm::Int;
using qm::MatrixCoordinate;
using qm::MatrixSize;
using qm::TransformationMatrix;
using Direction = TransformationMatrix::Direction;

TEST(TransformationMatrixTest, rotationsAndScales) {
    EXPECT_EQ(TransformationMatrix(), TransformationMatrix(0, 0, 0, 0, 0, 0));
    // The default matrix is all zeros, not the identity, and sends every cell to (0, 0); nothing
    // can undo that, so there is no inverse.
    EXPECT_EQ(TransformationMatrix().inversedTransformationMatrix(), std::nullopt);
    EXPECT_EQ(TransformationMatrix::identity().inversedTransformationMatrix(), TransformationMatrix::identity());
    EXPECT_EQ(TransformationMatrix::makeRotation(90), TransformationMatrix(0, 1, -1, 0, 0, 0));
    EXPECT_EQ(MatrixCoordinate(2, 5).transformed(TransformationMatrix::makeRotation(90)), MatrixCoordinate(-5, 2));
    // Angles are taken modulo 360, negative ones included: -450 + 720 = 270 and 630 - 360 = 270,
    // the same turn as -90.
    for (Int angle : {-90, 270, -450, 630}) {
        SCOPED_TRACE(angle);
        EXPECT_EQ(TransformationMatrix::makeRotation(angle), TransformationMatrix(0, -1, 1, 0, 0, 0));
    }
    EXPECT_EQ(TransformationMatrix::makeRotation(-360), TransformationMatrix::identity());
    EXPECT_EQ(TransformationMatrix::makeRotation(180), TransformationMatrix(-1, 0, 0, -1, 0, 0));
    EXPECT_EQ(TransformationMatrix::makeScale(-1, 1), TransformationMatrix(-1, 0, 0, 1, 0, 0));
    EXPECT_DEATH(TransformationMatrix::makeRotation(45), "rotation only in 90 degree steps possible");
    EXPECT_DEATH(TransformationMatrix::makeScale(2, 1), "scaling is only allowed by an factor of 1 or -1");
    EXPECT_DEATH(TransformationMatrix::makeScale(1, 0), "scaling is only allowed by an factor of 1 or -1");
}

TEST(TransformationMatrixTest, compositionIsOrdered) {
    const auto rot = TransformationMatrix::makeRotation(90);
    const auto move = TransformationMatrix::makeTranslation(5, 0);
    // The receiver acts first: (1, 0) turns to (0, 1) and then moves to (5, 1). The other way
    // round it moves to (6, 0) and then turns to (0, 6).
    EXPECT_EQ(MatrixCoordinate(1, 0).transformed(rot.multipliedBy(move)), MatrixCoordinate(5, 1));
    EXPECT_EQ(MatrixCoordinate(1, 0).transformed(move.multipliedBy(rot)), MatrixCoordinate(0, 6));
}

TEST(TransformationMatrixTest, directionsLayTheGridOntoItsView) {
    struct Case { Direction direction; TransformationMatrix expected; MatrixSize view; };
    // W × H = 4 × 3.
    const Case cases[] = {
        {Direction::none, {1, 0, 0, 1, 0, 0}, {4, 3}},
        {Direction::left, {0, 1, -1, 0, 2, 0}, {3, 4}},
        {Direction::leftLeft, {-1, 0, 0, -1, 3, 2}, {4, 3}},
        {Direction::right, {0, -1, 1, 0, 0, 3}, {3, 4}},
        {Direction::flipHorizontal, {-1, 0, 0, 1, 3, 0}, {4, 3}},
        {Direction::flipVertical, {1, 0, 0, -1, 0, 2}, {4, 3}},
        {Direction::left_FlippedHorizontal, {0, 1, 1, 0, 0, 0}, {3, 4}},
        {Direction::right_FlippedHorizontal, {0, -1, -1, 0, 2, 3}, {3, 4}},
    };
    // The shifts use the last index, not the length. With left, x becomes 2 - y, where 2 = 3 - 1,
    // and y becomes x; a shift of 3 would put row 0 outside the view.
    const MatrixSize size(4, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.direction));
        const auto t = TransformationMatrix::makeDirection(c.direction, size);
        EXPECT_EQ(t, c.expected);
        const MatrixSize view = size.transformed(t);
        EXPECT_EQ(view, c.view);
        // Every stored cell lands on a distinct view cell.
        std::unordered_set<MatrixCoordinate> seen;
        for (Int y = 0; y < 3; ++y)
            for (Int x = 0; x < 4; ++x) {
                const auto v = MatrixCoordinate(x, y).transformed(t);
                EXPECT_TRUE(view.contains(v)) << v;
                seen.insert(v);
            }
        // Twelve distinct cells inside a view of twelve leave no gap and no overlap, so the
        // mapping is one to one.
        EXPECT_EQ(seen.size(), 12u);
        const auto inverse = t.inversedTransformationMatrix();
        // Must be fatal, because the next lines dereference the optional.
        ASSERT_TRUE(inverse);
        // Checked from both sides, as the order of multiplication matters for these matrices.
        EXPECT_EQ(t.multipliedBy(*inverse), TransformationMatrix::identity());
        EXPECT_EQ(inverse->multipliedBy(t), TransformationMatrix::identity());
    }
    const auto left = TransformationMatrix::makeDirection(Direction::left, size);
    EXPECT_EQ(MatrixCoordinate(0, 0).transformed(left), MatrixCoordinate(2, 0));
    EXPECT_EQ(MatrixCoordinate(3, 2).transformed(left), MatrixCoordinate(0, 3));
    // The inverse leads from a view cell back to the stored cell, here undoing (0, 0) to (2, 0).
    EXPECT_EQ(MatrixCoordinate(2, 0).transformed(*left.inversedTransformationMatrix()), MatrixCoordinate(0, 0));
    // The transposition does not depend on the size.
    EXPECT_EQ(TransformationMatrix::makeDirection(Direction::left_FlippedHorizontal, {7, 2}),
              TransformationMatrix(0, 1, 1, 0, 0, 0));
    // The table above has a row for each of these eight; a new direction fails here until the
    // count is raised, and needs a row there too.
    EXPECT_EQ(TransformationMatrix::allDirections.size(), 8u);
    // The shift needs height - 1, which the smallest Int cannot give.
    EXPECT_DEATH(TransformationMatrix::makeDirection(Direction::left, {1, std::numeric_limits<Int>::min()}),
                 "arithmetic overflow");
}

TEST(TransformationMatrixTest, textAndHash) {
    // Each printed line is a matrix row with the constant third column added, so the shift stands
    // in the last line.
    EXPECT_EQ(TransformationMatrix::identity().description(), "TransformationMatrix(\n1,0,0\n0,1,0\n0,0,1)");
    EXPECT_EQ(TransformationMatrix(0, -1, 1, 0, 5, -6).description(), "TransformationMatrix(\n0,-1,0\n1,0,0\n5,-6,1)");
    std::unordered_set<TransformationMatrix> set{TransformationMatrix::identity(), TransformationMatrix::identity(),
                                                 TransformationMatrix::makeRotation(90)};
    // The two equal identities must share a hash to collapse into one entry.
    EXPECT_EQ(set.size(), 2u);
}

}  // namespace
