/*
 * Pins down integer grid geometry: sizes map between cells and running indices, coordinates move
 * with or without bounds, and rectangles keep inclusive start and end columns and rows. Sizes,
 * coordinates and rectangles feed each other, so a change to index order or to inclusiveness shows
 * up in several tests. An ordinary miss, such as a move off the grid, comes back as nullopt, while
 * a broken precondition or an overflow ends the process and is matched by its message. The
 * placement test installs its random source before drawing.
 */
#include "QuillmarkAll/grids/MatrixRect.h"
#include "QuillmarkAll/grids/MatrixSize.h"
#include "QuillmarkAll/grids/RandomSource.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <unordered_set>
#include <vector>

namespace {

using qm::Int;
using qm::MatrixCoordinate;
using qm::MatrixRect;
using qm::MatrixSize;
using Coords = std::vector<MatrixCoordinate>;

TEST(MatrixSizeTest, countsAndIndexMapping) {
    // A size with one zero side holds no cells and still does not count as empty, so isEmpty()
    // cannot stand in for a check that cells exist.
    EXPECT_FALSE(MatrixSize(0, 5).isEmpty());
    EXPECT_TRUE(MatrixSize(0, 0).isEmpty());
    // Rows are rounded up: 9 elements in 4 columns need 3 rows, the last one partly used.
    EXPECT_EQ(MatrixSize::withWidth(4, 9), MatrixSize(4, 3));
    EXPECT_EQ(MatrixSize::oneByOne(), MatrixSize(1, 1));
    EXPECT_EQ(MatrixSize::max().width, std::numeric_limits<Int>::max());
    EXPECT_EQ(MatrixSize(4, 3).count(), 12);
    EXPECT_EQ(MatrixSize(4, 3).sizeFlipped(), MatrixSize(3, 4));
    // The inset is subtracted once per axis, 4 - 1 and 3 - 2. Insetting a rectangle instead moves
    // both opposite edges.
    EXPECT_EQ(MatrixSize(4, 3).sizeInsetBy(1, 2), MatrixSize(3, 1));
    EXPECT_EQ(MatrixSize(4, 3) * 2, MatrixSize(8, 6));
    EXPECT_TRUE(MatrixSize(4, 3).contains({3, 2}));
    EXPECT_FALSE(MatrixSize(4, 3).contains({4, 0}));
    EXPECT_FALSE(MatrixSize(4, 3).contains({0, -1}));

    const MatrixSize size(4, 3);
    // Indices run row by row, so 6 = 1 * 4 + 2 is column 2, row 1. The flipped form counts rows
    // from the other end: row 1 of 3 stays in the middle, while index 0 lands in row 2.
    EXPECT_EQ(size.coordinateForIndex(6), MatrixCoordinate(2, 1));
    EXPECT_EQ(size.coordinateForIndex_verticallyFlipped(6), MatrixCoordinate(2, 1));
    EXPECT_EQ(size.coordinateForIndex_verticallyFlipped(0), MatrixCoordinate(0, 2));
    EXPECT_EQ(size.indexForCoordinate({2, 1}), 6);
    // The second argument is an exclusive limit on the index: 6 passes with 7 elements and fails
    // with 6.
    EXPECT_EQ(size.indexForCoordinate({2, 1}, 7), 6);
    EXPECT_EQ(size.indexForCoordinate({2, 1}, 6), std::nullopt);
    EXPECT_EQ(size.indexForCoordinate({-1, 0}, 6), std::nullopt);
    EXPECT_EQ(size.description(), "MatrixSize(4, 3)");

    EXPECT_DEATH(MatrixSize(0, 3).coordinateForIndex(2), "division by zero");
    EXPECT_DEATH(MatrixSize::max().count(), "arithmetic overflow");
    EXPECT_DEATH(MatrixSize::withWidth(0, 3), "division by zero");
}

TEST(MatrixSizeTest, outlineWalk) {
    const MatrixSize size(4, 3);
    // A border has 2 * (4 + 3) - 4 = 10 cells, because the corners belong to two sides. For a
    // single row that formula would give 8 and count cells twice, so 5 by 1 must yield 5.
    EXPECT_EQ(size.countStrokedRect(), 10);
    EXPECT_EQ(MatrixSize(5, 1).countStrokedRect(), 5);
    Coords walk;
    // The loop includes index 10, which equals the border count and closes the walk at its
    // starting cell. Index 11 is the first one refused.
    for (Int i = 0; i <= 10; ++i) walk.push_back(size.coordinateForStrokedRectIndex(i));
    EXPECT_EQ(walk, (Coords{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}}));
    EXPECT_DEATH(size.coordinateForStrokedRectIndex(11), "Index 11 in coordinateForStrokedRectIndex out of bounds\\.");
    EXPECT_DEATH(MatrixSize(3, 0).countStrokedRect(), "height of at least 1");
}

TEST(MatrixSizeTest, sizesForCounts) {
    struct Case { Int n; float ratio; MatrixSize expected; };
    // For larger counts the width follows sqrt(n * ratio): 100 at ratio 4 gives 20 columns and 5
    // rows. It does not grow past n, so 10 at ratio 1000 ends at 10 columns rather than 100.
    const Case cases[] = {
        {0, 1, {0, 0}}, {1, 1, {1, 1}}, {2, 1, {2, 1}}, {3, 1, {2, 2}}, {4, 1, {2, 2}},
        {5, 10, {3, 2}},  // the table ignores the ratio
        {6, 1, {3, 2}},   {7, 1, {3, 3}}, {100, 4, {20, 5}}, {10, 1000, {10, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        const MatrixSize s = MatrixSize::from(c.n, c.ratio);
        EXPECT_EQ(s, c.expected);
        // The grid may have spare cells, as 7 elements in 3 by 3 do, but it must have room for the
        // whole count.
        EXPECT_GE(s.count(), c.n);
    }
    EXPECT_DEATH(MatrixSize::from(-1, 1), "must not be negative");
    EXPECT_DEATH(MatrixSize::from(10, 0), "not finite");
    EXPECT_DEATH(MatrixSize::from(10, -2), "not finite");

    // The result need not be square: 10 elements take 4 columns, the root rounded up, and then 3
    // rows are enough.
    EXPECT_EQ(MatrixSize::matrixSizeForSquareMatrix(10), MatrixSize(4, 3));
    EXPECT_EQ(MatrixSize::matrixSizeForSquareMatrix(16), MatrixSize(4, 4));
    EXPECT_DEATH(MatrixSize::matrixSizeForSquareMatrix(0), "at least one element");
    // One side stays fixed while the other shrinks to the rounded-up quotient: 10 elements over 4
    // columns need 3 rows, and 10 over 3 rows need 4 columns.
    EXPECT_EQ(MatrixSize(4, 9).matrixSizeByReducingHeightToFit(10), MatrixSize(4, 3));
    EXPECT_EQ(MatrixSize(9, 3).matrixSizeByReducingWidthToFit(10), MatrixSize(4, 3));

    struct Fit { MatrixSize own; MatrixSize maximum; MatrixSize expected; };
    // When one side must shrink, the other may grow to keep the cell count: 10 by 2 has 20 cells,
    // so 5 columns need 4 rows. With a maximum of 3 rows the result is cut to 5 by 3, and cells
    // are lost. A size that already fits is left as it is.
    const Fit fits[] = {
        {{10, 10}, {5, 5}, {5, 5}},
        {{10, 2}, {5, 8}, {5, 4}},
        {{10, 2}, {5, 3}, {5, 3}},
        {{2, 10}, {8, 5}, {4, 5}},
        {{3, 3}, {5, 5}, {3, 3}},
    };
    for (const auto& f : fits) {
        SCOPED_TRACE(f.own.description());
        EXPECT_EQ(f.own.matrixSizeToFitInto(f.maximum), f.expected);
    }
}

TEST(MatrixSizeTest, randomPlacement) {
    qm::ScopedRandomSource seeded(21);
    const MatrixSize size(5, 4);
    std::set<std::pair<Int, Int>> seen;
    for (int i = 0; i < 400; ++i) {
        const auto c = size.randomCoordinate();
        ASSERT_TRUE(size.contains(c));
        seen.insert({c.x, c.y});

        const MatrixRect r = size.randomRect();
        ASSERT_TRUE(r.width() >= 1 && r.height() >= 1);
        ASSERT_TRUE(r.startColumn() >= 0 && r.endColumn() < 5 && r.startRow() >= 0 && r.endRow() < 4) << r;
        // Both limits are inclusive, so a height between 2 and 2 can come out only as 2, while the
        // width may be 2 or 3.
        const MatrixRect bounded = size.randomRect(MatrixSize(2, 2), MatrixSize(3, 2));
        ASSERT_TRUE(bounded.width() >= 2 && bounded.width() <= 3 && bounded.height() == 2) << bounded;

        const MatrixRect placed = size.rectRandomlyPosition({2, 3});
        ASSERT_EQ(placed.size(), MatrixSize(2, 3));
        ASSERT_TRUE(placed.endColumn() < 5 && placed.endRow() < 4);

        const auto c2 = size.coordinateOfRandomlyPlaced({3, 3});
        // The last start that still fits is size minus object: 5 - 3 = 2 for the column and 4 - 3
        // = 1 for the row.
        ASSERT_TRUE(c2 && c2->x <= 2 && c2->y <= 1);
    }
    // All 5 * 4 cells must turn up within the 400 draws, which catches a range that leaves out an
    // edge row or column.
    EXPECT_EQ(seen.size(), 20u);
    // An object as large as the size has no room to move.
    EXPECT_EQ(size.coordinateOfRandomlyPlaced(size), std::nullopt);
    EXPECT_EQ(size.coordinateOfRandomlyPlacedOr00(size), MatrixCoordinate(0, 0));
    EXPECT_EQ(size.coordinateOfRandomlyPlacedOr00({9, 9}), MatrixCoordinate(0, 0));
    // Larger than the size: placed at 0 and reaching beyond it.
    EXPECT_EQ(size.rectRandomlyPosition({7, 7}), MatrixRect::fromXYWH(0, 0, 7, 7));

    EXPECT_DEATH(MatrixSize(0, 3).randomCoordinate(), "size with cells");
    EXPECT_DEATH(size.randomRect(MatrixSize(4, 1), MatrixSize(3, 1)), "lowerBound <= upperBound");
    // A minimum of 6 columns exceeds the 5 available, which inverts the range just as a minimum
    // above the maximum does.
    EXPECT_DEATH(size.randomRect(MatrixSize(6, 1), MatrixSize(6, 1)), "lowerBound <= upperBound");
}

TEST(MatrixCoordinateTest, movesAndBounds) {
    const MatrixCoordinate origin(0, 0);
    // Up raises y and down lowers it. Without a size only the lower limit of 0 is checked; an
    // upper limit applies when a size is passed.
    EXPECT_EQ(origin.up(1), MatrixCoordinate(0, 1));
    EXPECT_EQ(origin.down(1), std::nullopt);
    EXPECT_EQ(origin.left(1), std::nullopt);
    EXPECT_EQ(MatrixCoordinate(2, 0).right(1, MatrixSize(3, 3)), std::nullopt);
    EXPECT_EQ(MatrixCoordinate(1, 0).right(1, MatrixSize(3, 3)), MatrixCoordinate(2, 0));
    EXPECT_EQ(MatrixCoordinate(1, 2).coordinateTo(MatrixCoordinate::Direction::up, 1, MatrixSize(3, 3)), std::nullopt);
    EXPECT_EQ(MatrixCoordinate(1, 2).coordinateTo(MatrixCoordinate::Direction::down, 2), MatrixCoordinate(1, 0));
    // The last argument limits the running index: (0, 1) is index 4 in a grid 4 wide, and a step
    // right makes it 5, which is no longer below 5.
    EXPECT_EQ(MatrixCoordinate(0, 1).coordinateMovedBy(1, 0, MatrixSize(4, 4), 5), std::nullopt);
    EXPECT_EQ(MatrixCoordinate(0, 1).coordinateMovedBy(0, 0, MatrixSize(4, 4), 5), MatrixCoordinate(0, 1));
    EXPECT_EQ(MatrixCoordinate(3, 3).coordinateMovedBy(1, 0), MatrixCoordinate(4, 3));
    EXPECT_EQ(MatrixCoordinate(3, 3).coordinateMovedBy(1, 0, MatrixSize(4, 4)), std::nullopt);
    EXPECT_EQ(MatrixCoordinate(0, 0).coordinateMovedBy(-1, 0), std::nullopt);

    MatrixCoordinate c(3, 14);
    EXPECT_EQ(c.description(), "MatrixCoordinate(3, 14)");
    EXPECT_EQ(c.desc(), "3_14");
    EXPECT_EQ(c + MatrixCoordinate(1, 1), MatrixCoordinate(4, 15));
    EXPECT_EQ(c.position(MatrixSize(5, 20)), 73);
    // One axis is moved by a delta and the other is set outright: here x becomes 0 and y becomes
    // 14 + 1.
    EXPECT_EQ(c.coordinateMovedByTo_x_dy(0, 1), MatrixCoordinate(0, 15));
    EXPECT_EQ(c.coordinateMovedByTo_dx_y(1, 0), MatrixCoordinate(4, 0));
    c.moveByTo(-3, -14);
    EXPECT_EQ(c, MatrixCoordinate::zero());
    EXPECT_EQ(MatrixCoordinate::allDirections.size(), 4u);
    std::unordered_set<MatrixCoordinate> set{{1, 2}, {2, 1}, {1, 2}};
    EXPECT_EQ(set.size(), 2u);
    // With no size given, up(1) still succeeds at the largest x; the step right then overflows and
    // stops instead of wrapping.
    EXPECT_DEATH(MatrixCoordinate(std::numeric_limits<Int>::max(), 0).up(1).value().right(1), "arithmetic overflow");
}

TEST(MatrixRectTest, boundsIterationAndText) {
    const MatrixRect r = MatrixRect::fromXYWH(1, 1, 2, 2);
    EXPECT_EQ(Coords(r.begin(), r.end()), (Coords{{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
    EXPECT_EQ(r.description(), "MatrixRect(2 x 2: startColumn: 1, endColumn: 2, startRow: 1, endRow: 2))");
    EXPECT_EQ(r.topLeft(), MatrixCoordinate(1, 1));
    EXPECT_EQ(r.bottomRight(), MatrixCoordinate(2, 2));
    EXPECT_EQ(MatrixRect(MatrixCoordinate(1, 1), MatrixSize(2, 2)), r);

    // An inset larger than the rectangle is allowed and leaves it inverted: the start moves to 2,
    // the end to 0, and the width is 0 - 2 + 1 = -1. Iterating it must yield nothing rather than
    // run on.
    MatrixRect wide(0, 2, 0, 0);
    wide.insetBy(2, 0);
    EXPECT_EQ(wide.startColumn(), 2);
    EXPECT_EQ(wide.endColumn(), 0);
    EXPECT_EQ(wide.width(), -1);
    EXPECT_EQ(wide.begin(), wide.end());  // no cells

    MatrixRect moved = r.rectMovedBy(3, -1);
    EXPECT_EQ(moved, MatrixRect(4, 5, 0, 1));
    // The union spans the outer edges of both rectangles, and since ends are inclusive, 0 to 5
    // makes a side of 6.
    moved.formUnion(MatrixRect(0, 0, 5, 5));
    EXPECT_EQ(moved, MatrixRect(0, 5, 0, 5));
    EXPECT_EQ(moved.size(), MatrixSize(6, 6));
    EXPECT_EQ(r.rectInsetedBy(0, 0), r);
    EXPECT_EQ(MatrixRect(0, 9, 0, 9).rectInsetedBy(1, 2), MatrixRect(1, 8, 2, 7));
}

TEST(MatrixCoordinateFactoryTest, filledAndStrokedBlocks) {
    const qm::MatrixCoordinateFactory factory;
    // The arguments are an origin and a size. Cells come row by row: a full first row, the two
    // edge cells of each middle row, then a full last row.
    EXPECT_EQ(factory.rectStroked({2, 5}, {3, 4}),
              (Coords{{2, 5}, {3, 5}, {4, 5}, {2, 6}, {4, 6}, {2, 7}, {4, 7}, {2, 8}, {3, 8}, {4, 8}}));
    EXPECT_EQ(factory.rectStroked({2, 5}, {3, 2}), (Coords{{2, 5}, {3, 5}, {4, 5}, {2, 6}, {3, 6}, {4, 6}}));
    EXPECT_EQ(factory.rectStroked({2, 5}, {3, 1}), (Coords{{2, 5}, {3, 5}, {4, 5}}));
    // At width 1 the left and right edge of a middle row are the same cell, so (0, 1) is listed
    // twice. The length of the result is therefore not a count of distinct cells.
    EXPECT_EQ(factory.rectStroked({0, 0}, {1, 3}), (Coords{{0, 0}, {0, 1}, {0, 1}, {0, 2}}));
    EXPECT_EQ(factory.rectFilled({1, 1}, {2, 2}), (Coords{{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
    EXPECT_DEATH(factory.rectFilled({0, 0}, {0, 2}), "lowerBound <= upperBound");
    EXPECT_DEATH(factory.rectStroked({0, 0}, {2, 0}), "lowerBound <= upperBound");
}

}  // namespace
