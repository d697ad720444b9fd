/*
 * Drives operations through one mutex-guarded state, with the work in execute() and its end in
 * finish(). start() moves to executing and calls execute(); finish() passes through finishing,
 * hands the collected errors to the callbacks and then sets finished. The executing, finished and
 * cancelled flags all derive from that state, so announcing "state" covers them. Callbacks and
 * execute() run outside the lock and may call back into the operation.
 */
#include "QuillmarkAll/os/QmOperation.h"

#include "foundation/TypeName.h"

#include "QuillmarkAll/os/console/Console.h"
#include "foundation/Dispatch.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace qm {

namespace {

// "qm::QmDelayOperation" gives "QmDelayOperation"; a name without "::" is returned whole.
std::string unqualifiedClassName(const std::type_info& type) {
    const std::string name = ns::demangled(type);
    const auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

}  // namespace

// The choice and the store happen under one lock, so no other change can slip between them. choose
// must therefore use the state it is given instead of calling state(). An empty or unchanged
// choice announces nothing. Both announcements come after the lock is released, so observers can
// read the state, and already see the new value in the first one.
template <typename F>
void QmOperation::changeState(F&& choose) {
    {
        std::lock_guard lock(mutex_);
        const std::optional<State> next = choose(state_);
        if (!next || *next == state_) return;
        state_ = *next;
    }
    willChangeValue("state");
    didChangeValue("state");
}

void QmOperation::setState(State state) {
    changeState([state](State) { return std::optional<State>(state); });
}

QmOperation::State QmOperation::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

bool QmOperation::isExecuting() const { return state() == State::executing; }
bool QmOperation::isFinished() const { return state() == State::finished; }
bool QmOperation::isCancelled() const { return state() == State::cancelled; }

std::set<std::string> QmOperation::keyPathsForValuesAffecting(const std::string& key) const {
    if (key == "isExecuting" || key == "isFinished" || key == "isCancelled") return {"state"};
    return {};
}

void QmOperation::start() {
    bool run = false;
    changeState([&](State current) -> std::optional<State> {
        // An operation cancelled before its start becomes finished here without execute() running.
        if (current == State::cancelled) return State::finished;
        // A finish that already ran (or runs) must not be followed by executing for ever.
        if (current == State::finished || current == State::finishing || hasFinishedAlready_.load()) return std::nullopt;
        run = true;
        return State::executing;
    });
    // Called after the lock is released, since execute() may finish at once and finish() takes the
    // same mutex.
    if (run) execute();
}

void QmOperation::cancel() { cancelWithError(nullptr); }

void QmOperation::cancelWithError(std::exception_ptr error) {
    changeState([&](State current) -> std::optional<State> {
        // Recorded whatever the state, so finish() can pass it on if it has not yet collected the
        // errors. Cancelling does not interrupt a running execute(); it only changes the state.
        if (error) internalErrors_.push_back(error);
        if (current == State::finished) return std::nullopt;
        return State::cancelled;
    });
}

void QmOperation::execute() {
    printLine("🍰🍰🍰 " + unqualifiedClassName(typeid(*this)) + " must override `execute()`. 🍰🍰🍰");
    // Finishing here keeps a subclass without its own execute() from staying in executing.
    finish({});
}

void QmOperation::finished(const Errors&) {}

QmOperation::OnFinished QmOperation::onFinished() const {
    std::lock_guard lock(mutex_);
    return onFinished_;
}

void QmOperation::setOnFinished(OnFinished callback) {
    std::lock_guard lock(mutex_);
    onFinished_ = std::move(callback);
}

void QmOperation::addOnFinishedBlock(OnFinished callback) {
    OnFinished previous = onFinished();
    if (!previous) {
        setOnFinished(std::move(callback));
        return;
    }
    // The earlier callback runs first, and both receive the same operation and errors.
    setOnFinished([previous = std::move(previous), callback = std::move(callback)](QmOperation& op, const Errors& errors) {
        previous(op, errors);
        callback(op, errors);
    });
}

void QmOperation::finish(const Errors& errors) {
    // Only the first call gets through; errors given to later calls are dropped.
    if (hasFinishedAlready_.exchange(true)) return;
    setState(State::finishing);
    Errors all;
    OnFinished callback;
    {
        std::lock_guard lock(mutex_);
        // Errors from cancelling come first: cancelWithError(a) followed by finish({b}) reports a,
        // then b.
        internalErrors_.insert(internalErrors_.end(), errors.begin(), errors.end());
        all = internalErrors_;
        callback = onFinished_;
    }
    // The callbacks run before the state becomes finished, so whoever sees isFinished() true after
    // this path knows they have returned.
    if (callback) callback(*this, all);
    finished(all);
    setState(State::finished);
}

void QmOperation::finishWithErrorOptional(std::exception_ptr error) {
    if (error) finish({error});
    else finish({});
}

std::shared_ptr<QmBlockOperation> QmBlockOperation::make(Block block) { return std::make_shared<QmBlockOperation>(std::move(block)); }

std::shared_ptr<QmBlockOperation> QmBlockOperation::makeWithMainQueueBlock(std::function<void()> mainQueueBlock) {
    return make([mainQueueBlock = std::move(mainQueueBlock)](std::function<void()> completion) {
        dispatch::Queue::main().async([mainQueueBlock, completion = std::move(completion)] {
            if (mainQueueBlock) mainQueueBlock();
            completion();
        });
    });
}

void QmBlockOperation::execute() {
    printLine("QMBlockOp execute " + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    if (!block) {
        finish({});
        return;
    }
    // The completion holds the operation until it is called.
    auto self = std::static_pointer_cast<QmBlockOperation>(shared_from_this());
    // Calling the completion twice is harmless, because finish() ignores the second call.
    block([self] { self->finish({}); });
}

std::shared_ptr<QmDelayOperation> QmDelayOperation::make(double seconds) { return std::make_shared<QmDelayOperation>(seconds); }
std::shared_ptr<QmDelayOperation> QmDelayOperation::makeUntil(ns::Date date) { return std::make_shared<QmDelayOperation>(date); }

void QmDelayOperation::execute() {
    // A date is measured when execution begins, so time spent queued counts: a date 10 s ahead,
    // reached after 4 s in the queue, waits 6 s. A delay of 10 s still waits the full 10 s.
    const double wait = std::holds_alternative<double>(delay_) ? std::get<double>(delay_)
                                                               : std::get<ns::Date>(delay_).timeIntervalSince(ns::Date::now());
    if (std::isnan(wait) || wait <= 0) {
        finish({});
        return;
    }
    auto self = std::static_pointer_cast<QmDelayOperation>(shared_from_this());
    dispatch::Queue::global().asyncAfter(wait, [self] {
        // The timer still fires after a cancel(). By then the state may have moved on from
        // cancelled to finished, in which case finish() itself ignores the late call.
        if (!self->isCancelled()) self->finish({});
    });
}

void QmDelayOperation::cancel() {
    QmOperation::cancel();
    // Ends the operation at once instead of waiting for the timer. If it had not started yet, a
    // later start() finds it finished and does not execute it.
    finish({});
}

}  // namespace qm
