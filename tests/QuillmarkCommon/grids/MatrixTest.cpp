/*
 * Exercises a grid of optional cells that is addressed through a transform. Reads, writes and
 * searches use view coordinates, which are mapped onto row-by-row storage, while raw indices,
 * equality and begin/end work on the storage itself. Writes through set() keep a fill count in
 * step with the cells, and raw writes bypass it. A transform changes size(), so it has to be set
 * before view coordinates are chosen. Coordinates outside the grid, transforms without an inverse
 * and inverted ranges end the process.
 */
#include "QuillmarkAll/grids/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using qm::Int;
using qm::Matrix;
using qm::MatrixCoordinate;
using qm::MatrixRect;
using qm::MatrixSize;
using qm::TransformationMatrix;
using Direction = TransformationMatrix::Direction;
using Coords = std::vector<MatrixCoordinate>;

// Reads through view coordinates, so the row is the one seen under the current transform, with
// empty cells as nullopt.
std::vector<std::optional<char>> row(const Matrix<char>& m, Int y) {
    std::vector<std::optional<char>> cells;
    for (Int x = 0; x < m.size().width; ++x) cells.push_back(m[{x, y}]);
    return cells;
}

TEST(MatrixTest, writesThroughLeftRotation) {
    Matrix<int> m(5, 3);
    // The rotation is built from the stored size, not the view size, because it must bring the
    // turned 5 by 3 grid back to coordinates starting at 0. The view is then 3 by 5.
    m.setTransform(TransformationMatrix::makeDirection(Direction::left, m.originalSize()));
    EXPECT_EQ(m.size(), MatrixSize(3, 5));
    m.set({0, 0}, 7);
    // View (0, 0) maps to stored column 0, row 2, and 2 * 5 + 0 = 10 is its raw index.
    EXPECT_EQ(m.rawAt(10), 7);  // stored (0, 2)
    EXPECT_EQ(m.fillCount(), 1);
    // Bounds are those of the view: column 3 exists in the 5 wide storage but not in the 3 wide
    // view.
    EXPECT_DEATH((void)m[MatrixCoordinate(3, 0)],
                 "Coordinate out of bounds: MatrixCoordinate\\(3, 0\\) \\(MatrixSize\\(3, 5\\)\\)");
    EXPECT_DEATH(m.set({0, 5}, 1), "Coordinate out of bounds: MatrixCoordinate\\(0, 5\\)");
    EXPECT_DEATH((void)m[MatrixCoordinate(-1, 0)], "Coordinate out of bounds");
}

TEST(MatrixTest, everyDirectionReadsBackWhatItWrote) {
    for (auto direction : TransformationMatrix::allDirections) {
        SCOPED_TRACE(int(direction));
        Matrix<Int> m(4, 3);
        m.setTransform(TransformationMatrix::makeDirection(direction, m.originalSize()));
        // The value x * 10 + y is different for each cell, since y stays below 10. If two view
        // cells shared a stored cell, the second write would destroy the first and the read-back
        // would show it. The loops ask for size() because some directions swap width and height.
        for (Int y = 0; y < m.size().height; ++y)
            for (Int x = 0; x < m.size().width; ++x) m.set({x, y}, x * 10 + y);
        EXPECT_TRUE(m.isFull());
        for (Int y = 0; y < m.size().height; ++y)
            for (Int x = 0; x < m.size().width; ++x) EXPECT_EQ(m[MatrixCoordinate(x, y)], x * 10 + y);
        m.testTranformationCalculation();
    }
}

TEST(MatrixTest, fillCountFollowsTheCells) {
    Matrix<char> m(MatrixSize(3, 2));
    EXPECT_TRUE(m.isEmpty());
    m.set({0, 0}, 'a');
    EXPECT_EQ(m.fillCount(), 1);
    // Only a change between empty and filled moves the count. Overwriting 'a' with 'b' leaves it
    // at 1, and clearing a cell that is already empty leaves it at 0.
    m.set({0, 0}, 'b');
    EXPECT_EQ(m.fillCount(), 1);
    m.set({0, 0}, std::nullopt);
    EXPECT_EQ(m.fillCount(), 0);
    m.set({0, 0}, std::nullopt);
    EXPECT_EQ(m.fillCount(), 0);
    m.set({1, 1}, 'c');
    EXPECT_EQ(m.freeCount(), 5);
    EXPECT_NEAR(m.fillPercentage(), 100.0 / 6, 1e-12);
    // Raw writes leave the count; beyond the cells they do nothing.
    m.setRaw(0, 'z');
    // Two cells now hold values, raw 0 and (1, 1), but the count is still 1. Code that mixes raw
    // writes with fillCount() or freeCount() has to allow for this.
    EXPECT_EQ(m.fillCount(), 1);
    // Index 6 is the first past the 3 * 2 cells. Too large an index is ignored on writing and
    // reads as nullopt, while a negative one stops the process.
    m.setRaw(6, 'q');
    EXPECT_EQ(m.rawAt(6), std::nullopt);
    EXPECT_EQ(m.rawAt(0), 'z');
    EXPECT_DEATH(m.setRaw(-1, 'q'), "Negative raw index");
    EXPECT_DEATH((void)m.rawAt(-1), "Negative raw index");
    // A matrix that starts filled counts its cells.
    EXPECT_EQ(Matrix<char>(2, 2, 'x').fillCount(), 4);
    // Zero of zero cells gives NaN, and ordered comparisons with NaN are false, so a threshold
    // test on an empty matrix does not pass.
    EXPECT_TRUE(std::isnan(Matrix<char>(0, 0).fillPercentage()));
    EXPECT_EQ(m.originalRect(), MatrixRect(0, 2, 0, 1));
    EXPECT_DEATH(Matrix<char>(-1, 2), "count < 0");
}

TEST(MatrixTest, transformsWithoutInverseStop) {
    Matrix<char> m(2, 2);
    // A default-constructed transform has no inverse and is refused when it is set, before a cell
    // can be reached through it.
    EXPECT_DEATH(m.setTransform(TransformationMatrix()), "without an inverse");
    // A transform that does not lay the stored grid onto its view is caught on access.
    m.setTransform(TransformationMatrix::makeTranslation(1, 0));
    // The translation has an inverse, so setTransform() accepts it. View (0, 0) then maps to
    // column -1, and the message names that mapped coordinate.
    EXPECT_DEATH((void)m[MatrixCoordinate(0, 0)], "Coordinate out of bounds: MatrixCoordinate\\(-1, 0\\)");
}

TEST(MatrixTest, randomSearchesFindTheOnlyCandidate) {
    qm::ScopedRandomSource seeded(13);
    Matrix<char> m(4, 3);
    m.fillWithPattern({'a'});
    EXPECT_TRUE(m.isFull());
    EXPECT_EQ(m.randomEmptyCoordinate(), std::nullopt);
    m.setTransform(TransformationMatrix::makeDirection(Direction::right, m.originalSize()));
    // The turned view is 3 by 4, and (1, 2) is a view coordinate. The search must return this same
    // one, not the stored position behind it.
    m.set({1, 2}, std::nullopt);
    // With one candidate left, each draw has to find it, wherever the search happens to begin.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(m.randomEmptyCoordinate(), MatrixCoordinate(1, 2));
    m.clear();
    EXPECT_EQ(m.fillCount(), 0);
    EXPECT_EQ(m.randomNonEmptyCoordinate(), std::nullopt);
    m.set({2, 0}, 'q');
    for (int i = 0; i < 50; ++i) EXPECT_EQ(m.randomNonEmptyCoordinate(), MatrixCoordinate(2, 0));
    EXPECT_DEATH(Matrix<char>(0, 3).randomCoordinate(), "matrix with cells");
}

TEST(MatrixTest, steppedSearchVisitsPassesOfRawIndices) {
    Matrix<Int> m(5, 1);
    // Each cell holds its own raw index, so the coordinate returned shows which index was visited
    // first.
    for (Int x = 0; x < 5; ++x) m.set({x, 0}, x);
    auto isOdd = [](const std::optional<Int>& v) { return v && *v % 2 == 1; };
    EXPECT_EQ(m.firstCoordinateWithCondition(1, isOdd), MatrixCoordinate(1, 0));
    // Step 2 visits 0, 2, 4 and then 1.
    EXPECT_EQ(m.firstCoordinateWithCondition(2, isOdd), MatrixCoordinate(1, 0));
    // Both 3 and 1 satisfy this condition, so the answer depends purely on the order of visits.
    // Plain ascending order would return 1.
    auto isThreeOrOne = [](const std::optional<Int>& v) { return v && (*v == 3 || *v == 1); };
    // Step 3 visits 0, 3 first.
    EXPECT_EQ(m.firstCoordinateWithCondition(3, isThreeOrOne), MatrixCoordinate(3, 0));
    // A step of 0 is accepted and finds nothing, in contrast to a negative step, which stops.
    EXPECT_EQ(m.firstCoordinateWithCondition(0, isOdd), std::nullopt);
    // With so large a step each pass covers a single index, so the order is 0, 1, 2 and so on, and
    // 1 is met before 3.
    EXPECT_EQ(m.firstCoordinateWithCondition(std::numeric_limits<Int>::max(), isThreeOrOne), MatrixCoordinate(1, 0));
    EXPECT_EQ(m.firstCoordinateWithCondition(2, [](const auto&) { return false; }), std::nullopt);
    EXPECT_DEATH(m.firstCoordinateWithCondition(-1, isOdd), "must not be negative");
}

TEST(MatrixTest, bulkFills) {
    qm::ScopedRandomSource seeded(17);
    Matrix<char> m(3, 2);
    // The pattern runs on across row ends: index 3 takes element 3 % 2 = 1, so the second row
    // starts with 'b'. An empty pattern would make that a remainder by zero, hence the stop.
    m.fillWithPattern({'a', 'b'});
    EXPECT_EQ(row(m, 0), (std::vector<std::optional<char>>{'a', 'b', 'a'}));
    EXPECT_EQ(row(m, 1), (std::vector<std::optional<char>>{'b', 'a', 'b'}));
    EXPECT_DEATH(m.fillWithPattern({}), "Division by zero");

    Matrix<char> small(2, 1);
    small.set({0, 0}, 'x');
    Matrix<char> keep = m;
    // The fill prints a line to standard output, so capturing must begin before the call.
    testing::internal::CaptureStdout();
    keep.fillWithMatrix(small, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Matrix(3,2) fillWithMatrix Matrix(2,1)\n");
    // Empty cells of the source are copied too: (1, 0) loses its 'b'. Column 2 lies beyond the 2
    // by 1 source and keeps 'a'.
    EXPECT_EQ(row(keep, 0), (std::vector<std::optional<char>>{'x', std::nullopt, 'a'}));
    EXPECT_EQ(row(keep, 1), row(m, 1));
    Matrix<char> cleared = m;
    testing::internal::CaptureStdout();
    cleared.fillWithMatrix(small, true);
    (void)testing::internal::GetCapturedStdout();
    // With the flag set, the target is emptied first, so only the 'x' remains.
    EXPECT_EQ(cleared.fillCount(), 1);

    int calls = 0;
    testing::internal::CaptureStdout();
    // The matrix is already full here and the generator still runs 6 times, so cells filled
    // earlier do not count toward the percentage.
    m.fillWithPercent(100, [&] { ++calls; return 'p'; });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "filling matrix(MatrixSize(3, 2)) with 100.0 \nfillcount = 6 == 1.0\n");
    EXPECT_EQ(calls, 6);
    EXPECT_TRUE(m.isFull());
    EXPECT_DEATH(m.fillWithPercent(4.9, [] { return 'p'; }), "below 5");
}

TEST(MatrixTest, drawingWithOneElement) {
    Matrix<char> m(4, 4);
    m.draw(MatrixRect(0, 2, 0, 2), 'o');
    // Only the border is drawn: 3 * 3 - 1 = 8 cells, with the middle left empty. A 2 by 2 block
    // has no interior, and a single row is its own border.
    EXPECT_EQ(m.fillCount(), 8);
    EXPECT_EQ(m[MatrixCoordinate(1, 1)], std::nullopt);
    Matrix<char> two(4, 4);
    two.draw(MatrixRect(1, 2, 1, 2), 'o');
    EXPECT_EQ(two.fillCount(), 4);
    Matrix<char> one(4, 4);
    one.draw(MatrixRect(0, 3, 2, 2), 'o');
    EXPECT_EQ(one.fillCount(), 4);
    EXPECT_EQ(row(one, 2), (std::vector<std::optional<char>>{'o', 'o', 'o', 'o'}));

    m.clear();
    m.fill(MatrixRect(1, 2, 1, 3), 'f');
    EXPECT_EQ(m.fillCount(), 6);
    // MatrixRect can be inverted without complaint; it is fill() and draw() that refuse such a
    // rectangle.
    EXPECT_DEATH(m.fill(MatrixRect(2, 1, 0, 0), 'f'), "lowerBound <= upperBound");
    EXPECT_DEATH(m.draw(MatrixRect(0, 0, 2, 1), 'f'), "lowerBound <= upperBound");
    EXPECT_DEATH(m.fill(MatrixRect(2, 4, 0, 0), 'f'), "Coordinate out of bounds");

    m.clear();
    m.drawLineHorizontal({1, 0}, 3, 'l');
    EXPECT_EQ(row(m, 0), (std::vector<std::optional<char>>{std::nullopt, 'l', 'l', 'l'}));
    EXPECT_DEATH(m.drawLineHorizontal({0, 0}, 0, 'l'), "lowerBound <= upperBound");
    m.drawLineHorizontal2({2, 1}, std::string("abcdef"));  // stops at the edge
    // The text starts at column 2, so 'a' and 'b' fit and the other four characters are dropped,
    // whereas fill() stops the process beyond the edge.
    EXPECT_EQ(row(m, 1), (std::vector<std::optional<char>>{std::nullopt, std::nullopt, 'a', 'b'}));

    // A line may start left of the grid as long as it reaches column 0: length 2 from column -1
    // does, and its second pixel is at column 0. From column -3 the same length ends at -2 and is
    // refused.
    const auto pixels = m.matrixPixels_drawLineHorizontal({-1, 2}, 2, 'p');
    ASSERT_EQ(pixels.size(), 2u);
    EXPECT_EQ(pixels[1].coordinate, MatrixCoordinate(0, 2));
    EXPECT_EQ(pixels[1].content, 'p');
    EXPECT_EQ(m[MatrixCoordinate(0, 2)], std::nullopt);  // nothing written
    EXPECT_DEATH(m.matrixPixels_drawLineHorizontal({0, 0}, 0, 'p'), "lowerBound <= upperBound");
    EXPECT_DEATH(m.matrixPixels_drawLineHorizontal({0, -1}, 1, 'p'), "negative row");
    EXPECT_DEATH(m.matrixPixels_drawLineHorizontal({-3, 0}, 2, 'p'), "negative column");
}

TEST(MatrixTest, shiftAndRot) {
    Matrix<char> m(3, 1);
    m.set({0, 0}, 'A');
    m.set({1, 0}, 'B');
    m.set({2, 0}, 'C');
    // Content pushed past the edge is lost and the vacated cells take the given value. Here 'C'
    // falls off and nullopt leaves the gap empty, so the fill count drops to 2.
    EXPECT_EQ(row(m.shifted(1, 0, std::nullopt), 0), (std::vector<std::optional<char>>{std::nullopt, 'A', 'B'}));
    EXPECT_EQ(row(m.shifted(-1, 0, 'z'), 0), (std::vector<std::optional<char>>{'B', 'C', 'z'}));
    EXPECT_EQ(m.shifted(1, 0, std::nullopt).fillCount(), 2);
    // Rotation wraps what shifting would drop: 'C' leaves on the right and reappears at column 0.
    EXPECT_EQ(row(m.roted(1, 0), 0), (std::vector<std::optional<char>>{'C', 'A', 'B'}));
    EXPECT_EQ(row(m.roted(-1, 0), 0), (std::vector<std::optional<char>>{'B', 'C', 'A'}));
    EXPECT_EQ(m.roted(0, 0), m);
    EXPECT_DEATH(m.shift(4, 0, std::nullopt), "shift beyond");
    EXPECT_DEATH(m.shift(-4, 0, std::nullopt), "shift beyond");
    EXPECT_DEATH(m.rot(4, 0), "rot beyond");
}

TEST(MatrixTest, equalityIgnoresTransforms) {
    Matrix<char> a(3, 3), b(3, 3);
    a.set({0, 0}, 'x');
    // This half turn maps view (2, 2) to stored (0, 0) on a 3 by 3 grid, so both matrices store
    // the same cell through different coordinates.
    b.setTransform(TransformationMatrix::makeDirection(Direction::leftLeft, b.originalSize()));
    b.set({2, 2}, 'x');  // the same stored cell
    EXPECT_TRUE(a == b);
    b.set({0, 0}, 'y');
    EXPECT_FALSE(a == b);
    // Both have six empty cells, so the contents alone would match; the sizes must be compared as
    // well.
    EXPECT_FALSE(Matrix<char>(2, 3) == Matrix<char>(3, 2));
    std::vector<std::optional<char>> stored(a.begin(), a.end());
    EXPECT_EQ(stored.size(), 9u);
    EXPECT_EQ(stored[0], 'x');
}

TEST(MatrixTest, texts) {
    Matrix<bool> m(3, 2);
    m.set({0, 0}, true);
    m.set({2, 1}, false);
    EXPECT_EQ(m.description(), "Matrix(3,2)");
    // X marks a cell that has a value, whatever that value is: the false stored at (2, 1) prints
    // like the true at (0, 0).
    EXPECT_EQ(m.debugDescription(), "Matrix(3,2): (\n   012\n 0:X__\n 1:__X\n)\n");
    const Matrix<bool> wide(10, 4);
    EXPECT_EQ(wide.description(), "Matrix(10,4)");
    EXPECT_NE(wide.debugDescription().find("\n   0123456789\n"), std::string::npos);
    const Matrix<bool> tall(1, 11);
    // Row labels are padded to two places, so row 10 starts at the line's first character while
    // rows 0 to 9 have a leading space.
    EXPECT_NE(tall.debugDescription().find("\n10:_\n"), std::string::npos);
}

TEST(MatrixTest, setCoordinateIteratorYieldsViewCoordinates) {
    Matrix<bool> bitmap(3, 2);
    bitmap.set({1, 0}, true);
    bitmap.set({0, 1}, false);  // false is a value too
    auto it = bitmap.makeSetCoordinateIterator();
    bitmap.set({2, 1}, true);   // later writes do not reach the iterator
    EXPECT_EQ(it.collect(), (Coords{{1, 0}, {0, 1}}));
    // Collecting uses up the iterator, so next() has nothing left to give.
    EXPECT_EQ(it.next(), std::nullopt);

    // Under a transform every answer is a view coordinate of a filled cell.
    Matrix<char> m(5, 3);
    m.setTransform(TransformationMatrix::makeDirection(Direction::left, m.originalSize()));
    m.set({0, 0}, 'a');
    m.set({2, 4}, 'b');
    const Coords set = m.makeSetCoordinateIterator().collect();
    ASSERT_EQ(set.size(), 2u);
    // Reading back through the view exposes stored coordinates: the 'a' is stored at (0, 2), and
    // view cell (0, 2) is empty.
    for (const auto& c : set) EXPECT_TRUE(m[c].has_value()) << c;
    EXPECT_TRUE(Matrix<char>(0, 0).makeSetCoordinateIterator().collect().empty());
}

}  // namespace
