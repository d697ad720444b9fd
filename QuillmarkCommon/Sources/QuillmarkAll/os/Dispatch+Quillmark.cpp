/*
 * Wraps dispatch queues with shared main and concurrent queues, run-once blocks keyed by text, a
 * callback that fires by hand or after a delay, and blocking sleeps. The run-once functions all
 * end in the token version, which keeps its used tokens in one mutex-guarded set for the whole
 * process.
 */
#include "QuillmarkAll/os/Dispatch+Quillmark.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <set>
#include <chrono>
#include <thread>

namespace qm {

void asyncAfter(const dispatch::Queue& queue, double delay, std::function<void()> execute) {
    queue.asyncAfter(delay, std::move(execute));
}

const dispatch::Queue& dqm() {
    static const dispatch::Queue main = dispatch::Queue::main();
    return main;
}

void dqm(std::optional<double> delay, std::function<void()> execute) {
    if (delay) dqm().asyncAfter(*delay, std::move(execute));
    else dqm().async(std::move(execute));
}

const dispatch::Queue& qmc() {
    static const dispatch::Queue queue("eu.quillmark.concurrent", dispatch::Attributes::concurrent, dispatch::Qos::userInitiated);
    return queue;
}

namespace {
struct OnceTokens {
    std::mutex mutex;
    std::set<std::string> tokens;
};
OnceTokens& onceTokens() {
    static OnceTokens t;
    return t;
}
}  // namespace

// The token is recorded before the block runs, and the lock is released in between, so the block
// may itself call once() with another token. A second caller with the same token returns at once,
// even while the first block is still running. A block that throws leaves its token used.
void once(const std::string& token, const std::function<void()>& block) {
    auto& t = onceTokens();
    {
        std::lock_guard lock(t.mutex);
        if (!t.tokens.insert(token).second) return;
    }
    block();
}

std::set<std::string> onceTokensUsed() {
    auto& t = onceTokens();
    std::lock_guard lock(t.mutex);
    return t.tokens;
}

void restoreOnceTokens(std::set<std::string> tokens) {
    auto& t = onceTokens();
    std::lock_guard lock(t.mutex);
    // Replaces the whole set instead of adding to it, so a token missing from the given set can
    // run its block again.
    t.tokens = std::move(tokens);
}

void once(const std::string& file, const std::string& function, std::uint64_t line, const std::function<void()>& block) {
    once(file + ":" + function + ":" + std::to_string(line), block);
}

void onceHere(const std::function<void()>& block, std::source_location where) {
    once(where.file_name(), where.function_name(), where.line(), block);
}

// The returned trigger runs the closure with the caller's value and empties the slot, so the
// delayed block finds nothing to do. If the delay passes first, the closure runs with false. Only
// the delayed run is suppressed: each manual call runs the closure, even after the delay.
std::function<void(bool)> onMainQueueDelayedOrManual(double delay, std::function<void(bool)> closure) {
    using Slot = std::optional<std::function<void(bool)>>;
    auto slot = std::make_shared<Slot>();
    // The slot stores the trigger, so a strong pointer inside the trigger would form a cycle and
    // neither would be freed.
    std::weak_ptr<Slot> weakSlot = slot;
    auto trigger = [weakSlot, closure = std::move(closure)](bool value) {
        if (auto s = weakSlot.lock()) s->reset();
        closure(value);
    };
    *slot = trigger;
    dqm().asyncAfter(delay, [slot] {
        if (!*slot) return;
        // Moved out before the call because the trigger resets the slot and would otherwise
        // destroy itself while running.
        auto pending = std::move(**slot);
        slot->reset();
        pending(false);
    });
    return trigger;
}

void qsleepSeconds(double seconds) {
    const double micros = seconds * 1e6;
    if (!(micros > 0)) return;  // also NaN
    // The cap keeps the cast within 32 bits, so a request for 5000 seconds sleeps about 4295.
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<std::uint32_t>(std::min(micros, 4294967295.0))));
}

void qsleep(std::uint32_t count) {
    // Counts tenths of a second: 5 sleeps for half a second. 42949 is the largest count whose
    // microseconds still fit in 32 bits.
    const std::uint64_t micros = static_cast<std::uint64_t>(std::min<std::uint32_t>(count, 42949)) * 100000;
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
}

}  // namespace qm
