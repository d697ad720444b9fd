/*
 * Does the arithmetic of grid dimensions: converting between row-major indices and coordinates,
 * choosing dimensions for a number of elements, and drawing random positions and blocks.
 * Dimensions for a given count come from division rounded up, so a partly filled last row or
 * column still gets its place. The random methods settle the extent of a block first and then draw
 * its origin from the space left over. Results are new values; none of the methods here changes
 * the size it is called on.
 */
#include "QuillmarkAll/grids/MatrixSize.h"

#include "QuillmarkAll/grids/MatrixRect.h"
#include "QuillmarkAll/grids/RandomDraws.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

namespace qm {

// Adding width - 1 before dividing rounds up: 10 elements at width 4 give 13 / 4 = 3 rows, and 0
// elements give 0. The width is the divisor and must not be 0.
MatrixSize MatrixSize::withWidth(Int width, Int elementCount) {
    return {width, checkedDiv(checkedSub(checkedAdd(elementCount, width), Int(1)), width)};
}

MatrixSize MatrixSize::max() {
    constexpr Int big = std::numeric_limits<Int>::max();
    return {big, big};
}

Int MatrixSize::count() const { return checkedMul(width, height); }

// Takes dx off once in total, unlike MatrixRect::insetBy, which takes it off at both ends: a width
// of 5 and a dx of 1 leave 4 here and 3 there.
MatrixSize MatrixSize::sizeInsetBy(Int dx, Int dy) const { return {checkedSub(width, dx), checkedSub(height, dy)}; }

MatrixSize MatrixSize::operator*(Int k) const { return {checkedMul(width, k), checkedMul(height, k)}; }

MatrixCoordinate MatrixSize::coordinateForIndex(Int index) const {
    return {checkedRem(index, width), checkedDiv(index, width)};
}

// Counts rows from the last one: in a 4 x 3 size, index 9 lies in row 2 unflipped and becomes (1,
// 0).
MatrixCoordinate MatrixSize::coordinateForIndex_verticallyFlipped(Int index) const {
    return {checkedRem(index, width), checkedSub(checkedSub(height, Int(1)), checkedDiv(index, width))};
}

Int MatrixSize::indexForCoordinate(const MatrixCoordinate& c) const { return checkedAdd(c.x, checkedMul(c.y, width)); }

// Only the index is tested, not the column: with a width of 4, (-1, 1) gives 3 and passes if
// totalCount is above 3.
std::optional<Int> MatrixSize::indexForCoordinate(const MatrixCoordinate& c, Int totalCount) const {
    const Int e = indexForCoordinate(c);
    if (e >= 0 && e < totalCount) return e;
    return std::nullopt;
}

Int MatrixSize::countStrokedRect() const {
    precondition(height > 0, "countStrokedRect needs a height of at least 1");
    if (height == 1) return width;
    // Two rows and two columns count each of the four corners twice, hence the 4: a 4 x 3 size
    // gives 8 + 6 - 4 = 10. A single row is handled above because its top and bottom coincide.
    return checkedSub(checkedAdd(checkedMul(Int(2), width), checkedMul(Int(2), height)), Int(4));
}

// Walks the outline along row 0, down the last column, back along the last row and up column 0, an
// order different from rectStroked. In a 4 x 3 size, indices 0 ... 3 are the first row, 4 is (3,
// 1), 5 ... 8 run from (3, 2) to (0, 2), and 9 is (0, 1).
MatrixCoordinate MatrixSize::coordinateForStrokedRectIndex(Int i) const {
    const Int w = width;
    const Int h = height;
    if (i < w) return {i, 0};
    const Int rightEnd = checkedSub(checkedAdd(w, h), Int(2));
    if (i < rightEnd) return {w - 1, checkedAdd(checkedSub(i, w), Int(1))};
    if (i < checkedAdd(rightEnd, w)) return {checkedSub(w - 1, checkedSub(i, rightEnd)), h - 1};
    const Int c = checkedSub(checkedAdd(checkedMul(Int(2), w), checkedMul(Int(2), h)), Int(4));
    if (i > c) fatal("Index " + std::to_string(i) + " in coordinateForStrokedRectIndex out of bounds.");
    return {0, c - i};
}

MatrixSize MatrixSize::from(Int n, float ratio) {
    precondition(n >= 0, "element count must not be negative");
    static constexpr MatrixSize small[] = {{0, 0}, {1, 1}, {2, 1}, {2, 2}, {2, 2}, {3, 2}, {3, 2}};
    // The table ignores ratio and is indexed by n directly, so this limit and the number of
    // entries must change together.
    if (n <= 6) return small[n];
    const float hf = std::floor(std::sqrt(float(n) / ratio));
    Int h = checkedIntFromDouble(double(hf));
    Int w = checkedIntFromDouble(double(std::floor(float(h) * ratio)));
    // The rounded-down estimate is usually too small, so the side that lags behind the ratio of
    // width to height grows until n fits. For n = 10 and ratio 1.5 it starts at 3 x 2, grows to 3
    // x 3, then to 4 x 3.
    while (checkedMul(w, h) < n) {
        if (ratio > float(w) / float(h)) {
            w = checkedAdd(w, Int(1));
        } else {
            h = checkedAdd(h, Int(1));
        }
    }
    return {w, h};
}

// Only the width comes from the root; the height is cut to the rows needed, so 5 elements give 3 x
// 2. For n of at least 1, (n - 1) / w + 1 is n / w rounded up.
MatrixSize MatrixSize::matrixSizeForSquareMatrix(Int n) {
    precondition(n > 0, "matrixSizeForSquareMatrix needs at least one element");
    const Int w = checkedIntFromDouble(std::ceil(std::sqrt(double(n))));
    return {w, checkedAdd(checkedDiv(n - 1, w), Int(1))};
}

// The present height plays no part, so the result can also be taller: 4 x 2 with n = 10 becomes 4
// x 3.
MatrixSize MatrixSize::matrixSizeByReducingHeightToFit(Int n) const {
    return {width, checkedDiv(checkedSub(checkedAdd(n, width), Int(1)), width)};
}

MatrixSize MatrixSize::matrixSizeByReducingWidthToFit(Int n) const {
    return {checkedDiv(checkedSub(checkedAdd(n, height), Int(1)), height), height};
}

// When only one side is too long, the cells are reflowed along the other, up to the limit of m: 6
// x 2 into 4 x 5 has 12 cells and becomes 4 x 3. When both are too long the result is m, which
// holds fewer cells.
MatrixSize MatrixSize::matrixSizeToFitInto(const MatrixSize& m) const {
    const Int n = count();
    if (m.width < width && m.height < height) return m;
    if (m.width < width)
        return {m.width, std::min(checkedDiv(checkedSub(checkedAdd(n, m.width), Int(1)), m.width), m.height)};
    if (m.height < height)
        return {std::min(checkedDiv(checkedSub(checkedAdd(n, m.height), Int(1)), m.height), m.width), m.height};
    return *this;
}

MatrixCoordinate MatrixSize::randomCoordinate() const {
    // A negative side would turn into a huge bound in the unsigned conversion below, and a side of
    // 0 has no cell to choose.
    precondition(width >= 1 && height >= 1, "randomCoordinate needs a size with cells");
    return {Int(randomBelow(std::uint64_t(width))), Int(randomBelow(std::uint64_t(height)))};
}

MatrixRect MatrixSize::randomRect(std::optional<MatrixSize> minSize, std::optional<MatrixSize> maxSize) const {
    const Int w = randomClosed(minSize ? minSize->width : Int(1), maxSize ? maxSize->width : width);
    const Int h = randomClosed(minSize ? minSize->height : Int(1), maxSize ? maxSize->height : height);
    // Depends on the w drawn above: in a width of 10, a block 4 wide may start at column 6 at most
    // and then ends at column 9. A maxSize larger than this size can make the upper bound
    // negative.
    const Int x = randomClosed(Int(0), checkedSub(width, w));
    const Int y = randomClosed(Int(0), checkedSub(height, h));
    return MatrixRect::fromXYWH(x, y, w, h);
}

// On an axis where o is as large or larger, the block starts at 0 and keeps its full extent, so it
// can reach beyond this size.
MatrixRect MatrixSize::rectRandomlyPosition(const MatrixSize& o) const {
    const Int x = o.width < width ? randomClosed(Int(0), width - o.width) : 0;
    const Int y = o.height < height ? randomClosed(Int(0), height - o.height) : 0;
    return MatrixRect::fromXYWH(x, y, o.width, o.height);
}

MatrixCoordinate MatrixSize::coordinateOfRandomlyPlacedOr00(const MatrixSize& o) const {
    const Int dw = checkedSub(width, o.width);
    const Int dh = checkedSub(height, o.height);
    return {dw > 0 ? randomClosed(Int(0), dw) : 0, dh > 0 ? randomClosed(Int(0), dh) : 0};
}

std::optional<MatrixCoordinate> MatrixSize::coordinateOfRandomlyPlaced(const MatrixSize& o) const {
    const Int dw = checkedSub(width, o.width);
    const Int dh = checkedSub(height, o.height);
    // Both axes need space left over, so an o of equal width gets nothing here, while
    // coordinateOfRandomlyPlacedOr00 puts it at column 0.
    if (dw <= 0 || dh <= 0) return std::nullopt;
    return MatrixCoordinate(randomClosed(Int(0), dw), randomClosed(Int(0), dh));
}

std::string MatrixSize::description() const {
    return "MatrixSize(" + std::to_string(width) + ", " + std::to_string(height) + ")";
}

std::ostream& operator<<(std::ostream& out, const MatrixSize& size) { return out << size.description(); }

}  // namespace qm
