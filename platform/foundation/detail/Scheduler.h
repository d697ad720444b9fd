// Internal to platform/foundation: the deadline tables behind the main queue and the
// delayed blocks of the other queues, shared by Clock, RunLoop and Dispatch.
#pragma once

#include "foundation/Clock.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace oslog { class Logger; }

namespace dispatch::detail {

using Task = std::function<void()>;

struct MainKey {
    Duration deadline{};
    std::uint64_t sequence = 0;
    auto operator<=>(const MainKey&) const = default;
};

// Schedules a task on the main thread's GLib loop at a deadline (now() for "as soon as
// possible"). Tasks with equal deadlines run in the order they were scheduled.
MainKey scheduleOnMain(Duration deadline, Task task);
// Removes a scheduled task; false when it already ran or was removed.
bool cancelOnMain(const MainKey& key);
// The first entry of the main table (earliest deadline), if any.
std::optional<MainKey> nextMainKey();

// Hands a task to a callback at a deadline, on the timer thread (used by the other queues).
void scheduleOnTimerThread(Duration deadline, Task release);

// Called whenever the manual clock moves or is installed or removed.
void clockChanged();

bool manualClockInstalled();

// The log of the queue machinery.
const oslog::Logger& logger();

}  // namespace dispatch::detail
