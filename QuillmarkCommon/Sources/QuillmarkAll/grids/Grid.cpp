/*
 * Maps between positions on a plane and tile indices by treating each axis on its own as a
 * repeating pitch of one tile plus one spacing. Point lookup, fit counts and rectangle extents all
 * go through hitTest, while the rectangle methods go the other way by multiplying an index by the
 * pitch. Positions have the translation subtracted before the hit test, and it is added back when
 * a rectangle is produced.
 */
#include "QuillmarkAll/grids/Grid.h"

#include "foundation/Fatal.h"

#include <cmath>

namespace qm {

std::string GridHitArea::description() const {
    return (kind == Kind::tile ? "tile(" : "spacing(") + std::to_string(index) + ")";
}

Grid::Grid(cg::Size innerTileSize, cg::Size tileSpacing, cg::EdgeInsets tilePadding, cg::Point translation)
    : tileSize_(innerTileSize.width + tilePadding.left + tilePadding.right,
                innerTileSize.height + tilePadding.top + tilePadding.bottom),
      tileSpacing_(tileSpacing),
      tilePadding_(tilePadding),
      translation_(translation) {}

// Rounding down rather than toward zero keeps the remainder at 0 or more for negative positions.
// With tile 10 and spacing 5, the value 12 gives n = 0, remainder 12 and spacing(0); the value -3
// gives n = -1, remainder 12 and spacing(-1).
GridHitArea Grid::hitTest(cg::Float value, cg::Float tileLength, cg::Float tileSpacing, std::source_location where) {
    const cg::Float pitch = tileLength + tileSpacing;
    // Written as a negated comparison so that a NaN pitch is caught too.
    if (!(pitch > 0) || !std::isfinite(pitch)) fatal("Grid hit test with a tile pitch of " + cg::floatDescription(pitch), where);
    if (!std::isfinite(value)) fatal("Grid hit test of the value " + cg::floatDescription(value), where);
    const Int n = checkedIntFromDouble(std::floor(value / pitch), where);
    const cg::Float remainder = value - static_cast<cg::Float>(n) * pitch;
    return remainder < tileLength ? GridHitArea::tile(n) : GridHitArea::spacing(n);
}

std::optional<MatrixCoordinate> Grid::coordinateForPoint(const cg::Point& point) const {
    const auto x = hitTest(point.x - translation_.x, tileSize_.width, tileSpacing_.width);
    const auto y = hitTest(point.y - translation_.y, tileSize_.height, tileSpacing_.height);
    // Both axes must hit a tile; a point in a gap on either one has no coordinate.
    if (x.kind != GridHitArea::Kind::tile || y.kind != GridHitArea::Kind::tile) return std::nullopt;
    return MatrixCoordinate(x.index, y.index);
}

cg::Rect Grid::rectForCoordinate(const MatrixCoordinate& c) const {
    return {static_cast<cg::Float>(c.x) * (tileSize_.width + tileSpacing_.width) + translation_.x,
            static_cast<cg::Float>(c.y) * (tileSize_.height + tileSpacing_.height) + translation_.y, tileSize_.width,
            tileSize_.height};
}

// Takes off the padding that the constructor added, which gives back the inner tile size.
cg::Rect Grid::innerRectForCoordinate(const MatrixCoordinate& c) const {
    const cg::Rect outer = rectForCoordinate(c);
    return {outer.origin.x + tilePadding_.left, outer.origin.y + tilePadding_.top,
            tileSize_.width - tilePadding_.left - tilePadding_.right,
            tileSize_.height - tilePadding_.top - tilePadding_.bottom};
}

cg::Rect Grid::rect(const MatrixSize& m) const {
    return {translation_,
            cg::Size(static_cast<cg::Float>(m.width) * (tileSize_.width + tileSpacing_.width) - tileSpacing_.width,
                     static_cast<cg::Float>(m.height) * (tileSize_.height + tileSpacing_.height) - tileSpacing_.height)};
}

namespace {
// A hit in the spacing after tile n means tile n fits whole, hence n + 1. With tile 10 and spacing
// 5, a length of 24 hits tile(1) and gives 1, while 25 hits spacing(1) and gives 2.
Int fitting(cg::Float length, cg::Float tile, cg::Float spacing) {
    if (!(length > 0)) return 0;
    const auto hit = Grid::hitTest(length, tile, spacing);
    return hit.kind == GridHitArea::Kind::tile ? hit.index : checkedAdd(hit.index, Int(1));
}
}  // namespace

Int Grid::numberOfColumnsThatFitIntoWidth(cg::Float width) const {
    return fitting(width, tileSize_.width, tileSpacing_.width);
}

std::pair<Int, Int> Grid::numberOfRowsAndColumnsThatFitIntoSize(const cg::Size& size) const {
    // One side of 0 or less makes both counts 0, even if the other side has room.
    if (!(size.width > 0 && size.height > 0)) return {0, 0};
    return {fitting(size.width, tileSize_.width, tileSpacing_.width),
            fitting(size.height, tileSize_.height, tileSpacing_.height)};
}

std::optional<MatrixRect> Grid::extendOfRect(const cg::Rect& r) const {
    const cg::Float left = r.origin.x - translation_.x;
    const auto start = hitTest(left, tileSize_.width, tileSpacing_.width);
    const auto end = hitTest(left + r.size.width, tileSize_.width, tileSpacing_.width);
    if (start.kind == GridHitArea::Kind::spacing && start == end) return std::nullopt;
    const cg::Float top = r.origin.y - translation_.y;
    const auto startRow = hitTest(top, tileSize_.height, tileSpacing_.height);
    const auto endRow = hitTest(top + r.size.height, tileSize_.height, tileSpacing_.height);
    if (startRow.kind == GridHitArea::Kind::spacing && startRow == endRow) return std::nullopt;
    // A start in spacing moves on to the next tile, while an end in spacing keeps the tile before
    // it. With tile 10 and spacing 5, a span from 12 to 22 starts in spacing(0) and ends in
    // tile(1), so it covers column 1 alone.
    const Int firstColumn = start.kind == GridHitArea::Kind::spacing ? checkedAdd(start.index, Int(1)) : start.index;
    const Int firstRow = startRow.kind == GridHitArea::Kind::spacing ? checkedAdd(startRow.index, Int(1)) : startRow.index;
    return MatrixRect(firstColumn, end.index, firstRow, endRow.index);
}

std::string Grid::description() const {
    return "Grid(tileSize:" + tileSize_.description() + ", tileSpacing:" + tileSpacing_.description() +
           ", tilePadding:" + tilePadding_.description() + ")";
}

}  // namespace qm
