/*
 * Runs main-thread work from one mutex-guarded table of tasks, earliest deadline first. Any thread
 * may add a task; a custom GLib source on the default main context tells the loop how long it may
 * sleep, then runs what is due with the mutex released. Timers sit on top of the table: each fire
 * is one queued task, and a repeating timer queues the next only after its block has returned. The
 * run loop's methods turn the same context, so blocks, timers and other GLib sources share it.
 */
#include "foundation/RunLoop.h"

#include "foundation/Fatal.h"
#include "foundation/Guarded.h"
#include "foundation/OSLog.h"
#include "foundation/detail/Scheduler.h"

#include <glib.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <map>
#include <unistd.h>

namespace dispatch::detail {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista.platform", "MainQueue");
    return l;
}

namespace {

struct MainTable {
    std::mutex mutex;
    std::map<MainKey, Task> tasks;
    std::uint64_t nextSequence = 0;
    GSource* source = nullptr;
};

MainTable& table() {
    // Kept past static destruction: other threads may still post while the process exits.
    static MainTable* t = new MainTable();
    return *t;
}

gboolean prepare(GSource*, gint* timeout) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    *timeout = -1;
    if (t.tasks.empty()) return FALSE;
    const Duration first = t.tasks.begin()->first.deadline;
    const Duration current = now();
    if (first <= current) {
        *timeout = 0;
        return TRUE;
    }
    // Under a manual clock only advancing it (which wakes the loop) can make work due.
    if (!manualClockInstalled()) {
        // Rounded up, so that a deadline 1.2 ms away gives a 2 ms sleep; rounding down would wake
        // the loop early and make it poll again before the task is due.
        auto ms = std::chrono::ceil<std::chrono::milliseconds>(first - current).count();
        *timeout = static_cast<gint>(std::clamp<long long>(ms, 0, INT_MAX));
    }
    return FALSE;
}

gboolean check(GSource*) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    return !t.tasks.empty() && t.tasks.begin()->first.deadline <= now();
}

gboolean dispatchDue(GSource*, GSourceFunc, gpointer) {
    auto& t = table();
    std::uint64_t limit;
    Duration current = now();
    {
        std::lock_guard lock(t.mutex);
        // With nextSequence at 7, tasks 0 to 6 belong to this round, and a task posted by one of
        // them gets 7 or more.
        limit = t.nextSequence;
    }
    // Run only what was due and queued when this round began; blocks posted meanwhile
    // wait for the next round, so a block that re-posts itself cannot starve the loop.
    for (;;) {
        // Declared outside the locked block so that the closure runs and dies without the mutex;
        // either step may post or cancel tasks, which locks it again.
        Task task;
        {
            std::lock_guard lock(t.mutex);
            auto it = t.tasks.begin();
            while (it != t.tasks.end() && it->first.deadline <= current && it->first.sequence >= limit) ++it;
            if (it == t.tasks.end() || it->first.deadline > current) break;
            task = std::move(it->second);
            t.tasks.erase(it);
        }
        ns::guarded(logger(), "A main-queue block", task);
    }
    // The source stays attached even when the table is empty, because ensureSource never replaces
    // one it has made.
    return G_SOURCE_CONTINUE;
}

GSourceFuncs sourceFuncs = {prepare, check, dispatchDue, nullptr, nullptr, nullptr};

// The caller holds the table's mutex, so two threads posting for the first time cannot attach two
// sources.
void ensureSource(MainTable& t) {
    if (t.source) return;
    t.source = g_source_new(&sourceFuncs, sizeof(GSource));
    g_source_set_name(t.source, "dispatch main queue");
    g_source_set_can_recurse(t.source, TRUE);  // nested runUntil and sync waits
    g_source_attach(t.source, g_main_context_default());
}

}  // namespace

MainKey scheduleOnMain(Duration deadline, Task task) {
    auto& t = table();
    MainKey key;
    {
        std::lock_guard lock(t.mutex);
        ensureSource(t);
        key = MainKey{deadline, t.nextSequence++};
        t.tasks.emplace(key, std::move(task));
    }
    // A loop already asleep chose its timeout before this task existed, so it must wake and ask
    // prepare again.
    g_main_context_wakeup(g_main_context_default());
    return key;
}

bool cancelOnMain(const MainKey& key) {
    auto& t = table();
    Task removed;  // destroyed after the lock is released
    {
        std::lock_guard lock(t.mutex);
        auto it = t.tasks.find(key);
        if (it == t.tasks.end()) return false;
        removed = std::move(it->second);
        t.tasks.erase(it);
    }
    return true;
}

std::optional<MainKey> nextMainKey() {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    if (t.tasks.empty()) return std::nullopt;
    return t.tasks.begin()->first;
}

}  // namespace dispatch::detail

namespace ns {

bool isMainThread() { return ::gettid() == ::getpid(); }

RunLoop& RunLoop::main() {
    static RunLoop loop;
    return loop;
}

GMainContext* RunLoop::context() const { return g_main_context_default(); }

namespace {
GMainLoop* mainLoop() {
    static GMainLoop* loop = g_main_loop_new(g_main_context_default(), FALSE);
    return loop;
}
}  // namespace

void RunLoop::run() { g_main_loop_run(mainLoop()); }

void RunLoop::stop() {
    g_main_loop_quit(mainLoop());
    g_main_context_wakeup(g_main_context_default());
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
    using clock = std::chrono::steady_clock;
    // A non-finite limit counts as an hour and a negative one as zero; even then the condition is
    // tested before giving up.
    const auto end = clock::now() + std::chrono::duration_cast<clock::duration>(
                                        std::chrono::duration<double>(std::isfinite(timeoutSeconds) ? std::max(0.0, timeoutSeconds) : 3600.0));
    GMainContext* ctx = context();
    while (!done()) {
        if (clock::now() >= end) return done();
        // Wake up now and then: the condition may change on another thread without
        // posting anything to this loop.
        GSource* tick = g_timeout_source_new(5);
        g_source_set_callback(tick, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
        g_source_attach(tick, ctx);
        g_main_context_iteration(ctx, TRUE);
        g_source_destroy(tick);
        g_source_unref(tick);
    }
    return true;
}

void RunLoop::runPending() {
    GMainContext* ctx = context();
    // The cap ends the call even if blocks keep posting new work that is due at once.
    for (int i = 0; i < 100000 && g_main_context_iteration(ctx, FALSE); ++i) {
    }
}

std::shared_ptr<Timer> RunLoop::addFrameCallback(double framesPerSecond, std::function<void()> callback) {
    qm::precondition(framesPerSecond > 0 && std::isfinite(framesPerSecond), "frames per second must be positive");
    return Timer::scheduledTimer(1.0 / framesPerSecond, true, [cb = std::move(callback)](Timer&) { cb(); });
}

// NaN needs its own test because std::max would hand it back: every comparison with it is false.
Timer::Timer(Private, double interval, bool repeats, Block block)
    : interval_(std::isnan(interval) ? 0.0001 : std::max(interval, 0.0001)), repeats_(repeats), block_(std::move(block)) {}

Timer::~Timer() = default;

std::shared_ptr<Timer> Timer::scheduledTimer(double interval, bool repeats, Block block) {
    auto timer = std::make_shared<Timer>(Private{}, interval, repeats, std::move(block));
    // Arming waits until make_shared has finished, since shared_from_this needs an owning
    // shared_ptr.
    timer->arm((dispatch::now() + dispatch::durationFromSeconds(timer->interval_)).count());
    return timer;
}

// The mutex stays held while the task is queued, so a fire on the main thread cannot get past its
// own lock before the key is recorded. The closure's reference keeps the timer alive while it
// waits.
void Timer::arm(long long deadline) {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    auto key = dispatch::detail::scheduleOnMain(dispatch::Duration(deadline),
                                                [self = shared_from_this(), deadline] { self->fired(deadline); });
    keyDeadline_ = key.deadline.count();
    keySequence_ = key.sequence;
    armed_ = true;
}

void Timer::fired(long long deadline) {
    {
        std::lock_guard lock(mutex_);
        if (!valid_) return;
        armed_ = false;
        // block_ is about to run unlocked; while this flag is set, invalidate() leaves it in place
        // instead of moving away a running closure.
        firing_ = true;
    }
    ns::guarded(dispatch::detail::logger(), "A timer block", [&] { block_(*this); });
    Block dropped;
    {
        std::lock_guard lock(mutex_);
        firing_ = false;
        if (!valid_) dropped = std::move(block_);
    }
    if (!repeats_) {
        invalidate();
        return;
    }
    // Keep the original beat; skip beats that were missed.
    const long long step = std::max<long long>(1, dispatch::durationFromSeconds(interval_).count());
    const long long current = dispatch::now().count();
    long long next = deadline + step;
    // With deadline 100, step 10 and current 135 this gives 100 + (3 + 1) * 10 = 140, the first
    // beat after now.
    if (next <= current) next = deadline + ((current - deadline) / step + 1) * step;
    arm(next);
}

void Timer::invalidate() {
    std::optional<dispatch::detail::MainKey> key;
    Block dropped;  // destroyed after the lock is released
    {
        std::lock_guard lock(mutex_);
        if (!valid_) return;
        valid_ = false;
        if (armed_) key = dispatch::detail::MainKey{dispatch::Duration(keyDeadline_), keySequence_};
        armed_ = false;
        if (!firing_) dropped = std::move(block_);
    }
    // Done unlocked, because removing the task may release the last reference to this timer and
    // with it the mutex. If the task has already left the table, fired() finds valid_ false and
    // returns.
    if (key) dispatch::detail::cancelOnMain(*key);
}

bool Timer::isValid() const {
    std::lock_guard lock(mutex_);
    return valid_;
}

}  // namespace ns
