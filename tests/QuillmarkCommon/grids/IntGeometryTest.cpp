/*
 * Checks integer sizes, coordinates and rectangles, small float records, and counts used for
 * layouts. Cells are numbered row by row, so a width is enough to turn an index into a coordinate
 * and back. Rectangles include both of their ends. Zero divisors and overflowing products stop the
 * process instead of giving a number.
 */
#include "QuillmarkAll/grids/IntGeometry.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using qm::Int;
using qm::IntCoordinate;
using qm::IntRect;
using qm::IntSize;

// The row count is rounded up, so nine elements at width 4 need three rows. Index 6 is 1 * 4 + 2,
// hence column 2 in row 1, and indexForCoordinate reverses this.
TEST(IntGeometryTest, sizesForElementCountsAndIndexMapping) {
    EXPECT_EQ(IntSize::withWidth(4, 9), IntSize(4, 3));
    EXPECT_EQ(IntSize::withWidth(4, 8), IntSize(4, 2));
    EXPECT_EQ(IntSize::withWidth(4, 0), IntSize(4, 0));
    EXPECT_EQ(IntSize(std::pair<Int, Int>(2, 5)), IntSize(2, 5));
    const IntSize size(4, 3);
    EXPECT_EQ(size.count(), 12);
    EXPECT_EQ(size.coordinateForIndex(6), IntCoordinate(2, 1));
    EXPECT_EQ(size.indexForCoordinate({2, 1}), 6);
    EXPECT_DEATH(IntSize::withWidth(0, 3), "division by zero");
    EXPECT_DEATH(IntSize(0, 3).coordinateForIndex(1), "division by zero");
    EXPECT_DEATH(IntSize(std::numeric_limits<Int>::max(), 2).count(), "arithmetic overflow");
}

// With a width of 5, leaving on the right lands in the first column of the next row and leaving on
// the left in the last column of the previous one. The surplus is not carried over: 1 + 7 = 8
// gives column 0, not 3. Without a width nothing wraps, and the row may become negative.
TEST(IntGeometryTest, offsetsWrapByOneRow) {
    struct Case { IntCoordinate from; Int dx; IntCoordinate expected; };
    const Case cases[] = {
        {{4, 2}, 1, {0, 3}},
        {{0, 2}, -1, {4, 1}},
        {{1, 0}, 7, {0, 1}},  // one row only, whatever dx is
        {{1, 0}, 2, {3, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        EXPECT_EQ(c.from.withOffset(c.dx, 0, 5), c.expected);
    }
    EXPECT_EQ(IntCoordinate(1, 1).withOffset(2, -3), IntCoordinate(3, -2));
}

TEST(IntGeometryTest, rectsIterateRowByRowAndPrint) {
    // Columns 2 to 3 and rows 0 to 1, both ends included, make 2 x 2 cells.
    const IntRect rect(2, 3, 0, 1);
    EXPECT_EQ(rect.width(), 2);
    EXPECT_EQ(rect.height(), 2);
    std::vector<IntCoordinate> cells(rect.begin(), rect.end());
    EXPECT_EQ(cells, (std::vector<IntCoordinate>{{2, 0}, {3, 0}, {2, 1}, {3, 1}}));
    EXPECT_EQ(rect.description(), "IntRect(2 x 2: startColumn: 2, endColumn: 3, startRow: 0, endRow: 1))");
    // An end before the start holds nothing, in either direction.
    for (const IntRect& empty : {IntRect(3, 2, 0, 1), IntRect(0, 1, 1, 0)}) {
        int n = 0;
        for (auto c : empty) { (void)c; ++n; }
        EXPECT_EQ(n, 0);
    }
}

TEST(IntGeometryTest, floatRecords) {
    // Half the diagonal: the square root of 36 + 64 is 10, and half of it is 5.
    EXPECT_EQ(qm::FloatSize(6, 8).umkreisRadius(), 5);
    EXPECT_EQ(qm::FloatSize(6, 8).heidthMin(), 6);
    EXPECT_EQ(qm::FloatSize(6, 8).heidthMax(), 8);
    // Each inset is taken off once, not at both ends: 6 - 1 and 8 - 2.
    EXPECT_EQ(qm::FloatSize(6, 8).inseted({1, 2}), qm::FloatSize(5, 6));
    EXPECT_EQ(qm::FloatSize(6, 8) * 0.5f, qm::FloatSize(3, 4));
    EXPECT_EQ(qm::FloatSize(6, 8) / 2, qm::FloatSize(3, 4));
    EXPECT_EQ(-qm::FloatSize(6, 8), qm::FloatSize(-6, -8));
    qm::FloatSize s(1, 2);
    s *= 3;
    EXPECT_EQ(s, qm::FloatSize(3, 6));
    s /= 3;
    EXPECT_EQ(s, qm::FloatSize(1, 2));
    EXPECT_EQ(qm::FloatInsets::zero(), qm::FloatInsets(0, 0, 0, 0));
    EXPECT_EQ(qm::FloatRect({1, 2}, {3, 4}).size.height, 4);
    EXPECT_EQ(qm::f(Int(7)), 7.0f);
    EXPECT_EQ(qm::f(std::uint8_t(255)), 255.0f);
}

// The side is the smallest square that holds n elements, so 10 needs 4 because 3 * 3 is too few.
// Buckets of 4 are rounded up in the same way: 10 elements fill three and 8 fill exactly two.
TEST(IntGeometryTest, layoutCounts) {
    struct Case { Int n; Int side; Int buckets; };
    const Case cases[] = {{10, 4, 3}, {9, 3, 3}, {1, 1, 1}, {8, 3, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(qm::squareMatrixSideLength(c.n), c.side);
        EXPECT_EQ(qm::bucketCount(c.n, 4), c.buckets);
    }
    // No elements need no buckets, whereas the square's side demands at least one element.
    EXPECT_EQ(qm::bucketCount(0, 4), 0);
    // (34 + 2) / 12 is 3 and (33 + 2) / 12 rounds down to 2. width2 is the reverse: 3 * 10 + 2 * 2
    // = 34.
    EXPECT_EQ(qm::divide2(34, 10, 2), 3);
    EXPECT_EQ(qm::divide2(33, 10, 2), 2);
    EXPECT_EQ(qm::width2(3, 10, 2), 34);
    EXPECT_DEATH(qm::squareMatrixSideLength(0), "at least one element");
    EXPECT_DEATH(qm::bucketCount(3, 0), "Division by zero");
    EXPECT_DEATH(qm::divide2(34, 2, -2), "division by zero");
}

}  // namespace
