// An asynchronous operation whose block runs on a detached thread of its own and ends
// when the block calls back, and one-call conveniences that add block, asynchronous-block
// and delay operations to a queue.
#pragma once

#include "QuillmarkAll/os/QmOperation.h"
#include "foundation/Operation.h"

#include <any>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace qm {

class QmAsynchronousBlockOperation : public ns::Operation {
public:
    using MainBlock = std::function<void(std::function<void()> completion)>;

    static std::shared_ptr<QmAsynchronousBlockOperation> make(MainBlock mainBlock);
    explicit QmAsynchronousBlockOperation(MainBlock mainBlock) : mainBlock(std::move(mainBlock)) {}

    bool isExecuting() const override { return executing_.load(); }
    bool isFinished() const override { return finished_.load(); }
    bool isAsynchronous() const override { return true; }
    // Cancelled: finished without running the block. Otherwise executing, then the block
    // on a new thread.
    void start() override;

    virtual std::optional<std::map<std::string, std::any>> getUserInfo() const { return userInfo; }
    virtual void setUserInfo(std::optional<std::map<std::string, std::any>> info) { userInfo = std::move(info); }
    // The new thread's entry.
    virtual void qmMain();
    // Finished and no longer executing; a second call announces the same again.
    virtual void qmFinishThisAsyncJob();

    std::optional<std::map<std::string, std::any>> userInfo;
    MainBlock mainBlock;

private:
    std::atomic<bool> executing_{false};
    std::atomic<bool> finished_{false};
};

// Chains after an existing completion block; chained blocks run in the order of adding.
void addCompletionBlock(ns::Operation& operation, std::function<void()> block);

std::shared_ptr<QmAsynchronousBlockOperation> addAsyncOperation(ns::OperationQueue& queue,
                                                                 QmAsynchronousBlockOperation::MainBlock mainBlock);
std::shared_ptr<QmAsynchronousBlockOperation> qmAddOperationWithQmAsyncBlock(ns::OperationQueue& queue,
                                                                              QmAsynchronousBlockOperation::MainBlock mainBlock);
std::shared_ptr<QmAsynchronousBlockOperation> qmAddOperationWithQmAsyncBlock(ns::OperationQueue& queue,
                                                                              ns::Operation::QueuePriority priority,
                                                                              QmAsynchronousBlockOperation::MainBlock mainBlock);
std::shared_ptr<QmBlockOperation> qmAddBlockOperation(ns::OperationQueue& queue, QmBlockOperation::Block block);
std::shared_ptr<QmBlockOperation> qmAddBlockOperationWithPriority(ns::OperationQueue& queue, ns::Operation::QueuePriority priority,
                                                                  QmBlockOperation::Block block);
std::shared_ptr<QmDelayOperation> qmAddDelay(ns::OperationQueue& queue, double seconds);
// OperationQueue(maxConcurrentOperationCount:).
std::shared_ptr<ns::OperationQueue> makeOperationQueue(long maxConcurrentOperationCount);

}  // namespace qm
