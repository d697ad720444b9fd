/*
 * Checks the dispatch shorthands: queueing on the main queue, running a block once, a delayed call
 * that can be triggered by hand, and sleeping. Timed tests create a manual clock first and move it
 * themselves, so they need no real waiting. Queued blocks capture local variables by reference, so
 * each test lets them run before it ends.
 */
#include "QuillmarkAll/os/Dispatch+Quillmark.h"

#include "foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <future>
#include <iterator>
#include <limits>
#include <vector>

namespace {

TEST(DispatchQuillmarkTest, mainQueueShorthandsNeverRunInsideTheCall) {
    dispatch::ManualClock clock;
    std::vector<std::string> ran;
    qm::dqm(std::nullopt, [&] { ran.push_back("now"); });
    qm::dqm(0.0, [&] { ran.push_back("zero"); });
    qm::asyncAfter(qm::dqm(), 0.0, [&] { ran.push_back("asyncAfter"); });
    qm::dqm(1.0, [&] { ran.push_back("later"); });
    // Even without a delay or with a delay of 0 the block is only queued; it runs when the main
    // run loop is drained below.
    EXPECT_TRUE(ran.empty());
    ns::RunLoop::main().runPending();
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "zero", "asyncAfter"}));
    clock.advance(1.0);
    EXPECT_EQ(ran.back(), "later");
    EXPECT_EQ(qm::qmc().label(), "eu.quillmark.concurrent");
    EXPECT_EQ(&qm::qmc(), &qm::qmc());
}

// What has run is remembered outside the calls, by token, so another test using one of these
// strings in the same process would change the counts.
TEST(DispatchQuillmarkTest, onceRunsTheFirstBlockPerToken) {
    int a = 0, b = 0, c = 0;
    qm::once("eu.blinkvista.test.token", [&] { ++a; });
    qm::once("eu.blinkvista.test.token", [&] { ++b; });
    qm::once("eu.blinkvista.test.other", [&] { ++c; });
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 1);
    int lines = 0;
    // onceHere goes by its place in the code: two places passed three times give 2, not 6.
    for (int i = 0; i < 3; ++i) {
        qm::onceHere([&] { ++lines; });
        qm::onceHere([&] { ++lines; });
    }
    EXPECT_EQ(lines, 2);
    // A block may use once() with another token without deadlocking.
    int nested = 0;
    qm::once("eu.blinkvista.test.outer", [&] { qm::once("eu.blinkvista.test.inner", [&] { ++nested; }); });
    EXPECT_EQ(nested, 1);
}

TEST(DispatchQuillmarkTest, delayedOrManualCallFirstEventWins) {
    dispatch::ManualClock clock;
    std::vector<bool> calls;
    auto trigger = qm::onMainQueueDelayedOrManual(2.0, [&](bool v) { calls.push_back(v); });
    clock.advance(0.5);
    trigger(true);
    // The clock now stands at 2.5, past the deadline of 2.0, and no false has been added: the
    // manual call cancelled the timed one.
    clock.advance(2.0);
    EXPECT_EQ(calls, (std::vector<bool>{true}));

    // Both closures write to the same vector, so it is emptied between the two halves.
    calls.clear();
    auto untouched = qm::onMainQueueDelayedOrManual(2.0, [&](bool v) { calls.push_back(v); });
    clock.advance(2.0);
    // Without a manual call the timer runs the closure itself and passes false.
    EXPECT_EQ(calls, (std::vector<bool>{false}));
    clock.advance(1.0);
    untouched(true);  // later trigger calls still run the closure
    EXPECT_EQ(calls, (std::vector<bool>{false, true}));
}

TEST(DispatchQuillmarkTest, sleepsOutsideTheirRangeReturn) {
    // A negative, NaN, sub-microsecond or zero sleep does not sleep; a conversion gone
    // wrong would sleep for hours (a huge unsigned count), so the test waits on another
    // thread and fails instead of hanging.
    const std::function<void()> sleeps[] = {
        [] { qm::qsleepSeconds(-5); },
        [] { qm::qsleepSeconds(std::nan("")); },
        [] { qm::qsleepSeconds(-std::numeric_limits<double>::infinity()); },
        [] { qm::qsleepSeconds(0.0000005); },
        [] { qm::qsleep(0); },
    };
    for (std::size_t i = 0; i < std::size(sleeps); ++i) {
        SCOPED_TRACE(i);
        // launch::async forces a real thread; a deferred task would not start until someone waited
        // for its result.
        auto done = std::async(std::launch::async, sleeps[i]);
        if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "the sleep did not return";
            // The future's destructor would wait for the sleeping thread, so leaving the loop
            // would hang. quick_exit skips destructors and ends the whole test process, later
            // tests included.
            std::quick_exit(1);  // the thread cannot be joined
        }
    }
}

}  // namespace
