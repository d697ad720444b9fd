// Sleeps for tasks, each with its unit, clock and answer to cancellation; a task that runs
// an operation again and again with a fixed pause until it is cancelled; cancelling and
// awaiting a task; and a sleep driven by a one-shot dispatch timer, whose timers the
// process-wide RetainedTimersStore holds until they have fired.
// Values that a sleep cannot represent (NaN, negative beyond a nanosecond, about 292 years
// or more) end the sleep at once; a cancelled task still fails first where the sleep
// reports cancellation.
#pragma once

#include "foundation/Dispatch.h"
#include "foundation/Tasks.h"
#include "foundation/UUID.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace qm {

// Task.sleep(seconds:): seconds × 10⁹ whole nanoseconds; throws CancellationError.
void taskSleep(double seconds);
// Task.sleep_milliTolerance(seconds:): until now + seconds on the continuous clock, 1 ms tolerance.
void sleep_milliTolerance(double seconds);
// Task.sleep_hard_yielding(zentel:): always 50 passes of 100 ms blocking and a yield.
void sleep_hard_yielding(std::int64_t zentel);
// Task.sleep_dispatched(_:): returns when a one-shot dispatch timer fires, cancelled or not.
void sleep_dispatched(double seconds);

// The shortcut q.ration (q.t, q.f and q.sleep are in grids/QuilStringCode.h); capital Q,
// because qm::q(text) is the quoting of String+Padding.h.
namespace Q {
// Sleeps on the continuous clock; a cancellation ends it early and quietly.
void ration(tasks::Duration duration);
// seconds × 10⁶ microseconds.
void ration(double seconds);
}  // namespace Q

// Task.init(delayed:every:priority:operation:): calls the operation with 0, 1, 2 … with a
// pause of `every` after each call, until the task is cancelled.
tasks::Task<void> repeatingTask(std::optional<tasks::Duration> delayed, tasks::Duration every,
                                std::optional<tasks::TaskPriority> priority, std::function<void(std::int64_t)> operation);

// Requests cancellation, then waits until the task has ended.
void cancelAndGetValue(const tasks::Task<void>& task);

class RetainedTimersStore {
public:
    // Made on first use, never destroyed.
    static RetainedTimersStore& shared();

    // Serialised: a new token and a one-shot timer on the default global queue, stored under it.
    ns::UUID makeTimer(double seconds, std::function<void(const ns::UUID& token)> handler);
    // From any thread without waiting: a new task removes the timer later.
    void clearTimer_ni(const ns::UUID& token);
    // Serialised.
    std::size_t count();

private:
    RetainedTimersStore() = default;
    tasks::Serializer serializer_;
    std::map<ns::UUID, std::shared_ptr<dispatch::TimerSource>> retainedTimers_;
};

}  // namespace qm
