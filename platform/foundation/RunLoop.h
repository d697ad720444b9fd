// Stand-in for the main run loop (NSRunLoop.main), the main thread test and run-loop
// timers (NSTimer). The main run loop is GLib's default main context, so GTK can share
// it later; the main dispatch queue (dispatch::Queue::main()) feeds the same loop.
// Timers follow dispatch::now(), so a test's ManualClock drives them.
// Not covered: run-loop modes, other threads' run loops, ports and observers.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

typedef struct _GMainContext GMainContext;

namespace ns {

// True on the process's main thread (the one that runs main()).
bool isMainThread();

class Timer;

class RunLoop {
public:
    static RunLoop& main();

    // Runs the loop until stop() is called.
    void run();
    // Makes run() return; may be called from any thread.
    void stop();
    // Runs the loop until the condition holds or the real-time limit passes (for tests
    // and for waits on the main thread). Returns the condition's last value.
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds = 10.0);
    // Runs whatever is due now, without waiting.
    void runPending();

    // Calls the callback on the main loop framesPerSecond times a second until the
    // returned timer is invalidated.
    std::shared_ptr<Timer> addFrameCallback(double framesPerSecond, std::function<void()> callback);

    GMainContext* context() const;

private:
    RunLoop() = default;
};

// A timer of the main run loop. Repeating timers keep to their original beat: a fire
// that comes late does not shift later fires, and missed beats are skipped.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Block = std::function<void(Timer&)>;

    // Schedules a timer on the main run loop; the loop holds it until it is invalidated
    // (a one-shot timer invalidates itself after firing). Intervals below 0.1 ms count as 0.1 ms.
    static std::shared_ptr<Timer> scheduledTimer(double interval, bool repeats, Block block);

    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Stops the timer; it never fires again. Safe from any thread and more than once.
    void invalidate();
    bool isValid() const;
    double timeInterval() const { return interval_; }
    bool repeats() const { return repeats_; }

private:
    struct Private {};

public:
    Timer(Private, double interval, bool repeats, Block block);

private:
    void arm(long long deadlineNanoseconds);
    void fired(long long deadlineNanoseconds);

    const double interval_;
    const bool repeats_;
    Block block_;
    mutable std::mutex mutex_;
    bool valid_ = true;
    bool armed_ = false;
    bool firing_ = false;
    unsigned long long keySequence_ = 0;
    long long keyDeadline_ = 0;
};

}  // namespace ns
