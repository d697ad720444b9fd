/*
 * Checks how a QmOperation goes from start through executing and finishing to finished, and how
 * block, delay and asynchronous operations behave alone and on queues. Errors and callbacks are
 * recorded by a Probe or by blocks that write to a test's locals, so the operations have to end
 * before those locals go. Promises, a latch and a ManualClock put threads and timers in a known
 * order where the result depends on it.
 */
#include "QuillmarkAll/os/OperationQueue+Quillmark.h"
#include "QuillmarkAll/os/QmOperation.h"

#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <latch>
#include <stdexcept>
#include <thread>

namespace {

using qm::QmOperation;

std::exception_ptr err(const std::string& text) { return std::make_exception_ptr(std::runtime_error(text)); }

// An exception_ptr can't be read directly, so its exception is thrown again and caught. The
// pointer must not be null, and an exception not derived from std::exception passes on to the
// caller.
std::string message(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return x.what();
    }
}

using bvtest::eventually;

// Records what the finish hook and the callbacks receive.
class Probe : public QmOperation {
public:
    // Doesn't finish, so a started Probe stays executing until the test calls finish.
    void execute() override {}
    void finished(const Errors& errors) override {
        ++hookCalls;
        hookErrors = errors;
    }
    std::atomic<int> hookCalls{0};
    // Has no lock: read it after the finishing call has returned or its thread has been joined.
    Errors hookErrors;
};

// Leaves execute() alone so that the base class's own version runs.
class Unfinished : public QmOperation {};

TEST(QmOperationTest, CancelledBeforeStartBecomesFinishedWithoutCallbacks) {
    auto queue = ns::OperationQueue::make();
    auto op = std::make_shared<Probe>();
    std::atomic<int> callbacks{0};
    op->addOnFinishedBlock([&](QmOperation&, const QmOperation::Errors&) { ++callbacks; });
    // Cancelled before it ran, the operation still reaches finished on the queue, but neither the
    // callback nor the hook is called.
    op->cancel();
    EXPECT_TRUE(op->isCancelled());
    queue->addOperation(op);
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(op->isFinished());
    // The state has moved on from cancelled to finished, so this no longer holds.
    EXPECT_FALSE(op->isCancelled());
    EXPECT_FALSE(op->hasFinishedAlready());
    EXPECT_EQ(callbacks.load(), 0);
    EXPECT_EQ(op->hookCalls.load(), 0);
}

TEST(QmOperationTest, FinishRequestsFromManyThreadsRunTheCallbacksOnceWithTheFirstErrors) {
    // Repeated because a single round may not bring the threads into conflict.
    for (int round = 0; round < 20; ++round) {
        auto op = std::make_shared<Probe>();
        op->start();
        std::atomic<int> callbacks{0};
        QmOperation::Errors seen;
        op->addOnFinishedBlock([&](QmOperation&, const QmOperation::Errors& errors) {
            ++callbacks;
            seen = errors;
        });
        constexpr int threads = 12;
        // Holds the threads back until all twelve are there, so that their requests overlap as
        // much as possible.
        std::latch go(threads);
        std::vector<std::thread> workers;
        for (int i = 0; i < threads; ++i)
            workers.emplace_back([&, i] {
                go.arrive_and_wait();
                // Both errors carry the thread's number, such as e7 and f7, so a mixture of two
                // requests would show.
                op->finish({err("e" + std::to_string(i)), err("f" + std::to_string(i))});
            });
        for (auto& w : workers) w.join();
        EXPECT_EQ(callbacks.load(), 1);
        EXPECT_EQ(op->hookCalls.load(), 1);
        ASSERT_EQ(seen.size(), 2u);
        // Both errors come from the one request that won.
        EXPECT_EQ(message(seen[0]).substr(1), message(seen[1]).substr(1));
        EXPECT_EQ(op->hookErrors, seen);
        EXPECT_TRUE(op->isFinished());
    }
}

TEST(QmOperationTest, CancelErrorComesFirstAndCallbacksRunInOrderOfAdding) {
    auto op = std::make_shared<Probe>();
    std::vector<std::string> order;
    // The block captures a raw pointer, since a shared one would make the operation own itself
    // through its callback.
    for (const char* name : {"a", "b", "c"})
        op->addOnFinishedBlock([&order, name, raw = op.get()](QmOperation& o, const QmOperation::Errors& errors) {
            EXPECT_EQ(&o, raw);
            EXPECT_EQ(errors.size(), 3u);
            order.push_back(name);
        });
    op->start();
    // On a running operation this stores the error without finishing it. The later finish puts it
    // before its own two, which makes three.
    op->cancelWithError(err("cancelled"));
    op->finish({err("one"), err("two")});
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(op->hookErrors.size(), 3u);
    EXPECT_EQ(message(op->hookErrors[0]), "cancelled");
    EXPECT_EQ(message(op->hookErrors[1]), "one");
    EXPECT_EQ(message(op->hookErrors[2]), "two");
    op->cancel();  // after finishing
    EXPECT_TRUE(op->isFinished());
    EXPECT_FALSE(op->isCancelled());
}

TEST(QmOperationTest, FinishWithErrorOptional) {
    auto none = std::make_shared<Probe>();
    // Null means no error and gives an empty list, not a list with a null in it. Neither operation
    // here was started before it finishes.
    none->finishWithErrorOptional(nullptr);
    EXPECT_TRUE(none->hookErrors.empty());
    auto one = std::make_shared<Probe>();
    one->finishWithErrorOptional(err("x"));
    ASSERT_EQ(one->hookErrors.size(), 1u);
}

TEST(QmOperationTest, ObserversOfIsFinishedHearEveryChangeOfState) {
    std::function<void()> completion;
    // The completion is handed out to the test, which can then look at the operation between start
    // and finish.
    auto op = qm::QmBlockOperation::make([&](std::function<void()> done) { completion = std::move(done); });
    std::vector<std::pair<bool, bool>> finishedHeard;  // prior, isFinished
    int stateHeard = 0;
    op->addObserver("isFinished", [&](const std::string& key, bool prior) {
        EXPECT_EQ(key, "isFinished");
        finishedHeard.emplace_back(prior, op->isFinished());
    });
    op->addObserver("state", [&](const std::string&, bool prior) { stateHeard += prior ? 0 : 1; });
    testing::internal::CaptureStdout();
    op->start();  // initialized -> executing
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "QMBlockOp execute " + std::to_string(reinterpret_cast<std::uintptr_t>(op.get())) + "\n");
    EXPECT_TRUE(op->isExecuting());
    // Calling an empty std::function would throw, so the test stops here if execute handed nothing
    // over.
    ASSERT_TRUE(completion);
    completion();  // -> finishing -> finished
    EXPECT_EQ(stateHeard, 3);
    // Three changes of state, each announced before and after, give six calls, although the
    // operation is finished only after the last change.
    ASSERT_EQ(finishedHeard.size(), 6u);
    int did = 0;
    for (const auto& [prior, finished] : finishedHeard) did += prior ? 0 : 1;
    EXPECT_EQ(did, 3);
    EXPECT_TRUE(finishedHeard.back().second);
    EXPECT_FALSE(op->isExecuting());
}

TEST(QmOperationTest, BaseExecutePrintsItsMessageAndFinishes) {
    auto op = std::make_shared<Unfinished>();
    testing::internal::CaptureStdout();
    op->start();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "🍰🍰🍰 Unfinished must override `execute()`. 🍰🍰🍰\n");
    // Finishing even without an override keeps a queue from waiting for such an operation for
    // ever.
    EXPECT_TRUE(op->isFinished());
}

TEST(QmOperationTest, BlockOperationWithoutBlockFinishesDuringExecute) {
    auto op = qm::QmBlockOperation::make(nullptr);
    testing::internal::CaptureStdout();
    op->start();
    // Searching from position 0 backwards matches a prefix only; the address that follows differs
    // from run to run.
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("QMBlockOp execute ", 0), 0u);
    EXPECT_TRUE(op->isFinished());
}

TEST(QmOperationTest, MainQueueBlockFinishesOnTheMainThread) {
    auto queue = ns::OperationQueue::make();
    std::atomic<bool> ranOnMain{false}, finishedOnMain{false};
    auto op = qm::QmBlockOperation::makeWithMainQueueBlock([&] { ranOnMain = ns::isMainThread(); });
    op->addOnFinishedBlock([&](QmOperation&, const QmOperation::Errors&) { finishedOnMain = ns::isMainThread(); });
    testing::internal::CaptureStdout();
    queue->addOperation(op);
    // The block needs the main thread, which is this one, so it has to run its loop. Waiting on
    // the queue here would keep the block from ever running.
    EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return op->isFinished(); }, 20));
    // Called to end the capture; the text is not needed.
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ranOnMain);
    EXPECT_TRUE(finishedOnMain);
}

TEST(QmDelayOperationTest, NoPositiveWaitFinishesInsideExecute) {
    // NaN belongs here because each comparison with it is false, so a check for wait <= 0 alone
    // would let it through.
    const std::vector<std::shared_ptr<qm::QmDelayOperation>> ops = {
        qm::QmDelayOperation::make(0),
        qm::QmDelayOperation::make(-3),
        qm::QmDelayOperation::make(std::nan("")),
        qm::QmDelayOperation::makeUntil(ns::Date::now().addingTimeInterval(-60)),
    };
    for (const auto& op : ops) {
        op->start();
        EXPECT_TRUE(op->isFinished());
    }
}

TEST(QmDelayOperationTest, CancelledWhileWaitingFinishesAtOnceAndTheTimerChangesNothing) {
    // Has to exist before the start, so that the delay of 5 passes through advance and not in real
    // time.
    dispatch::ManualClock clock;
    auto op = qm::QmDelayOperation::make(5);
    std::atomic<int> callbacks{0};
    op->addOnFinishedBlock([&](QmOperation&, const QmOperation::Errors&) { ++callbacks; });
    op->start();
    EXPECT_TRUE(op->isExecuting());
    clock.advance(1.0);
    EXPECT_TRUE(op->isExecuting());
    op->cancel();
    EXPECT_TRUE(op->isFinished());
    EXPECT_EQ(callbacks.load(), 1);
    // Watches without owning: after the reset, just references held elsewhere, such as the
    // timer's, keep the operation alive.
    std::weak_ptr<qm::QmDelayOperation> watch = op;
    op.reset();
    // The clock now stands at 11, past the delay of 5, so the timer meets an operation that has
    // already finished.
    clock.advance(10.0);
    ASSERT_TRUE(eventually([&] { return watch.expired(); }));  // the timer's block has run and let go
    EXPECT_EQ(callbacks.load(), 1);
}

TEST(QmDelayOperationTest, FinishesWhenTheClockPassesTheDelay) {
    dispatch::ManualClock clock;
    auto op = qm::QmDelayOperation::make(2);
    std::promise<void> done;
    op->addOnFinishedBlock([&](QmOperation&, const QmOperation::Errors&) { done.set_value(); });
    op->start();
    clock.advance(1.5);
    EXPECT_FALSE(op->isFinished());
    // 1.5 + 0.5 reaches the delay of 2 exactly, and that is enough.
    clock.advance(0.5);
    done.get_future().wait();
    // The promise is fulfilled inside a callback, which may run shortly before the state becomes
    // finished.
    EXPECT_TRUE(eventually([&] { return op->isFinished(); }));
}

TEST(QmDelayOperationTest, StartAfterTheFinishRanLeavesItFinished) {
    auto queue = ns::OperationQueue::make();
    auto op = qm::QmDelayOperation::make(1000);
    op->cancel();  // finishes at once, before any start
    EXPECT_TRUE(op->isFinished());
    // If this began the wait after all, the delay of 1000 would leave the operation executing.
    op->start();
    EXPECT_TRUE(op->isFinished());
    EXPECT_FALSE(op->isExecuting());
    // Adding a finished operation must neither revive it nor hold up the wait below.
    queue->addOperation(op);
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(op->isFinished());
    EXPECT_FALSE(op->isExecuting());
}

TEST(QmAsynchronousBlockOperationTest, CancelledBeforeStartNeverRunsItsBlock) {
    auto queue = ns::OperationQueue::make();
    std::atomic<bool> ran{false};
    auto op = qm::QmAsynchronousBlockOperation::make([&](std::function<void()> done) {
        ran = true;
        done();
    });
    std::vector<std::string> heard;
    op->addObserver("isExecuting", [&](const std::string& key, bool) { heard.push_back(key); });
    op->cancel();
    queue->addOperation(op);
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(op->isFinished());
    EXPECT_FALSE(ran);
    // The operation never entered the executing state, so observers must not hear of a change to
    // it.
    EXPECT_TRUE(heard.empty());
}

TEST(QmAsynchronousBlockOperationTest, BlockRunsOnItsOwnThreadAndEndsWhenItCallsBack) {
    auto queue = ns::OperationQueue::make();
    std::promise<std::function<void()>> handed;
    auto op = qm::addAsyncOperation(*queue, [&](std::function<void()> done) { handed.set_value(std::move(done)); });
    // Returns once the block has run far enough to hand over its completion, so the operation is
    // surely executing by then.
    auto completion = handed.get_future().get();
    EXPECT_TRUE(op->isExecuting());
    EXPECT_FALSE(op->isFinished());
    // The operation counts until its completion is called, whether or not the block has returned.
    EXPECT_EQ(queue->operationCount(), 1u);
    completion();
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(op->isFinished());
    EXPECT_FALSE(op->isExecuting());
    completion();  // again: same values
    EXPECT_TRUE(op->isFinished());
    EXPECT_FALSE(op->isExecuting());
}

TEST(QmAsynchronousBlockOperationTest, BlockThatCallsBackAtOnceLeavesItFinished) {
    auto queue = ns::OperationQueue::make();
    // The completion comes while the block is still running, so its return must not set the
    // operation back to executing.
    auto op = qm::qmAddOperationWithQmAsyncBlock(*queue, [](std::function<void()> done) { done(); });
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(op->isFinished());
    EXPECT_FALSE(op->isExecuting());
}

TEST(OperationConveniencesTest, CompletionBlocksRunInOrderOfAdding) {
    auto queue = ns::OperationQueue::make();
    auto op = qm::QmAsynchronousBlockOperation::make([](std::function<void()> done) { done(); });
    std::vector<int> order;
    std::promise<void> second;
    qm::addCompletionBlock(*op, [&] { order.push_back(1); });
    qm::addCompletionBlock(*op, [&] {
        order.push_back(2);
        second.set_value();
    });
    queue->addOperation(op);
    // Waits for the last block itself, since order may be read only once that block has written to
    // it.
    second.get_future().wait();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(OperationConveniencesTest, DelayOfZeroFinishesOnceStarted) {
    auto queue = ns::OperationQueue::make();
    auto op = qm::qmAddDelay(*queue, 0);
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(op->isFinished());
}

TEST(OperationConveniencesTest, QueueOfOneRunsTheConveniencesOperationsOneAtATime) {
    auto queue = qm::makeOperationQueue(1);
    EXPECT_EQ(queue->maxConcurrentOperationCount(), 1);
    std::atomic<int> active{0}, maxActive{0};
    std::mutex orderMutex;
    std::vector<int> order;
    auto enter = [&](int n) {
        const int now = ++active;
        int seen = maxActive.load();
        // Raises the maximum to now unless it is already as high. If another thread got in
        // between, the exchange fails and reloads seen, and the comparison is made again.
        while (now > seen && !maxActive.compare_exchange_weak(seen, now)) {}
        std::lock_guard lock(orderMutex);
        order.push_back(n);
    };
    auto leaveLater = [&](std::function<void()> done) {
        // Ends from another thread after letting others run, as real callbacks do.
        std::thread([&, done = std::move(done)] {
            for (int i = 0; i < 200; ++i) std::this_thread::yield();
            // Counted down before done(), which lets the next operation in; the other way round,
            // two could seem active at once. It is also this detached thread's last use of the
            // test's locals before the queue's wait can end.
            --active;
            done();
        }).detach();
    };
    std::vector<int> expected;
    testing::internal::CaptureStdout();
    // i takes 0, 3, 6 and 9. Each round adds three numbered operations and a delay that has no
    // number, so 0 to 11 are expected in order.
    for (int i = 0; i < 12; i += 3) {
        qm::qmAddOperationWithQmAsyncBlock(*queue, [&, i](std::function<void()> done) {
            enter(i);
            leaveLater(std::move(done));
        });
        qm::qmAddBlockOperation(*queue, [&, i](std::function<void()> done) {
            enter(i + 1);
            leaveLater(std::move(done));
        });
        qm::qmAddBlockOperation(*queue, [&, i](std::function<void()> done) {
            enter(i + 2);
            --active;
            done();
        });
        qm::qmAddDelay(*queue, 0);
        expected.insert(expected.end(), {i, i + 1, i + 2});
    }
    queue->waitUntilAllOperationsAreFinished();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(maxActive.load(), 1);
    EXPECT_EQ(order, expected);
}

TEST(OperationConveniencesTest, HigherQueuePriorityStartsFirst) {
    auto queue = qm::makeOperationQueue(1);
    std::promise<void> release;
    // Shared because the lambda goes into a std::function, whose target must be copyable.
    auto released = release.get_future().share();
    std::vector<std::string> order;
    // Takes the only place and blocks it until all four others are queued; otherwise low could
    // start before the rest are added.
    qm::qmAddOperationWithQmAsyncBlock(*queue, [released](std::function<void()> done) {
        released.wait();
        done();
    });
    testing::internal::CaptureStdout();
    using P = ns::Operation::QueuePriority;
    // Neither the order of adding nor its reverse matches the expected one, so priority alone can
    // produce it.
    const std::vector<std::pair<P, std::string>> adds = {{P::low, "low"}, {P::normal, "normal"}, {P::veryHigh, "veryHigh"}, {P::high, "high"}};
    for (const auto& [priority, name] : adds)
        qm::qmAddBlockOperationWithPriority(*queue, priority, [&order, name = name](std::function<void()> done) {
            order.push_back(name);
            done();
        });
    release.set_value();
    queue->waitUntilAllOperationsAreFinished();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(order, (std::vector<std::string>{"veryHigh", "high", "normal", "low"}));
}

TEST(OperationQueueTest, DependenciesHoldAnOperationBack) {
    auto queue = ns::OperationQueue::make();
    std::promise<void> release;
    auto released = release.get_future().share();
    std::vector<int> order;
    auto first = qm::QmAsynchronousBlockOperation::make([&, released](std::function<void()> done) {
        released.wait();
        order.push_back(1);
        done();
    });
    auto second = std::make_shared<Probe>();
    second->addDependency(first);
    second->addOnFinishedBlock([&](QmOperation&, const QmOperation::Errors&) { order.push_back(2); });
    // The dependent operation goes in first, so nothing but the dependency can hold it back.
    queue->addOperation(second);
    queue->addOperation(first);
    // first is blocked until the release, so these two checks don't race with it.
    EXPECT_FALSE(second->isReady());
    EXPECT_FALSE(second->isExecuting());
    release.set_value();
    // A Probe doesn't end by itself, so the test can catch it executing and then finish it by
    // hand.
    ASSERT_TRUE(eventually([&] { return second->isExecuting(); }));
    second->finish({});
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace
