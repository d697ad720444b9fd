/*
 * Exercises ns::Progress through its public calls: the fraction derived from the two counts, the
 * user info dictionary, and key-value observation of "fractionCompleted". Observers are called on
 * the thread that changes a count, so what they record has to stand concurrent use. Each observer
 * lives on a test's stack and is registered by address, so each test that adds one removes it
 * before returning.
 */
#include "foundation/Progress.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// The address of context, not its value, marks the registrations that belong to this recorder. The
// vectors are filled under the mutex; the test reads them without it after joining the worker.
struct Recorder : ns::KeyValueObserver {
    std::mutex mutex;
    std::vector<double> values;
    std::vector<std::thread::id> threads;
    int context = 0;
    void observeValue(const std::string& keyPath, const std::shared_ptr<ns::KeyValueObservable>& object,
                      const ns::KeyValueChange& change, void* c) override {
        // A foreign context goes to the base before the lock is taken, and nothing is recorded for
        // it.
        if (c != &context) return ns::KeyValueObserver::observeValue(keyPath, object, change, c);
        std::lock_guard lock(mutex);
        // A notice without a new value is kept as -1, which no fraction in these tests equals, so
        // it would show up in the comparison.
        values.push_back(change.newValue.has_value() ? std::any_cast<double>(change.newValue) : -1);
        threads.push_back(std::this_thread::get_id());
    }
};

TEST(ProgressTest, theFractionIsCompletedOverTotalAndZeroWithoutATotal) {
    auto p = ns::Progress::make(0);
    p->setCompletedUnitCount(5);
    EXPECT_EQ(p->fractionCompleted(), 0);
    p->setTotalUnitCount(20);
    EXPECT_DOUBLE_EQ(p->fractionCompleted(), 0.25);
    // A negative total counts as no total: the fraction is 0, not 5 / -1.
    p->setTotalUnitCount(-1);
    EXPECT_EQ(p->fractionCompleted(), 0);
}

TEST(ProgressTest, userInfoKeepsAnyValueAndEmptyRemoves) {
    auto p = ns::Progress::make(10);
    p->setUserInfoObject(std::string("Loading"), "title");
    p->setUserInfoObject(3, "count");
    EXPECT_EQ(std::any_cast<std::string>(p->userInfo().at("title")), "Loading");
    EXPECT_EQ(std::any_cast<int>(p->userInfo().at("count")), 3);
    // An empty value erases the key itself, so the count is 0 afterwards.
    p->setUserInfoObject({}, "count");
    EXPECT_EQ(p->userInfo().count("count"), 0u);
}

TEST(ProgressTest, observersHearFractionChangesOnTheChangingThread) {
    auto p = ns::Progress::make(100);
    Recorder r;
    // The initial option delivers a first notice from within addObserver, which is why values[0]
    // is 0 and threads[0] is this thread.
    p->addObserver(&r, "fractionCompleted", ns::KeyValueObservingOptions::initial | ns::KeyValueObservingOptions::newValue,
                   &r.context);
    std::thread::id worker;
    std::thread t([&] {
        worker = std::this_thread::get_id();
        p->setCompletedUnitCount(25);
        p->setCompletedUnitCount(25);  // unchanged: no notice
        // Changing the total moves the fraction as well: 25 of 50 gives 0.5.
        p->setTotalUnitCount(50);
    });
    t.join();
    // An assertion, because the indexing below needs three entries.
    ASSERT_EQ(r.values, (std::vector<double>{0, 0.25, 0.5}));
    EXPECT_EQ(r.threads[0], std::this_thread::get_id());
    EXPECT_EQ(r.threads[1], worker);
    EXPECT_EQ(r.threads[2], worker);

    p->removeObserver(&r, "fractionCompleted", &r.context);
    EXPECT_EQ(p->observationCount(), 0u);
    p->setCompletedUnitCount(50);
    EXPECT_EQ(r.values.size(), 3u);
}

TEST(ProgressTest, anUnhandledObservationReachesTheBaseWhichThrows) {
    auto p = ns::Progress::make(10);
    Recorder r;
    int other = 0;
    // The context differs from r.context, so the recorder hands the notice to its base, and the
    // exception comes out of the setter that caused it.
    p->addObserver(&r, "fractionCompleted", ns::KeyValueObservingOptions::newValue, &other);
    EXPECT_THROW(p->setCompletedUnitCount(1), ns::UnhandledObservation);
    p->removeObserver(&r, "fractionCompleted");
    EXPECT_NO_THROW(p->setCompletedUnitCount(2));
}

TEST(ProgressTest, countsFromManyThreadsStayWhole) {
    auto p = ns::Progress::make(4000);
    std::atomic<long> notices{0};
    struct Counter : ns::KeyValueObserver {
        std::atomic<long>* n;
        void observeValue(const std::string&, const std::shared_ptr<ns::KeyValueObservable>&, const ns::KeyValueChange&,
                          void*) override {
            ++*n;
        }
    } counter;
    // The pointer has no initial value and must be set before the observer can be called.
    counter.n = &notices;
    p->addObserver(&counter, "fractionCompleted", 0, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] {
            // Each thread overwrites a key of its own, so 4000 writes leave four entries, "t0" to
            // "t3".
            for (int k = 1; k <= 1000; ++k) p->setUserInfoObject(k, "t" + std::to_string(i));
            // Thread i counts from i * 1000 + 1 to i * 1000 + 1000. The threads overwrite one
            // another, so the last writer decides the final count; the highest possible is 3 *
            // 1000 + 1000 = 4000.
            for (int k = 1; k <= 1000; ++k) p->setCompletedUnitCount(std::int64_t(i) * 1000 + k);
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(p->userInfo().size(), 4u);
    EXPECT_GT(notices.load(), 0);
    EXPECT_LE(p->completedUnitCount(), 4000);
    p->removeObserver(&counter, "fractionCompleted", nullptr);
}

}  // namespace
