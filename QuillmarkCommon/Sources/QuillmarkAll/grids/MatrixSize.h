// The size of an integer grid in columns (width) and rows (height), with the row-major
// index mapping, the outline walk, fitting, random placement and the visiting orders.
#pragma once

#include "QuillmarkAll/grids/CheckedMath.h"
#include "QuillmarkAll/grids/CoordinateIterator.h"
#include "QuillmarkAll/grids/IntGeometry.h"
#include "QuillmarkAll/grids/MatrixCoordinate.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qm {

class MatrixRect;

class MatrixSize {
public:
    Int width = 0;
    Int height = 0;

    constexpr MatrixSize() = default;
    constexpr MatrixSize(Int width_, Int height_) : width(width_), height(height_) {}
    explicit constexpr MatrixSize(std::pair<Int, Int> tuple) : width(tuple.first), height(tuple.second) {}
    // The given width and as many rows as the elements need; a width of 0 stops.
    static MatrixSize withWidth(Int width, Int elementCount);
    static constexpr MatrixSize oneByOne() { return {1, 1}; }
    static MatrixSize max();

    Int count() const;
    Int horizontalCount() const { return width; }
    Int verticalCount() const { return height; }
    // Only 0 × 0 is empty: a 0 × 5 size is not.
    bool isEmpty() const { return width == 0 && height == 0; }
    MatrixSize sizeFlipped() const { return {height, width}; }
    bool contains(const MatrixCoordinate& c) const { return c.x >= 0 && c.x < width && c.y >= 0 && c.y < height; }
    MatrixSize sizeInsetBy(Int dx, Int dy) const;
    MatrixSize operator*(Int k) const;

    MatrixCoordinate coordinateForIndex(Int index) const;
    // The row-major index counted from the last row.
    MatrixCoordinate coordinateForIndex_verticallyFlipped(Int index) const;
    Int indexForCoordinate(const MatrixCoordinate& c) const;
    // The index, or nothing when it is negative or not below totalCount.
    std::optional<Int> indexForCoordinate(const MatrixCoordinate& c, Int totalCount) const;

    // Cells on the outline; a height of 0 or less stops.
    Int countStrokedRect() const;
    // The cell at a position along the outline, clockwise from (0, 0) along the first row.
    MatrixCoordinate coordinateForStrokedRectIndex(Int index) const;

    // A size for n elements near a width-to-height ratio.
    static MatrixSize from(Int elementCount, float ratio);
    static MatrixSize matrixSizeForSquareMatrix(Int elementCount);
    MatrixSize matrixSizeByReducingHeightToFit(Int elementCount) const;
    MatrixSize matrixSizeByReducingWidthToFit(Int elementCount) const;
    MatrixSize matrixSizeToFitInto(const MatrixSize& maximumSize) const;

    // Random cells and rectangles (need MatrixRect.h for the rectangles).
    MatrixCoordinate randomCoordinate() const;
    MatrixRect randomRect(std::optional<MatrixSize> minSize = std::nullopt,
                          std::optional<MatrixSize> maxSize = std::nullopt) const;
    MatrixRect rectRandomlyPosition(const MatrixSize& objectSize) const;
    MatrixCoordinate coordinateOfRandomlyPlacedOr00(const MatrixSize& objectSize) const;
    std::optional<MatrixCoordinate> coordinateOfRandomlyPlaced(const MatrixSize& objectSize) const;

    // Width and height exchanged when the transform swaps the axes.
    MatrixSize transformed(const TransformationMatrix& t) const;

    // Visiting orders.
    CoordinateIterator coordinateIterator() const;
    CoordinateIterator coordinateIterator_spiral(bool counterClockwise) const;
    CoordinateIterator coordinateIterator_snake(bool vertical) const;
    CoordinateIterator coordinateIterator_randomOuterLine() const;
    CoordinateIterator coordinateIterator_randomPrecalculated() const;
    // A step below 1 stops the process.
    CoordinateIterator coordinateIterator_checkered(Int stepSize) const;
    // The first width × height coordinates of the list; a shorter list stops the process
    // when the iteration reaches its end.
    CoordinateIterator coordinateIterator_array(std::vector<MatrixCoordinate> coordinates) const;

    // "MatrixSize(4, 3)"
    std::string description() const;
    friend constexpr bool operator==(const MatrixSize&, const MatrixSize&) = default;
};

std::ostream& operator<<(std::ostream& out, const MatrixSize& size);

}  // namespace qm

template <>
struct std::hash<qm::MatrixSize> {
    std::size_t operator()(const qm::MatrixSize& s) const noexcept {
        return std::hash<qm::MatrixCoordinate>()(qm::MatrixCoordinate(s.width, s.height));
    }
};
