// An integer affine transform of grid coordinates, used for the eight ways of laying a
// rectangular grid onto itself (identity, quarter turns, mirrorings and their mixes), so
// a grid can be shown turned or mirrored without moving its cells.
#pragma once

#include "QuillmarkAll/grids/MatrixCoordinate.h"
#include "QuillmarkAll/grids/MatrixSize.h"

#include <array>
#include <iosfwd>
#include <optional>
#include <string>

namespace qm {

// (x, y) maps to (a·x + c·y + tx, b·x + d·y + ty).
struct TransformationMatrix {
    Int a = 0;
    Int b = 0;
    Int c = 0;
    Int d = 0;
    Int tx = 0;
    Int ty = 0;

    enum class Direction {
        none,
        left,
        leftLeft,
        right,
        flipHorizontal,
        flipVertical,
        left_FlippedHorizontal,
        right_FlippedHorizontal,
    };
    static constexpr std::array<Direction, 8> allDirections = {
        Direction::none,           Direction::left,         Direction::leftLeft,
        Direction::right,          Direction::flipHorizontal, Direction::flipVertical,
        Direction::left_FlippedHorizontal, Direction::right_FlippedHorizontal};

    // All six fields 0, which is not the identity.
    constexpr TransformationMatrix() = default;
    constexpr TransformationMatrix(Int a_, Int b_, Int c_, Int d_, Int tx_, Int ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    static constexpr TransformationMatrix identity() { return {1, 0, 0, 1, 0, 0}; }
    static constexpr TransformationMatrix makeTranslation(Int tx, Int ty) { return {1, 0, 0, 1, tx, ty}; }
    // A quarter-turn rotation; an angle that is not a multiple of 90 degrees stops.
    static TransformationMatrix makeRotation(Int degrees);
    // Factors of 1 or -1 only.
    static TransformationMatrix makeScale(Int sx, Int sy);
    // The transform that lays a grid of the given (untransformed) size onto its view.
    static TransformationMatrix makeDirection(Direction direction, const MatrixSize& originalMatrixSize);

    // This transform first, then the other one.
    TransformationMatrix multipliedBy(const TransformationMatrix& other) const;
    // Nothing when the determinant is 0.
    std::optional<TransformationMatrix> inversedTransformationMatrix() const;

    // "TransformationMatrix(\n1,0,0\n0,1,0\n0,0,1)"
    std::string description() const;
    friend constexpr bool operator==(const TransformationMatrix&, const TransformationMatrix&) = default;
};

std::ostream& operator<<(std::ostream& out, const TransformationMatrix& t);

}  // namespace qm

template <>
struct std::hash<qm::TransformationMatrix> {
    std::size_t operator()(const qm::TransformationMatrix& t) const noexcept {
        std::size_t h = 0;
        for (qm::Int v : {t.a, t.b, t.c, t.d, t.tx, t.ty})
            h ^= std::hash<qm::Int>()(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        return h;
    }
};
