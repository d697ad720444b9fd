/*
 * Checks the orders in which a grid's cells can be walked and the texts that name those orders.
 * Literal cell lists pin the exact course on small grids, while a shared table of named factories
 * lets two other tests put the same demands on every listed order over many grid sizes. An
 * iterator is used up by walking it: collect takes cells up to a cap, and next then tells whether
 * any are left. The walk tests that involve random orders create a ScopedRandomSource with a fixed
 * number before they ask for an iterator.
 */
#include "QuillmarkAll/grids/CoordinateIteratorType.h"
#include "QuillmarkAll/grids/MatrixSize.h"
#include "QuillmarkAll/grids/RandomSource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using qm::CoordinateIterator;
using qm::CoordinateIteratorType1;
using qm::CoordinateIteratorType2;
using qm::Int;
using qm::MatrixCoordinate;
using qm::MatrixSize;
using Coords = std::vector<MatrixCoordinate>;

// Pairs a label for failure messages with a factory. It holds a factory and not an iterator
// because walking consumes an iterator, so each grid size needs a fresh one.
struct Order {
    const char* name;
    std::function<CoordinateIterator(const MatrixSize&)> make;
};

// The table is built on the first call and then shared by reference. An order added here is picked
// up by both the visit-once test and the empty-grid test. Step 14 is wider than the largest grid
// walked below (12), so it exercises the limit on the step at each size, and step 1 is the
// smallest one allowed.
const std::vector<Order>& everyOrder() {
    static const std::vector<Order> orders = {
        {"ordered", [](const MatrixSize& s) { return s.coordinateIterator(); }},
        {"spiral clockwise", [](const MatrixSize& s) { return s.coordinateIterator_spiral(false); }},
        {"spiral counter-clockwise", [](const MatrixSize& s) { return s.coordinateIterator_spiral(true); }},
        {"snake", [](const MatrixSize& s) { return s.coordinateIterator_snake(false); }},
        {"snake vertical", [](const MatrixSize& s) { return s.coordinateIterator_snake(true); }},
        {"random outer line", [](const MatrixSize& s) { return s.coordinateIterator_randomOuterLine(); }},
        {"random precalculated", [](const MatrixSize& s) { return s.coordinateIterator_randomPrecalculated(); }},
        {"checkered 1", [](const MatrixSize& s) { return s.coordinateIterator_checkered(1); }},
        {"checkered 2", [](const MatrixSize& s) { return s.coordinateIterator_checkered(2); }},
        {"checkered 3", [](const MatrixSize& s) { return s.coordinateIterator_checkered(3); }},
        {"checkered 14", [](const MatrixSize& s) { return s.coordinateIterator_checkered(14); }},
    };
    return orders;
}

// Coordinates are column first, then row. The checkered lists follow (x - y) modulo the step: with
// step 3 on 5x3, the first pass takes remainder 0, which is (0,0), (3,0), (1,1), (4,1), (2,2), the
// next pass takes remainder 1 and the last takes remainder 2. The "list" case shows that a given
// list is cut at the grid's cell count, here 2 of 3 entries, and that its entries may lie outside
// the grid.
TEST(CoordinateIteratorsTest, knownOrders) {
    struct Case { const char* name; CoordinateIterator it; Coords expected; };
    // Not const, because collect and next advance the iterators stored in the table.
    Case cases[] = {
        {"ordered 3x2", MatrixSize(3, 2).coordinateIterator(), {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
        {"clockwise spiral 4x3", MatrixSize(4, 3).coordinateIterator_spiral(false),
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {1, 1}, {2, 1}}},
        {"counter-clockwise spiral 4x3", MatrixSize(4, 3).coordinateIterator_spiral(true),
         {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}, {1, 1}, {2, 1}}},
        {"counter-clockwise spiral 3x1", MatrixSize(3, 1).coordinateIterator_spiral(true), {{0, 0}, {1, 0}, {2, 0}}},
        {"clockwise spiral 1x3", MatrixSize(1, 3).coordinateIterator_spiral(false), {{0, 0}, {0, 1}, {0, 2}}},
        {"counter-clockwise spiral 1x3", MatrixSize(1, 3).coordinateIterator_spiral(true), {{0, 0}, {0, 1}, {0, 2}}},
        {"spiral 1x1", MatrixSize(1, 1).coordinateIterator_spiral(false), {{0, 0}}},
        {"snake rows 3x3", MatrixSize(3, 3).coordinateIterator_snake(false),
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}},
        {"snake columns 3x3", MatrixSize(3, 3).coordinateIterator_snake(true),
         {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 1}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}},
        {"snake columns 4x1", MatrixSize(4, 1).coordinateIterator_snake(true), {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"snake rows 1x4", MatrixSize(1, 4).coordinateIterator_snake(false), {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
        {"checkered 2 on 4x3", MatrixSize(4, 3).coordinateIterator_checkered(2),
         {{0, 0}, {2, 0}, {1, 1}, {3, 1}, {0, 2}, {2, 2}, {1, 0}, {3, 0}, {0, 1}, {2, 1}, {1, 2}, {3, 2}}},
        {"checkered 3 on 5x3", MatrixSize(5, 3).coordinateIterator_checkered(3),
         {{0, 0}, {3, 0}, {1, 1}, {4, 1}, {2, 2}, {1, 0}, {4, 0}, {2, 1}, {0, 2}, {3, 2},
          {2, 0}, {0, 1}, {3, 1}, {1, 2}, {4, 2}}},
        {"list", MatrixSize(2, 1).coordinateIterator_array({{5, 5}, {6, 6}, {7, 7}}), {{5, 5}, {6, 6}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cap of 100 is far above the longest expected list (15 cells), so an order that runs
        // on too long shows up as a mismatch instead of being cut to fit.
        EXPECT_EQ(c.it.collect(100), c.expected);
        EXPECT_EQ(c.it.next(), std::nullopt);  // and it stays over
    }
    // A step above the width becomes the width.
    EXPECT_EQ(MatrixSize(5, 3).coordinateIterator_checkered(9).collect(100),
              MatrixSize(5, 3).coordinateIterator_checkered(5).collect(100));
}

// Three checks together prove that an order is a permutation of the grid: the count is w * h, no
// cell repeats, and each cell lies inside. Any one alone would miss something; a walk that repeats
// one cell and skips another still has the right count.
TEST(CoordinateIteratorsTest, everyOrderVisitsEveryCellOnce) {
    qm::ScopedRandomSource seeded(31);
    // Sizes from 1 to 12 on both sides include single rows, single columns, squares and both
    // orientations, where spirals and snakes have their special cases.
    for (Int w = 1; w <= 12; ++w)
        for (Int h = 1; h <= 12; ++h)
            for (const auto& order : everyOrder()) {
                const MatrixSize size(w, h);
                // The cap leaves room for five surplus cells. With a cap of exactly w * h, an
                // order that fails to stop would pass the count check.
                const Coords cells = order.make(size).collect(std::size_t(w * h + 5));
                // The set drops repeats, so it comes out smaller than the list as soon as one cell
                // is visited twice.
                std::unordered_set<MatrixCoordinate> distinct(cells.begin(), cells.end());
                ASSERT_EQ(cells.size(), std::size_t(w * h)) << order.name << " on " << size;
                ASSERT_EQ(distinct.size(), cells.size()) << order.name << " on " << size;
                for (const auto& c : cells) ASSERT_TRUE(size.contains(c)) << order.name << " on " << size << ": " << c;
            }
}

TEST(CoordinateIteratorsTest, outerLinesStartAtCornersAndWalkNeighbours) {
    qm::ScopedRandomSource seeded(37);
    // One walk shows just one random course, so the bounds are checked over 100 of them.
    for (int round = 0; round < 100; ++round) {
        const MatrixSize size(6, 4);
        const Coords cells = size.coordinateIterator_randomOuterLine().collect(100);
        const auto& first = cells.front();
        EXPECT_TRUE((first.x == 0 || first.x == 5) && (first.y == 0 || first.y == 3)) << first;
        // Successive cells are neighbours or start a new line; all lines are whole sides, so
        // at most 6 + 4 lines can be started.
        int jumps = 0;
        // The sum is compared with 1 before it is added, so each step adds 0 or 1. From (5,0) to
        // (5,1) the distance is 1 and nothing is added; from (5,0) to (0,1) it is 6 and counts as
        // a jump.
        for (std::size_t i = 1; i < cells.size(); ++i)
            jumps += std::abs(cells[i].x - cells[i - 1].x) + std::abs(cells[i].y - cells[i - 1].y) != 1;
        // The first line starts without a jump, so ten lines give at most nine.
        EXPECT_LE(jumps, 9);
    }
}

TEST(CoordinateIteratorsTest, gridsWithoutCellsYieldNothing) {
    // The negative width matters beside the zeros: -2 x 3 gives a product of -6, which a check for
    // a cell count of exactly zero would let through.
    for (const MatrixSize& size : {MatrixSize(0, 0), MatrixSize(0, 3), MatrixSize(4, 0), MatrixSize(-2, 3)}) {
        for (const auto& order : everyOrder()) {
            SCOPED_TRACE(std::string(order.name) + " on " + size.description());
            EXPECT_EQ(order.make(size).next(), std::nullopt);
        }
        // An empty list is fine here because no cell is ever asked of it; on a grid with cells, a
        // list that is too short stops the process.
        EXPECT_EQ(size.coordinateIterator_array({}).next(), std::nullopt);
    }
}

// EXPECT_DEATH runs its statement in a child process and matches the error output against the
// text, so changing one of these messages breaks the test.
TEST(CoordinateIteratorsTest, invalidInputStops) {
    EXPECT_DEATH(MatrixSize(3, 3).coordinateIterator_checkered(0), "checkered step must be at least 1");
    EXPECT_DEATH(MatrixSize(3, 3).coordinateIterator_checkered(-2), "checkered step must be at least 1");
    // The 2x2 grid wants four cells and the list holds one.
    EXPECT_DEATH(MatrixSize(2, 2).coordinateIterator_array({{0, 0}}).collect(), "Index out of range");
    // The statement only creates the iterator, so the overflowing cell count has to be noticed
    // before the first cell is requested.
    EXPECT_DEATH(MatrixSize(std::numeric_limits<Int>::max(), 2).coordinateIterator(), "arithmetic overflow");
}

// Plain names are matched without regard to case, but the "checkered-" prefix is matched exactly,
// so "Checkered-3" fails while "SPIRALCOUNTERCLOCKWISE" works. Mind the flag: in
// CoordinateIteratorType2, spiral(false) is the counter-clockwise one, whereas
// coordinateIterator_spiral takes true for that direction.
TEST(CoordinateIteratorTypeTest, namesFromText) {
    EXPECT_EQ(qm::coordinateIteratorType1From("Spiral"), CoordinateIteratorType1::spiral);
    EXPECT_EQ(qm::coordinateIteratorType1From("RANDOMOUTERLINE"), CoordinateIteratorType1::randomOuterLine);
    EXPECT_EQ(qm::coordinateIteratorType1From("checkered"), CoordinateIteratorType1::checkered);
    EXPECT_EQ(qm::coordinateIteratorType1From("zigzag"), std::nullopt);
    EXPECT_EQ(qm::allCoordinateIteratorType1s.size(), 5u);

    struct Case { const char* text; std::optional<CoordinateIteratorType2> expected; };
    // The whole rest after the prefix has to be a number: a plus sign is accepted, trailing
    // letters are not. Twenty nines exceed a 64-bit integer and give no value instead of a wrapped
    // or clamped step.
    const Case cases[] = {
        {"checkered-3", CoordinateIteratorType2::checkered(3)},
        {"checkered-+4", CoordinateIteratorType2::checkered(4)},
        {"Checkered-3", std::nullopt},
        {"checkered-", std::nullopt},
        {"checkered", std::nullopt},
        {"checkered-3x", std::nullopt},
        {"checkered-99999999999999999999", std::nullopt},
        // The step comes from settings text: the checkered order needs at least 1.
        {"checkered-0", std::nullopt},
        {"checkered--2", std::nullopt},
        {"SPIRALCOUNTERCLOCKWISE", CoordinateIteratorType2::spiral(false)},
        {"Spiral", CoordinateIteratorType2::spiral(true)},
        {"ordered", CoordinateIteratorType2::ordered()},
        {"RandomOuterLine", CoordinateIteratorType2::randomOuterLine()},
        {"random", CoordinateIteratorType2::random()},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CoordinateIteratorType2::from(c.text), c.expected);
    }
    const auto some = CoordinateIteratorType2::some();
    // An assertion that ends the test, since the lines below index up to 11.
    ASSERT_EQ(some.size(), 12u);
    EXPECT_EQ(some[0], CoordinateIteratorType2::ordered());
    EXPECT_EQ(some[7], CoordinateIteratorType2::checkered(7));
    EXPECT_EQ(some[8], CoordinateIteratorType2::spiral(true));
    EXPECT_EQ(some[11], CoordinateIteratorType2::random());
}

}  // namespace
