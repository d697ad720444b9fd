/*
 * Covers the random pixel, emoji text, bitmap, letter text and random rectangle commands. Each is
 * drawn vuelta by vuelta on a RecordingRenderer until isFinished, and the recorded draws are
 * checked for count, position and emoji. Where a command picks at random, the tests repeat it and
 * check bounds or sets of tiles instead of one fixed sequence. The last two tests cover the ends
 * of the range: commands without emoji must still finish, and finished commands must refuse
 * another draw.
 */
#include "Emojis/Drawing/DrawingCommands.h"

#include "tests/Emojis/Drawing/RecordingRenderer.h"

#include "QuillmarkAll/grids/MatrixSize.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using emojis::DrawingCommand;
using emojis::Emoji;
using emojistest::RecordingRenderer;
using emojistest::boardOf;

const Emoji a("🍎");
const Emoji b("🍌");

// Every draw is preceded by the fill that clears its tile.
void expectClearAndDrawPairs(const RecordingRenderer& r) {
    // The even count also keeps index i + 1 within range in the loop. An ASSERT leaves only this
    // helper, not the test that called it.
    ASSERT_EQ(r.calls.size() % 2, 0u);
    for (std::size_t i = 0; i < r.calls.size(); i += 2) {
        EXPECT_EQ(r.calls[i].what, "fillPixel");
        EXPECT_EQ(r.calls[i + 1].what, "draw");
        EXPECT_EQ(r.calls[i].at, r.calls[i + 1].at);
    }
}

// Vueltas are counted separately from pixels, so a count of 0 still takes three draws to finish
// while painting nothing. With 10 per vuelta there are 3 × 10 draws and as many clears, 60 calls.
TEST(RandomPixelDrawingCommandTest, sprinklesItsCountEachVueltaAndFinishesAfterTheLast) {
    for (qm::Int perVuelta : {10, 0}) {
        SCOPED_TRACE(perVuelta);
        RecordingRenderer r(boardOf(4, 3));
        DrawingCommand c = emojis::RandomPixelDrawingCommand({a, b}, 3, perVuelta);
        for (int v = 0; v < 3; ++v) {
            ASSERT_FALSE(c.isFinished());
            const auto before = r.draws().size();
            c.draw(r);
            EXPECT_EQ(r.draws().size() - before, std::size_t(perVuelta));
        }
        EXPECT_TRUE(c.isFinished());
        EXPECT_EQ(r.calls.size(), std::size_t(2 * 3 * perVuelta));
        expectClearAndDrawPairs(r);
        for (const auto& d : r.draws()) {
            EXPECT_TRUE(d.at.x >= 0 && d.at.x < 4 && d.at.y >= 0 && d.at.y < 3);
            EXPECT_TRUE(d.emoji == a.string() || d.emoji == b.string());
        }
        c.reset();
        EXPECT_FALSE(c.isFinished());
    }
}

// Each letter becomes its regional indicator emoji, with lower case treated as upper case. The
// text repeats until the board is full: 12 tiles hold "HI" six times, so even positions along the
// spiral are H and odd ones I.
TEST(TextInEmojisDrawingCommandTest, spellsTheTextAlongTheClockwiseSpiralOverTheWholeBoard) {
    RecordingRenderer r(boardOf(4, 3));
    DrawingCommand c = emojis::TextInEmojisDrawingCommand("Hi");
    c.draw(r);
    EXPECT_TRUE(c.isFinished());
    const Emoji h("🇭"), i("🇮");
    auto spiral = qm::MatrixSize(4, 3).coordinateIterator_spiral(false);
    const auto draws = r.draws();
    ASSERT_EQ(draws.size(), 12u);
    for (std::size_t k = 0; k < draws.size(); ++k) {
        const auto expected = spiral.next();
        ASSERT_TRUE(expected);
        EXPECT_EQ(draws[k].at, *expected) << k;
        EXPECT_EQ(draws[k].emoji, (k % 2 == 0 ? h : i).string()) << k;
    }
}

// What counts is whether a cell holds a value, not whether that value is true: (2, 1) is set to
// false and is still painted, while the six cells never set are skipped.
TEST(BitmapDrawingCommandTest, paintsEveryCellThatHoldsAValueShuffledOncePerPass) {
    qm::Matrix<bool> bitmap(3, 3);
    bitmap.set({0, 0}, true);
    bitmap.set({2, 1}, false);
    bitmap.set({1, 2}, true);
    // The expected tiles are the three set cells moved by the offset {1, 0}.
    const std::set<std::pair<qm::Int, qm::Int>> cells{{0 + 1, 0}, {2 + 1, 1}, {1 + 1, 2}};
    std::set<std::string> orders;
    for (int attempt = 0; attempt < 40; ++attempt) {
        RecordingRenderer r(boardOf(5, 5));
        // Two tiles per draw and two passes over three cells make 6 / 2 = 3 vueltas. The second
        // vuelta straddles the passes: it paints the last cell of the first and the first cell of
        // the second.
        DrawingCommand c = emojis::BitmapDrawingCommand(
            bitmap, [&]() -> const Emoji& { return a; }, 2, {1, 0}, 2, false);
        int vueltas = 0;
        while (!c.isFinished()) {
            c.draw(r);
            ++vueltas;
        }
        EXPECT_EQ(vueltas, 3);
        const auto draws = r.draws();
        ASSERT_EQ(draws.size(), 6u);
        std::set<std::pair<qm::Int, qm::Int>> first, second;
        // The draws are split into threes because each pass must cover every cell exactly once,
        // whatever its order.
        for (std::size_t k = 0; k < 3; ++k) first.insert({draws[k].at.x, draws[k].at.y});
        for (std::size_t k = 3; k < 6; ++k) second.insert({draws[k].at.x, draws[k].at.y});
        EXPECT_EQ(first, cells);
        EXPECT_EQ(second, cells);
        // Three single-digit coordinates of 6 characters and two spaces make 20 characters, so
        // this keeps just the order of the first pass. Three cells have six orders; with a fair
        // shuffle, 40 attempts would practically never all agree.
        orders.insert(r.drawnCoordinates().substr(0, 20));
    }
    EXPECT_GT(orders.size(), 1u) << "the cells are shuffled";
    // Without any cell that holds a value the command is finished from the start.
    DrawingCommand none = emojis::BitmapDrawingCommand(
        qm::Matrix<bool>(2, 2), [&]() -> const Emoji& { return a; }, 1, {0, 0}, 1, false);
    EXPECT_TRUE(none.isFinished());
}

// Letters 7 rows high, lit in their first column only.
emojis::BitmapFont letterFont() {
    // The unlit cells are set to false, not left empty; the test with a second emoji counts on
    // them being painted.
    auto letter = [](qm::Int width) {
        emojis::BitmapFont::Bitmap m(width, 7, false);
        for (qm::Int y = 0; y < 7; ++y) m.set({0, y}, true);
        return m;
    };
    return emojis::BitmapFont("Test", 7, 1, 0, false, {{'A', letter(3)}, {'B', letter(2)}, {'C', letter(3)}});
}

// The text is given in lower case although the font has only capitals, so the command must convert
// it before the lookup. Just the letters are counted as vueltas, three here, and the offset is
// added to each letter's layout coordinate.
TEST(TextDrawingCommandTest, lettersOneLetterPerVueltaAtTheFixedOffset) {
    RecordingRenderer r(boardOf(20, 10));
    DrawingCommand c = emojis::TextDrawingCommand("abc", {a}, letterFont(), qm::MatrixCoordinate(2, 1));
    c.draw(r);
    // Only the lit cells of A, column 0 at (2, 1) … (2, 7).
    ASSERT_EQ(r.draws().size(), 7u);
    EXPECT_EQ(r.draws().front().at, qm::MatrixCoordinate(2, 1));
    EXPECT_EQ(r.draws().back().at, qm::MatrixCoordinate(2, 7));
    c.draw(r);
    // B's layout coordinate is (4, 0): A's 3 columns and a spacing.
    EXPECT_EQ(r.draws()[7].at, qm::MatrixCoordinate(2 + 4, 1));
    EXPECT_FALSE(c.isFinished());
    c.draw(r);
    EXPECT_TRUE(c.isFinished());
}

// The letter A is 3 × 7 = 21 cells: 7 lit ones take the first emoji and the other 14 take the
// second. With one emoji, the unlit cells are not painted.
TEST(TextDrawingCommandTest, aSecondEmojiPaintsTheUnlitCells) {
    RecordingRenderer r(boardOf(20, 10));
    DrawingCommand c = emojis::TextDrawingCommand("a", {a, b}, letterFont(), qm::MatrixCoordinate(0, 0));
    c.draw(r);
    std::map<std::string, int> counts;
    for (const auto& d : r.draws()) ++counts[d.emoji];
    EXPECT_EQ(counts[a.string()], 7);
    EXPECT_EQ(counts[b.string()], 14);
}

// Without a given offset the command picks one that leaves room for the whole text: 12 - 10 and 9
// - 7 both give an upper limit of 2. The widths 3, 2 and 3 plus two spacings make the 10 columns.
TEST(TextDrawingCommandTest, aRandomPlacementKeepsTheTextOnTheBoardOrAtItsEdge) {
    for (int attempt = 0; attempt < 30; ++attempt) {
        RecordingRenderer r(boardOf(12, 9));
        DrawingCommand c = emojis::TextDrawingCommand("abc", {a}, letterFont(), std::nullopt);
        c.drawCompletely(r);
        // "ABC" is 10 × 7: x in 0 … 2, y in 0 … 2.
        const auto* text = c.as<emojis::TextDrawingCommand>();
        ASSERT_TRUE(text->offsetCoordinate());
        EXPECT_LE(text->offsetCoordinate()->x, 2);
        EXPECT_LE(text->offsetCoordinate()->y, 2);
        EXPECT_GE(text->offsetCoordinate()->x, 0);
        EXPECT_GE(text->offsetCoordinate()->y, 0);
    }
    // Wider and taller than the board: placed at 0 both ways, letters reach past the edge.
    RecordingRenderer small(boardOf(5, 3));
    DrawingCommand c = emojis::TextDrawingCommand("abc", {a}, letterFont(), std::nullopt);
    c.drawCompletely(small);
    EXPECT_EQ(*c.as<emojis::TextDrawingCommand>()->offsetCoordinate(), qm::MatrixCoordinate(0, 0));
    // C starts at column 3 + 1 + 2 + 1 = 7, so its lowest lit cell is (7, 6), well off a 5 × 3
    // board. It is drawn all the same.
    EXPECT_EQ(small.draws().back().at, qm::MatrixCoordinate(7, 6));
}

// The emoji index is the number of rectangles still to draw, modulo the emoji count. With three
// rectangles and two emoji, 3, 2, 1 give indices 1, 0, 1, so b, a, b. The largest size of 9 × 9
// exceeds the board, yet every tile drawn has to lie on it.
TEST(RandomRectDrawingCommandTest, takesTheEmojiFromTheCountDownwardsAndStaysOnTheBoard) {
    for (int attempt = 0; attempt < 30; ++attempt) {
        RecordingRenderer r(boardOf(6, 4));
        DrawingCommand c = emojis::RandomRectDrawingCommand(3, {a, b}, qm::MatrixSize(1, 1), qm::MatrixSize(9, 9), true);
        std::vector<std::string> used;
        int vueltas = 0;
        while (!c.isFinished()) {
            const auto before = r.draws().size();
            c.draw(r);
            ++vueltas;
            // A vuelta that painted nothing would make the index in the next line run past the
            // end.
            ASSERT_GT(r.draws().size(), before);
            used.push_back(r.draws()[before].emoji);
        }
        EXPECT_EQ(vueltas, 3);
        EXPECT_EQ(used, (std::vector<std::string>{b.string(), a.string(), b.string()}));
        for (const auto& d : r.draws()) EXPECT_TRUE(d.at.x >= 0 && d.at.x < 6 && d.at.y >= 0 && d.at.y < 4);
    }
}

// Both sizes are raised to 1 × 1 when zero or negative, so a rectangle never vanishes and exactly
// one tile is drawn.
TEST(RandomRectDrawingCommandTest, sizesBelowOneAreClampedToOneTile) {
    RecordingRenderer r(boardOf(3, 3));
    DrawingCommand c = emojis::RandomRectDrawingCommand(1, {a}, qm::MatrixSize(-2, 0), qm::MatrixSize(0, 0), true);
    c.draw(r);
    EXPECT_EQ(r.draws().size(), 1u);
}

// Having no emoji must not stop a command from counting its vueltas; otherwise a loop that waits
// for isFinished would hang. The cap of 10 turns such a hang into a failed check.
TEST(FurtherDrawingCommandsTest, withoutEmojiNothingIsPaintedAndTheCommandsStillFinish) {
    RecordingRenderer r(boardOf(4, 3));
    std::vector<DrawingCommand> commands{
        emojis::RandomPixelDrawingCommand({}, 2, 5), emojis::TextInEmojisDrawingCommand(""),
        emojis::TextDrawingCommand("ab", {}, letterFont(), std::nullopt),
        emojis::RandomRectDrawingCommand(2, {}, qm::MatrixSize(1, 1), qm::MatrixSize(2, 2), false)};
    for (auto& c : commands) {
        int vueltas = 0;
        while (!c.isFinished() && vueltas < 10) {
            c.draw(r);
            ++vueltas;
        }
        EXPECT_TRUE(c.isFinished());
    }
    EXPECT_TRUE(r.calls.empty());
}

TEST(FurtherDrawingCommandsDeathTest, drawingAFinishedCommandStops) {
    RecordingRenderer r(boardOf(4, 3));
    // Takes the command by value, runs it to its end and then draws once more; that last draw is
    // the one expected to die. Each command reports its own message, so the patterns below differ.
    auto finished = [&](DrawingCommand c) {
        c.drawCompletely(r);
        c.draw(r);
    };
    EXPECT_DEATH(finished(emojis::RandomPixelDrawingCommand({a}, 1, 1)), "current vuelta ");
    EXPECT_DEATH(finished(emojis::TextInEmojisDrawingCommand("A")), "already rendered");
    // The cell needs a value, since a bitmap without any is finished before its first draw.
    qm::Matrix<bool> one(1, 1);
    one.set({0, 0}, true);
    EXPECT_DEATH(finished(emojis::BitmapDrawingCommand(one, [&]() -> const Emoji& { return a; }, 1, {0, 0}, 1, false)),
                 "currentBitmapIndex out of bounds");
    EXPECT_DEATH(finished(emojis::TextDrawingCommand("a", {a}, letterFont(), qm::MatrixCoordinate(0, 0))),
                 "currentLetterIndex out of bounds");
    // At 0 the rectangles are all drawn: one more draw is refused, not a fourth rectangle.
    EXPECT_DEATH(finished(emojis::RandomRectDrawingCommand(3, {a}, qm::MatrixSize(1, 1), qm::MatrixSize(2, 2), true)),
                 "restCounter negative");
    // Here the constructor itself refuses: a minimum width of 3 exceeds the maximum width of 2,
    // even though the heights fit.
    EXPECT_DEATH(emojis::RandomRectDrawingCommand(1, {a}, qm::MatrixSize(3, 1), qm::MatrixSize(2, 2), true),
                 "maxSize MatrixSize.* at least minSize");
}

}  // namespace
