// The drama mode: beats of a scene, moves and turns on the board, endings, the phase of
// the beats, starts on empty cells weighted by span factor, and the description's lines
// and random presets over the bundle's dramas.
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_Drama.h"
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_Drama_ScreenSaverDescription.h"

#include "tests/ZarpySaver/savers/grid/GridTestCatalogue.h"
#include "tests/support/TestSupport.h"

#include "Emojis/EmojiDramaManager.h"
#include "QuillmarkAll/grids/RandomDraws.h"
#include "QuillmarkAll/grids/RandomSource.h"

#include <gtest/gtest.h>

#include <set>

namespace saver {
namespace {

using emojis::EmojiDrama;
using emojis::EmojiDramaCode;
using emojis::EmojiIdentifier;
using Speed = EmojiDrama::Speed;
using Direction = qm::MatrixCoordinate::Direction;
using qm::Int;
using qm::MatrixCoordinate;

// The actors' text doubles as the drama's code, so a message that names the drama shows its
// script.
EmojiDrama drama(const char* actors, Speed speed, std::optional<std::int64_t> repetitions = std::nullopt,
                 double span = 1, bool finishOffScreen = false) {
    return EmojiDrama(EmojiDramaCode(actors), actors, speed, repetitions, span, finishOffScreen);
}

EmojiIdentifier eid(const char* text) { return emojis::Emoji(text).eid(); }

// Starts fall on frames that are multiples of the rate, so with a rate of a billion no scene
// starts by itself in a test that counts frames from 1. Beats are synchronous, with no random
// phase.
MatrixAnimator_Drama::Settings never() { return {10, 1'000'000'000, true}; }

// One animator with its board and frame counter, for tests that place scenes by hand and step
// through them beat by beat.
struct Rig {
    Rig(std::vector<EmojiDrama> dramas, MatrixAnimator_Drama::Settings settings, Int w, Int h)
        : animator(gridtest::catalogueOnly(), std::move(dramas), settings), board(w, h) {}
    // A scene placed by hand, its phase 0.
    RunningDrama& place(const EmojiDrama& d, MatrixCoordinate at) {
        // Goes around the animator's own start, so neither the rate, the maximum nor the check for
        // an empty cell applies; whatever was in the cell is replaced. The returned reference is
        // good only until the list of running scenes changes.
        animator.runningDramas.emplace_back(d, at);
        board.set(at, animator.runningDramas.back().currentEmoji().eid());
        return animator.runningDramas.back();
    }
    // The counter goes up before the step, so the first step is frame 1 and a scene of period 60
    // has its first beat on the sixtieth.
    void step() { animator.animateStep(board, ++frame); }
    MatrixAnimator_Drama animator;
    EmojiMatrix board;
    std::int64_t frame = 0;
};

TEST(MatrixAnimator_DramaTest, beatPeriodsOfTheSpeeds) {
    struct Case { Speed speed; Int period; };
    // Periods are in frames at 60 per second: every5 is 5 * 60 = 300 and everyQuarter is 60 / 4 =
    // 15. The tick speeds count frames directly.
    const Case cases[] = {{Speed::every10, 600},     {Speed::every5, 300},         {Speed::every2, 120},
                          {Speed::every1, 60},       {Speed::everyHalf, 30},       {Speed::everyQuarter, 15},
                          {Speed::every5Ticks, 5},   {Speed::every2Ticks, 2},      {Speed::everyTick, 1}};
    for (const auto& c : cases) EXPECT_EQ(RunningDrama::period(c.speed), c.period);
}

TEST(MatrixAnimator_DramaTest, aSingleEmojiShowsFromItsStartAndEndsAtItsSecondBeat) {
    const auto d = drama("😀", Speed::every1);
    Rig rig({d}, never(), 4, 3);
    rig.place(d, {1, 1});
    // Covers frames 1 to 119. The emoji is on the board from the start, and the beat on frame 60
    // only makes it the current actor, so nothing visible changes.
    for (int f = 1; f < 120; ++f) {
        rig.step();
        ASSERT_EQ(rig.animator.runningDramas.size(), 1u) << rig.frame;
        EXPECT_EQ(rig.board[MatrixCoordinate(1, 1)], eid("😀"));
    }
    EXPECT_EQ(rig.animator.runningDramas.front().index, 0);
    EXPECT_FALSE(rig.animator.runningDramas.front().animatedAtLeastOnce);
    // Frame 120 is the second beat. The scene would begin again, and without a repetition count it
    // ends there and clears its cell.
    rig.step();
    EXPECT_TRUE(rig.animator.runningDramas.empty());
    EXPECT_TRUE(rig.board.isEmpty());
}

TEST(MatrixAnimator_DramaTest, twoMovesAndAnEmojiInOneBeat) {
    // Scenes that never end by chance: the beats are what is checked.
    const auto d = drama("😀,→,→,😃", Speed::everyTick, 1'000'000'000);
    Rig rig({d}, never(), 5, 3);
    rig.place(d, {0, 1});
    // The first beat only takes up actor 0, which is already showing, so the scene hasn't moved
    // yet.
    rig.step();
    EXPECT_EQ(rig.animator.runningDramas.front().coordinate, MatrixCoordinate(0, 1));
    // The second beat runs through both moves up to the next emoji: x goes from 0 to 2 and the
    // index lands on 3. The single filled cell checked below shows that no trail is left behind.
    rig.step();
    const auto& scene = rig.animator.runningDramas.front();
    EXPECT_EQ(scene.coordinate, MatrixCoordinate(2, 1));
    EXPECT_EQ(scene.index, 3);
    EXPECT_EQ(rig.board[MatrixCoordinate(2, 1)], eid("😃"));
    EXPECT_EQ(rig.board.fillCount(), 1);
}

TEST(MatrixAnimator_DramaTest, aSceneBoxedInStaysAndKeepsItsHeading) {
    for (const char* actors : {"😀,↻", "😀,↺"}) {
        SCOPED_TRACE(actors);
        const auto d = drama(actors, Speed::everyTick, 1'000'000'000);
        Rig rig({d}, never(), 3, 3);
        // Walls on all nine cells; placing the scene then replaces the middle one, which leaves it
        // with four blocked neighbours.
        for (Int y = 0; y < 3; ++y)
            for (Int x = 0; x < 3; ++x) rig.board.set({x, y}, eid("🧱"));
        auto& scene = rig.place(d, {1, 1});
        // Set by hand to a known heading, so that a failed turn which still changed it would show.
        scene.currentDirection = Direction::left;
        for (int i = 0; i < 6; ++i) rig.step();
        EXPECT_EQ(rig.animator.runningDramas.front().coordinate, MatrixCoordinate(1, 1));
        EXPECT_EQ(rig.animator.runningDramas.front().currentDirection, Direction::left);
        // With one side open it turns there and keeps the new heading.
        rig.board.set({1, 2}, std::nullopt);
        rig.step();
        // The cell above the middle is (1, 2), so y grows upwards on the board and the way out is
        // the direction up.
        EXPECT_EQ(rig.animator.runningDramas.front().coordinate, MatrixCoordinate(1, 2));
        EXPECT_EQ(rig.animator.runningDramas.front().currentDirection, Direction::up);
    }
}

TEST(MatrixAnimator_DramaTest, movingOffTheBoardEndsTheSceneAtItsNextPass) {
    // The last argument is finishOffScreen. The huge repetition count rules out, for practical
    // purposes, an end by chance, so the end seen here comes from the flag.
    const auto d = drama("😀,→,😃", Speed::everyTick, 1'000'000, 1, true);
    Rig rig({d}, never(), 3, 2);
    rig.place(d, {2, 0});
    rig.step();  // the first emoji
    rig.step();  // the move, off the board so it stays, and the second emoji
    ASSERT_EQ(rig.animator.runningDramas.size(), 1u);
    EXPECT_EQ(rig.animator.runningDramas.front().coordinate, MatrixCoordinate(2, 0));
    // Leaving the board drops the repetition count instead of removing the scene at once. A scene
    // without a count ends when it next reaches actor 0, so its second emoji is still shown for a
    // beat.
    EXPECT_FALSE(rig.animator.runningDramas.front().averageNumberOfRepetitions.has_value());
    EXPECT_EQ(rig.board[MatrixCoordinate(2, 0)], eid("😃"));
    rig.step();  // back at actor 0: it ends for certain
    EXPECT_TRUE(rig.animator.runningDramas.empty());
    EXPECT_TRUE(rig.board.isEmpty());

    // Without the flag the scene just stays at the edge.
    const auto stays = drama("😀,→", Speed::everyTick, 1'000'000);
    Rig other({stays}, never(), 3, 2);
    other.place(stays, {2, 0});
    // With a mean of a million repetitions, an end by chance within 20 steps is very unlikely.
    for (int i = 0; i < 20; ++i) other.step();
    EXPECT_EQ(other.animator.runningDramas.size(), 1u);
}

TEST(MatrixAnimator_DramaTest, synchronousBeatsShareFramesOtherwiseTheFirstFallsWithinAPeriod) {
    const auto d = drama("😀,😃", Speed::everyHalf, 1000);
    // With a rate of 7, the 200 frames hold 28 chances to start, on frames 7, 14 and so on up to
    // 196. That is well above the 10 scenes required below, and the board of 400 cells has room
    // for them.
    MatrixAnimator_Drama synchronous(gridtest::catalogueOnly(), {d}, {100, 7, true});
    EmojiMatrix board(20, 20);
    for (std::int64_t f = 1; f <= 200; ++f) synchronous.animateStep(board, f);
    ASSERT_GT(synchronous.runningDramas.size(), 10u);
    for (const auto& scene : synchronous.runningDramas) EXPECT_EQ(scene.timerOffset, 0);

    qm::ScopedRandomSource seeded(2);
    // A chance to start on each of 600 frames, with a maximum of 1000 and a board of 1600 cells,
    // so neither limit gets in the way of collecting offsets.
    MatrixAnimator_Drama phased(gridtest::catalogueOnly(), {d}, {1000, 1, false});
    EmojiMatrix big(40, 40);
    std::set<Int> offsets;
    for (std::int64_t f = 1; f <= 600; ++f) phased.animateStep(big, f);
    for (const auto& scene : phased.runningDramas) {
        EXPECT_GE(scene.timerOffset, 0);
        EXPECT_LE(scene.timerOffset, 30);
        offsets.insert(scene.timerOffset);
    }
    // Both ends of the range must turn up: a period of 30 allows the 31 offsets 0 to 30, not just
    // 30 of them.
    EXPECT_TRUE(offsets.contains(0));
    EXPECT_TRUE(offsets.contains(30));
    EXPECT_GT(offsets.size(), 25u);
}

TEST(MatrixAnimator_DramaTest, startsOnlyOnEmptyCellsOneAtATime) {
    // A beat every 600 frames means that no scene gets back to its first emoji, where it could
    // end, within the frames run here. The counts below can therefore only grow.
    const auto d = drama("😀,😃", Speed::every10, 1000);
    MatrixAnimator_Drama animator(gridtest::catalogueOnly(), {d}, {100, 1, false});
    EmojiMatrix full(3, 3);
    for (Int y = 0; y < 3; ++y)
        for (Int x = 0; x < 3; ++x) full.set({x, y}, eid("🧱"));
    for (std::int64_t f = 1; f <= 50; ++f) animator.animateStep(full, f);
    EXPECT_TRUE(animator.runningDramas.empty());

    EmojiMatrix board(4, 4);
    std::size_t before = 0;
    // One start per frame needs 16 frames to fill the 16 cells. The remaining 14 find no empty
    // cell and must add nothing, although the maximum of 100 is far off.
    for (std::int64_t f = 1; f <= 30; ++f) {
        animator.animateStep(board, f);
        EXPECT_LE(animator.runningDramas.size(), before + 1);
        before = animator.runningDramas.size();
    }
    EXPECT_EQ(animator.runningDramas.size(), 16u);
    EXPECT_TRUE(board.isFull());

    // At most maximumDramasSimultaneously, and only on frames that are multiples of the rate.
    MatrixAnimator_Drama limited(gridtest::catalogueOnly(), {d}, {3, 5, false});
    EmojiMatrix wide(10, 10);
    // Frames 5 and 10 each start a scene, which makes two. Frame 15 brings the third, and from
    // frame 20 on the maximum of 3 holds back the rest.
    for (std::int64_t f = 1; f <= 14; ++f) limited.animateStep(wide, f);
    EXPECT_EQ(limited.runningDramas.size(), 2u);
    for (std::int64_t f = 15; f <= 100; ++f) limited.animateStep(wide, f);
    EXPECT_EQ(limited.runningDramas.size(), 3u);
}

TEST(MatrixAnimator_DramaTest, spanFactorsShareTheStarts) {
    qm::ScopedRandomSource seeded(77);
    // Both dramas have the same speed and number of actors, so only the span factors 1 and 3 tell
    // them apart.
    MatrixAnimator_Drama animator(gridtest::catalogueOnly(),
                                  {drama("😀,😃", Speed::every1, 2, 1), drama("🐶,🐱", Speed::every1, 2, 3)}, never());
    ASSERT_EQ(animator.cumulatedWeightDoubles().size(), 2u);
    // The current weight is the last running total, so a draw between 0 and it always falls to one
    // of the dramas.
    EXPECT_DOUBLE_EQ(animator.currentCumWeight(), animator.cumulatedWeightDoubles().back());
    int second = 0;
    const int draws = 8000;
    for (int i = 0; i < draws; ++i)
        if (animator.dramaIndexFor(qm::randomClosed(0.0, animator.currentCumWeight())) == 1) ++second;
    // The second drama's share is 3 / (1 + 3) = 0.75. Over 8000 draws the standard deviation is
    // about 0.005, so the tolerance is some four times that.
    EXPECT_NEAR(double(second) / draws, 0.75, 0.02);
    // Longer dramas are picked less often, so board time follows the span factors.
    MatrixAnimator_Drama unequal(gridtest::catalogueOnly(),
                                 {drama("😀", Speed::every1), drama("🐶", Speed::every2)}, never());
    // One beat lasts 60 frames in the first drama and 120 in the second, 180 together. The weights
    // are 180 / 60 = 3 and 180 / 120 = 1.5, which add up to 4.5.
    EXPECT_DOUBLE_EQ(unequal.cumulatedWeightDoubles()[0], 3.0);
    EXPECT_DOUBLE_EQ(unequal.currentCumWeight(), 4.5);
}

TEST(MatrixAnimator_DramaTest, aDramaNotStartingWithAnEmojiStops) {
    // The check ends the process, so the death test runs it in a child process and matches the
    // message there.
    EXPECT_DEATH(RunningDrama(drama("→,😀", Speed::every1), {0, 0}), "First actor needs to be an Emoji: →,😀");
}

// Joins the bundle's real dramas to the embedded catalogue and three brands. There is no texture
// manager, so the lines and choices must be worked out without a GPU.
class DramaDescriptionTest : public testing::Test {
protected:
    emojis::EmojiManagers managers() const {
        auto base = gridtest::catalogueAndBrands();
        auto dm = std::make_shared<emojis::EmojiDramaManager>(bvtest::sourceDir() /
                                                              "resources/bundle/Emojis_Emojis.bundle/jsons/dramas");
        return emojis::EmojiManagers(base.eim(), base.tm(), nullptr, nullptr, dm);
    }
    MatrixAnimator_Drama_ScreenSaverDescription description_;
};

TEST_F(DramaDescriptionTest, linesStoredValuesAndRandomPresets) {
    const auto m = managers();
    const auto lines = description_.settingsLines(m);
    // The order counts as well: the mode's own lines come first under its prefix, then the global
    // ones.
    const std::vector<std::string> keys{"Drama_addRate", "Drama_maximumSimultaneously", "Drama_synchronous",
                                        "Global_brandName", "Global_emojiHeidth", "Global_emojiActors"};
    ASSERT_EQ(lines.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(lines[i].key(), keys[i]);
    EXPECT_EQ(lines[0].slider_Int_maxValue, 600);
    EXPECT_EQ(lines[0].slider_Int_defaultValue, 60);
    EXPECT_EQ(lines[1].slider_Int_minValue, 1);
    EXPECT_EQ(lines[1].slider_Int_maxValue, 250);
    EXPECT_EQ(lines[1].slider_Int_defaultValue, 10);
    EXPECT_EQ(lines[2].checkbox_defaultValues, std::vector<bool>{false});

    SaverSettingsLinesData d("Drama_");
    d.int_values["Drama_addRate"] = 30;
    d.int_values["Drama_maximumSimultaneously"] = 5;
    // An unknown code between two known ones: it is dropped, and the others keep the order in
    // which they were stored.
    d.stringArray_values["Global_emojiActors"] = {"snake", "nosuch", "bomb"};
    auto c = description_.choice(m, d, false);
    ASSERT_EQ(c.dramas.size(), 2u);
    EXPECT_EQ(c.dramas[0].code().value(), "snake");
    EXPECT_EQ(c.dramas[1].code().value(), "bomb");
    EXPECT_EQ(c.settings.addRate, 30);
    // No heidth was stored, so this is the value used in its absence.
    EXPECT_EQ(c.emojiHeidth, 160);
    // When no stored code is known, all of the bundle's dramas play instead of none.
    d.stringArray_values["Global_emojiActors"] = {"nosuch"};
    EXPECT_EQ(description_.choice(m, d, false).dramas.size(), m.dm()->all().size());

    const std::set<std::string> lively{"animalrow", "falling_stars", "roaming_counterclockwise", "roaming",
                                       "savanna", "right_snail", "snake"};
    const std::set<std::string> calm{"bomb", "cats", "earth", "grrrr", "happy", "magic", "mailbox",
                                     "moon_phases", "speaker", "spock", "suits", "three_monkeys", "thunder"};
    int seenLively = 0, seenCalm = 0;
    // The same stored data goes in with random on, yet its rate of 30 and maximum of 5 must not
    // come through. Each seed has to give one of the two presets whole, and the heidth of 60 or
    // 160 tells which one it is.
    for (std::uint64_t seed = 0; seed < 40; ++seed) {
        qm::ScopedRandomSource seeded(seed);
        c = description_.choice(m, d, true);
        std::set<std::string> codes;
        for (const auto& dr : c.dramas) codes.insert(dr.code().value());
        EXPECT_EQ(c.settings.maximumDramasSimultaneously, 100);
        EXPECT_FALSE(c.settings.synchronous);
        if (c.emojiHeidth == 60) {
            ++seenLively;
            EXPECT_EQ(codes, lively);
            EXPECT_EQ(c.settings.addRate, 2);
        } else {
            ++seenCalm;
            EXPECT_EQ(c.emojiHeidth, 160);
            EXPECT_EQ(codes, calm);
            EXPECT_EQ(c.settings.addRate, 10);
        }
    }
    // A loose bound on 40 seeds: it only makes sure that both presets come up regularly, not that
    // they are equally likely.
    EXPECT_GT(seenLively, 5);
    EXPECT_GT(seenCalm, 5);
}

}  // namespace
}  // namespace saver
