// Lays a grid of equal tiles into a frame: how many columns and rows fit, where the grid's
// lower-left corner lies, and how large a tile is. Row 0 gets the largest y, so in a frame
// whose y axis points up (as in Core Graphics) row 0 is the top row.
#pragma once

#include "QuillmarkAll/grids/MatrixRect.h"
#include "QuillmarkAll/grids/MatrixSize.h"
#include "coregraphics/Geometry.h"

#include <iosfwd>
#include <string>

namespace qm {

class TileMatrixDescription {
public:
    // What happens to the room that whole tiles leave over.
    enum class TilePlacement { enlargeTiles, centered, topLeft, bottomLeft, bottomRight, topRight };

    TileMatrixDescription(const MatrixSize& matrixSize, const cg::Point& origin, const cg::Size& tileSize)
        : matrixSize_(matrixSize), origin_(origin), tileSize_(tileSize) {}

    // Whole tiles of the given size; a frame smaller than a tile still holds one. A tile
    // size of 0 or a non-finite size stops the process.
    static TileMatrixDescription from(const cg::Size& frameSize, const cg::Size& tileSize,
                                      TilePlacement tilePlacement);
    // The optimal tiles when at most the maximum columns and rows result, else larger squares.
    static TileMatrixDescription from_maxMatrixSize(const cg::Size& frameSize, const MatrixSize& maxMatrixSize,
                                                    const cg::Size& optimalTileSize, TilePlacement tilePlacement);
    // The optimal tiles when at least the minimum columns and rows result, else smaller squares.
    static TileMatrixDescription from_minMatrixSize(const cg::Size& frameSize, const MatrixSize& minMatrixSize,
                                                    const cg::Size& optimalTileSize, TilePlacement tilePlacement);

    const MatrixSize& matrixSize() const { return matrixSize_; }
    const cg::Point& origin() const { return origin_; }
    const cg::Size& tileSize() const { return tileSize_; }

    // The frame rectangle of a tile or a block of tiles, its origin rounded down and its
    // size rounded up to whole points.
    cg::Rect rect(const MatrixCoordinate& coordinate) const;
    cg::Rect rect(const MatrixRect& block) const;

    // Twice the columns and rows at half the tile size, at the same origin.
    TileMatrixDescription tileMatrixDescriptionQuaded() const;

    // "TileMatrixDescription(15 * 10, origin=(20.0, 30.0), tileSize=(64.0, 64.0))"
    std::string description() const;
    friend bool operator==(const TileMatrixDescription&, const TileMatrixDescription&) = default;

private:
    MatrixSize matrixSize_;
    cg::Point origin_;
    cg::Size tileSize_;
};

std::ostream& operator<<(std::ostream& out, const TileMatrixDescription& d);

}  // namespace qm
