/*
 * Measures seconds since construction, in total and per lap, and prints them unless quiet. Each
 * operation takes one clock reading and derives its figures from it, so a lap and the total
 * printed beside it agree. Laps chain: closing one starts the next at the same instant. Stopping
 * only records an end; laps and elapsedTime run on afterwards, and a second stop moves the end.
 */
#include "QuillmarkAll/os/QuillmarkStopwatch2.h"

#include "QuillmarkAll/os/StopwatchClock.h"

namespace qm {

QuillmarkStopwatch2::QuillmarkStopwatch2(std::optional<std::string> name, bool quiet)
    : startTime_(detail::stopwatchNow()), lapStartTime_(startTime_), quiet_(quiet), name_(std::move(name)) {}

double QuillmarkStopwatch2::stop() {
    const double now = detail::stopwatchNow();
    endTime_ = now;
    return now - startTime_;
}

// Unnamed laps are numbered by their place among all stored laps: after "Lap 1" and a lap named
// "load", the next is "Lap 3".
double QuillmarkStopwatch2::closeLap(double now, const std::optional<std::string>& lapName) {
    const double lap = now - lapStartTime_;
    lapStartTime_ = now;
    lapTimes_.push_back({lapName ? *lapName : "Lap " + std::to_string(lapTimes_.size() + 1), lap});
    return lap;
}

LapDurations QuillmarkStopwatch2::lap2() {
    const double now = detail::stopwatchNow();
    const double lap = closeLap(now, std::nullopt);
    return {now - startTime_, lap};
}

// Returns the total, not the lap. A quiet watch still stores the lap.
double QuillmarkStopwatch2::lapAndDebugPrint(const std::optional<std::string>& lapName) {
    const double now = detail::stopwatchNow();
    const double total = now - startTime_;
    const double lap = now - lapStartTime_;
    if (!quiet_) {
        const auto label = detail::joinedLabel(name_, lapName);
        const std::string times = formatTime(lap) + " (total " + formatTime(total) + ")";
        detail::printLine(label ? "QuillmarkStopWatch ⏱ \"" + *label + "\" took " + times
                                : "QuillmarkStopWatch ⏱ lap took " + times);
    }
    closeLap(now, lapName);
    return total;
}

double QuillmarkStopwatch2::stopAndDebugPrint(double threshold) {
    const double now = detail::stopwatchNow();
    endTime_ = now;
    const double d = now - startTime_;
    if (quiet_) return d;
    // The threshold changes only the printed text: with 0.5, a run of 0.2 s prints 0.000 but
    // returns 0.2. measureExecutionTime differs in that it also returns the 0.
    const std::string shown = formatTime(d < threshold ? 0 : d);
    detail::printLine(name_ ? "QuillmarkStopWatch ⏱ \"" + *name_ + "\" took " + shown : "QuillmarkStopWatch ⏱ took " + shown);
    return d;
}

std::optional<double> QuillmarkStopwatch2::duration() const {
    if (!endTime_) return std::nullopt;
    return *endTime_ - startTime_;
}

double QuillmarkStopwatch2::elapsedTime() const { return detail::stopwatchNow() - startTime_; }

std::string QuillmarkStopwatch2::formatTime(double seconds) const { return detail::formatSeconds(seconds); }

double QuillmarkStopwatch2::measureExecutionTime(const std::string& name, double threshold,
                                                 const std::function<void()>& block) {
    QuillmarkStopwatch2 watch(std::nullopt, true);
    block();
    const double d = watch.stop();
    const double shown = d < threshold ? 0 : d;
    detail::printLine(name + ": " + detail::formatSeconds(shown));
    return shown;
}

}  // namespace qm
