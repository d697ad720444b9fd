/*
 * Tests the tasks library: task results and priorities, sleeping, cancellation, groups, the
 * serializer, continuations and streams. Most timing runs on a ManualClock, which governs sleeps
 * and ContinuousClock::now() while it exists, so seconds pass only when a test advances it. Tests
 * settle the running tasks first, with waitUntilIdle or through advance, and then look at shared
 * state or collect results with value(), which also rethrows a task's exception.
 */
#include "foundation/Tasks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;
using tasks::Task;

TEST(TasksTest, ValuesFailuresAndPriorities) {
    Task<int> answer([] { return 42; }, tasks::TaskPriority::high);
    EXPECT_EQ(answer.value(), 42);
    EXPECT_EQ(answer.priority(), tasks::TaskPriority::high);
    Task<void> failing([] { throw std::runtime_error("boom"); });
    EXPECT_THROW(failing.value(), std::runtime_error);
    // The inner task is given no priority and takes over background from the task that creates it.
    // The dereference is valid because the code runs inside a task; outside one, currentPriority()
    // is empty.
    Task<tasks::TaskPriority> inherited([] { return Task<tasks::TaskPriority>([] { return *tasks::currentPriority(); }).value(); },
                                        tasks::TaskPriority::background);
    EXPECT_EQ(inherited.value(), tasks::TaskPriority::background);
    EXPECT_FALSE(tasks::currentPriority());
}

TEST(TasksTest, ManualClockWakesSleepersInDeadlineOrderAtTheirDeadlines) {
    tasks::ManualClock clock;
    const auto start = clock.now();
    std::vector<std::pair<int, tasks::Duration>> woke;
    std::mutex m;
    std::vector<Task<void>> sleepers;
    // Started out of deadline order, so that waking in starting order would be noticed.
    for (int s : {3, 1, 2})
        sleepers.emplace_back([&, s] {
            tasks::sleep(std::chrono::seconds(s));
            std::lock_guard lock(m);
            woke.emplace_back(s, tasks::ContinuousClock::now() - start);
        });
    // Passes the deadlines at 1 and 2 seconds but not the one at 3. Each sleeper must read its own
    // deadline as the current time, not 2.5, so the clock has to stop at each deadline on the way.
    ASSERT_TRUE(clock.advance(2.5));
    {
        std::lock_guard lock(m);
        ASSERT_EQ(woke.size(), 2u);
        EXPECT_EQ(woke[0], std::make_pair(1, tasks::Duration(1s)));
        EXPECT_EQ(woke[1], std::make_pair(2, tasks::Duration(2s)));
    }
    // Reaches 3.5 seconds in all, past the last deadline; value() then waits for the sleepers to
    // end, after which woke needs no lock.
    ASSERT_TRUE(clock.advance(1.0));
    for (auto& t : sleepers) t.value();
    EXPECT_EQ(woke.size(), 3u);
    EXPECT_EQ(clock.now() - start, tasks::Duration(3500ms));
}

TEST(TasksTest, CancellationEndsSleepsRunsHandlersAndReachesChildren) {
    tasks::ManualClock clock;
    std::atomic<int> handlers{0};
    std::atomic<bool> childCancelled{false};
    Task<void> parent([&] {
        tasks::withTaskCancellationHandler(
            [&] {
                tasks::withThrowingTaskGroup<int>([&](tasks::TaskGroup<int>& group) {
                    group.addTask([&] {
                        // The quiet sleep reports cancellation by returning false instead of
                        // throwing, so the child still returns normally.
                        childCancelled = !tasks::sleepUntilQuietly(tasks::ContinuousClock::now() + 100s);
                        return 1;
                    });
                    tasks::sleep(100s);  // throws on cancellation
                });
            },
            [&] { ++handlers; });
    });
    // Lets parent and child reach their sleeps, so that the cancellation meets an installed
    // handler and a running child.
    ASSERT_TRUE(tasks::waitUntilIdle());
    parent.cancel();
    EXPECT_THROW(parent.value(), tasks::CancellationError);
    EXPECT_EQ(handlers.load(), 1);
    // Read right after the parent has ended, so the group must not end before its child has.
    EXPECT_TRUE(childCancelled);
}

TEST(TasksTest, GroupResultsComeInCompletionOrder) {
    tasks::ManualClock clock;
    Task<std::vector<int>> gather([] {
        return tasks::withThrowingTaskGroup<int>([](tasks::TaskGroup<int>& group) {
            for (int s : {3, 1, 2})
                group.addTask([s] {
                    tasks::sleep(std::chrono::seconds(s));
                    return s;
                });
            // next() gives the results as the children finish and is empty once none is left,
            // which ends the loop.
            std::vector<int> out;
            while (auto v = group.next()) out.push_back(*v);
            return out;
        });
    });
    ASSERT_TRUE(clock.advance(3.0));
    EXPECT_EQ(gather.value(), (std::vector<int>{1, 2, 3}));
}

TEST(TasksTest, SerializerRunsOneCallAtATimeInArrivalOrder) {
    tasks::ManualClock clock;
    tasks::Serializer serializer;
    std::vector<std::string> log;
    Task<void> first([&] {
        serializer.run([&] {
            log.push_back("first in");
            // Sleeps while inside the serializer, so the second call has to wait although the
            // thread is not busy.
            tasks::sleep(1s);
            log.push_back("first out");
        });
    });
    ASSERT_TRUE(tasks::waitUntilIdle());
    Task<void> second([&] { serializer.run([&] { log.push_back("second"); }); });
    // A task waiting for the serializer counts as idle too; otherwise this would not return while
    // the first one sleeps.
    ASSERT_TRUE(tasks::waitUntilIdle());
    EXPECT_EQ(log.size(), 1u);
    ASSERT_TRUE(clock.advance(1.0));
    first.value();
    second.value();
    EXPECT_EQ(log, (std::vector<std::string>{"first in", "first out", "second"}));
}

TEST(TasksTest, ContinuationsAndStreams) {
    tasks::AsyncStream<int> stream;
    // The task holds a copy of the stream, and copies share their state: values yielded through
    // the original arrive here.
    Task<int> sum([stream] {
        int total = 0;
        while (auto v = stream.next()) total += *v;
        return total;
    });
    Task<int> resumed([] {
        return tasks::withCheckedContinuation<int>("test", [](tasks::CheckedContinuation<int> c) {
            // Resumes from another thread, possibly after the body has returned, hence the
            // continuation is captured by value.
            std::thread([c] { c.resume(7); }).detach();
        });
    });
    stream.yield(1);
    stream.yield(2);
    // Ends the summing loop; without it next() would go on waiting and sum.value() would not
    // return.
    stream.finish();
    EXPECT_EQ(sum.value(), 3);
    EXPECT_EQ(resumed.value(), 7);
    tasks::AsyncStream<int> failing;
    failing.finish(std::make_exception_ptr(std::runtime_error("bad")));
    EXPECT_THROW(failing.next(), std::runtime_error);
}

TEST(TasksTest, DurationsFromSeconds) {
    // Half a second converts exactly; NaN and values beyond the range of Duration give an empty
    // result.
    EXPECT_EQ(tasks::durationFromSeconds(0.5), tasks::Duration(500ms));
    EXPECT_FALSE(tasks::durationFromSeconds(std::nan("")));
    EXPECT_FALSE(tasks::durationFromSeconds(1e300));
    EXPECT_FALSE(tasks::durationFromSeconds(-1e300));
}

}  // namespace
