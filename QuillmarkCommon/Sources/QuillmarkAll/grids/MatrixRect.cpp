/*
 * Keeps a block of cells by its four inclusive bounds and walks through them. Construction ends in
 * the four-bound constructor, which derives width, height and size through recompute; a new method
 * that changes the extent has to call it too, or those values no longer match the bounds the
 * iterator reads. rectMovedBy and rectInsetedBy change a copy and leave the original alone.
 * MatrixCoordinateFactory works without MatrixRect and builds its lists straight from an origin
 * and a size.
 */
#include "QuillmarkAll/grids/MatrixRect.h"

#include <algorithm>
#include <ostream>

namespace qm {

MatrixRect::MatrixRect(Int startColumn, Int endColumn, Int startRow, Int endRow)
    : startColumn_(startColumn), endColumn_(endColumn), startRow_(startRow), endRow_(endRow) {
    recompute();
}

MatrixRect::MatrixRect(const MatrixCoordinate& origin, const MatrixSize& size)
    : MatrixRect(fromXYWH(origin.x, origin.y, size.width, size.height)) {}

// The constructor takes start and end of the columns, then of the rows. A width of 0 puts the end
// one below the start, which is how a rectangle without cells is expressed.
MatrixRect MatrixRect::fromXYWH(Int x, Int y, Int width, Int height) {
    return {x, checkedSub(checkedAdd(x, width), Int(1)), y, checkedSub(checkedAdd(y, height), Int(1))};
}

void MatrixRect::recompute() {
    // The 1 is added because both ends belong to the block: columns 3 ... 5 are 3 wide, and an end
    // one below the start gives 0.
    width_ = checkedAdd(checkedSub(endColumn_, startColumn_), Int(1));
    height_ = checkedAdd(checkedSub(endRow_, startRow_), Int(1));
    size_ = {width_, height_};
}

void MatrixRect::moveBy(Int dx, Int dy) {
    startColumn_ = checkedAdd(startColumn_, dx);
    endColumn_ = checkedAdd(endColumn_, dx);
    startRow_ = checkedAdd(startRow_, dy);
    endRow_ = checkedAdd(endRow_, dy);
}

MatrixRect MatrixRect::rectMovedBy(Int dx, Int dy) const {
    MatrixRect copy = *this;
    copy.moveBy(dx, dy);
    return copy;
}

// The result is the bounding box, so it can cover cells that neither rectangle has: columns 0 ...
// 1 and 4 ... 5 become 0 ... 5.
void MatrixRect::formUnion(const MatrixRect& o) {
    startColumn_ = std::min(startColumn_, o.startColumn_);
    startRow_ = std::min(startRow_, o.startRow_);
    endColumn_ = std::max(endColumn_, o.endColumn_);
    endRow_ = std::max(endRow_, o.endRow_);
    recompute();
}

// Each amount is taken off both ends, so the width falls by 2 × dx: columns 1 ... 5 inset by 1
// become 2 ... 4. Negative amounts enlarge the block.
void MatrixRect::insetBy(Int dx, Int dy) {
    if (dx == 0 && dy == 0) return;
    startColumn_ = checkedAdd(startColumn_, dx);
    startRow_ = checkedAdd(startRow_, dy);
    endColumn_ = checkedSub(endColumn_, dx);
    endRow_ = checkedSub(endRow_, dy);
    recompute();
}

MatrixRect MatrixRect::rectInsetedBy(Int dx, Int dy) const {
    MatrixRect copy = *this;
    copy.insetBy(dx, dy);
    return copy;
}

std::string MatrixRect::description() const {
    return "MatrixRect(" + std::to_string(width_) + " x " + std::to_string(height_) +
           ": startColumn: " + std::to_string(startColumn_) + ", endColumn: " + std::to_string(endColumn_) +
           ", startRow: " + std::to_string(startRow_) + ", endRow: " + std::to_string(endRow_) + "))";
}

std::ostream& operator<<(std::ostream& out, const MatrixRect& rect) { return out << rect.description(); }

// Columns 1 ... 2 and rows 1 ... 2 are visited as (1, 1), (2, 1), (1, 2), (2, 2), then (1, 3),
// which is end(). The bounds are read through the pointer at each step, so the rectangle must
// outlive the iterator and stay unchanged during a loop.
MatrixRect::Iterator& MatrixRect::Iterator::operator++() {
    if (at_.x < rect_->endColumn_) {
        ++at_.x;
    } else if (at_.y < rect_->endRow_) {
        at_ = {rect_->startColumn_, at_.y + 1};
    } else {
        at_ = rect_->end().at_;
    }
    return *this;
}

MatrixRect::Iterator MatrixRect::begin() const {
    // Without this test a block of width 0 and height 2 would start at a position different from
    // its end, and a loop would visit cells it does not have.
    if (endColumn_ < startColumn_ || endRow_ < startRow_) return end();
    return {this, {startColumn_, startRow_}};
}

// Past the end is the start column of the row after the last; for a rectangle without
// cells begin() is that same position.
MatrixRect::Iterator MatrixRect::end() const {
    if (endColumn_ < startColumn_ || endRow_ < startRow_) return {this, {startColumn_, startRow_}};
    return {this, {startColumn_, checkedAdd(endRow_, Int(1))}};
}

std::vector<MatrixCoordinate> MatrixCoordinateFactory::rectFilled(const MatrixCoordinate& origin,
                                                                  const IntSize& size) const {
    precondition(size.width >= 1 && size.height >= 1, "Range requires lowerBound <= upperBound");
    std::vector<MatrixCoordinate> result;
    result.reserve(std::size_t(checkedMul(size.width, size.height)));
    const Int endY = checkedAdd(origin.y, size.height);
    const Int endX = checkedAdd(origin.x, size.width);
    for (Int y = origin.y; y < endY; ++y)
        for (Int x = origin.x; x < endX; ++x) result.emplace_back(x, y);
    return result;
}

std::vector<MatrixCoordinate> MatrixCoordinateFactory::rectStroked(const MatrixCoordinate& origin,
                                                                   const IntSize& size) const {
    precondition(size.width >= 1 && size.height >= 1, "Range requires lowerBound <= upperBound");
    std::vector<MatrixCoordinate> result;
    const Int x0 = origin.x;
    const Int y0 = origin.y;
    const Int x1 = checkedSub(checkedAdd(x0, size.width), Int(1));
    const Int y1 = checkedSub(checkedAdd(y0, size.height), Int(1));
    for (Int k = 0; k < size.width; ++k) result.emplace_back(x0 + k, y0);
    // The first row is also the last one here, so going on would list it twice.
    if (size.height == 1) return result;
    // Corners belong to the full rows, so only rows 1 ... height - 2 are handled here; a 3 x 3
    // block gives 3 + 2 + 3 = 8 cells.
    for (Int k = 1; k + 1 < size.height; ++k) {
        result.emplace_back(x0, y0 + k);
        result.emplace_back(x1, y0 + k);
    }
    for (Int k = 0; k < size.width; ++k) result.emplace_back(x0 + k, y1);
    return result;
}

}  // namespace qm
