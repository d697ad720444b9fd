// One cell of an integer grid: x is the column, y the row. The moves name directions by
// their arithmetic only: `up` adds to y, `down` subtracts from it.
#pragma once

#include "QuillmarkAll/grids/CheckedMath.h"

#include <array>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace qm {

class MatrixSize;
struct TransformationMatrix;

struct MatrixCoordinate {
    Int x = 0;
    Int y = 0;

    enum class Direction { up, left, down, right };
    static constexpr std::array<Direction, 4> allDirections = {Direction::up, Direction::left, Direction::down,
                                                               Direction::right};

    constexpr MatrixCoordinate() = default;
    constexpr MatrixCoordinate(Int x_, Int y_) : x(x_), y(y_) {}
    static constexpr MatrixCoordinate zero() { return {}; }

    MatrixCoordinate operator+(const MatrixCoordinate& other) const;
    // The row-major index x + y × width.
    Int position(const MatrixSize& size) const;

    MatrixCoordinate coordinateMovedByTo(Int dx, Int dy) const;
    MatrixCoordinate coordinateMovedByTo_x_dy(Int newX, Int dy) const;
    MatrixCoordinate coordinateMovedByTo_dx_y(Int dx, Int newY) const;
    void moveByTo(Int dx, Int dy);
    void moveByTo_x_dy(Int newX, Int dy);
    void moveByTo_dx_y(Int dx, Int newY);

    // (x + dx, y + dy), or nothing when it has a negative component, lies outside the
    // size, or has an index of totalCount or more in it.
    std::optional<MatrixCoordinate> coordinateMovedBy(Int dx, Int dy) const;
    std::optional<MatrixCoordinate> coordinateMovedBy(Int dx, Int dy, const MatrixSize& size) const;
    std::optional<MatrixCoordinate> coordinateMovedBy(Int dx, Int dy, const MatrixSize& size, Int totalCount) const;

    // One move by delta, or nothing when it leaves the quadrant of non-negative
    // coordinates or, with a size, the size.
    std::optional<MatrixCoordinate> up(Int delta) const;
    std::optional<MatrixCoordinate> up(Int delta, const MatrixSize& size) const;
    std::optional<MatrixCoordinate> down(Int delta) const;
    std::optional<MatrixCoordinate> down(Int delta, const MatrixSize& size) const;
    std::optional<MatrixCoordinate> left(Int delta) const;
    std::optional<MatrixCoordinate> left(Int delta, const MatrixSize& size) const;
    std::optional<MatrixCoordinate> right(Int delta) const;
    std::optional<MatrixCoordinate> right(Int delta, const MatrixSize& size) const;
    std::optional<MatrixCoordinate> coordinateTo(Direction direction, Int delta) const;
    std::optional<MatrixCoordinate> coordinateTo(Direction direction, Int delta, const MatrixSize& size) const;

    // (a·x + c·y + tx, b·x + d·y + ty).
    MatrixCoordinate transformed(const TransformationMatrix& t) const;

    // "MatrixCoordinate(3, 14)"
    std::string description() const;
    // "3_14"
    std::string desc() const;
    friend constexpr bool operator==(const MatrixCoordinate&, const MatrixCoordinate&) = default;
};

std::ostream& operator<<(std::ostream& out, const MatrixCoordinate& c);

// A cell together with a value.
template <typename T>
struct MatrixPixel {
    MatrixCoordinate coordinate;
    T content;

    MatrixPixel(MatrixCoordinate coordinate_, T content_) : coordinate(coordinate_), content(std::move(content_)) {}
    friend bool operator==(const MatrixPixel&, const MatrixPixel&) = default;
};

}  // namespace qm

template <>
struct std::hash<qm::MatrixCoordinate> {
    std::size_t operator()(const qm::MatrixCoordinate& c) const noexcept {
        const std::size_t h = std::hash<qm::Int>()(c.x);
        return h ^ (std::hash<qm::Int>()(c.y) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }
};
