/*
 * Integer counterparts of the grid arithmetic: converting between an index and a row and column,
 * walking the coordinates of a rectangle, and counting how many rows, buckets or objects a length
 * or number of elements needs. The counts use the checked helpers from CheckedMath.h.
 */
#include "QuillmarkAll/grids/IntGeometry.h"

#include <cmath>

namespace qm {

IntCoordinate IntCoordinate::withOffset(Int dx, Int dy) const { return {checkedAdd(x, dx), checkedAdd(y, dy)}; }

// With n = 4, (3, 1) moved by dx = 1 becomes (0, 2), and (0, 1) moved by dx = -1 becomes (3, 0).
IntCoordinate IntCoordinate::withOffset(Int dx, Int dy, Int n) const {
    const Int nx = checkedAdd(x, dx);
    const Int ny = checkedAdd(y, dy);
    if (nx >= 0 && nx < n) return {nx, ny};
    if (nx >= n) return {0, checkedAdd(ny, Int(1))};
    return {checkedSub(n, Int(1)), checkedSub(ny, Int(1))};
}

IntSize IntSize::withWidth(Int width, Int elementCount) {
    // Adding width - 1 first rounds the division up: 10 elements at width 4 give 13 / 4 = 3 rows.
    const Int height = checkedDiv(checkedSub(checkedAdd(elementCount, width), Int(1)), width);
    return {width, height};
}

Int IntSize::count() const { return checkedMul(width, height); }

// Inverse of indexForCoordinate: at width 4, index 9 gives x = 1 and y = (9 - 1) / 4 = 2, and 1 +
// 2 · 4 is 9 again.
IntCoordinate IntSize::coordinateForIndex(Int index) const {
    const Int x = checkedRem(index, width);
    return {x, checkedDiv(checkedSub(index, x), width)};
}

Int IntSize::indexForCoordinate(const IntCoordinate& c) const { return checkedAdd(c.x, checkedMul(c.y, width)); }

Int IntRect::width() const { return checkedAdd(checkedSub(endColumn, startColumn), Int(1)); }
Int IntRect::height() const { return checkedAdd(checkedSub(endRow, startRow), Int(1)); }

std::string IntRect::description() const {
    return "IntRect(" + std::to_string(width()) + " x " + std::to_string(height()) +
           ": startColumn: " + std::to_string(startColumn) + ", endColumn: " + std::to_string(endColumn) +
           ", startRow: " + std::to_string(startRow) + ", endRow: " + std::to_string(endRow) + "))";
}

// The iterator reads its bounds through a pointer, so the rectangle must outlive it. After the
// last coordinate it takes the position from end(), since equality compares positions alone.
IntRect::Iterator& IntRect::Iterator::operator++() {
    if (at_.x < rect_->endColumn) {
        ++at_.x;
    } else if (at_.y < rect_->endRow) {
        at_ = {rect_->startColumn, at_.y + 1};
    } else {
        at_ = rect_->end().at_;
    }
    return *this;
}

IntRect::Iterator IntRect::begin() const {
    if (endColumn < startColumn || endRow < startRow) return end();
    return {this, {startColumn, startRow}};
}

// The past-the-end position is the start column of the row after the last one; for an
// empty rectangle begin() is that same position.
IntRect::Iterator IntRect::end() const {
    if (endColumn < startColumn || endRow < startRow) return {this, {startColumn, startRow}};
    return {this, {startColumn, checkedAdd(endRow, Int(1))}};
}

float FloatSize::umkreisRadius() const { return std::sqrt(width * width + height * height) * 0.5f; }

Int squareMatrixSideLength(Int n, std::source_location where) {
    precondition(n > 0, "squareMatrixSideLength needs at least one element", where);
    return checkedIntFromDouble(std::ceil(std::sqrt(double(n))), where);
}

// Without the case for 0 elements, the formula would report one bucket for sizes above 1. With
// size 3, 9 elements give 8 / 3 + 1 = 3 and 10 give 9 / 3 + 1 = 4.
Int bucketCount(Int n, Int bucketSize, std::source_location where) {
    if (bucketSize == 0) fatal("Division by zero", where);
    if (n == 0) return 0;
    return checkedAdd(checkedDiv(checkedSub(n, Int(1), where), bucketSize, where), Int(1), where);
}

Int divide2(Int width, Int objectWidth, Int paddingWidth, std::source_location where) {
    const Int pitch = checkedAdd(objectWidth, paddingWidth, where);
    const Int q = checkedDiv(width, pitch, where);
    // The last object needs no gap after it. For objects of 10 with gaps of 5, a width of 25 gives
    // q = 1, and 15 + 10 still fits, so the answer is 2; at 24 it stays 1.
    if (checkedAdd(checkedMul(q, pitch, where), objectWidth, where) <= width) return checkedAdd(q, Int(1), where);
    return q;
}

Int width2(Int count, Int objectWidth, Int paddingWidth, std::source_location where) {
    return checkedSub(checkedMul(count, checkedAdd(objectWidth, paddingWidth, where), where), paddingWidth, where);
}

}  // namespace qm
