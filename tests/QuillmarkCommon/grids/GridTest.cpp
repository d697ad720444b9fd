/*
 * Checks a grid of equally sized tiles with gaps between them: which tile a point hits, where a
 * tile lies, how many tiles fit, and which block a rectangle touches. One axis is solved first, by
 * dividing the position by the pitch of tile plus spacing; points and rectangles then combine both
 * axes relative to the grid's origin. A position in a gap belongs to no tile.
 */
#include "QuillmarkAll/grids/Grid.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using H = qm::GridHitArea;

// The pitch is 15, and a remainder below 10 means tile. Rounding goes down for negative values
// too: -1 is slot -1 with remainder 14, so spacing, and -6 is slot -1 with remainder 9, so tile.
TEST(GridTest, hitTestsOneAxis) {
    struct Case { cg::Float v; H hit; };
    const Case cases[] = {{0, H::tile(0)},     {9.99, H::tile(0)},   {10, H::spacing(0)}, {14.99, H::spacing(0)},
                          {15, H::tile(1)},    {-1, H::spacing(-1)}, {-6, H::tile(-1)}};
    for (const auto& c : cases) EXPECT_EQ(qm::Grid::hitTest(c.v, 10, 5), c.hit) << c.v;
}

TEST(GridDeathTest, aPitchOfZeroOrANonFiniteValueStops) {
    EXPECT_DEATH(qm::Grid::hitTest(1, 0, 0), "tile pitch of 0.0");
    // The pitch is 5 - 10 = -5; negative pitches are refused as well as zero.
    EXPECT_DEATH(qm::Grid::hitTest(1, 5, -10), "tile pitch");
    EXPECT_DEATH(qm::Grid::hitTest(NAN, 10, 5), "value nan");
    EXPECT_DEATH(qm::Grid::hitTest(INFINITY, 10, 5), "value inf");
    EXPECT_DEATH(qm::Grid::hitTest(1e300, 10, 5), "");
}

TEST(GridTest, findsTilesAndRectangles) {
    // Padding adds to the tile: 8 + 1 + 1 = 10 per side, and the inner rectangle starts one unit
    // in.
    const qm::Grid padded({8, 8}, {5, 5}, {1, 1, 1, 1}, {0, 0});
    EXPECT_EQ(padded.tileSize(), (cg::Size{10, 10}));
    EXPECT_EQ(padded.innerRectForCoordinate({0, 0}), (cg::Rect{1, 1, 8, 8}));

    // The origin is subtracted before the hit test: 116 becomes 16, which is tile 1, while 112
    // becomes 12 and falls in a gap. Coordinates may be negative, as 94 becomes -6 and hits tile
    // -1.
    const qm::Grid g({10, 10}, {5, 5}, {}, {100, 100});
    EXPECT_EQ(g.coordinateForPoint({116, 116}), qm::MatrixCoordinate(1, 1));
    EXPECT_EQ(g.coordinateForPoint({112, 100}), std::nullopt);
    EXPECT_EQ(g.coordinateForPoint({99, 100}), std::nullopt);
    EXPECT_EQ(g.coordinateForPoint({94, 100}), qm::MatrixCoordinate(-1, 0));
    EXPECT_EQ(g.rectForCoordinate({1, 2}), (cg::Rect{115, 130, 10, 10}));
    EXPECT_EQ(g.rect(qm::MatrixSize(3, 2)), (cg::Rect{100, 100, 40, 25}));
    // A second column needs 10 + 5 + 10 = 25, so 24 still holds one.
    struct Fit { cg::Float width; qm::Int count; };
    for (const Fit f : {Fit{10, 1}, Fit{24, 1}, Fit{25, 2}, Fit{0, 0}, Fit{-3, 0}})
        EXPECT_EQ(g.numberOfColumnsThatFitIntoWidth(f.width), f.count) << f.width;
    EXPECT_EQ(g.numberOfRowsAndColumnsThatFitIntoSize({25, 10}), (std::pair<qm::Int, qm::Int>{2, 1}));
    EXPECT_EQ(g.numberOfRowsAndColumnsThatFitIntoSize({25, 0}), (std::pair<qm::Int, qm::Int>{0, 0}));
    EXPECT_EQ(g.description(),
              "Grid(tileSize:(10.0, 10.0), tileSpacing:(5.0, 5.0), tilePadding:NSEdgeInsets(top: 0.0, left: 0.0, "
              "bottom: 0.0, right: 0.0))");
}

// The first rectangle spans 11 to 13 across, wholly inside the gap from 10 to 15, so it touches
// nothing. A start inside a gap moves on to the next tile: 12 to 22 touches just tile 1. The
// block's ends are inclusive, so columns 0 to 1 have a width of 2.
TEST(GridTest, findsTheBlockARectangleTouches) {
    const qm::Grid g({10, 10}, {5, 5}, {}, {0, 0});
    EXPECT_EQ(g.extendOfRect({11, 0, 2, 5}), std::nullopt);
    EXPECT_EQ(g.extendOfRect({0, 11, 5, 2}), std::nullopt);
    EXPECT_EQ(g.extendOfRect({5, 5, 20, 20}), qm::MatrixRect(0, 1, 0, 1));
    EXPECT_EQ(g.extendOfRect({12, 12, 10, 10}), qm::MatrixRect(1, 1, 1, 1));
    const auto block = g.extendOfRect({5, 5, 20, 20});
    EXPECT_EQ(block->width(), 2);
    EXPECT_EQ(block->height(), 2);
}

}  // namespace
