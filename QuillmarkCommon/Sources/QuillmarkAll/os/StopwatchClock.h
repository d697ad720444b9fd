// What the three stopwatch classes share: one clock reading per operation, the
// three-digit seconds text, the joined lap label and the report line on standard output.
#pragma once

#include <optional>
#include <string>

namespace qm::detail {

// Seconds on the host clock; only differences of two readings are meaningful.
double stopwatchNow();
// "%.3f" with a point.
std::string formatSeconds(double seconds);
// The stopwatch name and the lap name, those present, joined by "->"; none when neither is.
std::optional<std::string> joinedLabel(const std::optional<std::string>& name, const std::optional<std::string>& lapName);
void printLine(const std::string& line);

}  // namespace qm::detail
