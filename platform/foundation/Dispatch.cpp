/*
 * Runs blocks on serial, concurrent and main queues, with semaphores and one-shot timers beside
 * them. A Queue is a handle on a QueueImpl: serial and concurrent ones decide what may run now and
 * pass it to one shared Pool of threads, while the main queue uses scheduleOnMain. Delayed blocks
 * of other queues wait in TimerThread, which submits them to their queue at the deadline. A
 * thread-local pointer names the queue whose block is running, so a sync call can notice that it
 * is already on its target.
 */
#include "foundation/Dispatch.h"

#include "foundation/Fatal.h"
#include "foundation/Guarded.h"
#include "foundation/OSLog.h"
#include "foundation/RunLoop.h"
#include "foundation/detail/Scheduler.h"

#include <glib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace dispatch {

namespace detail {

namespace {

void runLogged(const Task& task, const std::string& where) {
    ns::guarded(logger(), [&] { return "A block of " + where; }, task);
}

// Worker threads shared by every queue except the main one. A new thread starts when
// work arrives and no thread is idle, so blocks that wait on each other cannot starve.
class Pool {
public:
    void submit(Task task) {
        std::unique_lock lock(mutex_);
        tasks_.push_back(std::move(task));
        // idle_ counts workers still waiting, including one already notified but not yet awake,
        // whose task is still in tasks_. Two quick submits with one idle worker thus compare 2 to
        // 1 and start a thread. At maxThreads a task waits for a worker to come free.
        if (tasks_.size() > idle_ && threads_ < maxThreads) {
            ++threads_;
            std::thread([this] { work(); }).detach();
        }
        lock.unlock();
        ready_.notify_one();
    }

private:
    static constexpr std::size_t maxThreads = 64;

    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            ready_.wait(lock, [&] { return !tasks_.empty(); });
            --idle_;
            Task task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            ns::guarded(logger(), "A dispatch worker's task", task);
            // Destroys the block's captures before the lock is taken again, since a destructor may
            // itself submit work and would deadlock on mutex_.
            task = nullptr;
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Task> tasks_;
    std::size_t idle_ = 0;
    std::size_t threads_ = 0;
};

Pool& pool() {
    // Kept past static destruction: detached workers may still run while the process exits.
    static Pool* p = new Pool();
    return *p;
}

thread_local const QueueImpl* currentQueue = nullptr;

// Restores the former value instead of null because scopes nest: a sync call on the current queue
// runs its block inside another.
struct CurrentQueueScope {
    explicit CurrentQueueScope(const QueueImpl* q) : previous(currentQueue) { currentQueue = q; }
    ~CurrentQueueScope() { currentQueue = previous; }
    const QueueImpl* previous;
};

}  // namespace

class QueueImpl {
public:
    enum class Kind { main, serial, concurrent, global };

    QueueImpl(std::string label, Kind kind) : label_(std::move(label)), kind_(kind) {}
    virtual ~QueueImpl() = default;
    virtual void submit(Task task, bool barrier) = 0;

    const std::string& label() const { return label_; }
    Kind kind() const { return kind_; }

private:
    std::string label_;
    Kind kind_;
};

namespace {

class MainQueue final : public QueueImpl {
public:
    MainQueue() : QueueImpl("com.apple.main-thread", Kind::main) {}
    void submit(Task task, bool) override { submitAt(now(), std::move(task)); }
    void submitAt(Duration deadline, Task task) {
        // Captures plain this, which holds because the object made in mainQueue() is never freed.
        scheduleOnMain(deadline, [this, task = std::move(task)] {
            CurrentQueueScope scope(this);
            task();
        });
    }
};

// Keeps order and exclusion by having at most one drain() in the pool at a time, which draining_
// records. The drain occupies one worker until the queue is empty.
class SerialQueue final : public QueueImpl, public std::enable_shared_from_this<SerialQueue> {
public:
    explicit SerialQueue(std::string label) : QueueImpl(std::move(label), Kind::serial) {}

    void submit(Task task, bool) override {
        std::unique_lock lock(mutex_);
        tasks_.push_back(std::move(task));
        if (draining_) return;
        draining_ = true;
        lock.unlock();
        // The shared pointer keeps the queue alive until its blocks have run, even if the last
        // Queue handle goes first.
        pool().submit([self = shared_from_this()] { self->drain(); });
    }

private:
    void drain() {
        CurrentQueueScope scope(this);
        for (;;) {
            Task task;
            {
                std::lock_guard lock(mutex_);
                if (tasks_.empty()) {
                    // Cleared under the same lock that found the queue empty. A submit() then
                    // either adds its task in time for this drain or sees false and starts a new
                    // one; with a gap between, a task could be stranded.
                    draining_ = false;
                    return;
                }
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            runLogged(task, label());
        }
    }

    std::mutex mutex_;
    std::deque<Task> tasks_;
    bool draining_ = false;
};

// Counts plain blocks in running_ and flags a barrier in barrierRunning_; one excludes the other,
// and each finished block calls pump() again.
class ConcurrentQueue final : public QueueImpl, public std::enable_shared_from_this<ConcurrentQueue> {
public:
    ConcurrentQueue(std::string label, Kind kind) : QueueImpl(std::move(label), kind) {}

    void submit(Task task, bool barrier) override {
        {
            std::lock_guard lock(mutex_);
            // Global queues ignore barriers, as the platform's do.
            pending_.push_back({std::move(task), barrier && kind() == Kind::concurrent});
        }
        pump();
    }

private:
    struct Item {
        Task task;
        bool barrier;
    };

    // Starts every block that may run now: plain blocks until a barrier, a barrier once
    // nothing else runs.
    void pump() {
        // With A, B, barrier C and D pending, the first pass starts A and B and stops at C. When
        // both have finished, C starts alone; D starts only after C, because nothing passes a
        // waiting barrier.
        std::vector<Item> start;
        {
            std::lock_guard lock(mutex_);
            while (!pending_.empty() && !barrierRunning_) {
                Item& front = pending_.front();
                if (front.barrier) {
                    if (running_ > 0) break;
                    barrierRunning_ = true;
                } else {
                    ++running_;
                }
                start.push_back(std::move(front));
                pending_.pop_front();
                if (start.back().barrier) break;
            }
        }
        for (auto& item : start) {
            pool().submit([self = shared_from_this(), task = std::move(item.task), barrier = item.barrier] {
                {
                    CurrentQueueScope scope(self.get());
                    runLogged(task, self->label());
                }
                self->finished(barrier);
            });
        }
    }

    void finished(bool barrier) {
        {
            std::lock_guard lock(mutex_);
            if (barrier) barrierRunning_ = false;
            else --running_;
        }
        // This may have been the last block a waiting barrier needed, or the barrier that held the
        // rest back.
        pump();
    }

    std::mutex mutex_;
    std::deque<Item> pending_;
    std::size_t running_ = 0;
    bool barrierRunning_ = false;
};

std::shared_ptr<MainQueue> mainQueue() {
    // Kept past static destruction: blocks posted while the process exits still point at it.
    static const auto* q = new std::shared_ptr<MainQueue>(std::make_shared<MainQueue>());
    return *q;
}

// Delayed blocks of the non-main queues wait here until their deadline.
class TimerThread {
public:
    void schedule(Duration deadline, Task release) {
        {
            std::lock_guard lock(mutex_);
            if (!started_) {
                started_ = true;
                std::thread([this] { work(); }).detach();
            }
            // The sequence number orders blocks with equal deadlines by arrival and keeps their
            // map keys distinct.
            tasks_.emplace(std::make_pair(deadline, sequence_++), std::move(release));
        }
        changed_.notify_all();
    }

    // Takes and drops the mutex so that the notify cannot fall between the worker's reading of
    // now() and its wait, where it would be lost.
    void wake() {
        { std::lock_guard lock(mutex_); }
        changed_.notify_all();
    }

private:
    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (tasks_.empty()) {
                changed_.wait(lock);
                continue;
            }
            auto first = tasks_.begin();
            const Duration current = now();
            if (first->first.first <= current) {
                Task task = std::move(first->second);
                tasks_.erase(first);
                lock.unlock();
                ns::guarded(logger(), "A delayed block", task);
                task = nullptr;
                lock.lock();
                continue;
            }
            // Each wake leads back to the top, since a block with an earlier deadline may have
            // arrived. With a manual clock there is no timeout, and the worker relies on
            // schedule() or wake().
            if (manualClockInstalled()) changed_.wait(lock);
            else changed_.wait_for(lock, first->first.first - current);
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::pair<Duration, std::uint64_t>, Task> tasks_;
    std::uint64_t sequence_ = 0;
    bool started_ = false;
};

TimerThread& timerThread() {
    static TimerThread* t = new TimerThread();  // its thread outlives static destruction
    return *t;
}

}  // namespace

void scheduleOnTimerThread(Duration deadline, Task release) { timerThread().schedule(deadline, std::move(release)); }

// Wakes both the timer thread and GLib's default main context, so that waits begun under the old
// time are looked at again.
void clockChanged() {
    timerThread().wake();
    g_main_context_wakeup(g_main_context_default());
}

}  // namespace detail

using detail::QueueImpl;

Queue Queue::main() { return Queue(detail::mainQueue()); }

Queue Queue::global(Qos qos) {
    static const std::shared_ptr<QueueImpl> queues[] = {
        std::make_shared<detail::ConcurrentQueue>("com.apple.root.background-qos", QueueImpl::Kind::global),
        std::make_shared<detail::ConcurrentQueue>("com.apple.root.utility-qos", QueueImpl::Kind::global),
        std::make_shared<detail::ConcurrentQueue>("com.apple.root.default-qos", QueueImpl::Kind::global),
        std::make_shared<detail::ConcurrentQueue>("com.apple.root.user-initiated-qos", QueueImpl::Kind::global),
        std::make_shared<detail::ConcurrentQueue>("com.apple.root.user-interactive-qos", QueueImpl::Kind::global),
    };
    // The clamp keeps the index within the five entries. Calls with the same value share one queue
    // object.
    return Queue(queues[std::clamp(static_cast<int>(qos), 0, 4)]);
}

Queue::Queue(std::string label, Attributes attributes, Qos) {
    if (attributes == Attributes::concurrent)
        impl_ = std::make_shared<detail::ConcurrentQueue>(std::move(label), QueueImpl::Kind::concurrent);
    else
        impl_ = std::make_shared<detail::SerialQueue>(std::move(label));
}

const std::string& Queue::label() const { return impl_->label(); }
bool Queue::isMain() const { return impl_->kind() == QueueImpl::Kind::main; }

void Queue::async(Work work) const { impl_->submit(std::move(work), false); }
void Queue::asyncBarrier(Work work) const { impl_->submit(std::move(work), true); }

void Queue::asyncAfter(double seconds, Work work) const {
    const Duration deadline = now() + std::max(Duration(0), durationFromSeconds(seconds));
    if (isMain()) {
        detail::mainQueue()->submitAt(deadline, std::move(work));
        return;
    }
    // The timer thread only passes the block on, so a slow block cannot hold up other deadlines.
    // Copying impl_ keeps the queue alive until then.
    detail::scheduleOnTimerThread(deadline, [impl = impl_, work = std::move(work)]() mutable {
        impl->submit(std::move(work), false);
    });
}

std::optional<std::string> Queue::currentLabel() {
    if (detail::currentQueue) return detail::currentQueue->label();
    return std::nullopt;
}

void Queue::syncVoid(const Work& work, bool barrier) const {
    // Main-thread code outside any block counts as being on the main queue, though currentQueue is
    // null there.
    const bool onThisQueue = detail::currentQueue == impl_.get() || (isMain() && ns::isMainThread());
    if (onThisQueue) {
        // The platform would deadlock here; a serial queue already runs us exclusively.
        qm::precondition(!(barrier && impl_->kind() == QueueImpl::Kind::concurrent),
                         "dispatch barrier sync called on the queue it runs on");
        detail::CurrentQueueScope scope(impl_.get());
        work();
        return;
    }
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    std::exception_ptr error;
    // Capturing locals by reference holds because this frame waits for done before it ends. The
    // catch matters too: without it a throw would skip done and leave the caller waiting.
    impl_->submit([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        // Notifies under the lock, so the waiter cannot see done, return and destroy cv while
        // notify_one() is still using it.
        std::lock_guard lock(mutex);
        done = true;
        cv.notify_one();
    }, barrier);
    std::unique_lock lock(mutex);
    cv.wait(lock, [&] { return done; });
    if (error) std::rethrow_exception(error);
}

struct Semaphore::State {
    std::mutex mutex;
    std::condition_variable available;
    long value;
};

Semaphore::Semaphore(long value) : state_(std::make_unique<State>()) {
    qm::precondition(value >= 0, "a semaphore starts with zero or more permits");
    state_->value = value;
}

Semaphore::~Semaphore() = default;

void Semaphore::signal() {
    {
        std::lock_guard lock(state_->mutex);
        ++state_->value;
    }
    state_->available.notify_one();
}

void Semaphore::wait() {
    std::unique_lock lock(state_->mutex);
    state_->available.wait(lock, [&] { return state_->value > 0; });
    --state_->value;
}

bool Semaphore::wait(double timeoutSeconds) {
    if (std::isinf(timeoutSeconds) && timeoutSeconds > 0) {
        wait();
        return true;
    }
    std::unique_lock lock(state_->mutex);
    const Duration timeout = durationFromSeconds(timeoutSeconds);
    // Zero or less only polls: it takes a permit that is there and does not wait for one.
    if (timeout <= Duration(0)) {
        if (state_->value <= 0) return false;
    } else if (!state_->available.wait_for(lock, timeout, [&] { return state_->value > 0; })) {
        return false;
    }
    --state_->value;
    return true;
}

// phase leaves armed once, for fired or cancelled, and does not change again.
struct TimerSource::State {
    enum : int { armed, fired, cancelled };
    std::atomic<int> phase{armed};
    std::function<void()> handler;
};

TimerSource::TimerSource(Queue queue, double afterSeconds, std::function<void()> handler)
    : state_(std::make_shared<State>()) {
    state_->handler = std::move(handler);
    // A weak pointer, so a pending block does not keep the handler alive after its TimerSource is
    // gone.
    queue.asyncAfter(afterSeconds, [weak = std::weak_ptr<State>(state_)] {
        auto state = weak.lock();
        if (!state) return;
        int expected = State::armed;
        // The exchange settles a race with cancel(): whichever comes first wins. A cancel() during
        // the handler changes nothing and does not wait for it.
        if (state->phase.compare_exchange_strong(expected, State::fired)) state->handler();
    });
}

TimerSource::~TimerSource() { cancel(); }

void TimerSource::cancel() {
    int expected = State::armed;
    state_->phase.compare_exchange_strong(expected, State::cancelled);
}

bool TimerSource::isCancelled() const { return state_->phase.load() == State::cancelled; }
bool TimerSource::hasFired() const { return state_->phase.load() == State::fired; }

}  // namespace dispatch
