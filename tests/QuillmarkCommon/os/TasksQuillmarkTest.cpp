/*
 * Checks the async helpers, sleeps, repeating tasks, task arrays and the task queue against a
 * clock moved by hand, so no test waits in real time. The usual course is to start a task, let it
 * come to rest with waitUntilIdle or advance, move the clock or cancel, and then read the result.
 * The clock must be in place before the task reads the time. Log lines are counted through a
 * capture that has to be open before the event that writes them. Values shared with tasks are
 * atomic or guarded by a mutex.
 */
#include "QuillmarkAll/os/Async+Quillmark.h"
#include "QuillmarkAll/os/Task+Quillmark.h"
#include "QuillmarkAll/os/TaskArray.h"

#include "foundation/Clock.h"
#include "foundation/OSLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;
using tasks::Duration;
using tasks::Task;

// Counts records whose message is exactly the text, so a line with another round number or name
// does not count.
int countLines(const oslog::Capture& capture, const std::string& text) {
    int n = 0;
    for (const auto& r : capture.records())
        if (r.message == text) ++n;
    return n;
}

// --- optional and sequence conveniences

TEST(AsyncConveniencesTest, OptionalMapsCallTheTransformOnlyForAValue) {
    int calls = 0;
    const std::optional<int> none;
    EXPECT_FALSE(qm::map_async(none, [&](int v) { ++calls; return v * 2; }));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(qm::map_async(std::optional<int>(4), [](int v) { return v * 2; }), 8);
    // A transform that returns nothing gives one flat empty optional, not an optional inside
    // another.
    EXPECT_FALSE(qm::compactMap_async(std::optional<int>(4), [](int) { return std::optional<std::string>(); }));
    EXPECT_EQ(qm::compactMap_async(std::optional<int>(4), [](int v) { return std::optional<int>(v + 1); }), 5);
    EXPECT_EQ(qm::wrapped(std::optional<int>(3)), 3);
}

TEST(AsyncConveniencesTest, CollectAndCompactAndCollect) {
    tasks::AsyncStream<int> empty;
    // Finishing the stream first lets collect reach the end; on an open stream it would have to
    // wait for more.
    empty.finish();
    EXPECT_TRUE(qm::collect(empty).empty());
    tasks::AsyncStream<std::optional<int>> mixed;
    mixed.yield(1);
    mixed.yield(std::nullopt);
    mixed.yield(3);
    mixed.finish();
    EXPECT_EQ(qm::compactAndCollect(mixed), (std::vector<int>{1, 3}));
    tasks::AsyncStream<int> failing;
    // The element that came before the failure is lost to the caller, because collect throws
    // instead of returning a partial list.
    failing.yield(1);
    failing.finish(std::make_exception_ptr(std::runtime_error("bad")));
    EXPECT_THROW(qm::collect(failing), std::runtime_error);
}

TEST(AsyncFilterTest, EmptyListStartsNoTask) {
    int calls = 0;
    EXPECT_TRUE(qm::asyncfilter(std::vector<int>{}, [&](int) { ++calls; return true; }).empty());
    EXPECT_EQ(calls, 0);
}

TEST(AsyncFilterTest, KeptElementsComeInTheOrderTheirPredicatesEnded) {
    tasks::ManualClock clock;
    // The filter blocks until its predicates are done, so it runs in a task of its own and leaves
    // the test free to move the clock.
    Task<std::vector<int>> filtered([] {
        return qm::asyncfilter(std::vector<int>{1, 2, 3}, [](int v) {
            tasks::sleep(v == 1 ? 2s : 1s);  // the first element is the slow one
            return v != 3;
        });
    });
    // At 1 s the predicates for 2 and 3 end and 3 is rejected; at 2 s the one for 1 ends. The
    // result is therefore 2, 1.
    ASSERT_TRUE(clock.advance(2.0));
    EXPECT_EQ(filtered.value(), (std::vector<int>{2, 1}));
}

TEST(AsyncFilterTest, AFailingPredicateCancelsTheOthersWhichHaveEndedWhenItFails) {
    tasks::ManualClock clock;
    std::atomic<int> ended{0};
    std::atomic<bool> slowSawCancellation{false};
    Task<std::vector<int>> filtered([&] {
        return qm::asyncfilter(std::vector<int>{1, 2, 3}, [&](int v) {
            // The destructor counts a predicate as ended however it leaves, by return or by throw.
            struct End {
                std::atomic<int>& n;
                ~End() { ++n; }
            } end{ended};
            if (v == 1) {
                tasks::sleep(1s);
                throw std::runtime_error("predicate failed");
            }
            // The quiet sleep gives false when it is cancelled. Its 1000 s lie far beyond the
            // single second the clock moves, so only cancellation can end it here.
            if (!tasks::sleepUntilQuietly(tasks::ContinuousClock::now() + 1000s)) slowSawCancellation = true;
            return true;
        });
    });
    ASSERT_TRUE(clock.advance(1.0));
    try {
        filtered.value();
        FAIL() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "predicate failed");
    }
    // By the time the failure reaches the caller all three predicates have ended. That matters
    // because they refer to the caller's local variables.
    EXPECT_EQ(ended.load(), 3);
    EXPECT_TRUE(slowSawCancellation);
}

// --- sleeps

TEST(TaskSleepTest, CancelledTaskFailsAtOnceWhileRationReturnsQuietly) {
    tasks::ManualClock clock;
    struct Seen {
        bool sleepFailed = false, toleranceFailed = false, rationReturned = false;
        Duration elapsed{};
    };
    Task<Seen> task([] {
        // This keeps the task waiting until the cancel, so everything after it runs in a task that
        // is already cancelled.
        qm::Q::ration(1000.0);  // ends when the task is cancelled
        Seen seen;
        const auto start = tasks::ContinuousClock::now();
        try {
            qm::taskSleep(5);
        } catch (const tasks::CancellationError&) {
            seen.sleepFailed = true;
        }
        try {
            qm::sleep_milliTolerance(5);
        } catch (const tasks::CancellationError&) {
            seen.toleranceFailed = true;
        }
        qm::Q::ration(5.0);
        // The same wait exists for plain seconds and for a Duration; both are tried.
        qm::Q::ration(Duration(5s));
        seen.rationReturned = true;
        seen.elapsed = tasks::ContinuousClock::now() - start;
        return seen;
    });
    ASSERT_TRUE(tasks::waitUntilIdle());
    task.cancel();
    const Seen seen = task.value();
    EXPECT_TRUE(seen.sleepFailed);
    EXPECT_TRUE(seen.toleranceFailed);
    EXPECT_TRUE(seen.rationReturned);
    // The clock was not moved, so the failed sleeps and the quiet ones took no time at all.
    EXPECT_EQ(seen.elapsed, Duration(0));
}

TEST(TaskSleepTest, SleepsForTheGivenTimeOnTheClock) {
    tasks::ManualClock clock;
    Task<Duration> task([] {
        const auto start = tasks::ContinuousClock::now();
        qm::taskSleep(0.5);
        qm::taskSleep(0);
        qm::sleep_milliTolerance(0.25);
        qm::Q::ration(0.25);
        return tasks::ContinuousClock::now() - start;
    });
    ASSERT_TRUE(clock.advance(0.4));
    EXPECT_FALSE(task.isDone());
    // The clock reaches 1.4 s, but the task measures 0.5 + 0 + 0.25 + 0.25 = 1 s, because each
    // sleep ends at its own due time and not where the clock stops.
    ASSERT_TRUE(clock.advance(1.0));
    EXPECT_EQ(task.value(), Duration(1s));
}

TEST(TaskSleepTest, NanNegativeAndHugeValuesEndAtOnce) {
    tasks::ManualClock clock;
    const double values[] = {std::nan(""), -1.0, -1e300, 1e300, INFINITY, -INFINITY, 2e10};
    Task<void> task([&] {
        for (double v : values) {
            qm::taskSleep(v);
            qm::sleep_milliTolerance(v);
            qm::Q::ration(v);
        }
    });
    ASSERT_TRUE(tasks::waitUntilIdle());
    EXPECT_TRUE(task.isDone());
    // If a value did put the task to sleep, the clock would not wake it; the cancel keeps the next
    // line from hanging.
    if (!task.isDone()) task.cancel();
    task.value();
}

TEST(TaskSleepTest, DispatchedSleepReturnsOnlyWhenItsTimerFiresAndTheStoreLetsGo) {
    // These timers run on the dispatch clock, not on the one the task sleeps use.
    dispatch::ManualClock dispatchClock;
    auto& store = qm::RetainedTimersStore::shared();
    // The store is shared by the whole process, so the test compares with the count found here and
    // does not assume 0.
    const std::size_t before = store.count();
    Task<void> task([] { qm::sleep_dispatched(2.0); });
    ASSERT_TRUE(tasks::waitUntilIdle());
    EXPECT_EQ(store.count(), before + 1);
    task.cancel();  // not observed
    ASSERT_TRUE(tasks::waitUntilIdle());
    EXPECT_FALSE(task.isDone());
    dispatchClock.advance(1.0);
    ASSERT_TRUE(tasks::waitUntilIdle());
    EXPECT_FALSE(task.isDone());
    dispatchClock.advance(1.0);
    task.value();
    // The task may finish before the store has dropped its timer, so wait for quiet before
    // counting.
    ASSERT_TRUE(tasks::waitUntilIdle());
    EXPECT_EQ(store.count(), before);
}

// --- repeating tasks

struct Starts {
    std::mutex mutex;
    std::vector<std::pair<std::int64_t, Duration>> calls;
    void add(std::int64_t n, Duration at) {
        // The calls come from a task's thread, so the list is guarded.
        std::lock_guard lock(mutex);
        calls.emplace_back(n, at);
    }
};

TEST(RepeatingTaskTest, CallsStartAPauseAfterThePreviousCallEnded) {
    tasks::ManualClock clock;
    const auto origin = clock.now();
    Starts starts;
    // The pause of 1 s starts when a call ends, not when it begins. With 0.5 s of work the calls
    // start at 0, 1.5, 3 and 4.5 s.
    auto task = qm::repeatingTask(std::nullopt, 1s, std::nullopt, [&](std::int64_t n) {
        starts.add(n, tasks::ContinuousClock::now() - origin);
        qm::Q::ration(0.5);
    });
    ASSERT_TRUE(clock.advance(4.6));
    // At 4.6 s the fourth call, number 3, is still running. The log line names the number of calls
    // made, 4, and not the last index.
    oslog::Capture capture;
    qm::cancelAndGetValue(task);
    const std::vector<std::pair<std::int64_t, Duration>> expected = {{0, 0s}, {1, 1500ms}, {2, 3s}, {3, 4500ms}};
    EXPECT_EQ(starts.calls, expected);
    EXPECT_EQ(countLines(capture, "Cancelled forever loop taske at round 4."), 1);
}

TEST(RepeatingTaskTest, CancelledBeforeItsFirstCallLogsRoundZero) {
    tasks::ManualClock clock;
    std::atomic<int> calls{0};
    oslog::Capture capture;
    // The first argument is a delay before the first call. The clock is not moved, so the cancel
    // arrives during that delay.
    auto task = qm::repeatingTask(Duration(1s), 1s, tasks::TaskPriority::utility, [&](std::int64_t) { ++calls; });
    ASSERT_TRUE(tasks::waitUntilIdle());
    qm::cancelAndGetValue(task);
    EXPECT_EQ(calls.load(), 0);
    EXPECT_EQ(countLines(capture, "Cancelled forever loop taske at round 0."), 1);
    EXPECT_TRUE(task.isDone());
}

// --- task arrays and the task queue

TEST(TaskArrayTest, RepeatingOperationSeesRoundsAndLapDurations) {
    tasks::ManualClock clock;
    oslog::Capture capture;
    qm::TaskArray array("arr");
    std::mutex mutex;
    std::vector<qm::OngoingTaskInfo> seen;
    array.append(std::nullopt, 2s, std::nullopt, std::string("clock"), [&](qm::OngoingTaskInfo info) {
        {
            std::lock_guard lock(mutex);
            seen.push_back(info);
        }
        qm::Q::ration(1.0);
    });
    ASSERT_TRUE(clock.advance(6.5));  // calls at 0, 3 and 6
    // After this no call is running any more, which is why seen can be read below without the
    // mutex.
    array.cancelAndWaitForAll();
    ASSERT_EQ(seen.size(), 3u);
    // Rounds count from 1 here, unlike the index that repeatingTask passes. The first call has no
    // predecessor and reports a lap of 0; later ones report the distance between starts, 1 s of
    // work plus 2 s of pause.
    EXPECT_EQ(seen[0].runde, 1);
    EXPECT_EQ(seen[0].lapDuration, Duration(0));
    EXPECT_EQ(seen[1].runde, 2);
    EXPECT_EQ(seen[2].runde, 3);
    EXPECT_EQ(seen[2].lapDuration, Duration(3s));
    EXPECT_EQ(seen[2].code, "clock");
    EXPECT_EQ(countLines(capture, "Appending forever loop operation 'clock'."), 1);
    // Cancelled during its third call: the line names the three calls made.
    EXPECT_EQ(countLines(capture, "Cancelled forever loop operation 'clock' at round 3."), 1);
}

TEST(TaskArrayTest, UnnamedOperationCancelledBeforeItsFirstCall) {
    tasks::ManualClock clock;
    oslog::Capture capture;
    qm::TaskArray array("arr");
    std::atomic<int> calls{0};
    // The first call is 5 s away and the clock stands still, so the cancel leaves no round to
    // report. A missing name is written as <unnamed>.
    array.append(Duration(5s), 1s, std::nullopt, std::nullopt, [&](qm::OngoingTaskInfo) { ++calls; });
    ASSERT_TRUE(tasks::waitUntilIdle());
    array.cancelAndWaitForAll();
    EXPECT_EQ(calls.load(), 0);
    EXPECT_EQ(countLines(capture, "Appending forever loop operation <unnamed>."), 1);
    EXPECT_EQ(countLines(capture, "Cancelled forever loop operation <unnamed> at round 0."), 1);
}

TEST(TaskArrayTest, EmptyArrayWaitsForNothingAndLogsNothing) {
    oslog::Capture capture;
    qm::TaskArray array("empty");
    array.waitForAll();
    // Only records of this category are ruled out; others may log in the meantime.
    for (const auto& r : capture.records()) EXPECT_NE(r.category, "TaskArray");
}

TEST(TaskArrayTest, CancellingTheWaitingTaskCancelsTheArray) {
    tasks::ManualClock clock;
    oslog::Capture capture;
    // The waiting task holds a share of the array, so the array lives as long as that task may
    // still need it.
    auto array = std::make_shared<qm::TaskArray>("workers");
    std::atomic<int> quietEnds{0};
    for (int i = 0; i < 2; ++i)
        array->append(std::nullopt, [&] {
            if (!tasks::sleepUntilQuietly(tasks::ContinuousClock::now() + 100s)) ++quietEnds;
        });
    Task<void> waiter([array] { array->waitForAll(); });
    ASSERT_TRUE(tasks::waitUntilIdle());
    EXPECT_FALSE(waiter.isDone());
    // The captured text is thrown away; it only keeps the output of the cancel out of the test's
    // own.
    testing::internal::CaptureStdout();
    waiter.cancel();
    // The wait ends without an error although its task was cancelled, and both workers have ended
    // by then, so the count below is final.
    waiter.value();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(quietEnds.load(), 2);
    EXPECT_EQ(countLines(capture, "Cancelled task array 'workers'."), 1);
}

TEST(OngoingTaskInfoTest, DescriptionAndDurationText) {
    tasks::ManualClock clock;
    qm::OngoingTaskInfo info;
    // The round goes up with each advance and the time comes from the clock: four steps and 65 s
    // give 0:01:05 and round 4.
    for (int i = 0; i < 4; ++i) info.advance();
    clock.advance(65.0);
    EXPECT_EQ(info.desc(), "ogi(0:01:05, round 4)");
    qm::OngoingTaskInfo named(std::string("tick"));
    EXPECT_EQ(named.desc(), "ogi.tick(0:00:00, round 0)");
    // 3723 s = 1 h + 2 min + 3 s; minutes and seconds are padded to two digits, hours are not.
    EXPECT_EQ(qm::durationText(Duration(3723s)), "1:02:03");
}

TEST(TaskQueueTest, BlocksRunOneAfterTheOtherAlsoAfterAFailure) {
    tasks::ManualClock clock;
    std::mutex mutex;
    std::vector<std::string> log;
    auto note = [&](const std::string& s) {
        std::lock_guard lock(mutex);
        log.push_back(s);
    };
    Task<void> before([] { tasks::sleep(1s); });
    // The queue starts behind an existing task, so its first block cannot run before that task's 1
    // s is over.
    qm::TaskQueue queue(before);
    queue.append([&] {
        note("slow start");
        tasks::sleep(2s);
        note("slow end");
        // The failure must not stop the queue: the next block still runs, and only after this one
        // has ended.
        throw std::runtime_error("slow failed");
    });
    queue.append([&] { note("fast"); });
    ASSERT_TRUE(tasks::waitUntilIdle());
    EXPECT_TRUE(log.empty());  // the first block waits for the given task
    // The first second ends the given task and starts the slow block; the next two end that block
    // and let the fast one run.
    ASSERT_TRUE(clock.advance(1.0));
    ASSERT_TRUE(clock.advance(2.0));
    EXPECT_EQ(log, (std::vector<std::string>{"slow start", "slow end", "fast"}));
}

}  // namespace
