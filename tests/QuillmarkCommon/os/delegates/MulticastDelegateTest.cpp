/*
 * Checks the weak list and the three multicast delegates built for listeners they do not keep
 * alive. The delegates differ in whether a double registration counts twice and in when calls
 * arrive: directly, through a given queue, or later on the main thread, which needs the run loop
 * to turn. The last test changes a list while a second thread keeps invoking it, and uses a
 * counter to tell which rounds can be judged.
 */
#include "QuillmarkAll/os/delegates/MulticastDelegate.h"

#include "foundation/RunLoop.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

struct Listener {
    // Atomic because the invoker thread in the last test increments it while the test thread reads
    // it.
    std::atomic<int> calls{0};
};

TEST(WeakArrayTest, deadBoxesStayUntilRemoved) {
    auto a = std::make_shared<Listener>(), c = std::make_shared<Listener>();
    auto b = std::make_shared<Listener>();
    qm::WeakArray<Listener> array({a, b, c});
    // Drops the only strong reference. The box stays in its slot and reads as null, so the indices
    // of the others don't shift.
    b.reset();
    EXPECT_EQ(array.count(), 3u);
    EXPECT_FALSE(array[1]);
    EXPECT_EQ(array[0], a);
    EXPECT_FALSE(array.remove(1));
    array.append(std::make_shared<Listener>());  // dies at once
    // The predicate refuses everything, yet the dead box goes: the count runs from 3 to 2 by
    // remove(1), to 3 by the append and back to 2 here.
    array.removeAll([](const std::shared_ptr<Listener>&) { return false; });
    EXPECT_EQ(array.count(), 2u);
    EXPECT_THROW(array.removeAll([](const std::shared_ptr<Listener>&) -> bool { throw std::runtime_error("no"); }),
                 std::runtime_error);
    // A predicate that throws leaves the array as it was.
    EXPECT_EQ(array.count(), 2u);
}

TEST(MulticastDelegateTest, registrationCountsDiffer) {
    auto l = std::make_shared<Listener>();
    auto three = qm::MulticastDelegate3<Listener>::make();
    three->addDelegate(l);
    three->addDelegate(l);
    three->invokeDelegates([](Listener& x) { ++x.calls; });
    // This delegate keeps double registrations, so one invocation calls the listener twice. The
    // other one registers it once, which brings the total to 3 below.
    EXPECT_EQ(l->calls, 2);
    auto one = qm::MulticastDelegate<Listener>::make();
    one->addDelegate(l);
    one->addDelegate(l);
    EXPECT_TRUE(one->containsDelegate(l));
    one->invokeDelegates([](Listener& x) { ++x.calls; });
    EXPECT_EQ(l->calls, 3);
    // One removal takes out both registrations of the listener.
    three->removeDelegate(l);
    EXPECT_EQ(three->delegates().count(), 0u);
    one->removeDelegate(l);
    EXPECT_FALSE(one->containsDelegate(l));
}

TEST(MulticastDelegateTest, orderAndReleasedDelegates) {
    std::vector<int> order;
    struct Ordered { int id; std::vector<int>* order; };
    auto first = std::make_shared<Ordered>(Ordered{1, &order});
    auto second = std::make_shared<Ordered>(Ordered{2, &order});
    auto gone = std::make_shared<Ordered>(Ordered{3, &order});
    auto three = qm::MulticastDelegate3<Ordered>::make();
    auto one = qm::MulticastDelegate<Ordered>::make();
    qm::MulticastDelegate2<Ordered> two;
    for (auto& d : {first, gone, second}) three->addDelegate(d);
    one->addDelegate(gone);
    two.addDelegate(gone);
    two.addDelegate_mt(gone);
    // The listener dies after being registered in every way the three delegates offer, including
    // between two live ones, so that skipping it must not disturb the order 1, 2.
    gone.reset();
    const auto record = [](Ordered& o) { o.order->push_back(o.id); };
    three->invokeDelegates(record);
    one->invokeDelegates(record);
    two.invokeDelegates(record);
    // Lets calls queued for the main thread run, so that a late call to the dead listener would
    // still show up in the order.
    ns::RunLoop::main().runPending();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(three->delegates().count(), 3u);  // the dead box is kept and skipped
}

TEST(MulticastDelegateTest, queuedInvocationsRunLaterOnTheMainThread) {
    auto l = std::make_shared<Listener>();
    auto three = qm::MulticastDelegate3<Listener>::make(dispatch::Queue::main());
    three->addDelegate(l);
    bool onMain = false;
    three->invokeDelegates([&](Listener& x) { onMain = ns::isMainThread(); ++x.calls; });
    // With a queue the call is only enqueued, even though the test is already on the main thread;
    // nothing happens until the run loop turns.
    EXPECT_EQ(l->calls, 0);
    EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return l->calls == 1; }));
    EXPECT_TRUE(onMain);

    qm::MulticastDelegate2<Listener> two;
    auto both = std::make_shared<Listener>();
    two.addDelegate(both);
    // The same object is on both lists: the direct one calls it within invokeDelegates, the other
    // once the run loop turns, giving 1 and then 2.
    two.addDelegate_mt(both);
    two.invokeDelegates([](Listener& x) { ++x.calls; });
    EXPECT_EQ(both->calls, 1);
    EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return both->calls == 2; }));
}

TEST(MulticastDelegateTest, changesWhileAnotherThreadInvokes) {
    auto three = qm::MulticastDelegate3<Listener>::make();
    // One listener is there throughout, put back at once after each removeAll(); a round
    // that starts and ends while the list holds it calls it exactly once. The counter is
    // odd while the list lacks it.
    auto kept = std::make_shared<Listener>();
    three->addDelegate(kept);
    std::atomic<int> changing{0};
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    int cleanRounds = 0, missed = 0;
    std::thread invoker([&] {
        while (!stop) {
            const int before = changing, calls = kept->calls;
            three->invokeDelegates([](Listener& x) { ++x.calls; });
            const int after = changing;
            ++rounds;
            // Equal readings rule out a change during the round, and an even one rules out a round
            // lying wholly in the gap between removeAll() and addDelegate(). A round that reads 3
            // both times, say, is skipped, as it may rightly have found no listener.
            if (before == after && before % 2 == 0) {
                ++cleanRounds;
                // During the loop only this thread calls the listener, so a clean round must raise
                // the count by exactly one.
                if (kept->calls != calls + 1) ++missed;
            }
        }
    });
    // Waits for a first round, so that the changes below meet an invoker that is already running.
    EXPECT_TRUE(bvtest::eventually([&] { return rounds > 0; }));
    for (int i = 0; i < 2000; ++i) {
        // Dies at the end of each pass, so two of three passes leave a registration behind whose
        // listener is gone.
        auto l = std::make_shared<Listener>();
        three->addDelegate(l);
        if (i % 3 == 0) three->removeDelegate(l);
        if (i % 100 == 0) {
            ++changing;
            three->removeAll();
            three->addDelegate(kept);
            ++changing;
        }
    }
    // Rounds that start after the changes are clean ones.
    const int changed = rounds;
    // One round may have been under way when the number was read. Waiting for two more makes sure
    // that the second began after the last change.
    EXPECT_TRUE(bvtest::eventually([&] { return rounds > changed + 1; }));
    stop = true;
    // Must come before the checks: cleanRounds and missed are plain ints written by the other
    // thread.
    invoker.join();
    EXPECT_GT(cleanRounds, 0);
    EXPECT_EQ(missed, 0) << "of " << cleanRounds << " rounds with the listener there throughout";
    // A round calls the listener at most once, and not at all if it falls into a gap.
    EXPECT_LE(kept->calls, rounds);
    // The list ends as the changes left it: only the kept listener lives. Which dead boxes
    // are still there depends on the invoker, whose snapshot may have held a listener
    // alive through a removal; a removal now, with no invocation running, drops them all.
    three->removeDelegate(std::make_shared<Listener>());
    EXPECT_EQ(three->delegates().count(), 1u);
    const int calls = kept->calls;
    three->invokeDelegates([](Listener& x) { ++x.calls; });
    EXPECT_EQ(kept->calls, calls + 1);
}

}  // namespace
