/*
 * Checks the painting helpers that EmojiRenderer builds on top of its primitive calls. Each test
 * calls a helper on a RecordingRenderer and reads back the sequence of fillPixel, fill and draw
 * calls it produced. Both the order of tiles and the place of each clear relative to its draw are
 * part of the expected result, so reordering loops in the renderer breaks these tests even if the
 * final picture is the same.
 */
#include "Emojis/Drawing/EmojiRenderer.h"

#include "tests/Emojis/Drawing/RecordingRenderer.h"

#include <gtest/gtest.h>

namespace {

using emojistest::RecordingRenderer;
using emojistest::boardOf;

const emojis::Emoji a("🍎");
const emojis::Emoji b("🍌");

// Each drawPixelCb makes two calls, a clear and then a draw, so index 3 below is the draw of the
// second call. Drawing first would let the clear wipe out the emoji.
TEST(EmojiRendererTest, drawPixelCbClearsWithTheBoardColourThenDraws) {
    auto context = boardOf(4, 3);
    context.boardColor = cg::Color(0.25, 0.5, 0.75);
    RecordingRenderer r(context);
    r.drawPixelCb(a, {2, 1});
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].what, "fillPixel");
    EXPECT_EQ(r.calls[0].color, cg::Color(0.25, 0.5, 0.75));
    EXPECT_EQ(r.calls[0].at, qm::MatrixCoordinate(2, 1));
    EXPECT_EQ(r.calls[1].what, "draw");
    EXPECT_EQ(r.calls[1].at, qm::MatrixCoordinate(2, 1));
    EXPECT_FALSE(r.calls[1].rotation.has_value());
    r.drawPixelCb(a, {0, 0}, qm::ImageRotation::leftLeft);
    EXPECT_EQ(r.calls[3].rotation, qm::ImageRotation::leftLeft);
}

// MatrixRect takes its bounds as first and last column, then first and last row, both inclusive,
// so this one covers four tiles. Clearing costs a single fill for the whole area, hence 1 + 4
// calls and not 8.
TEST(EmojiRendererTest, filledRectangleClearsOnceThenDrawsColumnsOuter) {
    RecordingRenderer r(boardOf(4, 3));
    r.fill(qm::MatrixRect(0, 1, 0, 1), a, true);
    ASSERT_EQ(r.calls.size(), 5u);
    EXPECT_EQ(r.calls[0].what, "fill");
    EXPECT_EQ(r.calls[0].color, cg::Color::black());
    // The default canvas rectangle counts y upwards: the top two rows of a 3-row board.
    EXPECT_EQ(r.calls[0].rect, cg::Rect(0, 10, 20, 20));
    EXPECT_EQ(r.drawnCoordinates(), "(0, 0) (0, 1) (1, 0) (1, 1)");

    RecordingRenderer plain(boardOf(4, 3));
    plain.fill(qm::MatrixRect(0, 1, 0, 1), a, false);
    EXPECT_EQ(plain.calls.size(), 4u);
    EXPECT_EQ(plain.drawnCoordinates(), "(0, 0) (0, 1) (1, 0) (1, 1)");
}

// An outline goes top row, left column, bottom row, right column, and each side includes its
// corners. A 3 × 2 rectangle therefore gives 3 + 2 + 3 + 2 = 10 draws with every corner painted
// twice. Rectangles one tile wide or high are walked just once, as a single line.
TEST(EmojiRendererTest, outlinesFollowTheirShape) {
    struct Case {
        qm::MatrixRect rect;
        bool clear;
        const char* draws;
        std::size_t clears;
    };
    const Case cases[] = {
        {qm::MatrixRect(0, 2, 0, 1), false, "(0, 0) (1, 0) (2, 0) (0, 0) (0, 1) (0, 1) (1, 1) (2, 1) (2, 0) (2, 1)", 0},
        {qm::MatrixRect(0, 2, 0, 1), true, "(0, 0) (1, 0) (2, 0) (0, 0) (0, 1) (0, 1) (1, 1) (2, 1) (2, 0) (2, 1)", 10},
        {qm::MatrixRect(1, 1, 2, 2), false, "(1, 2)", 0},
        {qm::MatrixRect(1, 1, 2, 2), true, "(1, 2)", 1},
        {qm::MatrixRect(0, 3, 1, 1), false, "(0, 1) (1, 1) (2, 1) (3, 1)", 0},
        {qm::MatrixRect(2, 2, 0, 2), true, "(2, 0) (2, 1) (2, 2)", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rect.description() + (c.clear ? " cleared" : ""));
        RecordingRenderer r(boardOf(4, 3));
        r.draw(c.rect, a, c.clear);
        EXPECT_EQ(r.drawnCoordinates(), c.draws);
        EXPECT_EQ(r.calls.size() - r.draws().size(), c.clears);
        // Every clear comes right before the draw of its tile.
        for (std::size_t i = 0; i + 1 < r.calls.size(); ++i)
            if (r.calls[i].what == "fillPixel") {
                EXPECT_EQ(r.calls[i].at, r.calls[i + 1].at);
            }
    }
}

// The background is an optional pointer: with nullptr the false cells are skipped, otherwise they
// get that emoji. Cells are visited row by row and moved by the offset, so cell (1, 0) lands on
// (2, 1).
TEST(EmojiRendererTest, letterBitmapsPaintTheirTrueCellsAndTheBackgroundOnlyWhenGiven) {
    qm::Matrix<bool> bitmap(2, 2, false);
    bitmap.set({1, 0}, true);
    bitmap.set({0, 1}, true);
    RecordingRenderer without(boardOf(4, 3));
    without.draw(bitmap, {1, 1}, a, nullptr);
    EXPECT_EQ(without.drawnCoordinates(), "(2, 1) (1, 2)");
    EXPECT_EQ(without.calls.size(), 4u);

    RecordingRenderer with(boardOf(4, 3));
    with.draw(bitmap, {1, 1}, a, &b);
    EXPECT_EQ(with.drawnCoordinates(), "(1, 1) (2, 1) (1, 2) (2, 2)");
    EXPECT_EQ(with.draws()[0].emoji, b.string());
    EXPECT_EQ(with.draws()[1].emoji, a.string());
    EXPECT_EQ(with.calls.size(), 8u);
}

// The helper does not clip: coordinates past the edge, even negative ones, are passed on, so an
// implementation of the primitives has to cope with them.
TEST(EmojiRendererTest, tilesOutsideTheBoardReachTheRenderer) {
    qm::Matrix<bool> bitmap(3, 2, true);
    RecordingRenderer r(boardOf(4, 3));
    r.draw(bitmap, {2, 2}, a, nullptr);
    EXPECT_EQ(r.drawnCoordinates(), "(2, 2) (3, 2) (4, 2) (2, 3) (3, 3) (4, 3)");
    r.calls.clear();
    r.draw(bitmap, {-1, -1}, a, nullptr);
    EXPECT_EQ(r.draws().front().at, qm::MatrixCoordinate(-1, -1));
}

}  // namespace
