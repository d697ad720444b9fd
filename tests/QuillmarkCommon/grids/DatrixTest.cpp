/*
 * Checks a grid of values that is stored in one raw sequence and addressed through a transform.
 * Raw access uses the storage index, while coordinate access uses the transformed size, so the two
 * can disagree about which positions exist. Most tests use grids of one row, where the column
 * equals the raw index and results can be compared as flat lists. The last test separates misuse
 * that stops the process from the one write that is silently ignored.
 */
#include "QuillmarkAll/grids/Datrix.h"
#include "QuillmarkAll/grids/Matrix.h"

#include <gtest/gtest.h>

namespace {

using qm::Datrix;
using qm::MatrixCoordinate;
using qm::TransformationMatrix;
using Ints = std::vector<int>;

Ints cells(const Datrix<int>& d) { return Ints(d.begin(), d.end()); }

// Each value is written by raw index, which in a single untransformed row is also its column.
Datrix<int> row(const Ints& values) {
    Datrix<int> d(qm::Int(values.size()), 1, 0);
    for (std::size_t i = 0; i < values.size(); ++i) d.setRaw(qm::Int(i), values[i]);
    return d;
}

// Turning left makes the 3x2 grid appear as 2x3, while originalSize and originalRect keep
// describing the storage. So (1,2) exists only in the turned view and (2,1) only in the original
// one.
TEST(DatrixTest, seesItsCellsThroughTheTransform) {
    Datrix<int> d(3, 2, 0);
    d.setTransform(TransformationMatrix::makeDirection(TransformationMatrix::Direction::left, d.originalSize()));
    EXPECT_EQ(d.size(), qm::MatrixSize(2, 3));
    d.set({1, 2}, 7);
    EXPECT_EQ((d[{1, 2}]), 7);
    d.testTranformationCalculation();
    for (auto direction : TransformationMatrix::allDirections) {
        Datrix<int> e(3, 2, 0);
        // Each cell gets a value of its own, so that two cells mixed up by a transform can be told
        // apart.
        for (int i = 0; i < 6; ++i) e.setRaw(i, i);
        e.setTransform(TransformationMatrix::makeDirection(direction, e.originalSize()));
        e.testTranformationCalculation();
    }
    EXPECT_EQ(d.originalRect(), qm::MatrixRect(0, 2, 0, 1));
    EXPECT_TRUE(d.containsCoordinate({1, 2}));
    EXPECT_FALSE(d.containsCoordinate({2, 1}));
}

// A shift loses what leaves the row and puts 0 in the vacated cells; a rotation brings it back in
// at the other end. Moving by the full width of 3 is still allowed: it clears the row when
// shifting and changes nothing when rotating.
TEST(DatrixTest, shiftsAndRotates) {
    EXPECT_EQ(cells(row({1, 2, 3}).shifted(1, 0, 0)), (Ints{0, 1, 2}));
    EXPECT_EQ(cells(row({1, 2, 3}).shifted(-1, 0, 0)), (Ints{2, 3, 0}));
    EXPECT_EQ(cells(row({1, 2, 3}).shifted(3, 0, 0)), (Ints{0, 0, 0}));
    EXPECT_EQ(cells(row({1, 2, 3}).shifted(0, 0, 0)), (Ints{1, 2, 3}));
    EXPECT_EQ(cells(row({1, 2, 3}).roted(1, 0)), (Ints{3, 1, 2}));
    EXPECT_EQ(cells(row({1, 2, 3}).roted(-1, 0)), (Ints{2, 3, 1}));
    EXPECT_EQ(cells(row({1, 2, 3}).roted(3, 0)), (Ints{1, 2, 3}));
}

TEST(DatrixTest, fills) {
    Datrix<int> d(3, 1, 0);
    d.fill(Ints{7, 8});
    // A list shorter than the grid starts again from its beginning.
    EXPECT_EQ(cells(d), (Ints{7, 8, 7}));
    d.fill(4);
    EXPECT_EQ(cells(d), (Ints{4, 4, 4}));
    Datrix<int> small(2, 1, 9);
    // Without a fallback value, cells outside the smaller grid keep their content, here the 4.
    // With a fallback of 1, the same cell is overwritten.
    d.fillWithMatrix(small, std::nullopt);
    EXPECT_EQ(cells(d), (Ints{9, 9, 4}));
    d.fillWithMatrix(small, 1);
    EXPECT_EQ(cells(d), (Ints{9, 9, 1}));
    int next = 0;
    // At 100 percent the closure runs once per cell in storage order, which the counter makes
    // visible.
    d.fillWithPercent(100, [&] { return ++next; });
    EXPECT_EQ(cells(d), (Ints{1, 2, 3}));
}

TEST(DatrixTest, searches) {
    Datrix<int> d(6, 1, 0);
    d.setRaw(1, 5);
    std::vector<qm::Int> tested;
    // A step of 2 tests columns 0, 2, 4 and then 1, where the 5 is found, so the condition runs
    // four times and the search ends there.
    const auto found = d.firstCoordinateWithCondition(2, [&](const std::optional<int>& v) {
        tested.push_back(qm::Int(tested.size()));
        return *v == 5;
    });
    EXPECT_EQ(found, MatrixCoordinate(1, 0));
    EXPECT_EQ(tested.size(), 4u);  // 0, 2 and 4 first
    std::vector<int> order;
    Datrix<int> numbered(6, 1, 0);
    for (int i = 0; i < 6; ++i) numbered.setRaw(i, i);
    // Refusing each cell forces a full walk and so records the complete order.
    numbered.firstCoordinateWithCondition(2, [&](const std::optional<int>& v) {
        order.push_back(*v);
        return false;
    });
    EXPECT_EQ(order, (Ints{0, 2, 4, 1, 3, 5}));
    // A step of 0 finds nothing even though the condition accepts everything, whereas a negative
    // step stops the process.
    EXPECT_EQ(numbered.firstCoordinateWithCondition(0, [](const auto&) { return true; }), std::nullopt);
    EXPECT_EQ(numbered.randomEmptyCoordinate(), std::nullopt);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(numbered.randomNonEmptyCoordinate());
    EXPECT_EQ(numbered.randomCoordinateWithCondition([](const auto& v) { return *v == 3; }), MatrixCoordinate(3, 0));
    EXPECT_EQ(numbered.makeSetCoordinateIterator().collect().size(), 6u);
}

TEST(DatrixTest, textsAndEquality) {
    Datrix<int> d(12, 1, 0);
    EXPECT_EQ(d.description(), "Matrix(12,1)");
    EXPECT_EQ(d.description(), qm::Matrix<int>(12, 1).description());
    // The digits are column numbers cut to their last digit, not cell values, which are all 0:
    // columns 10 and 11 appear as 0 and 1.
    EXPECT_EQ(d.debugDescription(), "Matrix(12,1): (\n   012345678901\n)\n");
    Datrix<int> e(12, 1, 0);
    EXPECT_TRUE(d == e);
    e.setRaw(3, 1);
    EXPECT_FALSE(d == e);
}

TEST(DatrixDeathTest, stopsOnProgrammerErrors) {
    Datrix<int> d(3, 1, 0);
    EXPECT_DEATH(row({1, 2, 3}).shift(4, 0, 0), "shift beyond");
    EXPECT_DEATH(d.rawAt(3), "Datrix Index Out of Bounds: 3 of 3");
    EXPECT_DEATH(d.rawAt(-1), "Negative raw index");
    EXPECT_DEATH((void)d[MatrixCoordinate(3, 0)], "Coordinate out of bounds: ");
    EXPECT_DEATH(d.fill(Ints{}), "empty list");
    EXPECT_DEATH(d.fillWithPercent(3, [] { return 1; }), "below 5");
    EXPECT_DEATH(d.firstCoordinateWithCondition(-1, [](const auto&) { return true; }), "checkered");
    EXPECT_DEATH((Datrix<int>(-1, 2, 0)), "count < 0");
    // The empty pattern matches any output, so only the stop itself is checked.
    EXPECT_DEATH(Datrix<int>(0, 2, 0).randomCoordinate(), "");
    d.setRaw(3, 1);  // beyond the end: nothing happens
    EXPECT_EQ(cells(d), (Ints{0, 0, 0}));
}

}  // namespace
