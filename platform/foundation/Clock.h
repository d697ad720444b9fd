// Stand-in for the host's monotonic clock (the clock behind dispatch deadlines and
// frame timing). Readings count from process start. Tests may install a ManualClock:
// while it lives, every deadline on the main queue, every main run-loop timer and every
// delayed block on other queues waits for the manual reading, which only moves when the
// test advances it. Not covered: wall-clock deadlines (dispatch_walltime).
#pragma once

#include <chrono>

namespace dispatch {

using Duration = std::chrono::nanoseconds;

// The current monotonic reading (the manual clock's while one is installed).
Duration now();
double nowSeconds();

// Seconds as a duration: NaN counts as zero, huge values saturate at about ±146 years.
Duration durationFromSeconds(double seconds);

// A clock that tests move by hand. Only one may exist at a time.
class ManualClock {
public:
    // Starts at the current reading so that deadlines set before stay in order.
    ManualClock();
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    // Moves the reading forward. Called on the main thread, it also runs every main-queue
    // block and main run-loop timer that falls due on the way, in deadline order, with
    // the reading set to each deadline while it runs. Delayed blocks of other queues are
    // released to their queues and run there later.
    void advance(double seconds);
    void advance(Duration duration);

    Duration now() const;
};

}  // namespace dispatch
