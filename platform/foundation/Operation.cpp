/*
 * Runs units of work that announce state changes by key, and a queue that decides from those
 * announcements what to start next. An operation changes a flag between willChangeValue and
 * didChangeValue; announce tells the observers and, once the operation is finished, wakes waiters
 * and hands over the completion block. The queue observes "isFinished" and "isReady", and pump
 * starts entries while the limit allows. Where both locks are held, the queue's comes before the
 * operation's, so observers must run with the operation's lock free.
 */
#include "foundation/Operation.h"

#include "foundation/Dispatch.h"

#include <algorithm>

namespace ns {

namespace {

const char* const statusKeys[] = {"isExecuting", "isFinished", "isCancelled", "isReady"};

class BlockOperation final : public Operation {
public:
    explicit BlockOperation(std::function<void()> block) : block_(std::move(block)) {}
    void main() override {
        if (block_) block_();
    }

private:
    std::function<void()> block_;
};

}  // namespace

void Operation::start() {
    if (isFinished() || isExecuting()) return;
    // A cancelled operation still has to become finished, or its dependants and its queue would go
    // on waiting for it.
    if (isCancelled()) {
        willChangeValue("isFinished");
        finished_.store(true);
        didChangeValue("isFinished");
        return;
    }
    willChangeValue("isExecuting");
    executing_.store(true);
    didChangeValue("isExecuting");
    main();
    willChangeValue("isFinished");
    willChangeValue("isExecuting");
    // Executing goes false before finished goes true, so the two are never set together. Both are
    // stored before either didChange, so an observer of one key finds the other up to date.
    executing_.store(false);
    finished_.store(true);
    didChangeValue("isExecuting");
    didChangeValue("isFinished");
}

// Only raises the flag: a main() that is already running has to ask isCancelled() itself.
void Operation::cancel() {
    if (cancelled_.load()) return;
    willChangeValue("isCancelled");
    cancelled_.store(true);
    didChangeValue("isCancelled");
}

bool Operation::isReady() const {
    std::vector<std::shared_ptr<Operation>> deps;
    {
        std::lock_guard lock(mutex_);
        deps = dependencies_;
    }
    return std::all_of(deps.begin(), deps.end(), [](const auto& d) { return d->isFinished(); });
}

std::function<void()> Operation::completionBlock() const {
    std::lock_guard lock(mutex_);
    return completionBlock_;
}

void Operation::setCompletionBlock(std::function<void()> block) {
    std::lock_guard lock(mutex_);
    completionBlock_ = std::move(block);
}

void Operation::addDependency(const std::shared_ptr<Operation>& operation) {
    if (!operation || operation.get() == this) return;
    {
        std::lock_guard lock(mutex_);
        dependencies_.push_back(operation);
    }
    // Weak, so that the dependency doesn't keep its dependant alive. This operation must already
    // be owned by a shared_ptr, or the pointer stays empty and no "isReady" announcement follows.
    std::weak_ptr<Operation> weakSelf = weak_from_this();
    operation->addObserver("isFinished", [weakSelf](const std::string&, bool prior) {
        if (prior) return;
        if (auto self = weakSelf.lock()) {
            self->willChangeValue("isReady");
            self->didChangeValue("isReady");
        }
    });
}

std::vector<std::shared_ptr<Operation>> Operation::dependencies() const {
    std::lock_guard lock(mutex_);
    return dependencies_;
}

Operation::ObservationToken Operation::addObserver(const std::string& key, Observer observer) {
    std::lock_guard lock(mutex_);
    const ObservationToken token = nextToken_++;
    observers_.push_back({token, key, std::move(observer)});
    return token;
}

void Operation::removeObserver(ObservationToken token) {
    std::lock_guard lock(mutex_);
    std::erase_if(observers_, [&](const Registration& r) { return r.token == token; });
}

std::set<std::string> Operation::keyPathsForValuesAffecting(const std::string&) const { return {}; }

void Operation::announce(const std::string& key, bool prior) {
    std::set<std::string> keys{key};
    // A subclass that returns {"state"} for "isFinished" makes didChangeValue("state") reach
    // observers of "isFinished" too. The lookup goes one step: keys it adds are not looked up in
    // turn.
    for (const char* status : statusKeys)
        if (keyPathsForValuesAffecting(status).count(key)) keys.insert(status);
    std::vector<Registration> targets;
    {
        std::lock_guard lock(mutex_);
        for (const auto& r : observers_)
            if (keys.count(r.key)) targets.push_back(r);
    }
    // Outside the lock: an observer may look at or change this operation again.
    for (const auto& r : targets) r.observer(r.key, prior);
    // Asks isFinished() as well, because a key that "isFinished" depends on can change while the
    // operation is still unfinished.
    if (!prior && keys.count("isFinished") && isFinished()) {
        { std::lock_guard lock(mutex_); }  // a waiter between its test and its wait still hears this
        finishedChanged_.notify_all();
        runCompletionIfFinished();
    }
}

void Operation::willChangeValue(const std::string& key) { announce(key, true); }
void Operation::didChangeValue(const std::string& key) { announce(key, false); }

void Operation::runCompletionIfFinished() {
    // The exchange lets one caller through, so repeated announcements run the block once. The flag
    // is used up even when no block is set, and a block set later doesn't run.
    if (completionRan_.exchange(true)) return;
    if (auto block = completionBlock()) dispatch::Queue::global().async(std::move(block));
}

void Operation::waitUntilFinished() {
    std::unique_lock lock(mutex_);
    finishedChanged_.wait(lock, [&] { return isFinished(); });
}

std::shared_ptr<OperationQueue> OperationQueue::make() { return std::shared_ptr<OperationQueue>(new OperationQueue()); }

OperationQueue::~OperationQueue() = default;

long OperationQueue::maxConcurrentOperationCount() const {
    std::lock_guard lock(mutex_);
    return maxConcurrent_;
}

void OperationQueue::setMaxConcurrentOperationCount(long count) {
    {
        std::lock_guard lock(mutex_);
        // Any negative count means no limit, and 0 keeps further operations from starting. A lower
        // count leaves running operations alone.
        maxConcurrent_ = count < 0 ? defaultMaxConcurrentOperationCount : count;
    }
    pump();
}

void OperationQueue::addOperation(const std::shared_ptr<Operation>& operation) {
    if (!operation) return;
    auto entry = std::make_shared<Entry>();
    entry->operation = operation;
    // The operation holds these observers and the entry holds the operation, so a strong pointer
    // here would be a cycle that frees neither.
    std::weak_ptr<Entry> weakEntry = entry;
    std::weak_ptr<OperationQueue> weakSelf = weak_from_this();
    entry->finishedToken = operation->addObserver("isFinished", [weakSelf, weakEntry](const std::string&, bool prior) {
        if (prior) return;
        auto self = weakSelf.lock();
        auto e = weakEntry.lock();
        if (!self || !e || !e->operation->isFinished()) return;
        self->finishedOne(e);
    });
    entry->readyToken = operation->addObserver("isReady", [weakSelf](const std::string&, bool prior) {
        if (prior) return;
        if (auto self = weakSelf.lock()) self->pump();
    });
    {
        std::lock_guard lock(mutex_);
        entries_.push_back(entry);
    }
    pump();
}

void OperationQueue::addOperation(std::function<void()> block) { addOperation(std::make_shared<BlockOperation>(std::move(block))); }

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<Operation>> out;
    for (const auto& e : entries_) out.push_back(e->operation);
    return out;
}

std::size_t OperationQueue::operationCount() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void OperationQueue::cancelAllOperations() {
    for (const auto& operation : operations()) operation->cancel();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    std::unique_lock lock(mutex_);
    // Waits for an empty list, so operations added meanwhile prolong the wait. An operation of
    // this queue must not wait here: its own entry stays listed until it finishes.
    allDone_.wait(lock, [&] { return entries_.empty(); });
}

void OperationQueue::pump() {
    std::vector<std::shared_ptr<Entry>> toStart;
    std::vector<std::shared_ptr<Entry>> skipped;
    {
        std::lock_guard lock(mutex_);
        while (maxConcurrent_ < 0 || running_ < maxConcurrent_) {
            std::shared_ptr<Entry> best;
            for (const auto& e : entries_) {
                if (e->started || !e->operation->isReady()) continue;
                // The strict comparison keeps the earlier of equals: with priorities 0, 4, 4 in
                // order of adding, the second is picked first, then the third, then the first.
                if (!best || e->operation->queuePriority() > best->operation->queuePriority()) best = e;
            }
            if (!best) break;
            best->started = true;
            if (best->operation->isFinished()) {
                // Finished before its turn: never started, so it can't be left executing.
                best->done = true;
                std::erase(entries_, best);
                skipped.push_back(best);
                continue;
            }
            ++running_;
            toStart.push_back(best);
        }
        // Entries are removed here or in finishedOne, which calls pump afterwards, so this one
        // place wakes the waiters for both.
        if (entries_.empty()) allDone_.notify_all();
    }
    for (const auto& e : skipped) {
        e->operation->removeObserver(e->finishedToken);
        e->operation->removeObserver(e->readyToken);
    }
    for (const auto& e : toStart) {
        dispatch::Queue::global().async([self = shared_from_this(), e] {
            e->operation->start();
            // Covers operations that finish without announcing it.
            if (e->operation->isFinished()) self->finishedOne(e);
        });
    }
}

// Reached both from the "isFinished" observer and after start() returns, in either order; done
// lets only the first call give the slot back. With a limit of 1, a second decrement would take
// running_ from 0 to -1 and let two operations run at once.
void OperationQueue::finishedOne(const std::shared_ptr<Entry>& entry) {
    {
        std::lock_guard lock(mutex_);
        if (!entry->started || entry->done) {
            // Not started yet: it is skipped when its turn comes.
        } else {
            entry->done = true;
            --running_;
            std::erase(entries_, entry);
            entry->operation->removeObserver(entry->finishedToken);
            entry->operation->removeObserver(entry->readyToken);
        }
    }
    pump();
}

}  // namespace ns
