// Stand-in for Foundation's Operation and OperationQueue with the key-value observation
// the operation classes need: observers of a key hear willChange/didChange, also for the
// keys that a subclass declares to depend on it (keyPathsForValuesAffecting). The queue
// starts ready operations on the global dispatch queue, highest queue priority first and
// in order of adding within one priority, at most maxConcurrentOperationCount at a time,
// and learns that an operation is done from its "isFinished" announcements. Operations
// that are finished already when their turn comes are not started.
// Not covered: underlying queues, suspension, progress, quality of service, main-queue
// operation queues, observation of other objects than operations.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace ns {

class OperationQueue;

class Operation : public std::enable_shared_from_this<Operation> {
public:
    enum class QueuePriority : int { veryLow = -8, low = -4, normal = 0, high = 4, veryHigh = 8 };
    // Told with prior true before a change and false after it, on the changing thread.
    using Observer = std::function<void(const std::string& key, bool prior)>;
    using ObservationToken = std::uint64_t;

    Operation() = default;
    virtual ~Operation() = default;
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    // The base start runs main() on the calling thread between the "isExecuting" and
    // "isFinished" announcements; a cancelled operation only becomes finished.
    virtual void start();
    virtual void main() {}
    virtual void cancel();

    virtual bool isExecuting() const { return executing_.load(); }
    virtual bool isFinished() const { return finished_.load(); }
    virtual bool isCancelled() const { return cancelled_.load(); }
    virtual bool isAsynchronous() const { return false; }
    // Every dependency has finished.
    virtual bool isReady() const;

    QueuePriority queuePriority() const { return priority_.load(); }
    void setQueuePriority(QueuePriority priority) { priority_.store(priority); }

    // Runs once after the operation has finished, on a global-queue thread.
    std::function<void()> completionBlock() const;
    void setCompletionBlock(std::function<void()> block);

    void addDependency(const std::shared_ptr<Operation>& operation);
    std::vector<std::shared_ptr<Operation>> dependencies() const;

    // Key-value observation of this operation's keys.
    ObservationToken addObserver(const std::string& key, Observer observer);
    void removeObserver(ObservationToken token);
    void willChangeValue(const std::string& key);
    void didChangeValue(const std::string& key);

    // The keys whose changes also change the given key (none in the base).
    virtual std::set<std::string> keyPathsForValuesAffecting(const std::string& key) const;

    // Blocks until the operation has finished (real time; for tests and tools).
    void waitUntilFinished();

private:
    struct Registration {
        ObservationToken token;
        std::string key;
        Observer observer;
    };
    void announce(const std::string& key, bool prior);
    void runCompletionIfFinished();

    std::atomic<bool> executing_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> cancelled_{false};
    std::atomic<QueuePriority> priority_{QueuePriority::normal};
    std::atomic<bool> completionRan_{false};

    mutable std::mutex mutex_;
    std::condition_variable finishedChanged_;
    std::vector<Registration> observers_;
    ObservationToken nextToken_ = 1;
    std::function<void()> completionBlock_;
    std::vector<std::shared_ptr<Operation>> dependencies_;
};

class OperationQueue : public std::enable_shared_from_this<OperationQueue> {
public:
    static constexpr long defaultMaxConcurrentOperationCount = -1;  // no limit

    static std::shared_ptr<OperationQueue> make();
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    long maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(long count);

    void addOperation(const std::shared_ptr<Operation>& operation);
    // A plain operation whose main() runs the block.
    void addOperation(std::function<void()> block);
    // Operations not yet finished, in order of adding.
    std::vector<std::shared_ptr<Operation>> operations() const;
    std::size_t operationCount() const;
    void cancelAllOperations();
    // Blocks until every operation added so far has finished.
    void waitUntilAllOperationsAreFinished();

private:
    OperationQueue() = default;
    struct Entry {
        std::shared_ptr<Operation> operation;
        bool started = false;
        bool done = false;
        Operation::ObservationToken finishedToken = 0;
        Operation::ObservationToken readyToken = 0;
    };
    void pump();
    void finishedOne(const std::shared_ptr<Entry>& entry);

    mutable std::mutex mutex_;
    std::condition_variable allDone_;
    std::vector<std::shared_ptr<Entry>> entries_;
    long maxConcurrent_ = defaultMaxConcurrentOperationCount;
    long running_ = 0;
};

}  // namespace ns
