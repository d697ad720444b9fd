/*
 * Builds sleeps, a repeating task and retained timers on the task runtime. The sleeps that take
 * seconds drop values out of range before waiting, either for a deadline or, in sleep_dispatched,
 * for a timer that resumes a continuation. The shared store keeps each timer alive under a token,
 * and its map is touched only inside the serializer. The repeating task relies on a pause that
 * ends quietly, so it tests for cancellation itself.
 */
#include "QuillmarkAll/os/Task+Quillmark.h"

#include "foundation/OSLog.h"

#include <cmath>
#include <thread>
#include <unistd.h>

namespace qm {

namespace {

const oslog::Logger& lok() {
    static const oslog::Logger l("eu.quillmark.common", "Task");
    return l;
}

tasks::ContinuousClock::Instant after(tasks::Duration duration) {
    const auto now = tasks::ContinuousClock::now();
    // Saturates instead of adding, because now + duration would overflow the signed count for very
    // long sleeps.
    if (duration > tasks::Duration::max() - now) return tasks::Duration::max();
    return now + duration;
}

bool pause(tasks::Duration duration) { return tasks::sleepUntilQuietly(after(duration)); }

}  // namespace

void taskSleep(double seconds) {
    tasks::checkCancellation();
    const double ns = seconds * 1e9;
    // Whole unsigned nanoseconds: NaN, −1 ns or less and 2⁶⁴ ns or more can't be counted.
    if (!(ns > -1.0 && ns < 18446744073709551616.0)) return;
    const auto count = static_cast<std::uint64_t>(ns);
    // An unsigned count can exceed the signed duration: 1e19 passes the range test above but not
    // the cast to long long, so it is clamped to Duration::max().
    const auto max = static_cast<std::uint64_t>(tasks::Duration::max().count());
    tasks::sleep(count >= max ? tasks::Duration::max() : tasks::Duration(static_cast<long long>(count)));
}

void sleep_milliTolerance(double seconds) {
    tasks::checkCancellation();
    const auto duration = tasks::durationFromSeconds(seconds);
    if (!duration) return;
    tasks::sleepUntil(after(*duration), std::chrono::milliseconds(1));
}

void sleep_hard_yielding(std::int64_t) {
    for (int pass = 0; pass < 50; ++pass) {
        ::usleep(100000);
        tasks::yield();
    }
}

void sleep_dispatched(double seconds) {
    if (!(std::isfinite(seconds) && seconds < 9.2e9)) return;
    RetainedTimersStore& store = RetainedTimersStore::shared();
    tasks::withCheckedContinuation<void>("sleep_dispatched(_:)", [&](tasks::CheckedContinuation<void> continuation) {
        // The token is created inside makeTimer, so the handler receives it as an argument instead
        // of capturing it.
        store.makeTimer(seconds, [continuation](const ns::UUID& token) {
            // The removal is handed to a task of its own: the handler never waits for the store.
            RetainedTimersStore::shared().clearTimer_ni(token);
            continuation.resume();
        });
    });
}

void Q::ration(tasks::Duration duration) { pause(duration); }

void Q::ration(double seconds) {
    const double us = seconds * 1e6;
    // Written as a negated range so that NaN, which fails both comparisons, returns here before
    // the cast to an integer.
    if (!(us > -9.2e15 && us < 9.2e15)) return;
    pause(std::chrono::microseconds(static_cast<long long>(us)));
}

tasks::Task<void> repeatingTask(std::optional<tasks::Duration> delayed, tasks::Duration every,
                                std::optional<tasks::TaskPriority> priority, std::function<void(std::int64_t)> operation) {
    return tasks::Task<void>(
        [delayed, every, operation = std::move(operation)] {
            std::int64_t round = 0;
            if (delayed) pause(*delayed);
            // A cancelled pause returns early without throwing, so this test is what keeps a task
            // cancelled during its delay from calling the operation at all.
            if (tasks::isCancelled()) {
                lok().debug("Cancelled forever loop taske at round %ld.", round);
                return;
            }
            operation(round);
            for (;;) {
                // A fixed pause after each call, not a fixed rate.
                pause(every);
                // Counted before the test: a cancellation during the pause after round 0 is logged
                // as round 1, which never ran.
                ++round;
                if (tasks::isCancelled()) {
                    lok().debug("Cancelled forever loop taske at round %ld.", round);
                    return;
                }
                operation(round);
            }
        },
        priority);
}

void cancelAndGetValue(const tasks::Task<void>& task) {
    task.cancel();
    task.value();
}

RetainedTimersStore& RetainedTimersStore::shared() {
    static RetainedTimersStore* store = new RetainedTimersStore();
    return *store;
}

ns::UUID RetainedTimersStore::makeTimer(double seconds, std::function<void(const ns::UUID&)> handler) {
    // Creating and storing the timer form one serialised step. A timer that fires at once can have
    // its removal run only after the insertion, so its entry does not stay behind.
    return serializer_.run([&] {
        ns::UUID token;
        retainedTimers_[token] = std::make_shared<dispatch::TimerSource>(
            dispatch::Queue::global(), seconds, [token, handler = std::move(handler)] { handler(token); });
        return token;
    });
}

void RetainedTimersStore::clearTimer_ni(const ns::UUID& token) {
    tasks::Task<void>([this, token] {
        // Declared outside the serialised step, so this reference to the timer is dropped only
        // after the serializer is free again. A token no longer in the map removes nothing.
        std::shared_ptr<dispatch::TimerSource> released;
        serializer_.run([&] {
            auto it = retainedTimers_.find(token);
            if (it == retainedTimers_.end()) return;
            released = std::move(it->second);
            retainedTimers_.erase(it);
        });
    });
}

std::size_t RetainedTimersStore::count() {
    return serializer_.run([&] { return retainedTimers_.size(); });
}

}  // namespace qm
