/*
 * Gives out monotonic readings, taken from the steady clock or, while a ManualClock lives, from a
 * value that tests move. Both states sit in two process-wide atomics that ManualClock writes and
 * now() reads. Each write is followed by detail::clockChanged(), and advance() also drives the
 * main run loop.
 */
#include "foundation/Clock.h"

#include "foundation/Fatal.h"
#include "foundation/RunLoop.h"
#include "foundation/detail/Scheduler.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace dispatch {

namespace {

std::atomic<bool> manualInstalled{false};
std::atomic<long long> manualReading{0};

std::chrono::steady_clock::time_point processStart() {
    static const auto start = std::chrono::steady_clock::now();
    return start;
}

Duration realNow() {
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - processStart());
}

}  // namespace

namespace detail {
bool manualClockInstalled() { return manualInstalled.load(std::memory_order_acquire); }
}  // namespace detail

Duration now() {
    if (manualInstalled.load(std::memory_order_acquire)) return Duration(manualReading.load(std::memory_order_acquire));
    return realNow();
}

double nowSeconds() { return std::chrono::duration<double>(now()).count(); }

Duration durationFromSeconds(double seconds) {
    if (std::isnan(seconds)) return Duration(0);
    // The cast below needs a value int64 can hold: 1e12 seconds would be 1e21 ns and is cut to
    // 4.6e18.
    constexpr double limit = 4.6e18;  // nanoseconds, about 146 years, well inside int64
    double ns = std::clamp(seconds * 1e9, -limit, limit);
    return Duration(static_cast<long long>(ns));
}

ManualClock::ManualClock() {
    (void)processStart();
    // Stored before the flag is set, so a thread that sees the clock installed also finds a
    // starting value.
    manualReading.store(realNow().count(), std::memory_order_release);
    bool expected = false;
    qm::precondition(manualInstalled.compare_exchange_strong(expected, true), "only one ManualClock may exist at a time");
    detail::clockChanged();
}

ManualClock::~ManualClock() {
    manualInstalled.store(false, std::memory_order_release);
    detail::clockChanged();
}

Duration ManualClock::now() const { return Duration(manualReading.load(std::memory_order_acquire)); }

void ManualClock::advance(double seconds) { advance(durationFromSeconds(seconds)); }

void ManualClock::advance(Duration duration) {
    if (duration < Duration(0)) duration = Duration(0);
    const Duration target = now() + duration;
    const bool onMain = ns::isMainThread();
    // Step from deadline to deadline so that each block sees the time it was due at and
    // blocks scheduled on the way run in order too.
    while (onMain) {
        auto next = detail::nextMainKey();
        // From 0 to a target of 5 s, a block due at 2 s runs at reading 2 s; if it schedules one
        // for 4 s, the next round finds it.
        if (!next || next->deadline > target) break;
        // An overdue deadline leaves the reading alone, so it never moves back.
        if (next->deadline > now()) manualReading.store(next->deadline.count(), std::memory_order_release);
        detail::clockChanged();
        ns::RunLoop::main().runPending();
        if (detail::nextMainKey() == next) break;  // the main loop is busy elsewhere; don't spin
    }
    // Off the main thread the loop is skipped and the reading jumps straight here.
    manualReading.store(target.count(), std::memory_order_release);
    detail::clockChanged();
    if (onMain) ns::RunLoop::main().runPending();
}

}  // namespace dispatch
