// Operations for the operation queue whose work may end later than start(): one explicit
// state announced to observers of "state" (and, through the declared dependencies, of
// "isExecuting", "isFinished" and "isCancelled"), collected errors and on-finished
// callbacks that run exactly once. State changes happen under one lock; observers are
// told outside it, on the changing thread, just after the new state is stored.
#pragma once

#include "foundation/Date.h"
#include "foundation/Operation.h"

#include <atomic>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <any>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qm {

class QmOperation : public ns::Operation {
public:
    using Errors = std::vector<std::exception_ptr>;
    using OnFinished = std::function<void(QmOperation& operation, const Errors& errors)>;

    QmOperation() = default;

    // A cancelled operation only becomes finished (no callbacks); a finished one stays so.
    void start() override;
    // cancelWithError without an error.
    void cancel() override;
    bool isExecuting() const override;
    bool isFinished() const override;
    bool isCancelled() const override;
    std::set<std::string> keyPathsForValuesAffecting(const std::string& key) const override;

    // Records the error (when not null) and marks the operation cancelled unless finished.
    // Neither stops the work nor finishes the operation.
    virtual void cancelWithError(std::exception_ptr error);
    // The work; it ends by calling finish, at once or later, on any thread.
    virtual void execute();
    // Called once while finishing, with every error.
    virtual void finished(const Errors& errors);
    virtual OnFinished onFinished() const;
    virtual void setOnFinished(OnFinished callback);
    // Chains after the current callback; callbacks run in the order of adding.
    virtual void addOnFinishedBlock(OnFinished callback);

    // Only the first request counts, also when several threads race.
    void finish(const Errors& errors);
    void finishWithErrorOptional(std::exception_ptr error);
    bool hasFinishedAlready() const { return hasFinishedAlready_.load(); }

private:
    enum class State : int { initialized = 0, executing = 1, finishing = 2, finished = 3, cancelled = 4 };
    State state() const;
    // Stores the state chosen from the current one (none: keep) and announces a change.
    template <typename F>
    void changeState(F&& choose);
    void setState(State state);

    mutable std::mutex mutex_;
    State state_ = State::initialized;
    Errors internalErrors_;
    std::atomic<bool> hasFinishedAlready_{false};
    OnFinished onFinished_;
};

// Runs a block that receives a completion callback; the operation finishes when it is called.
class QmBlockOperation : public QmOperation {
public:
    using Block = std::function<void(std::function<void()> completion)>;

    static std::shared_ptr<QmBlockOperation> make(Block block);
    // The callback runs on the main queue, and the operation finishes there after it.
    static std::shared_ptr<QmBlockOperation> makeWithMainQueueBlock(std::function<void()> mainQueueBlock);

    explicit QmBlockOperation(Block block) : block(std::move(block)) {}

    void execute() override;
    virtual std::optional<std::map<std::string, std::any>> getUserInfo() const { return userInfo; }
    virtual void setUserInfo(std::optional<std::map<std::string, std::any>> info) { userInfo = std::move(info); }

    std::optional<std::map<std::string, std::any>> userInfo;
    Block block;
};

// Finishes after a number of seconds or at a date. NaN counts as no wait; waits beyond
// about 146 years are cut to that.
class QmDelayOperation : public QmOperation {
public:
    static std::shared_ptr<QmDelayOperation> make(double seconds);
    static std::shared_ptr<QmDelayOperation> makeUntil(ns::Date date);

    explicit QmDelayOperation(double seconds) : delay_(seconds) {}
    explicit QmDelayOperation(ns::Date date) : delay_(date) {}

    void execute() override;
    // Cancels and finishes at once; the pending timer then finds it finished.
    void cancel() override;

private:
    std::variant<double, ns::Date> delay_;
};

}  // namespace qm
