/*
 * Exercises the fill, coordinate-list, sleep, script and combined commands through the type-erased
 * DrawingCommand wrapper. Each test builds a command, calls draw once per vuelta on a
 * RecordingRenderer, and compares the recorded calls and isFinished with the expected progress. A
 * painted tile shows up as two recorded calls, a clear and a draw, so total call counts are twice
 * the draw counts. A command must not be drawn again once it is finished unless reset is called
 * first; the death test at the end pins that rule.
 */
#include "Emojis/Drawing/DrawingCommands.h"

#include "tests/Emojis/Drawing/RecordingRenderer.h"

#include "QuillmarkAll/grids/MatrixSize.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using emojis::CoordinatesArrayDrawingCommand;
using emojis::DrawingCommand;
using emojis::FillDrawingCommand;
using emojistest::RecordingRenderer;
using emojistest::boardOf;
using Type2 = qm::CoordinateIteratorType2;

// Emoji providers below return references to these two constants, so the constants have to outlive
// every command that holds such a provider.
const emojis::Emoji a("🍎");
const emojis::Emoji b("🍌");

// With no count, one draw covers 4 × 3 = 12 tiles. The set of coordinates proves that the 12 draws
// hit 12 different tiles, which the draw count alone would not show.
TEST(FillDrawingCommandTest, withoutACountPaintsTheWholeBoardInOneVuelta) {
    RecordingRenderer r(boardOf(4, 3));
    DrawingCommand fill = FillDrawingCommand({a}, qm::ImageRotation::nune, std::nullopt, Type2::ordered());
    EXPECT_FALSE(fill.isFinished());
    fill.draw(r);
    EXPECT_TRUE(fill.isFinished());
    EXPECT_EQ(r.draws().size(), 12u);
    std::set<std::pair<qm::Int, qm::Int>> tiles;
    for (const auto& d : r.draws()) tiles.insert({d.at.x, d.at.y});
    EXPECT_EQ(tiles.size(), 12u);
    // Every tile is cleared before it is drawn.
    EXPECT_EQ(r.calls.size(), 24u);
}

// The command finishes only when a vuelta finds fewer tiles than it asked for. With 5 per vuelta,
// 12 tiles go 5, 5, 2 and the short third vuelta ends it. With 4 per vuelta the third vuelta takes
// exactly the last four, so a fourth, empty one is needed before isFinished turns true.
TEST(FillDrawingCommandTest, aCountSpreadsTheBoardOverVueltas) {
    struct Case {
        qm::Int perVuelta;
        std::vector<std::size_t> painted;
    };
    for (const auto& c : {Case{5, {5, 5, 2}}, Case{4, {4, 4, 4, 0}}}) {
        SCOPED_TRACE(c.perVuelta);
        RecordingRenderer r(boardOf(4, 3));
        DrawingCommand fill = FillDrawingCommand({a}, std::nullopt, c.perVuelta, Type2::random());
        for (std::size_t i = 0; i < c.painted.size(); ++i) {
            ASSERT_FALSE(fill.isFinished());
            const auto before = r.draws().size();
            fill.draw(r);
            EXPECT_EQ(r.draws().size() - before, c.painted[i]) << "vuelta " << i;
        }
        EXPECT_TRUE(fill.isFinished());
    }
}

// reset sends the walk back to (0, 0) but leaves the position in the emoji list alone. Three tiles
// with two emoji give a b a, and the second run carries on with b a b. Restarting the emoji as
// well would give "abaaba".
TEST(FillDrawingCommandTest, emojiAlternateAlongTheWalkAndRunOnAfterReset) {
    RecordingRenderer r(boardOf(3, 1));
    DrawingCommand fill = FillDrawingCommand({a, b}, qm::ImageRotation::nune, std::nullopt, Type2::ordered());
    fill.draw(r);
    fill.reset();
    EXPECT_FALSE(fill.isFinished());
    fill.draw(r);
    std::string order;
    for (const auto& d : r.draws()) order += d.emoji == a.string() ? "a" : "b";
    EXPECT_EQ(order, "abab" "ab");
    EXPECT_EQ(r.drawnCoordinates(), "(0, 0) (1, 0) (2, 0) (0, 0) (1, 0) (2, 0)");
}

// The spiral flag has opposite senses on the two sides: Type2::spiral(true) is clockwise, while
// coordinateIterator_spiral takes false for the same walk. Swapping one without the other reverses
// the drawing direction, and this table catches it.
TEST(FillDrawingCommandTest, walksInTheOrderItsTypeNames) {
    const qm::MatrixSize size(4, 3);
    struct Case {
        const char* name;
        Type2 type;
        qm::CoordinateIterator expected;
    };
    const Case cases[] = {
        {"spiral clockwise", Type2::spiral(true), size.coordinateIterator_spiral(false)},
        {"spiral counter-clockwise", Type2::spiral(false), size.coordinateIterator_spiral(true)},
        {"checkered 2", Type2::checkered(2), size.coordinateIterator_checkered(2)},
        {"ordered", Type2::ordered(), size.coordinateIterator()},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        RecordingRenderer r(boardOf(4, 3));
        DrawingCommand fill = FillDrawingCommand({a}, qm::ImageRotation::nune, std::nullopt, c.type);
        fill.draw(r);
        std::vector<qm::MatrixCoordinate> drawn;
        for (const auto& d : r.draws()) drawn.push_back(d.at);
        EXPECT_EQ(drawn, c.expected.collect());
    }
}

// The rotation is picked per tile, so 400 tiles should show all eight values. If they are equally
// likely, the chance of missing one is about 8 × (7/8)^400, far too small to make the test flaky.
// A given rotation is used unchanged for every tile.
TEST(FillDrawingCommandTest, anAbsentRotationDrawsOneOfTheEightPerTile) {
    RecordingRenderer r(boardOf(20, 20));
    DrawingCommand(FillDrawingCommand({a}, std::nullopt, std::nullopt, Type2::ordered())).drawCompletely(r);
    std::set<qm::ImageRotation> seen;
    for (const auto& d : r.draws()) {
        ASSERT_TRUE(d.rotation.has_value());
        seen.insert(*d.rotation);
    }
    EXPECT_EQ(seen.size(), 8u);

    RecordingRenderer fixed(boardOf(3, 3));
    DrawingCommand(FillDrawingCommand({a}, qm::ImageRotation::right, std::nullopt, Type2::ordered())).drawCompletely(fixed);
    for (const auto& d : fixed.draws()) EXPECT_EQ(d.rotation, qm::ImageRotation::right);
}

// Three coordinates times two passes make six tiles, taken up to four per draw. The first draw
// runs past the end of the list and starts the second pass at (5, 3) again; the second draw paints
// the two tiles left. The offset {5, 3} is added to each coordinate, so {2, 1} lands on (7, 4).
TEST(CoordinatesArrayDrawingCommandTest, paintsTheListForPassesAndPerStepCounts) {
    RecordingRenderer r(boardOf(10, 10));
    int provided = 0;
    DrawingCommand pixels = CoordinatesArrayDrawingCommand(
        {{0, 0}, {1, 0}, {2, 1}}, [&]() -> const emojis::Emoji& { return ++provided % 2 ? a : b; }, 4, {5, 3}, 2,
        false);
    pixels.draw(r);
    EXPECT_EQ(r.drawnCoordinates(), "(5, 3) (6, 3) (7, 4) (5, 3)");
    EXPECT_FALSE(pixels.isFinished());
    pixels.draw(r);
    EXPECT_EQ(r.drawnCoordinates(), "(5, 3) (6, 3) (7, 4) (5, 3) (6, 3) (7, 4)");
    EXPECT_TRUE(pixels.isFinished());
    // The provider is asked once per painted tile, not once per draw or per pass. Its first call
    // returns a and its second b, which is why draw 1 holds b.
    EXPECT_EQ(provided, 6);
    EXPECT_EQ(r.draws()[1].emoji, b.string());
    for (const auto& d : r.draws()) EXPECT_FALSE(d.rotation.has_value());
    EXPECT_EQ(r.calls.size(), 12u);

    // One coordinate with three passes paints the same tile three times. The last argument set to
    // true gives every draw a rotation; with false, as above, the renderer is called without one.
    RecordingRenderer turned(boardOf(10, 10));
    DrawingCommand(CoordinatesArrayDrawingCommand({{0, 0}}, [&]() -> const emojis::Emoji& { return a; }, 1, {0, 0}, 3,
                                                  true))
        .drawCompletely(turned);
    ASSERT_EQ(turned.draws().size(), 3u);
    for (const auto& d : turned.draws()) EXPECT_TRUE(d.rotation.has_value());
}

// Zero passes leave nothing to do, so the command is finished before any draw. Zero tiles per step
// is different: a draw makes no renderer call and no progress, so the command is still unfinished
// afterwards.
TEST(CoordinatesArrayDrawingCommandTest, zeroPassesIsFinishedAtOnceAndZeroPerStepPaintsNothing) {
    const auto provider = []() -> const emojis::Emoji& { return a; };
    EXPECT_TRUE(DrawingCommand(CoordinatesArrayDrawingCommand({{0, 0}}, provider, 1, {0, 0}, 0, false)).isFinished());
    RecordingRenderer r(boardOf(2, 2));
    DrawingCommand idle = CoordinatesArrayDrawingCommand({{0, 0}}, provider, 0, {0, 0}, 1, false);
    idle.draw(r);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_FALSE(idle.isFinished());
}

// Sleep uses up one frame per draw and never touches the renderer, so 60 frames take exactly 60
// draws. The script command runs its callback on a draw, and reset gives it its frames back.
TEST(DrawingCommandTest, sleepAndScriptCountTheirFrames) {
    RecordingRenderer r(boardOf(2, 2));
    DrawingCommand sleep = emojis::SleepDrawingCommand(60);
    int draws = 0;
    while (!sleep.isFinished()) {
        sleep.draw(r);
        ++draws;
    }
    EXPECT_EQ(draws, 60);
    EXPECT_TRUE(r.calls.empty());

    int calls = 0;
    DrawingCommand script = emojis::ScriptDrawingCommand(1, [&](emojis::EmojiRenderer&) { ++calls; });
    script.draw(r);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(script.isFinished());
    script.reset();
    EXPECT_FALSE(script.isFinished());
}

// One draw of the combined command draws each part: 12 tiles from the fill, then 2 from the list,
// 14 in all. The parts run in the order given, so the last draw is b and the list paints over the
// fill. Looking at the second part after reset shows that the reset reaches the parts and not just
// the wrapper.
TEST(DrawingCommandTest, combinedPaintsAWholeFillAndACoordinateListInOneVuelta) {
    RecordingRenderer r(boardOf(4, 3));
    std::vector<DrawingCommand> parts;
    parts.emplace_back(FillDrawingCommand({a}, qm::ImageRotation::nune, std::nullopt, Type2::ordered()));
    parts.emplace_back(
        CoordinatesArrayDrawingCommand({{0, 0}, {1, 1}}, []() -> const emojis::Emoji& { return b; }, 1, {0, 0}, 1, false));
    DrawingCommand combined = emojis::CombinedDrawingCommand(std::move(parts));
    combined.draw(r);
    EXPECT_TRUE(combined.isFinished());
    EXPECT_EQ(r.draws().size(), 14u);
    EXPECT_EQ(r.draws().back().emoji, b.string());
    combined.reset();
    EXPECT_FALSE(combined.as<emojis::CombinedDrawingCommand>()->commands()[1].isFinished());
}

// drawCompletely may be called on a finished command and then does nothing, whereas a plain draw
// in that state stops the program.
TEST(DrawingCommandTest, drawCompletelyOnAFinishedCommandDrawsNothing) {
    RecordingRenderer r(boardOf(4, 3));
    DrawingCommand fill = FillDrawingCommand({a}, qm::ImageRotation::nune, 5, Type2::ordered());
    fill.drawCompletely(r);
    EXPECT_TRUE(fill.isFinished());
    const auto calls = r.calls.size();
    fill.drawCompletely(r);
    EXPECT_EQ(r.calls.size(), calls);
}

// Copying a DrawingCommand copies its progress too. The sleep needs two draws: one goes to the
// original and one to the copy, and the copy must still be unfinished. With a shared counter the
// two draws would add up and finish it.
TEST(DrawingCommandTest, copiesKeepTheirOwnCounters) {
    RecordingRenderer r(boardOf(4, 3));
    std::vector<DrawingCommand> list;
    list.emplace_back(FillDrawingCommand({a}, qm::ImageRotation::nune, 5, Type2::ordered()));
    list.emplace_back(emojis::SleepDrawingCommand(2));
    auto copy = list;
    list[0].drawCompletely(r);
    list[1].draw(r);
    EXPECT_TRUE(list[0].isFinished());
    EXPECT_FALSE(copy[0].isFinished());
    copy[1].draw(r);
    EXPECT_FALSE(copy[1].isFinished());
    list[1].draw(r);
    EXPECT_TRUE(list[1].isFinished());
}

// EXPECT_DEATH runs its statement in a child process, so the draws made there never reach r in
// this process. In each block the first draw finishes the command and the second must stop with
// the message given, which is matched as a regular expression.
TEST(DrawingCommandDeathTest, drawingAFinishedCommandStops) {
    RecordingRenderer r(boardOf(2, 2));
    const auto provider = []() -> const emojis::Emoji& { return a; };
    EXPECT_DEATH(
        {
            DrawingCommand c = emojis::SleepDrawingCommand(1);
            c.draw(r);
            c.draw(r);
        },
        "already rendered");
    EXPECT_DEATH(
        {
            DrawingCommand c = FillDrawingCommand({a}, std::nullopt, std::nullopt, Type2::ordered());
            c.draw(r);
            c.draw(r);
        },
        "already rendered");
    EXPECT_DEATH(
        {
            DrawingCommand c = CoordinatesArrayDrawingCommand({{0, 0}}, provider, 1, {0, 0}, 1, false);
            c.draw(r);
            c.draw(r);
        },
        "currentBitmapIndex out of bounds");
}

}  // namespace
