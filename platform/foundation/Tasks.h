// A small task runtime standing in for the platform's structured concurrency: tasks run on
// threads of their own. An "await" is a blocking call made from inside a task: waiting
// for a task's value, a sleep, a group's next result, a continuation, a turn of a
// Serializer. Cancellation is cooperative: it sets the task's flag, ends its sleeps early,
// runs its cancellation handlers and cancels its group children.
//
// The continuous clock counts CLOCK_BOOTTIME. A test may install a ManualClock: while it
// lives, sleeps end only when the test moves the clock. The runtime counts the task
// threads that are not waiting on one of its own primitives, so ManualClock::advance and
// waitUntilIdle can wait until every task has come to rest before they return; tests then
// need no real-time waits. Tasks that block on anything else (a mutex, a dispatch sync)
// count as busy meanwhile.
//
// Not covered: executors, task-local values, priority escalation, asynchronous
// cancellation of blocking system calls.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace tasks {

using Duration = std::chrono::nanoseconds;

// Monotonic and counting while the machine sleeps.
struct ContinuousClock {
    // Time since boot.
    using Instant = Duration;
    static Instant now();
};

enum class TaskPriority : std::uint8_t { background = 9, utility = 17, medium = 21, high = 25 };
inline constexpr TaskPriority lowPriority = TaskPriority::utility;
inline constexpr TaskPriority userInitiatedPriority = TaskPriority::high;

class CancellationError : public std::exception {
public:
    const char* what() const noexcept override { return "CancellationError()"; }
};

namespace detail {

// One blocked thread. The waker marks it woken (and counts it busy again) under the
// runtime lock before the thread runs, so the runtime never looks idle in between.
struct Waiter {
    std::condition_variable cv;
    bool woken = false;
    bool counted = false;
};

std::unique_lock<std::mutex> lock();
void block(std::unique_lock<std::mutex>& held, Waiter& waiter);
void wake(Waiter& waiter);  // runtime lock held

class TaskBase : public std::enable_shared_from_this<TaskBase> {
public:
    explicit TaskBase(TaskPriority priority) : priority(priority) {}
    virtual ~TaskBase() = default;

    void cancel();
    bool isCancelled() const { return cancelled.load(); }
    // Runtime lock held.
    void finish();
    void waitDone();

    const TaskPriority priority;
    std::atomic<bool> cancelled{false};
    // Guarded by the runtime lock:
    bool done = false;
    std::vector<Waiter*> doneWaiters;
    Waiter* sleeper = nullptr;  // a sleep that cancellation ends
    std::vector<std::pair<std::uint64_t, std::function<void()>>> cancellationHandlers;
    std::vector<std::weak_ptr<TaskBase>> children;
};

TaskBase* current();
// Runs the body on a new task thread; the task counts as busy from this call on.
void spawn(std::shared_ptr<TaskBase> task, std::function<void()> body, bool asChildOfCurrent);
TaskPriority inheritedPriority(std::optional<TaskPriority> given);

template <typename T>
class TaskState : public TaskBase {
public:
    using TaskBase::TaskBase;
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    std::optional<Stored> value;
    std::exception_ptr error;
};

}  // namespace detail

// A handle to an unstructured task. Copies share the task; dropping every handle does not
// cancel it.
template <typename T>
class Task {
public:
    using Operation = std::function<T()>;

    Task() = default;
    // Inherits the current task's priority when none is given (not its cancellation).
    explicit Task(Operation operation, std::optional<TaskPriority> priority = std::nullopt)
        : Task(std::move(operation), detail::inheritedPriority(priority), false) {}
    static Task detached(Operation operation, std::optional<TaskPriority> priority = std::nullopt) {
        return Task(std::move(operation), priority.value_or(TaskPriority::medium), false);
    }

    void cancel() const {
        if (state_) state_->cancel();
    }
    bool isCancelled() const { return state_ && state_->isCancelled(); }
    bool isDone() const {
        if (!state_) return true;
        auto held = detail::lock();
        return state_->done;
    }
    TaskPriority priority() const { return state_ ? state_->priority : TaskPriority::medium; }
    // Waits for the end; the task's failure is thrown here.
    T value() const {
        state_->waitDone();
        if (state_->error) std::rethrow_exception(state_->error);
        if constexpr (!std::is_void_v<T>) return *state_->value;
    }
    // Waits for the end without throwing; the failure, if any.
    std::exception_ptr result() const {
        state_->waitDone();
        return state_->error;
    }
    bool operator==(const Task& other) const { return state_ == other.state_; }

private:
    template <typename>
    friend class TaskGroup;

    Task(Operation operation, TaskPriority priority, bool child) : state_(std::make_shared<detail::TaskState<T>>(priority)) {
        auto state = state_;
        detail::spawn(state_, [state, operation = std::move(operation)] {
            try {
                if constexpr (std::is_void_v<T>) {
                    operation();
                    state->value.emplace();
                } else {
                    state->value.emplace(operation());
                }
            } catch (...) {
                state->error = std::current_exception();
            }
        }, child);
    }

    std::shared_ptr<detail::TaskState<T>> state_;
};

// Inside a task: whether it has been cancelled (false outside tasks).
bool isCancelled();
// Throws CancellationError when the current task is cancelled.
void checkCancellation();
// The current task's priority, if the caller runs in a task.
std::optional<TaskPriority> currentPriority();

// Sleeps until the instant on the continuous clock; throws CancellationError at once when
// the task is or becomes cancelled. The tolerance is accepted and not used.
void sleepUntil(ContinuousClock::Instant deadline, std::optional<Duration> tolerance = std::nullopt);
void sleep(Duration duration);
// The same without failing: false when the sleep ended because of cancellation.
bool sleepUntilQuietly(ContinuousClock::Instant deadline);

// Lets other threads run (the runtime's yield).
void yield();

// Runs the operation; when the current task is cancelled meanwhile (or already is), the
// handler runs at once on the cancelling thread.
template <typename F>
auto withTaskCancellationHandler(F&& operation, std::function<void()> onCancel) -> std::invoke_result_t<F&>;

// A one-shot resumption of a waiting task. Resuming twice stops the process.
template <typename T>
class CheckedContinuation {
public:
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    template <typename U = T>
        requires(!std::is_void_v<U>)
    void resume(U value) const {
        settle([&](State& s) { s.value.emplace(std::move(value)); });
    }
    void resume() const
        requires std::is_void_v<T>
    {
        settle([](State& s) { s.value.emplace(); });
    }
    void resumeThrowing(std::exception_ptr error) const {
        settle([&](State& s) { s.error = std::move(error); });
    }

private:
    template <typename U>
    friend U withCheckedContinuation(const std::string&, const std::function<void(CheckedContinuation<U>)>&);
    struct State {
        std::string label;
        std::optional<Stored> value;
        std::exception_ptr error;
        bool resumed = false;
        detail::Waiter waiter;
    };
    template <typename F>
    void settle(F&& store) const;
    std::shared_ptr<State> state_;
};

// Hands a continuation to the body and waits until it is resumed.
template <typename T>
T withCheckedContinuation(const std::string& label, const std::function<void(CheckedContinuation<T>)>& body);

// Child tasks whose results arrive in the order they complete. Cancelling the task that
// owns the group cancels the children.
template <typename T>
class TaskGroup {
public:
    TaskGroup() : state_(std::make_shared<State>()) {}
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    void addTask(std::function<T()> operation, std::optional<TaskPriority> priority = std::nullopt);
    // The next result in completion order; a child's failure is thrown; none when every
    // child has been collected.
    std::optional<T> next();
    void cancelAll();
    bool isCancelled() const { return state_->cancelled.load(); }
    bool isEmpty() const;
    // Waits for every child, dropping results and failures.
    void waitForAll();

private:
    struct Finished {
        std::optional<T> value;
        std::exception_ptr error;
    };
    struct State {
        std::atomic<bool> cancelled{false};
        std::deque<Finished> finished;  // runtime lock
        std::size_t pending = 0;        // runtime lock
        detail::Waiter* waiter = nullptr;
        std::vector<Task<void>> children;
    };
    std::shared_ptr<State> state_;
};

// Runs the body with a group and waits for every child before returning. When the body
// throws, the children still running are cancelled and awaited, then the failure passes on.
template <typename T, typename F>
auto withThrowingTaskGroup(F&& body) -> std::invoke_result_t<F&, TaskGroup<T>&>;

// An object that runs one call at a time, in the order the calls arrive (an actor without
// reentrancy). Waiting for one's turn counts as an await.
class Serializer {
public:
    Serializer() = default;
    Serializer(const Serializer&) = delete;
    Serializer& operator=(const Serializer&) = delete;

    template <typename F>
    auto run(F&& call) -> std::invoke_result_t<F&>;

private:
    void enter();
    void leave();
    bool busy_ = false;                    // runtime lock
    std::deque<detail::Waiter*> waiting_;  // runtime lock
};

// An asynchronous sequence fed from outside: yield values, then finish (optionally with a
// failure). next() waits for the next value; none at the end.
template <typename T>
class AsyncStream {
public:
    AsyncStream() : state_(std::make_shared<State>()) {}
    void yield(T value) const;
    void finish(std::exception_ptr failure = nullptr) const;
    std::optional<T> next() const;

private:
    struct State {
        std::deque<T> values;
        bool finished = false;
        std::exception_ptr failure;
        detail::Waiter* waiter = nullptr;
    };
    std::shared_ptr<State> state_;
};

// Waits (real time, at most the limit) until no task is busy. False when the limit passed.
bool waitUntilIdle(double limitSeconds = 30);

// A continuous clock that only the test moves. One at a time.
class ManualClock {
public:
    ManualClock();
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    // Moves the clock forward, stopping at every sleeper's deadline on the way: the
    // sleepers due wake with the clock at their deadline, and the clock moves on once every
    // task has come to rest again. False when the tasks did not come to rest in 30 s.
    bool advance(Duration duration);
    bool advance(double seconds);
    ContinuousClock::Instant now() const;
};

// Seconds as a duration; none for NaN and for values beyond about 292 years.
std::optional<Duration> durationFromSeconds(double seconds);

}  // namespace tasks

#include "foundation/Tasks+Templates.h"
