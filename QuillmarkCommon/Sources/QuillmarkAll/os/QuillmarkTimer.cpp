/*
 * Stores a start at construction and an end at each stop; duration stays empty until an end is
 * set, while elapsedTime ignores the end and follows the clock.
 */
#include "QuillmarkAll/os/QuillmarkTimer.h"

#include "QuillmarkAll/os/StopwatchClock.h"

namespace qm {

QuillmarkTimer::QuillmarkTimer() : startTime_(detail::stopwatchNow()) {}

double QuillmarkTimer::stop() {
    const double now = detail::stopwatchNow();
    endTime_ = now;
    return now - startTime_;
}

std::optional<double> QuillmarkTimer::duration() const {
    if (!endTime_) return std::nullopt;
    return *endTime_ - startTime_;
}

double QuillmarkTimer::elapsedTime() const { return detail::stopwatchNow() - startTime_; }

}  // namespace qm
