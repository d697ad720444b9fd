/*
 * Measures time from one starting instant and reports it to the log, and on standard output when
 * asked. Reporting and recording methods read the clock once and use that reading throughout, so
 * the lap, total and stored times of one call agree. Laps are contiguous: closing one starts the
 * next at the same instant. Stopping only records an end time, so laps can still be closed
 * afterwards and a second stop replaces the first end.
 */
#include "QuillmarkAll/os/LokStopwatch.h"

#include "QuillmarkAll/os/StopwatchClock.h"
#include "foundation/OSLog.h"

#include <cstdio>

namespace qm {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.quillmark.common", "LokStopwatch");
    return instance;
}

}  // namespace

// The first lap starts exactly with the stopwatch because lapStartTime_ copies startTime_; this
// relies on startTime_ being declared first in the class.
LokStopwatch::LokStopwatch(std::optional<std::string> name, bool printPlease)
    : startTime_(detail::stopwatchNow()), lapStartTime_(startTime_), printPlease_(printPlease), name_(std::move(name)) {}

double LokStopwatch::stop() {
    const double now = detail::stopwatchNow();
    endTime_ = now;
    return now - startTime_;
}

double LokStopwatch::closeLap(double now, const std::optional<std::string>& lapName) {
    const double lap = now - lapStartTime_;
    lapStartTime_ = now;
    // Named laps count towards the number too: after "load" and "parse", an unnamed lap becomes
    // "Lap 3".
    lapTimes_.push_back({lapName ? *lapName : "Lap " + std::to_string(lapTimes_.size() + 1), lap});
    return lap;
}

LapDurations LokStopwatch::lap2() {
    const double now = detail::stopwatchNow();
    const double lap = closeLap(now, std::nullopt);
    return {now - startTime_, lap};
}

double LokStopwatch::lapAndLok(const std::optional<std::string>& lapName) {
    const double now = detail::stopwatchNow();
    const double total = now - startTime_;
    const double lap = now - lapStartTime_;
    const auto label = detail::joinedLabel(name_, lapName);
    if (label) {
        logger().info("LokStopWatch ⏱ \"%s\" took %s (total %s)", *label, formatTime(lap), formatTime(total));
        if (printPlease_)
            detail::printLine("LokStopWatch ⏱ \"" + *label + "\" took " + formatTime(lap) + " (total " + formatTime(total) + ")");
    } else {
        logger().info("LokStopWatch ⏱ lap took %s (total %s)", formatTime(lap), formatTime(total));
        if (printPlease_) detail::printLine("LokStopWatch ⏱ lap took " + formatTime(lap) + " (total " + formatTime(total) + ")");
    }
    // The entry keeps the bare lap name, not the label joined with the stopwatch's name.
    closeLap(now, lapName);
    return total;
}

double LokStopwatch::stopAndLok(double threshold) {
    const double now = detail::stopwatchNow();
    endTime_ = now;
    const double d = now - startTime_;
    // Only the reported text is floored: 0.3 s with a threshold of 0.5 is shown as 0, yet 0.3 is
    // returned.
    const std::string shown = formatTime(d < threshold ? 0 : d);
    if (name_) {
        logger().info("LokStopWatch ⏱ \"%s\" took %s", *name_, shown);
        if (printPlease_) detail::printLine("LokStopWatch ⏱ \"" + *name_ + "\" took " + shown);
    } else {
        logger().info("LokStopWatch ⏱ took %s", shown);
        if (printPlease_) detail::printLine("LokStopWatch ⏱ took " + shown);
    }
    return d;
}

std::optional<double> LokStopwatch::duration() const {
    if (!endTime_) return std::nullopt;
    return *endTime_ - startTime_;
}

double LokStopwatch::elapsedTime() const { return detail::stopwatchNow() - startTime_; }

std::string LokStopwatch::formatTime(double seconds) const { return detail::formatSeconds(seconds); }

double LokStopwatch::measureExecutionTime(const std::string& name, double threshold, const std::function<void()>& block) {
    LokStopwatch watch(std::nullopt, false);
    block();
    const double d = watch.stop();
    // Unlike stopAndLok(), the floored value is also what the caller gets. If the block throws,
    // nothing is logged.
    const double shown = d < threshold ? 0 : d;
    logger().info("%s: %s", name, detail::formatSeconds(shown));
    return shown;
}

}  // namespace qm
