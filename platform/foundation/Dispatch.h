// Stand-in for Grand Central Dispatch: the main queue, global queues, labelled serial
// and concurrent queues with barriers, sync/async/asyncAfter, counting semaphores and
// one-shot timer sources. The main queue runs on the GLib main loop (ns::RunLoop::main());
// other queues run on a small pool of threads that grows when all its threads are busy.
// Delays follow dispatch::now(), so a test's ManualClock drives them. Quality of service
// is accepted and ignored. Not covered: groups, work items, target queues, suspension,
// I/O and file-system sources.
#pragma once

#include "foundation/Clock.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace dispatch {

enum class Qos { background, utility, unspecified, userInitiated, userInteractive };
enum class Attributes { serial, concurrent };

namespace detail { class QueueImpl; }

class Queue {
public:
    using Work = std::function<void()>;

    static Queue main();
    static Queue global(Qos qos = Qos::unspecified);
    explicit Queue(std::string label, Attributes attributes = Attributes::serial, Qos qos = Qos::unspecified);

    const std::string& label() const;
    bool isMain() const;

    // Runs the work later on this queue; never inside the call.
    void async(Work work) const;
    // On a concurrent queue of its own: waits for everything submitted before, runs alone,
    // and everything submitted after waits for it. Elsewhere the same as async.
    void asyncBarrier(Work work) const;
    // Runs the work on this queue once the given number of seconds has passed (0 and
    // negative delays still run later, never inside the call).
    void asyncAfter(double seconds, Work work) const;

    // Runs the work on this queue and waits for it. Called from the queue's own thread
    // (the main thread for the main queue, or inside a block of this serial queue) the
    // work runs at once instead of deadlocking.
    template <typename F>
    auto sync(F&& work) const -> std::invoke_result_t<F&> {
        return syncWith(std::forward<F>(work), false);
    }
    template <typename F>
    auto syncBarrier(F&& work) const -> std::invoke_result_t<F&> {
        return syncWith(std::forward<F>(work), true);
    }

    // The label of the queue whose block is running on this thread, if any.
    static std::optional<std::string> currentLabel();

    bool operator==(const Queue& other) const { return impl_ == other.impl_; }

private:
    explicit Queue(std::shared_ptr<detail::QueueImpl> impl) : impl_(std::move(impl)) {}
    void syncVoid(const Work& work, bool barrier) const;

    template <typename F>
    auto syncWith(F&& work, bool barrier) const -> std::invoke_result_t<F&> {
        using R = std::invoke_result_t<F&>;
        if constexpr (std::is_void_v<R>) {
            syncVoid([&] { work(); }, barrier);
        } else {
            std::optional<R> result;
            syncVoid([&] { result.emplace(work()); }, barrier);
            return std::move(*result);
        }
    }

    std::shared_ptr<detail::QueueImpl> impl_;
};

// A counting semaphore (DispatchSemaphore). wait() takes a permit, signal() returns one.
class Semaphore {
public:
    explicit Semaphore(long value);
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void signal();
    void wait();
    // Waits at most the given real-time seconds (0 only tries); true when a permit was taken.
    bool wait(double timeoutSeconds);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// A one-shot timer source: the handler runs once on the queue after the delay, unless the
// source is cancelled or destroyed first.
class TimerSource {
public:
    TimerSource(Queue queue, double afterSeconds, std::function<void()> handler);
    ~TimerSource();
    TimerSource(const TimerSource&) = delete;
    TimerSource& operator=(const TimerSource&) = delete;

    void cancel();
    bool isCancelled() const;
    bool hasFired() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace dispatch
