// The template parts of Tasks.h.
#pragma once

#include "foundation/Fatal.h"

namespace tasks {

namespace detail {
// Ids let withTaskCancellationHandler find its own entry again, since std::function objects cannot
// be compared with one another.
std::uint64_t nextHandlerId();
}  // namespace detail

// The flag is tested and the handler registered under one hold of the runtime lock.
// TaskBase::cancel() sets the flag before it takes that lock, so either the flag is seen here or
// cancel() finds the entry. Outside a task the operation simply runs and the handler is ignored.
template <typename F>
auto withTaskCancellationHandler(F&& operation, std::function<void()> onCancel) -> std::invoke_result_t<F&> {
    detail::TaskBase* task = detail::current();
    if (!task) return operation();
    const std::uint64_t id = detail::nextHandlerId();
    bool runNow = false;
    {
        auto held = detail::lock();
        if (task->isCancelled()) runNow = true;
        else task->cancellationHandlers.emplace_back(id, onCancel);
    }
    // Called after the lock is released: the mutex is not recursive, and a handler may resume a
    // continuation, which locks it.
    if (runNow && onCancel) onCancel();
    struct Remove {
        detail::TaskBase* task;
        std::uint64_t id;
        ~Remove() {
            auto held = detail::lock();
            std::erase_if(task->cancellationHandlers, [&](const auto& h) { return h.first == id; });
        }
    } remove{task, id};
    return operation();
}

// The result is stored before the waiter is woken, both under the runtime lock, so the waiting
// thread can then read value or error without locking.
template <typename T>
template <typename F>
void CheckedContinuation<T>::settle(F&& store) const {
    auto held = detail::lock();
    if (state_->resumed) qm::fatal("a continuation of " + state_->label + " was resumed twice");
    state_->resumed = true;
    store(*state_);
    detail::wake(state_->waiter);
}

template <typename T>
T withCheckedContinuation(const std::string& label, const std::function<void(CheckedContinuation<T>)>& body) {
    CheckedContinuation<T> continuation;
    continuation.state_ = std::make_shared<typename CheckedContinuation<T>::State>();
    continuation.state_->label = label;
    auto state = continuation.state_;
    // The body may resume before it returns, even on this thread; the waiter is then already woken
    // and block() returns at once.
    body(continuation);
    {
        auto held = detail::lock();
        detail::block(held, state->waiter);
    }
    if (state->error) std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>) return std::move(*state->value);
}

template <typename T>
void TaskGroup<T>::addTask(std::function<T()> operation, std::optional<TaskPriority> priority) {
    static_assert(!std::is_void_v<T>, "groups of tasks without results are not needed here");
    auto state = state_;
    {
        auto held = detail::lock();
        // Counted before the child's thread starts; otherwise next() could find nothing pending
        // and report the end too early.
        ++state->pending;
    }
    Task<void> child(
        [state, operation = std::move(operation)] {
            Finished finished;
            try {
                finished.value.emplace(operation());
            } catch (...) {
                finished.error = std::current_exception();
            }
            // Storing the result and lowering the count under one hold keeps next() from seeing
            // neither, which it takes for the end.
            auto held = detail::lock();
            state->finished.push_back(std::move(finished));
            --state->pending;
            if (state->waiter) detail::wake(*state->waiter);
        },
        detail::inheritedPriority(priority), true);
    if (state->cancelled.load()) child.cancel();
    auto held = detail::lock();
    state->children.push_back(child);
}

// Finished results are taken before pending is consulted. If the second of two children ends
// first, the calls give its result, then the first's, then nullopt. The state has a single waiter
// slot, so only one thread at a time may wait here.
template <typename T>
std::optional<T> TaskGroup<T>::next() {
    auto held = detail::lock();
    for (;;) {
        if (!state_->finished.empty()) {
            Finished finished = std::move(state_->finished.front());
            state_->finished.pop_front();
            held.unlock();
            if (finished.error) std::rethrow_exception(finished.error);
            return std::move(finished.value);
        }
        if (state_->pending == 0) return std::nullopt;
        detail::Waiter waiter;
        state_->waiter = &waiter;
        detail::block(held, waiter);
        state_->waiter = nullptr;
    }
}

template <typename T>
void TaskGroup<T>::cancelAll() {
    state_->cancelled.store(true);
    std::vector<Task<void>> children;
    {
        auto held = detail::lock();
        children = state_->children;
    }
    // Done without the lock, on a copy of the list, because cancel() takes the lock itself.
    for (const auto& child : children) child.cancel();
}

template <typename T>
bool TaskGroup<T>::isEmpty() const {
    auto held = detail::lock();
    return state_->finished.empty() && state_->pending == 0;
}

// A failure thrown by next() has already left the queue, so swallowing it still makes progress
// towards the end.
template <typename T>
void TaskGroup<T>::waitForAll() {
    for (;;) {
        try {
            if (!next()) return;
        } catch (...) {
        }
    }
}

template <typename T, typename F>
auto withThrowingTaskGroup(F&& body) -> std::invoke_result_t<F&, TaskGroup<T>&> {
    using R = std::invoke_result_t<F&, TaskGroup<T>&>;
    TaskGroup<T> group;
    // Both ways out await the children, so their operations may refer to the caller's locals. The
    // body's own locals are gone by then, unless the body has collected the children itself.
    try {
        if constexpr (std::is_void_v<R>) {
            body(group);
            group.waitForAll();
        } else {
            R result = body(group);
            group.waitForAll();
            return result;
        }
    } catch (...) {
        group.cancelAll();
        group.waitForAll();
        throw;
    }
}

// enter() comes before the guard, so leave() runs only for a turn that was obtained, and also when
// the call throws. A call that runs the same Serializer again would wait for a turn that cannot
// come.
template <typename F>
auto Serializer::run(F&& call) -> std::invoke_result_t<F&> {
    enter();
    struct Leave {
        Serializer* self;
        ~Leave() { self->leave(); }
    } leave{this};
    return call();
}

template <typename T>
void AsyncStream<T>::yield(T value) const {
    auto held = detail::lock();
    if (state_->finished) return;
    state_->values.push_back(std::move(value));
    if (state_->waiter) detail::wake(*state_->waiter);
}

template <typename T>
void AsyncStream<T>::finish(std::exception_ptr failure) const {
    auto held = detail::lock();
    if (state_->finished) return;
    state_->finished = true;
    state_->failure = std::move(failure);
    if (state_->waiter) detail::wake(*state_->waiter);
}

// Values queued before finish() are still delivered; the end or the failure shows once the queue
// is empty. The failure is copied, so later calls throw it again. As in TaskGroup, there is one
// waiter slot.
template <typename T>
std::optional<T> AsyncStream<T>::next() const {
    auto held = detail::lock();
    for (;;) {
        if (!state_->values.empty()) {
            T value = std::move(state_->values.front());
            state_->values.pop_front();
            return value;
        }
        if (state_->finished) {
            if (state_->failure) {
                auto failure = state_->failure;
                held.unlock();
                std::rethrow_exception(failure);
            }
            return std::nullopt;
        }
        detail::Waiter waiter;
        state_->waiter = &waiter;
        detail::block(held, waiter);
        state_->waiter = nullptr;
    }
}

}  // namespace tasks
