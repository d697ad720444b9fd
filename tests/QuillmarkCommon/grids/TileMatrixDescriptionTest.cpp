/*
 * Checks how a frame is cut into a grid of whole tiles: the count is rounded down, and the
 * placement decides where the left-over strip goes or whether the tiles grow to fill it. Rows
 * count from the top while y grows upward, and the expected rectangles depend on that. The death
 * tests cover sizes that give no finite count and a doubling that overflows.
 */
#include "QuillmarkAll/grids/TileMatrixDescription.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using qm::MatrixCoordinate;
using qm::MatrixRect;
using qm::MatrixSize;
using qm::TileMatrixDescription;
using Placement = TileMatrixDescription::TilePlacement;

TEST(TileMatrixDescriptionTest, wholeTilesInAFrame) {
    struct Case { Placement placement; cg::Point origin; cg::Size tile; };
    // 1000 × 700 with tiles of 64: 15 × 10 tiles, 40 × 60 left over.
    const Case cases[] = {
        {Placement::centered, {20, 30}, {64, 64}},
        {Placement::enlargeTiles, {0, 0}, {64 + 40.0 / 15, 70}},
        {Placement::topLeft, {0, 60}, {64, 64}},
        {Placement::bottomLeft, {0, 0}, {64, 64}},
        {Placement::bottomRight, {40, 0}, {64, 64}},
        {Placement::topRight, {40, 60}, {64, 64}},
    };
    // For topLeft the origin has y = 60, because the whole spare height then lies below the grid;
    // centered halves both strips, 40 / 2 = 20 and 60 / 2 = 30.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.placement));
        const auto d = TileMatrixDescription::from({1000, 700}, {64, 64}, c.placement);
        EXPECT_EQ(d.matrixSize(), MatrixSize(15, 10));
        EXPECT_EQ(d.origin(), c.origin);
        EXPECT_EQ(d.tileSize(), c.tile);
    }
    // A frame smaller than a tile still holds one, with nothing left over.
    for (const auto& c : cases) {
        const auto d = TileMatrixDescription::from({50, 30}, {64, 64}, c.placement);
        EXPECT_EQ(d.matrixSize(), MatrixSize(1, 1));
        EXPECT_EQ(d.origin(), cg::Point(0, 0));
        EXPECT_EQ(d.tileSize(), cg::Size(64, 64));
    }
}

TEST(TileMatrixDescriptionTest, tileRectangles) {
    const auto d = TileMatrixDescription::from({1000, 700}, {64, 64}, Placement::centered);
    // Row 0 is the topmost of ten, so y = 30 + 9 × 64 = 606, while row 9 sits on the origin at y =
    // 30.
    EXPECT_EQ(d.rect(MatrixCoordinate(0, 0)), cg::Rect(20, 606, 64, 64));
    EXPECT_EQ(d.rect(MatrixCoordinate(14, 9)), cg::Rect(916, 30, 64, 64));
    EXPECT_EQ(d.rect(MatrixRect::fromXYWH(0, 0, 2, 3)), cg::Rect(20, 478, 128, 192));
    // A block of one tile is that tile.
    EXPECT_EQ(d.rect(MatrixRect::fromXYWH(7, 4, 1, 1)), d.rect(MatrixCoordinate(7, 4)));
    // Fractional tiles: origin rounded down, size up.
    const TileMatrixDescription odd(MatrixSize(3, 2), {0.5, 0.5}, {10.25, 10.25});
    // Row 0 is the upper of two, so x and y are both 0.5 + 10.25 = 10.75, rounded down to 10; the
    // side 10.25 goes up to 11.
    EXPECT_EQ(odd.rect(MatrixCoordinate(1, 0)), cg::Rect(10, 10, 11, 11));
    EXPECT_EQ(d.description(), "TileMatrixDescription(15 * 10, origin=(20.0, 30.0), tileSize=(64.0, 64.0))");
}

TEST(TileMatrixDescriptionTest, boundedCountsAndQuading) {
    const auto capped = TileMatrixDescription::from_maxMatrixSize({1000, 700}, {10, 10}, {64, 64}, Placement::centered);
    // Ten columns at most need a side of 1000 / 10 = 100, ten rows only 70; the larger side wins,
    // so neither limit is exceeded.
    EXPECT_EQ(capped.tileSize(), cg::Size(100, 100));
    EXPECT_EQ(capped.matrixSize(), MatrixSize(10, 7));
    const auto fine = TileMatrixDescription::from_minMatrixSize({1000, 700}, {20, 20}, {64, 64}, Placement::centered);
    // For a minimum the smaller side wins: 1000 / 20 = 50 against 700 / 20 = 35, and 1000 / 35
    // then gives 28 columns.
    EXPECT_EQ(fine.tileSize(), cg::Size(35, 35));
    EXPECT_EQ(fine.matrixSize(), MatrixSize(28, 20));
    const auto kept = TileMatrixDescription::from_maxMatrixSize({1000, 700}, {20, 20}, {64, 64}, Placement::centered);
    EXPECT_EQ(kept.matrixSize(), MatrixSize(15, 10));

    // Quading splits the existing tiles and keeps the origin. Fitting the frame afresh with tiles
    // of 32 would give 31 × 21 instead.
    const auto quaded = TileMatrixDescription::from({1000, 700}, {64, 64}, Placement::centered).tileMatrixDescriptionQuaded();
    EXPECT_EQ(quaded.matrixSize(), MatrixSize(30, 20));
    EXPECT_EQ(quaded.tileSize(), cg::Size(32, 32));
    EXPECT_EQ(quaded.origin(), cg::Point(20, 30));
}

TEST(TileMatrixDescriptionTest, impossibleTilesStop) {
    EXPECT_DEATH(TileMatrixDescription::from({100, 100}, {0, 10}, Placement::centered), "not finite");
    EXPECT_DEATH(TileMatrixDescription::from({100, 100}, {std::nan(""), 10}, Placement::centered), "not finite");
    EXPECT_DEATH(TileMatrixDescription::from_maxMatrixSize({1000, 700}, {0, 0}, {64, 64}, Placement::centered),
                 "not finite");
    EXPECT_DEATH(TileMatrixDescription::from_minMatrixSize({1000, 700}, {20, 20}, {0, 64}, Placement::centered),
                 "not finite");
    const TileMatrixDescription huge(MatrixSize(std::numeric_limits<qm::Int>::max(), 1), {0, 0}, {1, 1});
    EXPECT_DEATH(huge.tileMatrixDescriptionQuaded(), "arithmetic overflow");
}

}  // namespace
