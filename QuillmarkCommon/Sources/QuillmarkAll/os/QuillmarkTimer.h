// Start and stop only; it reports nothing.
#pragma once

#include <optional>

namespace qm {

class QuillmarkTimer {
public:
    QuillmarkTimer();
    virtual ~QuillmarkTimer() = default;

    double startTime() const { return startTime_; }
    virtual std::optional<double> endTime() const { return endTime_; }
    // The owner may set or clear the end.
    virtual void setEndTime(std::optional<double> endTime) { endTime_ = endTime; }

    virtual double stop();
    virtual std::optional<double> duration() const;
    virtual double elapsedTime() const;
    virtual bool hasStopped() const { return endTime_.has_value(); }

private:
    double startTime_;
    std::optional<double> endTime_;
};

}  // namespace qm
