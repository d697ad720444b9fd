/*
 * Runs a block on its own thread as a queue operation, and builds, configures and adds operations
 * in one call. start() marks the operation executing and detaches a thread into qmMain(), which
 * hands the block a completion. Calling that completion ends the operation, not the block's
 * return. The add helpers return the operation after it has been queued, so it may already be
 * running by the time the caller has it.
 */
#include "QuillmarkAll/os/OperationQueue+Quillmark.h"

#include "foundation/Thread.h"

namespace qm {

std::shared_ptr<QmAsynchronousBlockOperation> QmAsynchronousBlockOperation::make(MainBlock mainBlock) {
    return std::make_shared<QmAsynchronousBlockOperation>(std::move(mainBlock));
}

void QmAsynchronousBlockOperation::start() {
    if (isCancelled()) {
        // executing_ was never set on this path, so only isFinished is announced.
        willChangeValue("isFinished");
        finished_.store(true);
        didChangeValue("isFinished");
        return;
    }
    // Marked executing before the thread exists, so a block that ends at once can't be overtaken.
    willChangeValue("isExecuting");
    executing_.store(true);
    didChangeValue("isExecuting");
    // The thread's copy of the pointer keeps the operation alive while qmMain() runs. The
    // operation must be owned by a shared_ptr, as make() ensures.
    auto self = std::static_pointer_cast<QmAsynchronousBlockOperation>(shared_from_this());
    ns::Thread::detachNewThread([self] { self->qmMain(); });
}

void QmAsynchronousBlockOperation::qmMain() {
    auto self = std::static_pointer_cast<QmAsynchronousBlockOperation>(shared_from_this());
    // The completion holds its own reference, so the block may store it, return, and call it later
    // from another thread.
    if (mainBlock) mainBlock([self] { self->qmFinishThisAsyncJob(); });
}

void QmAsynchronousBlockOperation::qmFinishThisAsyncJob() {
    willChangeValue("isFinished");
    willChangeValue("isExecuting");
    // Set before executing_ is cleared, so there is no moment when a started operation is neither
    // executing nor finished. Both announcements close after both stores, so observers told of
    // either change find both values final.
    finished_.store(true);
    executing_.store(false);
    didChangeValue("isExecuting");
    didChangeValue("isFinished");
}

void addCompletionBlock(ns::Operation& operation, std::function<void()> block) {
    if (auto previous = operation.completionBlock()) {
        // Each addition wraps the earlier chain: adding A, B and C gives ((A, B), C). An empty new
        // block is skipped when the chain runs.
        operation.setCompletionBlock([previous = std::move(previous), block = std::move(block)] {
            previous();
            if (block) block();
        });
    } else {
        operation.setCompletionBlock(std::move(block));
    }
}

std::shared_ptr<QmAsynchronousBlockOperation> addAsyncOperation(ns::OperationQueue& queue,
                                                                 QmAsynchronousBlockOperation::MainBlock mainBlock) {
    auto operation = QmAsynchronousBlockOperation::make(std::move(mainBlock));
    queue.addOperation(operation);
    return operation;
}

std::shared_ptr<QmAsynchronousBlockOperation> qmAddOperationWithQmAsyncBlock(ns::OperationQueue& queue,
                                                                              QmAsynchronousBlockOperation::MainBlock mainBlock) {
    return addAsyncOperation(queue, std::move(mainBlock));
}

std::shared_ptr<QmAsynchronousBlockOperation> qmAddOperationWithQmAsyncBlock(ns::OperationQueue& queue,
                                                                              ns::Operation::QueuePriority priority,
                                                                              QmAsynchronousBlockOperation::MainBlock mainBlock) {
    auto operation = QmAsynchronousBlockOperation::make(std::move(mainBlock));
    // The priority is set before adding, because the queue may start the operation as soon as it
    // has it.
    operation->setQueuePriority(priority);
    queue.addOperation(operation);
    return operation;
}

std::shared_ptr<QmBlockOperation> qmAddBlockOperation(ns::OperationQueue& queue, QmBlockOperation::Block block) {
    auto operation = QmBlockOperation::make(std::move(block));
    queue.addOperation(operation);
    return operation;
}

std::shared_ptr<QmBlockOperation> qmAddBlockOperationWithPriority(ns::OperationQueue& queue, ns::Operation::QueuePriority priority,
                                                                  QmBlockOperation::Block block) {
    auto operation = QmBlockOperation::make(std::move(block));
    operation->setQueuePriority(priority);
    queue.addOperation(operation);
    return operation;
}

// The delay is a timer rather than a sleep, so no thread is blocked while the operation stays
// executing.
std::shared_ptr<QmDelayOperation> qmAddDelay(ns::OperationQueue& queue, double seconds) {
    auto operation = QmDelayOperation::make(seconds);
    queue.addOperation(operation);
    return operation;
}

std::shared_ptr<ns::OperationQueue> makeOperationQueue(long maxConcurrentOperationCount) {
    auto queue = ns::OperationQueue::make();
    queue->setMaxConcurrentOperationCount(maxConcurrentOperationCount);
    return queue;
}

}  // namespace qm
