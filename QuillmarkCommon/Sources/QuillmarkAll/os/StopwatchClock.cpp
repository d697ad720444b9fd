/*
 * Gives the stopwatches their clock readings, labels and output lines, flushing each line as it is
 * written.
 */
#include "QuillmarkAll/os/StopwatchClock.h"

#include "foundation/Clock.h"

#include <fmt/format.h>

#include <cstdio>

namespace qm::detail {

// The monotonic host clock: tests move it by hand instead of waiting.
double stopwatchNow() { return dispatch::nowSeconds(); }

// Rounds to milliseconds, so 1.23456 gives "1.235"; without fmt's L option the global locale does
// not change the point.
std::string formatSeconds(double seconds) { return fmt::format("{:.3f}", seconds); }

std::optional<std::string> joinedLabel(const std::optional<std::string>& name, const std::optional<std::string>& lapName) {
    if (name && lapName) return *name + "->" + *lapName;
    if (name) return *name;
    if (lapName) return *lapName;
    return std::nullopt;
}

void printLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace qm::detail
