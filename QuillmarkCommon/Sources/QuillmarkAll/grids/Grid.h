// Equal tiles laid out in rows and columns on a plane: which tile lies under a point,
// which rectangle a tile takes, how many tiles fit, and which block a rectangle touches.
// The spacing after a tile belongs to no tile.
#pragma once

#include "QuillmarkAll/grids/CheckedMath.h"
#include "QuillmarkAll/grids/MatrixRect.h"
#include "coregraphics/Geometry.h"

#include <optional>
#include <source_location>
#include <string>
#include <utility>

namespace qm {

// Along one axis: inside tile n, or in the spacing that follows tile n.
struct GridHitArea {
    enum class Kind { tile, spacing };
    Kind kind;
    Int index;

    static constexpr GridHitArea tile(Int n) { return {Kind::tile, n}; }
    static constexpr GridHitArea spacing(Int n) { return {Kind::spacing, n}; }
    std::string description() const;  // "tile(3)", "spacing(-1)"
    friend constexpr bool operator==(const GridHitArea&, const GridHitArea&) = default;
};

class Grid {
public:
    // The tile size is the inner size plus the padding.
    Grid(cg::Size innerTileSize, cg::Size tileSpacing, cg::EdgeInsets tilePadding, cg::Point translation);

    const cg::Size& tileSize() const { return tileSize_; }
    const cg::Size& tileSpacing() const { return tileSpacing_; }
    const cg::EdgeInsets& tilePadding() const { return tilePadding_; }
    const cg::Point& translation() const { return translation_; }

    // The end of a tile counts as spacing, its start as the tile. A pitch of 0 or below,
    // a value that is not finite and a quotient beyond 64 bits stop with a message.
    static GridHitArea hitTest(cg::Float value, cg::Float tileLength, cg::Float tileSpacing,
                               std::source_location where = std::source_location::current());

    std::optional<MatrixCoordinate> coordinateForPoint(const cg::Point& point) const;
    cg::Rect rectForCoordinate(const MatrixCoordinate& c) const;
    cg::Rect innerRectForCoordinate(const MatrixCoordinate& c) const;
    // From the translation, without the spacing after the last tile.
    cg::Rect rect(const MatrixSize& matrixSize) const;
    Int numberOfColumnsThatFitIntoWidth(cg::Float width) const;
    // (along the width, along the height).
    std::pair<Int, Int> numberOfRowsAndColumnsThatFitIntoSize(const cg::Size& size) const;
    // None when an edge pair lies in one spacing. A negative width or height gives an end
    // before the start, as the bounds say.
    std::optional<MatrixRect> extendOfRect(const cg::Rect& rect) const;

    // "Grid(tileSize:(10.0, 10.0), tileSpacing:(5.0, 5.0), tilePadding:NSEdgeInsets(...))"
    std::string description() const;

private:
    cg::Size tileSize_;
    cg::Size tileSpacing_;
    cg::EdgeInsets tilePadding_;
    cg::Point translation_;
};

}  // namespace qm
