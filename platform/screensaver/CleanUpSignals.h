// After a run, while the program withdraws what it shares, writes its pictures and stops
// the GPU, no main loop runs to act on an ending signal (GLib's watches only queue it).
// While this lives, SIGINT, SIGTERM and SIGHUP are kept instead: the first one is the
// signal the program ends by once its clean-up is done, and a clean-up that has not
// ended within the grace after that signal (or after the one that ended the run) is cut
// short by it. The handlers from before are back when it goes.
#pragma once

#include <chrono>
#include <thread>

namespace ss {

class CleanUpSignals {
public:
    // signalOfTheRun: the signal that ended the run, or 0; it counts as the first.
    CleanUpSignals(int signalOfTheRun, std::chrono::milliseconds grace);
    ~CleanUpSignals();
    CleanUpSignals(const CleanUpSignals&) = delete;
    CleanUpSignals& operator=(const CleanUpSignals&) = delete;

    // The first signal, else 0.
    int signal() const;

private:
    void watch(std::chrono::milliseconds grace);

    int wakeRead_ = -1;
    std::thread watchdog_;
};

}  // namespace ss
