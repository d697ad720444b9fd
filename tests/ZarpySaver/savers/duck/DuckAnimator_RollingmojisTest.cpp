// Rolling rows: one bucket per row, refilling, the roll's timing and its turn.
#include "ZarpySaver/classes/savers/duck/DuckAnimator_Rollingmojis.h"

#include "tests/ZarpySaver/savers/duck/DuckTestSupport.h"

#include "QuillmarkAll/grids/RandomSource.h"

#include <gtest/gtest.h>

#include <cmath>

namespace saver {
namespace {

using ducktest::ModeRun;

// The fixed 0.9 is the emoji's size as a share of the row height. Roll and halt lengths are in
// frames, and equal roll limits make the time line predictable.
DuckAnimator_Rollingmojis::Settings rows(Int count, bool phased, Int rollLow, Int rollHigh, Int halt) {
    return {count, phased, 0.9f, {rollLow, rollHigh}, halt};
}

// With phased set, the empty rows don't wait for chance: all three get their emoji in frame 0.
TEST(DuckRollingmojisTest, oneBucketPerRowAllFilledAtOnceWhenPhased) {
    qm::ScopedRandomSource seeded(1);
    DuckAnimator_Rollingmojis animator(rows(3, true, 120, 600, 120));
    EXPECT_TRUE(animator.renderOrderFrontToBack());
    EXPECT_FALSE(animator.rotationsPerTenMinutes().has_value());
    ModeRun run(animator);
    // The buckets exist as soon as the run is set up, before the first frame adds anything.
    ASSERT_EQ(run.realm.ducks.size(), 3u);
    run.frame(0);
    for (const auto& row : run.realm.ducks) EXPECT_EQ(row.size(), 1u);
    // Three rows of a 540 high screen are 180 each, which puts the row centres at -180, 0 and 180
    // and makes each emoji 162 in size.
    const float h = 540.0f / 3;
    for (std::size_t i = 0; i < 3; ++i) {
        // Row 0 is the bottom row.
        EXPECT_FLOAT_EQ(run.realm.ducks[i][0]->poscroal.position.y, (float(i) + 0.5f) * h - 270);
        EXPECT_FLOAT_EQ(run.realm.ducks[i][0]->poscroal.scale, 0.9f * h);
    }
    // Never more than one per row.
    run.frames(1, 2000);
    for (const auto& row : run.realm.ducks) EXPECT_LE(row.size(), 1u);
}

// Roll and halt are fixed, so the whole time line can be checked frame by frame. A single row is
// 540 high and its centre lies at y = 0.
TEST(DuckRollingmojisTest, rollRestRollAndRefillTheNextFrame) {
    qm::ScopedRandomSource seeded(9);
    DuckAnimator_Rollingmojis animator(rows(1, true, 600, 600, 0));
    ModeRun run(animator);
    run.frame(0);
    const auto duck = run.realm.ducks[0][0];
    // R = 600, H = 0: arrival 0...600, rest at 600 only, departure 601...1201.
    EXPECT_EQ(duck->durationInFrames, 1201);
    EXPECT_FLOAT_EQ(duck->poscroal.position.y, 0.0f);
    const float entry = duck->poscroal.position.x;
    // Half the screen is 480 wide, so the emoji starts beyond the left or right edge.
    EXPECT_GT(std::abs(entry), 480.0f);
    run.frames(1, 600);
    const float xM = duck->poscroal.position.x;
    // The resting place is drawn within 192 of the middle, and the roll ends there with the emoji
    // upright.
    EXPECT_LE(std::abs(xM), 960.0f / 5);
    EXPECT_NEAR(duck->poscroal.rotation, 0.0f, 1e-6f);
    run.frame(601);
    // Both arrival actions are over by frame 601; what runs now is the departure's move and its
    // turn.
    ASSERT_EQ(duck->runningActions.size(), 2u);
    EXPECT_EQ(duck->runningActions[0]->range, qm::ClosedIntRange(601, 1201));
    run.frames(602, 1200);
    // With a duration of 1201 the emoji is still there in frame 1200 and goes in frame 1201, which
    // leaves the row empty for that one frame.
    EXPECT_EQ(run.realm.ducks[0][0], duck);
    run.frame(1201);
    EXPECT_TRUE(run.realm.ducks[0].empty());
    // Phased: the empty row is refilled in the next frame.
    run.frame(1202);
    ASSERT_EQ(run.realm.ducks[0].size(), 1u);
    EXPECT_NE(run.realm.ducks[0][0], duck);
}

// The arrival starts turned by the distance to travel divided by the size, and unwinds to 0. The
// size is 0.9 × 540 = 486, so a path of 729 would start at 1.5 radians. The sign follows the
// direction of travel, which makes the emoji roll rather than slip.
TEST(DuckRollingmojisTest, turnsOneRadianPerEmojiSizeUnlessPoked) {
    qm::ScopedRandomSource seeded(4);
    DuckAnimator_Rollingmojis animator(rows(1, true, 60, 60, 30));
    ModeRun run(animator);
    run.frame(0);
    auto duck = run.realm.ducks[0][0];
    const float s = duck->poscroal.scale;
    const auto& arrival = *duck->runningActions.at(0);
    ASSERT_EQ(duck->runningActions.size(), 2u);
    const auto* move = dynamic_cast<const DuckAction_KeyFrameAnimation_Position*>(&arrival);
    const auto* turn = dynamic_cast<const DuckAction_KeyFrameAnimation_Rotation*>(duck->runningActions.at(1).get());
    ASSERT_TRUE(move && turn);
    EXPECT_FLOAT_EQ(*turn->fromValue, (move->toValue.x - move->fromValue->x) / s);
    EXPECT_EQ(turn->toValue, 0.0f);

    DuckAnimator_Rollingmojis poked(rows(1, true, 60, 60, 30));
    // The flag has to be set before frame 0, since the emoji gets its actions when it is made.
    // Without the turns, one move is running and the departure's move waits.
    poked.setFlag_poked(true);
    ModeRun slide(poked);
    slide.frame(0);
    EXPECT_EQ(slide.realm.ducks[0][0]->runningActions.size(), 1u);
    EXPECT_EQ(slide.realm.ducks[0][0]->waitingActions.size(), 1u);
}

TEST(DuckRollingmojisTest, unphasedRowsFillByChance) {
    qm::ScopedRandomSource seeded(21);
    DuckAnimator_Rollingmojis animator(rows(30, false, 60, 60, 0));
    ModeRun run(animator);
    run.frame(0);
    // Each free row fills with a chance of about 1 in 180 per frame, so 30 rows give about 0.17
    // emojis in frame 0.
    EXPECT_LT(run.realm.totalCount, 5);
    // A row is busy for 121 frames and then free for 180 on average: about 12 of 30.
    run.frames(1, 6000);
    // The share of busy time is 121 / 301, or 0.4. 6000 frames are about 20 such cycles, long
    // enough for the count to settle, and the wide bounds leave room for chance.
    EXPECT_GT(run.realm.totalCount, 4);
    EXPECT_LT(run.realm.totalCount, 26);
}

TEST(DuckRollingmojisTest, easePairsOutThenIn) {
    ASSERT_EQ(DuckAnimator_Rollingmojis::easePairs.size(), 8u);
    EXPECT_EQ(DuckAnimator_Rollingmojis::easePairs[0], std::pair(CurveEnum::backEaseOut, CurveEnum::sineEaseIn));
    // An ease-out curve slows towards its end and an ease-in curve starts slowly, so a pair with
    // its halves swapped fails here by name.
    for (const auto& [out, in] : DuckAnimator_Rollingmojis::easePairs) {
        EXPECT_TRUE(std::string(curveName(out)).ends_with("EaseOut"));
        EXPECT_TRUE(std::string(curveName(in)).ends_with("EaseIn"));
    }
}

}  // namespace
}  // namespace saver
