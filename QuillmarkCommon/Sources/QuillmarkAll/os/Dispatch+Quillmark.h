// Conveniences over the dispatch queues: a delay in seconds, the main queue's shorthand,
// one shared concurrent queue, blocks that run once per token, a delayed main-queue call
// that can also be triggered early, and two sleeps.
// once() is no initialisation barrier: a second caller with the same token returns at
// once, even while the first caller's block still runs. Values that must be made once and
// then used are function-local statics or std::call_once instead.
#pragma once

#include "foundation/Dispatch.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <source_location>
#include <string>

namespace qm {

// Runs the block once on the queue after the delay in seconds (never inside the call).
void asyncAfter(const dispatch::Queue& queue, double delay, std::function<void()> execute);

// The main queue.
const dispatch::Queue& dqm();
// On the main queue: at once (asynchronously) without a delay, else after it.
void dqm(std::optional<double> delay, std::function<void()> execute);

// The shared concurrent queue "eu.quillmark.concurrent".
const dispatch::Queue& qmc();

// Runs the block only for the first call with this token in the process's life.
void once(const std::string& token, const std::function<void()>& block);
// The token is file + ":" + function + ":" + line.
void once(const std::string& file, const std::string& function, std::uint64_t line, const std::function<void()>& block);
// once() keyed by the caller's own place.
void onceHere(const std::function<void()>& block, std::source_location where = std::source_location::current());
// The tokens once() has run so far, and putting an earlier set back (tests run many cases
// in one process, each from the same start).
std::set<std::string> onceTokensUsed();
void restoreOnceTokens(std::set<std::string> tokens);

// Schedules closure(false) on the main queue after the delay and returns a trigger that
// calls the closure at once with its own Bool; whichever comes first wins, and the delayed
// call does nothing after the trigger. Later trigger calls run the closure again.
// Main thread only.
std::function<void(bool)> onMainQueueDelayedOrManual(double delay, std::function<void(bool)> closure);

// Sleeps whole microseconds (seconds × 10⁶, truncated); out-of-range values clamp to 0 … 2³² − 1 µs.
void qsleepSeconds(double seconds);
// Sleeps count tenths of a second (not seconds); at most 42949.
void qsleep(std::uint32_t count);

}  // namespace qm
