// The timing constructors, their stops, the presets and the sack interval in steps.
#include "ZarpySaver/classes/SaverTiming.h"

#include <gtest/gtest.h>

namespace saver {
namespace {

// The three numbers that make up a timing, in the order fps, ticks between frames, draw interval
// in frames.
struct Expected { std::int64_t fps, ticks, draw; };

void expectTiming(const SaverTiming& t, Expected e) {
    EXPECT_EQ(t.fps(), e.fps);
    EXPECT_EQ(t.ticksBetweenFrames(), e.ticks);
    EXPECT_EQ(t.drawFrameInterval(), e.draw);
}

TEST(SaverTimingTest, fpsMustDivideSixty) {
    // These are the twelve divisors of 60, so the ticks between frames come out whole: 12 fps
    // gives 60 / 12 = 5.
    for (std::int64_t fps : {1, 2, 3, 4, 5, 6, 10, 12, 15, 20, 30, 60}) {
        SCOPED_TRACE(fps);
        expectTiming(SaverTiming(fps, 1), {fps, 60 / fps, 1});
    }
    expectTiming(SaverTiming(20, 3), {20, 3, 3});
    EXPECT_DEATH(SaverTiming(25, 1), "fps must divide 60");
    EXPECT_DEATH(SaverTiming(120, 1), "fps must divide 60");
    // The order of the checks shows in the messages: -2 divides 60 and fails only for its sign,
    // while 0 already fails in the division.
    EXPECT_DEATH(SaverTiming(-2, 1), "fps must be positive");
    EXPECT_DEATH(SaverTiming(0, 1), "Division by zero");
}

TEST(SaverTimingTest, optimalForTickInterval) {
    struct Case { std::int64_t ticks; Expected expected; };
    // From 60 ticks on, the timing stays at 1 fps and stretches the draw interval: 180 gives 180 /
    // 60 = 3. Below that the ticks are kept and the fps are rounded down: 7 gives 60 / 7 = 8,
    // though 8 does not divide 60.
    const Case cases[] = {
        {60, {1, 60, 1}}, {180, {1, 60, 3}}, {3600, {1, 60, 60}}, {30, {2, 30, 1}},
        {1, {60, 1, 1}},  {7, {8, 7, 1}},    {59, {1, 59, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ticks);
        expectTiming(SaverTiming::optimalForTickInterval(c.ticks), c.expected);
    }
    EXPECT_DEATH(SaverTiming::optimalForTickInterval(90), "multiple of 60");
    EXPECT_DEATH(SaverTiming::optimalForTickInterval(0), "Division by zero");
    EXPECT_DEATH(SaverTiming::optimalForTickInterval(-60), "tick interval must be positive");
}

TEST(SaverTimingTest, sackIntervalInStepsIsAtLeastOne) {
    const auto slow = SaverTiming::optimalForTickInterval(60);
    // 59 / 60 rounds down to 0 and is raised to 1, as are zero and negative intervals. At 30 fps a
    // frame takes 2 ticks, so 601 gives 300.
    EXPECT_EQ(slow.changeSackInterval_in_frames(59), 1);
    EXPECT_EQ(slow.changeSackInterval_in_frames(0), 1);
    EXPECT_EQ(slow.changeSackInterval_in_frames(-120), 1);
    EXPECT_EQ(slow.changeSackInterval_in_frames(600), 10);
    EXPECT_EQ(SaverTiming::thirtyFps.changeSackInterval_in_frames(601), 300);
}

TEST(SaverTimingTest, presetsAndEquality) {
    expectTiming(SaverTiming::everyTick, {60, 1, 1});
    expectTiming(SaverTiming::thirtyFps, {30, 2, 1});
    EXPECT_EQ(SaverTiming::everyTick, SaverTiming::sixtyFps);
    EXPECT_FALSE(SaverTiming::thirtyFps == SaverTiming::everyTick);
    // The draw interval takes part in the comparison, even when the fps agree.
    EXPECT_FALSE(SaverTiming(20, 1) == SaverTiming(20, 2));
    EXPECT_EQ(SaverTiming(30, 1), SaverTiming::thirtyFps);
}

}  // namespace
}  // namespace saver
