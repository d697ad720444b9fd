// An inclusive block of grid cells. Width, height and size are stored alongside the
// bounds and recomputed by every change of the bounds except the moves, which keep them.
// Nothing keeps a rectangle non-empty: an inset may leave a width of 0 or less.
#pragma once

#include "QuillmarkAll/grids/MatrixSize.h"

#include <iosfwd>
#include <string>

namespace qm {

class MatrixRect {
public:
    MatrixRect(Int startColumn, Int endColumn, Int startRow, Int endRow);
    MatrixRect(const MatrixCoordinate& origin, const MatrixSize& size);
    // Columns x ... x + width - 1, rows y ... y + height - 1.
    static MatrixRect fromXYWH(Int x, Int y, Int width, Int height);

    Int startColumn() const { return startColumn_; }
    Int endColumn() const { return endColumn_; }
    Int startRow() const { return startRow_; }
    Int endRow() const { return endRow_; }
    Int width() const { return width_; }
    Int height() const { return height_; }
    MatrixSize size() const { return size_; }
    MatrixCoordinate topLeft() const { return {startColumn_, startRow_}; }
    MatrixCoordinate bottomRight() const { return {endColumn_, endRow_}; }

    void moveBy(Int dx, Int dy);
    MatrixRect rectMovedBy(Int dx, Int dy) const;
    void formUnion(const MatrixRect& other);
    void insetBy(Int dx, Int dy);
    MatrixRect rectInsetedBy(Int dx, Int dy) const;

    // "MatrixRect(2 x 2: startColumn: 1, endColumn: 2, startRow: 1, endRow: 2))"
    std::string description() const;
    friend bool operator==(const MatrixRect&, const MatrixRect&) = default;

    // The cells row by row, each row from left to right; a rectangle with a width or
    // height below 1 holds none.
    class Iterator {
    public:
        using value_type = MatrixCoordinate;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        Iterator(const MatrixRect* rect, MatrixCoordinate at) : rect_(rect), at_(at) {}
        MatrixCoordinate operator*() const { return at_; }
        Iterator& operator++();
        Iterator operator++(int) { auto copy = *this; ++*this; return copy; }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }

    private:
        const MatrixRect* rect_ = nullptr;
        MatrixCoordinate at_;
    };
    Iterator begin() const;
    Iterator end() const;

private:
    void recompute();

    Int startColumn_;
    Int endColumn_;
    Int startRow_;
    Int endRow_;
    Int width_ = 0;
    Int height_ = 0;
    MatrixSize size_;
};

std::ostream& operator<<(std::ostream& out, const MatrixRect& rect);

// Coordinate lists of filled and outlined blocks.
class MatrixCoordinateFactory {
public:
    // Every cell, row by row; a width or height below 1 stops.
    std::vector<MatrixCoordinate> rectFilled(const MatrixCoordinate& origin, const IntSize& size) const;
    // The first row, then the left and right end of each inner row, then the last row.
    std::vector<MatrixCoordinate> rectStroked(const MatrixCoordinate& origin, const IntSize& size) const;
};

}  // namespace qm
