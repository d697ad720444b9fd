/*
 * Checks the queues, semaphores, timers and main run loop together. Blocks for the main queue run
 * only when the test thread drives the loop, through runUntil, runPending, run or a ManualClock's
 * advance; blocks for other queues run on other threads and report back through semaphores or
 * sync. Tests with a ManualClock move time by hand and so need no real waiting for their
 * deadlines. Blocks capture locals by reference, so a test must see them finish before those
 * locals go.
 */
#include "foundation/Clock.h"
#include "foundation/Dispatch.h"
#include "foundation/OSLog.h"
#include "foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using dispatch::Queue;

TEST(DispatchTest, asyncAfterNeverRunsInsideTheCall) {
    struct Case { const char* name; double delay; };
    const Case cases[] = {{"0 s", 0.0}, {"negative", -1.0}, {"tiny", 1e-9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool ran = false;
        // Even a zero or negative delay must queue the block; running it inside the call would
        // surprise callers that still hold state the block touches.
        Queue::main().asyncAfter(c.delay, [&] { ran = true; });
        EXPECT_FALSE(ran);
        // Driving the loop here also makes the block run before ran, which it refers to, leaves
        // scope.
        EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return ran; }));
    }
    bool ran = false;
    Queue::main().async([&] { ran = true; });
    EXPECT_FALSE(ran);
    ns::RunLoop::main().runPending();
    EXPECT_TRUE(ran);
}

TEST(DispatchTest, otherQueuesRunDelayedBlocksOnTheirOwnThreads) {
    const Queue queues[] = {Queue::global(), Queue("eu.blinkvista.test.serial"),
                            Queue("eu.blinkvista.test.concurrent0", dispatch::Attributes::concurrent)};
    for (const auto& queue : queues) {
        SCOPED_TRACE(queue.label());
        dispatch::Semaphore done(0);
        std::thread::id ranOn;
        std::optional<std::string> label;
        queue.asyncAfter(0.0, [&] {
            ranOn = std::this_thread::get_id();
            label = Queue::currentLabel();
            // The signal comes last, so that ranOn and label are written before the waiting test
            // thread reads them.
            done.signal();
        });
        ASSERT_TRUE(done.wait(10.0));
        EXPECT_NE(ranOn, std::this_thread::get_id());
        EXPECT_EQ(label, queue.label());
    }
}

TEST(DispatchTest, mainQueueRunsInOrderOnTheMainThread) {
    std::vector<int> order;
    bool onMain = true;
    for (int i = 0; i < 5; ++i) Queue::main().async([&, i] { order.push_back(i); onMain = onMain && ns::isMainThread(); });
    // The thread is joined before the loop is driven, so its block is certain to be queued after
    // the first five.
    std::thread([&] { Queue::main().async([&] { order.push_back(5); }); }).join();
    ns::RunLoop::main().runUntil([&] { return order.size() == 6; });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(Queue::main().label(), "com.apple.main-thread");
}

TEST(DispatchTest, manualClockDrivesMainDeadlinesInOrder) {
    dispatch::ManualClock clock;
    std::vector<std::pair<int, double>> fired;
    // now() counts nanoseconds. Times are taken relative to this start, so the test does not
    // depend on where the manual clock begins.
    const double start = clock.now().count() / 1e9;
    Queue::main().asyncAfter(2.0, [&] { fired.push_back({2, dispatch::nowSeconds() - start}); });
    Queue::main().asyncAfter(1.0, [&] {
        fired.push_back({1, dispatch::nowSeconds() - start});
        // Queued at 1.0 for half a second later, it is due at 1.5 and must overtake the block for
        // 2.0 that was queued first.
        Queue::main().asyncAfter(0.5, [&] { fired.push_back({15, dispatch::nowSeconds() - start}); });
    });
    ns::RunLoop::main().runPending();
    EXPECT_TRUE(fired.empty());
    clock.advance(0.999);
    EXPECT_TRUE(fired.empty());
    // One jump passes all three deadlines, yet each block must see its own deadline as the current
    // time, not the end of the jump. No runPending follows: advance itself runs the due main
    // blocks.
    clock.advance(5.0);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[0].first, 1);
    EXPECT_EQ(fired[1].first, 15);
    EXPECT_EQ(fired[2].first, 2);
    EXPECT_NEAR(fired[0].second, 1.0, 1e-6);
    EXPECT_NEAR(fired[1].second, 1.5, 1e-6);
    EXPECT_NEAR(fired[2].second, 2.0, 1e-6);
}

TEST(DispatchTest, manualClockReleasesDelayedBlocksOfOtherQueues) {
    dispatch::ManualClock clock;
    dispatch::Semaphore done(0);
    std::atomic<bool> ran{false};
    Queue::global().asyncAfter(5.0, [&] { ran = true; done.signal(); });
    clock.advance(4.0);
    // One of the five seconds is still missing. The short wait runs on real time, since nothing
    // moves the manual clock meanwhile.
    EXPECT_FALSE(done.wait(0.05));
    // This reaches the deadline exactly, which is enough to release the block.
    clock.advance(1.0);
    EXPECT_TRUE(done.wait(10.0));
    EXPECT_TRUE(ran.load());
}

TEST(DispatchTest, serialQueueRunsOneBlockAtATimeInOrder) {
    Queue queue("eu.blinkvista.test.order");
    std::vector<int> order;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    for (int i = 0; i < 200; ++i) {
        queue.async([&, i] {
            // fetch_add returns the count before the addition, so anything but 0 means another
            // block is still inside. The plain vector order has no lock and relies on the same
            // rule.
            if (inside.fetch_add(1) != 0) overlapped = true;
            order.push_back(i);
            inside.fetch_sub(1);
        });
    }
    // An empty sync waits its turn behind the 200 blocks, so all of them are done when it returns.
    queue.sync([] {});
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(order[i], i);
    EXPECT_FALSE(overlapped.load());
}

TEST(DispatchTest, barrierRunsAloneBetweenEarlierAndLaterBlocks) {
    Queue queue("eu.blinkvista.test.concurrent", dispatch::Attributes::concurrent);
    std::atomic<int> before{0}, after{0};
    std::atomic<int> beforeSeenByBarrier{-1}, afterSeenByBarrier{-1};
    dispatch::Semaphore gate(0);
    // These blocks are held at the gate until everything else is queued. A barrier that did not
    // wait for them would count fewer than eight.
    for (int i = 0; i < 8; ++i) queue.async([&] { gate.wait(); ++before; });
    queue.asyncBarrier([&] { beforeSeenByBarrier = before.load(); afterSeenByBarrier = after.load(); });
    for (int i = 0; i < 8; ++i) queue.async([&] { ++after; });
    for (int i = 0; i < 8; ++i) gate.signal();
    // Waits for the later blocks too, so that after can be read as final.
    queue.syncBarrier([] {});
    EXPECT_EQ(beforeSeenByBarrier.load(), 8);
    EXPECT_EQ(afterSeenByBarrier.load(), 0);
    EXPECT_EQ(after.load(), 8);
}

TEST(DispatchTest, concurrentQueueRunsBlocksTogether) {
    // Two blocks that each wait for the other only finish when they run at the same time.
    Queue queue("eu.blinkvista.test.together", dispatch::Attributes::concurrent);
    dispatch::Semaphore a(0), b(0), done(0);
    queue.async([&] { a.signal(); b.wait(); done.signal(); });
    queue.async([&] { b.signal(); a.wait(); done.signal(); });
    // One wait for each block. The time limit turns a queue that runs them one by one into a
    // failed check instead of a hang.
    EXPECT_TRUE(done.wait(10.0));
    EXPECT_TRUE(done.wait(10.0));
}

TEST(DispatchTest, syncReturnsValuesAndErrors) {
    Queue queue("eu.blinkvista.test.sync");
    EXPECT_EQ(queue.sync([] { return 41 + 1; }), 42);
    EXPECT_EQ(queue.sync([] { return Queue::currentLabel(); }), std::optional<std::string>("eu.blinkvista.test.sync"));
    // The exception must travel from the block back to the thread that called sync.
    EXPECT_THROW(queue.sync([]() -> int { throw std::runtime_error("boom"); }), std::runtime_error);
    // Nested sync on the same serial queue and sync on the main queue from the main thread run at once.
    EXPECT_EQ(queue.sync([&] { return queue.sync([] { return 7; }); }), 7);
    EXPECT_EQ(Queue::main().sync([] { return ns::isMainThread(); }), true);
    // Outside a block there is no current queue, even on the main thread and right after a sync.
    EXPECT_EQ(Queue::currentLabel(), std::nullopt);
}

TEST(DispatchTest, syncFromAnotherThreadRunsOnTheMainLoop) {
    std::atomic<bool> done{false};
    bool ranOnMain = false;
    std::thread worker([&] {
        Queue::main().sync([&] { ranOnMain = ns::isMainThread(); });
        done = true;
    });
    // The loop must be driven before the join: the worker is blocked in sync until the main thread
    // runs its block, so joining first would deadlock.
    EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_TRUE(ranOnMain);
}

TEST(DispatchTest, aThrowingBlockIsLoggedAndTheQueueGoesOn) {
    // The capture has to exist before the blocks throw, or their messages would be missed.
    oslog::Capture capture;
    Queue queue("eu.blinkvista.test.throwing");
    queue.async([] { throw std::runtime_error("broken block"); });
    // The result shows that the queue still works after the exception, and as this block runs
    // second, the first has already thrown.
    EXPECT_EQ(queue.sync([] { return 1; }), 1);
    Queue::main().async([] { throw std::runtime_error("broken main block"); });
    ns::RunLoop::main().runPending();
    EXPECT_TRUE(capture.contains("broken block"));
    EXPECT_TRUE(capture.contains("broken main block"));
}

TEST(SemaphoreTest, countsPermits) {
    dispatch::Semaphore s(2);
    // A timeout of zero takes a permit if there is one and otherwise gives false at once. Two
    // permits serve two waits; the third fails until a signal adds one.
    EXPECT_TRUE(s.wait(0.0));
    EXPECT_TRUE(s.wait(0.0));
    EXPECT_FALSE(s.wait(0.0));
    s.signal();
    EXPECT_TRUE(s.wait(0.0));
    std::thread([&] { s.signal(); }).detach();
    EXPECT_TRUE(s.wait(10.0));
    EXPECT_FALSE(s.wait(0.01));
}

TEST(SemaphoreDeathTest, refusesANegativeStart) {
    // The statement runs in a child process, so the abort does not end the test run; the text is
    // matched against what the child writes to stderr.
    EXPECT_DEATH(dispatch::Semaphore(-1), "a semaphore starts with zero or more permits");
}

TEST(TimerSourceTest, firesOnceUnlessCancelled) {
    dispatch::ManualClock clock;
    int fired = 0, cancelledFired = 0;
    dispatch::TimerSource timer(Queue::main(), 1.0, [&] { ++fired; });
    {
        // Destroying a timer source before its deadline cancels it, just as cancel() does below;
        // both add to the same counter, which must stay 0.
        dispatch::TimerSource dropped(Queue::main(), 1.0, [&] { ++cancelledFired; });
    }
    dispatch::TimerSource cancelled(Queue::main(), 1.0, [&] { ++cancelledFired; });
    cancelled.cancel();
    clock.advance(0.5);
    EXPECT_EQ(fired, 0);
    clock.advance(10.0);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(timer.hasFired());
    EXPECT_EQ(cancelledFired, 0);
    EXPECT_TRUE(cancelled.isCancelled());
}

TEST(TimerTest, repeatingTimerKeepsItsBeatUnderTheManualClock) {
    dispatch::ManualClock clock;
    int frames = 0;
    auto timer = ns::RunLoop::main().addFrameCallback(60, [&] { ++frames; });
    // A single jump delivers every beat it passes: 60 in the first second, 30 more in the next
    // half.
    clock.advance(1.0);
    EXPECT_EQ(frames, 60);
    clock.advance(0.5);
    EXPECT_EQ(frames, 90);
    timer->invalidate();
    clock.advance(1.0);
    EXPECT_EQ(frames, 90);
    EXPECT_FALSE(timer->isValid());
}

TEST(TimerTest, oneShotTimerFiresOnceAndBlocksMayInvalidate) {
    dispatch::ManualClock clock;
    int once = 0, repeating = 0;
    auto oneShot = ns::Timer::scheduledTimer(600, false, [&](ns::Timer&) { ++once; });
    auto selfStopping = ns::Timer::scheduledTimer(1, true, [&](ns::Timer& t) {
        // Stops itself from inside its own block. Without that it would fire about 600 times in
        // the advance below, not 3.
        if (++repeating == 3) t.invalidate();
    });
    clock.advance(601);
    EXPECT_EQ(once, 1);
    // A one-shot timer becomes invalid by firing, with no call to invalidate.
    EXPECT_FALSE(oneShot->isValid());
    EXPECT_EQ(repeating, 3);
    EXPECT_FALSE(selfStopping->isValid());
    clock.advance(1000);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeating, 3);
}

TEST(TimerTest, realClockTimerFires) {
    bool fired = false;
    auto timer = ns::Timer::scheduledTimer(0.01, false, [&](ns::Timer&) { fired = true; });
    // No manual clock here: the loop has to sleep and wake for the deadline by itself.
    EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return fired; }));
}

TEST(RunLoopTest, stopEndsRun) {
    // From the main loop itself and from another thread; run() returns after the stop
    // and not before, and what was queued after the stop waits for the next run.
    for (bool fromOtherThread : {false, true}) {
        SCOPED_TRACE(fromOtherThread ? "other thread" : "main loop");
        std::atomic<bool> stopped{false};
        bool ranAfterStop = false;
        std::thread stopper;
        // Scheduled before run(), because run() does not return until something stops it.
        Queue::main().asyncAfter(0.01, [&] {
            const auto stop = [&] {
                // Set before the stop, so a run() that returned too early would be seen with
                // stopped still false.
                stopped = true;
                ns::RunLoop::main().stop();
            };
            if (fromOtherThread)
                stopper = std::thread(stop);
            else
                stop();
        });
        ns::RunLoop::main().run();
        // A std::thread that is destroyed while joinable ends the program; in the main-loop case
        // none was started.
        if (stopper.joinable()) stopper.join();
        EXPECT_TRUE(stopped);
        Queue::main().async([&] { ranAfterStop = true; });
        EXPECT_FALSE(ranAfterStop);
        // A stop ends only the run it interrupts, so the loop can be driven again, and the block
        // runs before ranAfterStop goes.
        EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return ranAfterStop; }));
    }
}

}  // namespace
