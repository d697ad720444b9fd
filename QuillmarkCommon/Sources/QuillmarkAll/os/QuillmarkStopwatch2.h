// A stopwatch with an optional name and named laps that reports on standard output
// only, and only while it is not quiet.
#pragma once

#include "QuillmarkAll/os/LokStopwatch.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qm {

class QuillmarkStopwatch2 {
public:
    explicit QuillmarkStopwatch2(std::optional<std::string> name = std::nullopt, bool quiet = false);
    virtual ~QuillmarkStopwatch2() = default;

    double startTime() const { return startTime_; }
    const std::optional<std::string>& name() const { return name_; }

    virtual std::optional<double> endTime() const { return endTime_; }
    virtual double lapStartTime() const { return lapStartTime_; }
    virtual const std::vector<LapTime>& lapTimes() const { return lapTimes_; }
    virtual bool quiet() const { return quiet_; }
    virtual void setQuiet(bool value) { quiet_ = value; }

    virtual double stop();
    virtual LapDurations lap2();
    virtual double lapAndDebugPrint(const std::optional<std::string>& lapName = std::nullopt);
    virtual double stopAndDebugPrint(double threshold);
    virtual std::optional<double> duration() const;
    virtual double elapsedTime() const;
    virtual bool hasStopped() const { return endTime_.has_value(); }
    virtual std::string formatTime(double seconds) const;

    // Times one run of the block and prints "name: seconds"; answers 0 below the threshold.
    static double measureExecutionTime(const std::string& name, double threshold, const std::function<void()>& block);

private:
    double closeLap(double now, const std::optional<std::string>& lapName);

    double startTime_;
    std::optional<double> endTime_;
    double lapStartTime_;
    std::vector<LapTime> lapTimes_;
    bool quiet_;
    std::optional<std::string> name_;
};

}  // namespace qm
