// A stopwatch with an optional name and named laps that reports lap and stop times to
// the log of its own file, and on standard output too when asked.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qm {

struct LapTime {
    std::string name;
    double duration = 0;
    friend bool operator==(const LapTime&, const LapTime&) = default;
};

struct LapDurations {
    double totalDuration = 0;
    double lapDuration = 0;
};

class LokStopwatch {
public:
    explicit LokStopwatch(std::optional<std::string> name = std::nullopt, bool printPlease = false);
    virtual ~LokStopwatch() = default;

    double startTime() const { return startTime_; }
    const std::optional<std::string>& name() const { return name_; }

    virtual std::optional<double> endTime() const { return endTime_; }
    virtual double lapStartTime() const { return lapStartTime_; }
    virtual const std::vector<LapTime>& lapTimes() const { return lapTimes_; }
    virtual bool printPlease() const { return printPlease_; }
    virtual void setPrintPlease(bool value) { printPlease_ = value; }

    // Records the end and answers the seconds since the start.
    virtual double stop();
    // Closes the current lap without a report; its entry is named "Lap n".
    virtual LapDurations lap2();
    // Closes the current lap, reports it and answers the total.
    virtual double lapAndLok(const std::optional<std::string>& lapName = std::nullopt);
    // Stops and reports; a duration below the threshold is reported as 0. Answers the full duration.
    virtual double stopAndLok(double threshold);
    virtual std::optional<double> duration() const;
    virtual double elapsedTime() const;
    virtual bool hasStopped() const { return endTime_.has_value(); }
    virtual std::string formatTime(double seconds) const;

    // Times one run of the block and logs "name: seconds"; answers 0 below the threshold.
    static double measureExecutionTime(const std::string& name, double threshold, const std::function<void()>& block);

private:
    double closeLap(double now, const std::optional<std::string>& lapName);

    double startTime_;
    std::optional<double> endTime_;
    double lapStartTime_;
    std::vector<LapTime> lapTimes_;
    bool printPlease_;
    std::optional<std::string> name_;
};

}  // namespace qm
