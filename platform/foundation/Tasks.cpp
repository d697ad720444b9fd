/*
 * Runs each task on a detached thread and keeps one process-wide record of which task threads are
 * busy and which sleeps are due. One mutex guards that record and the tasks' lists. Waits on the
 * runtime's primitives go through detail::block(), which lowers the busy count, and
 * detail::wake(), which raises it again on the sleeper's behalf. Sleeps are queued by deadline and
 * woken by a timer thread or, while a ManualClock lives, by its advance(). That call relies on the
 * busy count reaching zero to know that the tasks have settled.
 */
#include "foundation/Tasks.h"

#include "foundation/Guarded.h"
#include "foundation/OSLog.h"

#include <cmath>
#include <limits>
#include <map>
#include <thread>
#include <time.h>

namespace tasks {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista.platform", "Tasks");
    return l;
}

struct Runtime {
    std::mutex mutex;
    std::condition_variable idle;
    long running = 0;  // task threads not resting in one of our waits
    // Keyed by deadline, then by sequence number, so sleeps with equal deadlines stay distinct and
    // wake in the order they began: two due at 5 s get the keys (5 s, 0) and (5 s, 1).
    std::map<std::pair<ContinuousClock::Instant, std::uint64_t>, detail::Waiter*> sleepers;
    std::uint64_t sleeperSequence = 0;
    std::condition_variable timerChanged;
    bool timerStarted = false;
    std::atomic<bool> manual{false};
    std::atomic<long long> reading{0};
    std::atomic<std::uint64_t> handlerIds{1};
};

Runtime& rt() {
    static Runtime* runtime = new Runtime();  // task threads may outlive static destruction
    return *runtime;
}

// Null on threads that spawn() did not start, such as a test's own thread or the timer's.
thread_local detail::TaskBase* currentTask = nullptr;

Duration bootTime() {
    timespec ts{};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

ContinuousClock::Instant nowReading() {
    Runtime& r = rt();
    return r.manual.load() ? Duration(r.reading.load()) : bootTime();
}

// Runtime lock held: wakes every sleeper due at the instant.
void wakeDue(ContinuousClock::Instant instant) {
    Runtime& r = rt();
    while (!r.sleepers.empty() && r.sleepers.begin()->first.first <= instant) {
        detail::wake(*r.sleepers.begin()->second);
        r.sleepers.erase(r.sleepers.begin());
    }
}

// The state is examined afresh after every wait, so spurious wakeups, new earlier sleepers and a
// change of clock are handled alike. While a manual clock is installed the thread leaves the
// sleepers alone.
void timerLoop() {
    Runtime& r = rt();
    std::unique_lock held(r.mutex);
    for (;;) {
        if (r.manual.load() || r.sleepers.empty()) {
            r.timerChanged.wait(held);
            continue;
        }
        const Duration now = bootTime();
        const Duration first = r.sleepers.begin()->first.first;
        if (first <= now) {
            wakeDue(now);
            continue;
        }
        r.timerChanged.wait_for(held, first - now);
    }
}

// Does not go through block(), so a task calling this still counts as busy and would keep the
// count above zero until the limit.
bool waitForRest(std::unique_lock<std::mutex>& held, double limitSeconds) {
    Runtime& r = rt();
    return r.idle.wait_for(held, std::chrono::duration<double>(limitSeconds), [&] { return r.running == 0; });
}

}  // namespace

ContinuousClock::Instant ContinuousClock::now() { return nowReading(); }

namespace detail {

std::unique_lock<std::mutex> lock() { return std::unique_lock(rt().mutex); }

std::uint64_t nextHandlerId() { return rt().handlerIds.fetch_add(1); }

// Returns at once when the wake came first; counted then stays false and the busy count is
// untouched on both sides. Threads outside tasks wait without being counted.
void block(std::unique_lock<std::mutex>& held, Waiter& waiter) {
    if (waiter.woken) return;
    Runtime& r = rt();
    waiter.counted = currentTask != nullptr;
    if (waiter.counted && --r.running == 0) r.idle.notify_all();
    waiter.cv.wait(held, [&] { return waiter.woken; });
}

void wake(Waiter& waiter) {
    if (waiter.woken) return;
    waiter.woken = true;
    if (waiter.counted) ++rt().running;
    waiter.cv.notify_one();
}

// The flag is set before the lock is taken. Code that checks the flag and registers a sleeper,
// handler or child under the lock therefore either sees the flag or is found here. The exchange
// makes repeated calls harmless. Handlers and children run after the lock is released, since both
// may lock it again.
void TaskBase::cancel() {
    if (cancelled.exchange(true)) return;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> handlers;
    std::vector<std::shared_ptr<TaskBase>> kids;
    {
        auto held = lock();
        handlers = std::move(cancellationHandlers);
        cancellationHandlers.clear();
        if (sleeper) wake(*sleeper);
        for (const auto& weak : children)
            if (auto kid = weak.lock()) kids.push_back(std::move(kid));
    }
    for (auto& [id, handler] : handlers)
        if (handler) handler();
    for (const auto& kid : kids) kid->cancel();
}

void TaskBase::finish() {
    done = true;
    for (Waiter* waiter : doneWaiters) wake(*waiter);
    doneWaiters.clear();
}

void TaskBase::waitDone() {
    auto held = lock();
    if (done) return;
    Waiter waiter;
    doneWaiters.push_back(&waiter);
    block(held, waiter);
}

TaskBase* current() { return currentTask; }

TaskPriority inheritedPriority(std::optional<TaskPriority> given) {
    if (given) return *given;
    return currentTask ? currentTask->priority : TaskPriority::medium;
}

void spawn(std::shared_ptr<TaskBase> task, std::function<void()> body, bool asChildOfCurrent) {
    TaskBase* parent = asChildOfCurrent ? currentTask : nullptr;
    {
        auto held = lock();
        ++rt().running;
        if (parent) {
            // Drops children that no longer exist, so a long-lived parent's list does not keep
            // growing.
            std::erase_if(parent->children, [](const auto& w) { return w.expired(); });
            parent->children.push_back(task);
        }
    }
    // Checked after the child is listed: a cancellation of the parent either finds it there or is
    // noticed here. If both happen, the second cancel() does nothing.
    if (parent && parent->isCancelled()) task->cancel();
    std::thread([task = std::move(task), body = std::move(body)] {
        currentTask = task.get();
        ns::guarded(logger(), "A task's thread", body);
        auto held = lock();
        // Waiters are woken before this thread stops counting. With one task waiting for this one,
        // the count goes 1, 2, 1 and never shows a false zero.
        task->finish();
        currentTask = nullptr;
        if (--rt().running == 0) rt().idle.notify_all();
    }).detach();
}

}  // namespace detail

bool isCancelled() { return currentTask && currentTask->isCancelled(); }

void checkCancellation() {
    if (isCancelled()) throw CancellationError();
}

std::optional<TaskPriority> currentPriority() {
    if (!currentTask) return std::nullopt;
    return currentTask->priority;
}

// Cancellation is tested before the deadline, so a cancelled task gets false even for an instant
// already past.
bool sleepUntilQuietly(ContinuousClock::Instant deadline) {
    Runtime& r = rt();
    detail::TaskBase* task = currentTask;
    auto held = detail::lock();
    if (task && task->isCancelled()) return false;
    if (deadline <= nowReading()) return true;
    if (!r.timerStarted) {
        r.timerStarted = true;
        std::thread([] { ns::guarded(logger(), "The tasks' timer thread", timerLoop); }).detach();
    }
    detail::Waiter waiter;
    const auto key = std::make_pair(deadline, r.sleeperSequence++);
    r.sleepers.emplace(key, &waiter);
    if (task) task->sleeper = &waiter;
    // The new deadline may be earlier than the one the timer is waiting for.
    r.timerChanged.notify_all();
    detail::block(held, waiter);
    r.sleepers.erase(key);  // still there when cancellation woke us
    if (task) task->sleeper = nullptr;
    return !(task && task->isCancelled());
}

void sleepUntil(ContinuousClock::Instant deadline, std::optional<Duration>) {
    if (!sleepUntilQuietly(deadline)) throw CancellationError();
}

void sleep(Duration duration) {
    const auto now = nowReading();
    // Keeps the sum from overflowing: at a reading of 5 s, a sleep of Duration::max() gets the
    // deadline Duration::max(). A negative duration gives a deadline already past.
    const Duration room = Duration::max() - now;
    sleepUntil(duration >= room ? Duration::max() : now + duration);
}

void yield() { std::this_thread::yield(); }

void Serializer::enter() {
    auto held = detail::lock();
    if (!busy_) {
        busy_ = true;
        return;
    }
    detail::Waiter waiter;
    waiting_.push_back(&waiter);
    detail::block(held, waiter);  // leave() hands the turn over with busy_ still set
}

// busy_ stays set during a handover, so a call arriving before the woken thread runs queues up
// instead of overtaking it.
void Serializer::leave() {
    auto held = detail::lock();
    if (waiting_.empty()) {
        busy_ = false;
        return;
    }
    detail::Waiter* next = waiting_.front();
    waiting_.pop_front();
    detail::wake(*next);
}

bool waitUntilIdle(double limitSeconds) {
    auto held = detail::lock();
    return waitForRest(held, limitSeconds);
}

ManualClock::ManualClock() {
    Runtime& r = rt();
    auto held = detail::lock();
    qm::precondition(!r.manual.load(), "only one tasks::ManualClock may exist at a time");
    // Starting from the boot time keeps deadlines set before the installation comparable.
    r.reading.store(bootTime().count());
    r.manual.store(true);
}

ManualClock::~ManualClock() {
    Runtime& r = rt();
    auto held = detail::lock();
    r.manual.store(false);
    // Sleepers left over are measured against the boot time again, so the timer must look at them
    // now.
    r.timerChanged.notify_all();
}

ContinuousClock::Instant ManualClock::now() const { return Duration(rt().reading.load()); }

bool ManualClock::advance(double seconds) { return advance(durationFromSeconds(seconds).value_or(Duration(0))); }

// Example: at 100 s with sleepers due at 103 s and 107 s, advancing by 5 s sets the target 105 s.
// The clock stops at 103 s; if the woken task sleeps 1 s more, it stops again at 104 s, then ends
// at 105 s. The 30 s limit applies to each stop, and on failure the clock stays where it was.
bool ManualClock::advance(Duration duration) {
    Runtime& r = rt();
    auto held = detail::lock();
    if (duration < Duration(0)) duration = Duration(0);
    const Duration target = now() + duration;
    for (;;) {
        if (!waitForRest(held, 30)) return false;
        if (r.sleepers.empty() || r.sleepers.begin()->first.first > target) break;
        const Duration due = r.sleepers.begin()->first.first;
        // An overdue sleeper must not turn the clock back.
        if (due > now()) r.reading.store(due.count());
        wakeDue(now());
    }
    r.reading.store(target.count());
    return waitForRest(held, 30);
}

std::optional<Duration> durationFromSeconds(double seconds) {
    if (std::isnan(seconds)) return std::nullopt;
    const double ns = seconds * 1e9;
    // The bound lies just under the 64-bit limit of about 9.223e18, so the cast is defined. It
    // truncates towards zero: 1.5 gives 1500000000 ns, while 1e10 gives none.
    if (!(ns < 9.2e18 && ns > -9.2e18)) return std::nullopt;
    return Duration(static_cast<long long>(ns));
}

}  // namespace tasks
