/*
 * Drives a folder monitor against real temporary folders and checks what reaches its delegate. The
 * usual path is to start the monitor, change the folder, wait on CountingDelegate for the
 * resulting call, then stop and wait until the descriptor and the event source are gone. Calls
 * arrive asynchronously, so the delegate's state is guarded by a mutex and a test waits for a
 * count instead of sleeping. Other tests cover who keeps whom alive: the monitor holds its
 * delegate weakly, but an active watch keeps the monitor itself alive.
 */
#include "QuillmarkAll/foundation/DirectoryMonitor.h"

#include "tests/support/TestSupport.h"
#include "foundation/OSLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

namespace fs = std::filesystem;

class CountingDelegate : public qm::DirectoryMonitorDelegate {
public:
    // The counter and the monitor pointer change under one lock, so a waiter that sees the new
    // count also sees the matching pointer.
    void directoryDidChange(qm::DirectoryMonitor& monitor) override {
        std::lock_guard lock(mutex);
        ++calls;
        lastMonitor = &monitor;
        changed.notify_all();
    }
    // Waits for the event that the test caused; the limit only turns a hang into a failure.
    bool waitBeyond(int count) {
        // The predicate is checked before sleeping, so a call that came in before the wait began
        // still counts.
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return calls > count; });
    }
    int count() {
        std::lock_guard lock(mutex);
        return calls;
    }
    std::mutex mutex;
    std::condition_variable changed;
    int calls = 0;
    // Kept for comparing identity; it owns nothing and is not dereferenced.
    qm::DirectoryMonitor* lastMonitor = nullptr;
};

using bvtest::eventually;

// Stopping finishes later than the call returns, so this polls until the descriptor is -1 and the
// source is empty. The ASSERT leaves just this helper; a calling test carries on after a failure.
void stopAndWaitIdle(qm::DirectoryMonitor& monitor) {
    monitor.stopMonitoring();
    ASSERT_TRUE(eventually([&] { return monitor.monitoredDirectoryFileDescriptor() == -1 && !monitor.directoryMonitorSource(); }));
}

TEST(DirectoryMonitorTest, CreatingDeletingAndRenamingEntriesEachReachTheDelegate) {
    bvtest::TempDir dir;
    fs::create_directory(dir / "sub");
    auto monitor = qm::DirectoryMonitor::make(dir.path());
    auto delegate = std::make_shared<CountingDelegate>();
    monitor->startMonitoring(delegate);
    ASSERT_NE(monitor->monitoredDirectoryFileDescriptor(), -1);

    // The count is read before the change is made. Read afterwards, it could already include the
    // event, and the wait would run into its limit.
    int seen = delegate->count();
    bvtest::writeFile(dir / "a.txt", "a");
    ASSERT_TRUE(delegate->waitBeyond(seen));
    EXPECT_EQ(delegate->lastMonitor, monitor.get());

    seen = delegate->count();
    fs::rename(dir / "a.txt", dir / "b.txt");
    ASSERT_TRUE(delegate->waitBeyond(seen));

    seen = delegate->count();
    fs::remove(dir / "b.txt");
    ASSERT_TRUE(delegate->waitBeyond(seen));

    stopAndWaitIdle(*monitor);
}

TEST(DirectoryMonitorTest, ChangesInsideASubFolderDoNotCount) {
    bvtest::TempDir dir;
    // Made before the watch starts, because creating it later would itself be a change of the
    // watched folder and spoil the exact count.
    fs::create_directory(dir / "sub");
    auto monitor = qm::DirectoryMonitor::make(dir.path());
    auto delegate = std::make_shared<CountingDelegate>();
    monitor->startMonitoring(delegate);
    bvtest::writeFile(dir / "sub" / "inner.txt", "x");
    fs::remove(dir / "sub" / "inner.txt");
    // A change of the folder itself afterwards: it is the only one that may arrive.
    bvtest::writeFile(dir / "marker", "m");
    ASSERT_TRUE(delegate->waitBeyond(0));
    stopAndWaitIdle(*monitor);
    // Checked once the monitor is idle. A count of 1 means that the marker arrived and that the
    // two changes inside "sub" did not.
    EXPECT_EQ(delegate->count(), 1);
}

TEST(DirectoryMonitorTest, SecondStartKeepsTheFirstDelegateAndAStartAfterAStopWatchesAgain) {
    bvtest::TempDir dir;
    auto monitor = qm::DirectoryMonitor::make(dir.path());
    auto first = std::make_shared<CountingDelegate>();
    auto second = std::make_shared<CountingDelegate>();
    monitor->startMonitoring(first);
    const int fd = monitor->monitoredDirectoryFileDescriptor();
    // A start on a monitor that is already watching changes nothing: the descriptor and the first
    // delegate both stay.
    monitor->startMonitoring(second);
    EXPECT_EQ(monitor->monitoredDirectoryFileDescriptor(), fd);
    EXPECT_EQ(monitor->delegate(), first);

    // Waiting for idle makes the next start a fresh one, which then takes the second delegate.
    stopAndWaitIdle(*monitor);
    monitor->stopMonitoring();  // idle: nothing happens

    monitor->startMonitoring(second);
    ASSERT_NE(monitor->monitoredDirectoryFileDescriptor(), -1);
    bvtest::writeFile(dir / "again", "x");
    ASSERT_TRUE(second->waitBeyond(0));
    stopAndWaitIdle(*monitor);
    EXPECT_EQ(first->count(), 0);
}

TEST(DirectoryMonitorTest, TheFolderItselfGoingAwayIsReported) {
    bvtest::TempDir dir;
    fs::create_directory(dir / "watched");
    auto monitor = qm::DirectoryMonitor::make(dir / "watched");
    auto delegate = std::make_shared<CountingDelegate>();
    monitor->startMonitoring(delegate);
    // The watch follows the open folder and not its path: after the rename, removing it under its
    // new name is still reported.
    fs::rename(dir / "watched", dir / "moved");
    ASSERT_TRUE(delegate->waitBeyond(0));
    int seen = delegate->count();
    fs::remove(dir / "moved");
    ASSERT_TRUE(delegate->waitBeyond(seen));
    stopAndWaitIdle(*monitor);
}

// A failed start is not final. It leaves no descriptor and no source behind, so the same monitor
// can start again without a stop once the folder exists.
TEST(DirectoryMonitorTest, MissingFolderLeavesTheMonitorIdleWithOneLogLine) {
    bvtest::TempDir dir;
    oslog::Capture capture;
    auto monitor = qm::DirectoryMonitor::make(dir / "missing");
    auto delegate = std::make_shared<CountingDelegate>();
    monitor->startMonitoring(delegate);
    EXPECT_EQ(monitor->monitoredDirectoryFileDescriptor(), -1);
    EXPECT_FALSE(monitor->directoryMonitorSource());
    int lines = 0;
    // Filtered by category, so records from other code do not disturb the count.
    for (const auto& r : capture.records())
        if (r.category == "DirectoryMonitor") ++lines;
    EXPECT_EQ(lines, 1);
    fs::create_directory(dir / "missing");
    monitor->startMonitoring(delegate);
    EXPECT_NE(monitor->monitoredDirectoryFileDescriptor(), -1);
    stopAndWaitIdle(*monitor);
}

// A monitor that counts how often its event handler asks for the delegate.
class AskedMonitor : public qm::DirectoryMonitor {
public:
    explicit AskedMonitor(std::filesystem::path url) : DirectoryMonitor(std::move(url)) {}
    // Counts after the base lookup. Once the test sees asked above 0, the lookup for the first
    // change is over and cannot pick up the delegate that is set later.
    std::shared_ptr<qm::DirectoryMonitorDelegate> delegate() const override {
        auto d = DirectoryMonitor::delegate();
        ++asked;
        return d;
    }
    // Mutable because delegate() is const, and atomic because the event handler and the polling
    // test may touch it at the same time.
    mutable std::atomic<int> asked{0};
};

TEST(DirectoryMonitorTest, ReleasedDelegateLetsChangesPass) {
    bvtest::TempDir dir;
    auto monitor = std::make_shared<AskedMonitor>(dir.path());
    auto delegate = std::make_shared<CountingDelegate>();
    monitor->startMonitoring(delegate);
    std::weak_ptr<CountingDelegate> released = delegate;
    delegate.reset();
    EXPECT_TRUE(released.expired()) << "the monitor keeps its delegate alive";
    bvtest::writeFile(dir / "x", "x");
    // The change reaches the monitor, which finds no delegate and goes on watching.
    ASSERT_TRUE(eventually([&] { return monitor->asked > 0; }));
    EXPECT_NE(monitor->monitoredDirectoryFileDescriptor(), -1);
    auto next = std::make_shared<CountingDelegate>();
    // The new delegate takes effect on the running watch, with no stop and start in between.
    monitor->setDelegate(next);
    bvtest::writeFile(dir / "y", "y");
    ASSERT_TRUE(next->waitBeyond(0));
    stopAndWaitIdle(*monitor);
}

TEST(DirectoryMonitorTest, AWatchingMonitorStaysAliveUntilItsSourceIsCancelled) {
    bvtest::TempDir dir;
    auto monitor = qm::DirectoryMonitor::make(dir.path());
    std::weak_ptr<qm::DirectoryMonitor> watch = monitor;
    auto delegate = std::make_shared<CountingDelegate>();
    monitor->startMonitoring(delegate);
    // The raw pointer is valid just as long as the active watch keeps the monitor alive. After
    // stopMonitoring() it must not be used, so the test polls the weak pointer and not
    // stopAndWaitIdle, which would go on asking the monitor.
    auto raw = monitor.get();
    monitor.reset();
    ASSERT_FALSE(watch.expired());
    raw->stopMonitoring();
    ASSERT_TRUE(eventually([&] { return watch.expired(); }));
}

}  // namespace
