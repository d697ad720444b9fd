/*
 * Fits tile grids into frames and turns matrix coordinates back into frame rectangles. The plain
 * from does the layout: it counts whole tiles and spends the leftover room on an offset or on
 * larger tiles. The variants with a size limit try the optimal tile first and, if a count misses
 * the limit, lay out again with a square tile derived from the frame. Both rect methods flip the
 * row, because matrix rows count from the top and y from the bottom.
 */
#include "QuillmarkAll/grids/TileMatrixDescription.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace qm {

TileMatrixDescription TileMatrixDescription::from(const cg::Size& frame, const cg::Size& tile,
                                                  TilePlacement placement) {
    // Raising the frame to at least one tile makes both counts at least 1, so the divisions by
    // columns and rows below never divide by 0.
    const cg::Size g(std::max(frame.width, tile.width), std::max(frame.height, tile.height));
    const Int columns = checkedIntFromDouble(std::floor(g.width / tile.width));
    const Int rows = checkedIntFromDouble(std::floor(g.height / tile.height));
    // A 1000 × 700 frame with tiles of 64 holds 15 × 10 of them and leaves 40 × 60. Centered puts
    // the origin at (20, 30); enlargeTiles makes each tile about 66.67 × 70.
    const cg::Size left(g.width - tile.width * double(columns), g.height - tile.height * double(rows));
    const MatrixSize size(columns, rows);
    switch (placement) {
    case TilePlacement::enlargeTiles:
        return {size, {0, 0}, {tile.width + left.width / double(columns), tile.height + left.height / double(rows)}};
    case TilePlacement::centered: return {size, {left.width / 2, left.height / 2}, tile};
    // y grows upwards, so the top placements put the leftover height below the grid.
    case TilePlacement::topLeft: return {size, {0, left.height}, tile};
    case TilePlacement::bottomLeft: return {size, {0, 0}, tile};
    case TilePlacement::bottomRight: return {size, {left.width, 0}, tile};
    case TilePlacement::topRight: return {size, {left.width, left.height}, tile};
    }
    fatal("unknown tile placement");
}

TileMatrixDescription TileMatrixDescription::from_maxMatrixSize(const cg::Size& frame, const MatrixSize& maximum,
                                                                const cg::Size& optimalTile, TilePlacement placement) {
    const auto optimal = from(frame, optimalTile, placement);
    if (optimal.matrixSize_.width <= maximum.width && optimal.matrixSize_.height <= maximum.height) return optimal;
    // The larger of the two sides keeps both directions within the limit: 1000 × 700 with at most
    // 10 × 10 gives max(100, 70) = 100 and so 10 × 7 tiles.
    const double t = std::max(frame.width / double(maximum.width), frame.height / double(maximum.height));
    return from(frame, {t, t}, placement);
}

TileMatrixDescription TileMatrixDescription::from_minMatrixSize(const cg::Size& frame, const MatrixSize& minimum,
                                                                const cg::Size& optimalTile, TilePlacement placement) {
    const auto optimal = from(frame, optimalTile, placement);
    if (optimal.matrixSize_.width >= minimum.width && optimal.matrixSize_.height >= minimum.height) return optimal;
    // Here the smaller side is needed: 1000 × 700 with at least 20 × 20 gives min(50, 35) = 35 and
    // so 28 × 20 tiles.
    const double t = std::min(frame.width / double(minimum.width), frame.height / double(minimum.height));
    return from(frame, {t, t}, placement);
}

cg::Rect TileMatrixDescription::rect(const MatrixCoordinate& c) const {
    const Int rowFromBottom = checkedSub(checkedSub(matrixSize_.height, Int(1)), c.y);
    // Rounding the origin down and the size up lets neighbours overlap rather than leave a gap.
    // With tiles 66.67 wide, column 0 covers 0 to 67 and column 1 starts at 66.
    return {std::floor(double(c.x) * tileSize_.width + origin_.x),
            std::floor(double(rowFromBottom) * tileSize_.height + origin_.y), std::ceil(tileSize_.width),
            std::ceil(tileSize_.height)};
}

cg::Rect TileMatrixDescription::rect(const MatrixRect& block) const {
    // The block's last row sets its lower edge: of 10 rows, a block of 3 starting at row 2 has 10
    // - 2 - 3 = 5 rows below it.
    const Int rowFromBottom = checkedSub(checkedSub(matrixSize_.height, block.startRow()), block.height());
    // The size is rounded once for the whole block: 4 tiles of 66.67 give 267, not 4 · 67 = 268.
    return {std::floor(double(block.startColumn()) * tileSize_.width + origin_.x),
            std::floor(double(rowFromBottom) * tileSize_.height + origin_.y),
            std::ceil(tileSize_.width * double(block.width())), std::ceil(tileSize_.height * double(block.height()))};
}

TileMatrixDescription TileMatrixDescription::tileMatrixDescriptionQuaded() const {
    // The covered area stays the same: 15 tiles of 64 and 30 of 32 both span 960.
    return {matrixSize_ * 2, origin_, {tileSize_.width / 2, tileSize_.height / 2}};
}

std::string TileMatrixDescription::description() const {
    return "TileMatrixDescription(" + std::to_string(matrixSize_.width) + " * " + std::to_string(matrixSize_.height) +
           ", origin=" + origin_.description() + ", tileSize=" + tileSize_.description() + ")";
}

std::ostream& operator<<(std::ostream& out, const TileMatrixDescription& d) { return out << d.description(); }

}  // namespace qm
