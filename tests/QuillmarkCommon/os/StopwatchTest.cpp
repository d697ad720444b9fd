// The stopwatches read the host clock, which the tests move by hand.
#include "QuillmarkAll/os/LokStopwatch.h"
#include "QuillmarkAll/os/QuillmarkStopwatch2.h"
#include "QuillmarkAll/os/QuillmarkTimer.h"

#include "foundation/Clock.h"
#include "foundation/OSLog.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using qm::LokStopwatch;
using qm::QuillmarkStopwatch2;
using qm::QuillmarkTimer;

TEST(StopwatchTest, blanksShortStopsButReturnsTheFullDuration) {
    // The manual clock has to exist before a stopwatch is made, because the watch takes its start
    // time from it.
    dispatch::ManualClock clock;
    oslog::Capture capture;
    // The second argument decides about printing. With false the line still reaches the log, as
    // the capture shows.
    LokStopwatch quick(std::string("📟"), false);
    clock.advance(0.00005);
    double d = 0;
    EXPECT_EQ(bvtest::printed([&] { d = quick.stopAndLok(0.0001); }), "");
    // The 0.00005 s are under the limit of 0.0001 s given to the stop, yet the caller gets the
    // real duration.
    EXPECT_NEAR(d, 0.00005, 1e-9);
    EXPECT_TRUE(capture.contains("LokStopWatch ⏱ \""));

    LokStopwatch slow(std::string("📟"), true);
    clock.advance(2.0);
    EXPECT_EQ(bvtest::printed([&] { d = slow.stopAndLok(0.0001); }), "LokStopWatch ⏱ \"📟\" took 2.000\n");
    EXPECT_NEAR(d, 2.0, 1e-9);

    LokStopwatch unnamed(std::nullopt, true);
    clock.advance(0.00005);
    EXPECT_EQ(bvtest::printed([&] { unnamed.stopAndLok(0.0001); }), "LokStopWatch ⏱ took 0.000\n");
}

TEST(StopwatchTest, labelsAndRecordsLaps) {
    dispatch::ManualClock clock;
    LokStopwatch watch(std::string("A"), true);
    clock.advance(1.5);
    double total = 0;
    // The first lap begins at the start, so lap and total are both 1.500. The lap's name is joined
    // to the watch's name in the text but recorded alone.
    EXPECT_EQ(bvtest::printed([&] { total = watch.lapAndLok(std::string("B")); }), "LokStopWatch ⏱ \"A->B\" took 1.500 (total 1.500)\n");
    EXPECT_NEAR(total, 1.5, 1e-9);
    clock.advance(0.25);
    // A lap without a name shows only the watch's name. It is recorded by its position, counting
    // named laps too, hence "Lap 2" after "B".
    EXPECT_EQ(bvtest::printed([&] { watch.lapAndLok(); }), "LokStopWatch ⏱ \"A\" took 0.250 (total 1.750)\n");
    ASSERT_EQ(watch.lapTimes().size(), 2u);
    EXPECT_EQ(watch.lapTimes()[0].name, "B");
    EXPECT_EQ(watch.lapTimes()[1].name, "Lap 2");
    EXPECT_NEAR(watch.lapTimes()[1].duration, 0.25, 1e-9);
    // The start of the next lap moves to the moment of the latest one: 1.5 + 0.25 = 1.75 s after
    // the start.
    EXPECT_DOUBLE_EQ(watch.lapStartTime(), watch.startTime() + 1.75);

    LokStopwatch unnamed(std::nullopt, true);
    clock.advance(1);
    EXPECT_EQ(bvtest::printed([&] { unnamed.lapAndLok(); }), "LokStopWatch ⏱ lap took 1.000 (total 1.000)\n");
    EXPECT_EQ(unnamed.lapTimes().front().name, "Lap 1");
    clock.advance(2);
    // lap2 hands back both numbers: 1 + 2 = 3 s in total and 2 s since the previous lap.
    const auto lap = unnamed.lap2();
    EXPECT_NEAR(lap.totalDuration, 3, 1e-9);
    EXPECT_NEAR(lap.lapDuration, 2, 1e-9);
    EXPECT_EQ(unnamed.lapTimes().back().name, "Lap 2");

    // Without printPlease only the log hears of it.
    LokStopwatch quiet(std::string("Q"), false);
    EXPECT_EQ(bvtest::printed([&] { quiet.lapAndLok(std::string("L")); }), "");
}

TEST(StopwatchTest, knowsWhenItStopped) {
    dispatch::ManualClock clock;
    LokStopwatch watch;
    // An empty duration means the watch is still running.
    EXPECT_FALSE(watch.duration());
    EXPECT_FALSE(watch.hasStopped());
    clock.advance(3);
    EXPECT_NEAR(watch.stop(), 3, 1e-9);
    EXPECT_TRUE(watch.hasStopped());
    EXPECT_NEAR(*watch.duration(), 3, 1e-9);
    clock.advance(1);
    // The elapsed time keeps counting after a stop; the duration does not.
    EXPECT_NEAR(watch.elapsedTime(), 4, 1e-9);
    EXPECT_NEAR(*watch.duration(), 3, 1e-9);
    EXPECT_EQ(watch.formatTime(0.0001234), "0.000");
    EXPECT_EQ(watch.formatTime(1.5), "1.500");
}

TEST(StopwatchTest, measuresBlocks) {
    dispatch::ManualClock clock;
    oslog::Capture capture;
    // A block under the limit of 0.5 s counts as exactly 0, so the comparison needs no tolerance.
    // The 0.75 s of the next one pass unchanged.
    EXPECT_EQ(LokStopwatch::measureExecutionTime("quick", 0.5, [&] { clock.advance(0.1); }), 0);
    EXPECT_NEAR(LokStopwatch::measureExecutionTime("slow", 0.5, [&] { clock.advance(0.75); }), 0.75, 1e-9);
    EXPECT_TRUE(capture.contains("slow: 0.750"));
    double shown = -1;
    // This version prints the line even for a blanked time, as 0.000, and returns 0 as well.
    EXPECT_EQ(bvtest::printed([&] { shown = QuillmarkStopwatch2::measureExecutionTime("step", 0.5, [&] { clock.advance(0.1); }); }),
              "step: 0.000\n");
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(bvtest::printed([&] { QuillmarkStopwatch2::measureExecutionTime("step", 0.5, [&] { clock.advance(1); }); }),
              "step: 1.000\n");
}

TEST(StopwatchTest, printsOnlyWhileNotQuiet) {
    dispatch::ManualClock clock;
    // The second argument here means quiet, so false is the loud setting, the reverse of
    // LokStopwatch's flag.
    QuillmarkStopwatch2 loud(std::string("load"), false);
    clock.advance(0.5);
    EXPECT_EQ(bvtest::printed([&] { loud.lapAndDebugPrint(std::string("read")); }),
              "QuillmarkStopWatch ⏱ \"load->read\" took 0.500 (total 0.500)\n");
    clock.advance(0.5);
    // Stopping measures from the start and not from the last lap: 0.5 + 0.5 = 1.000.
    EXPECT_EQ(bvtest::printed([&] { loud.stopAndDebugPrint(0); }), "QuillmarkStopWatch ⏱ \"load\" took 1.000\n");

    QuillmarkStopwatch2 unnamed;
    clock.advance(0.5);
    EXPECT_EQ(bvtest::printed([&] { unnamed.lapAndDebugPrint(); }), "QuillmarkStopWatch ⏱ lap took 0.500 (total 0.500)\n");
    // Only 0.5 s have passed and the limit is 1 s, so the line shows 0.000.
    EXPECT_EQ(bvtest::printed([&] { unnamed.stopAndDebugPrint(1); }), "QuillmarkStopWatch ⏱ took 0.000\n");

    QuillmarkStopwatch2 quiet(std::string("q"), true);
    clock.advance(2);
    double d = 0;
    EXPECT_EQ(bvtest::printed([&] {
                  quiet.lapAndDebugPrint(std::string("x"));
                  // A quiet watch still returns the real 2 s, although the limit is 10 s, and it
                  // still records its laps.
                  d = quiet.stopAndDebugPrint(10);
              }),
              "");
    EXPECT_NEAR(d, 2, 1e-9);
    ASSERT_EQ(quiet.lapTimes().size(), 1u);
    EXPECT_EQ(quiet.lapTimes()[0].name, "x");
    // Stopping a second time is allowed; the clock has not moved, so the answer is again 2 s.
    EXPECT_NEAR(quiet.stop(), 2, 1e-9);
}

TEST(StopwatchTest, timerEndsCanBeSetAndCleared) {
    dispatch::ManualClock clock;
    QuillmarkTimer timer;
    EXPECT_FALSE(timer.hasStopped());
    clock.advance(1.25);
    EXPECT_NEAR(timer.stop(), 1.25, 1e-9);
    EXPECT_NEAR(*timer.duration(), 1.25, 1e-9);
    // Clearing the end time puts the timer back into its running state.
    timer.setEndTime(std::nullopt);
    EXPECT_FALSE(timer.hasStopped());
    EXPECT_FALSE(timer.duration());
    // The end may lie ahead of the clock: the duration is the end minus the start, 5 s, while the
    // elapsed time follows the clock and stays 1.25 s.
    timer.setEndTime(timer.startTime() + 5);
    EXPECT_NEAR(*timer.duration(), 5, 1e-9);
    EXPECT_NEAR(timer.elapsedTime(), 1.25, 1e-9);
}
