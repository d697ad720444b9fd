// Stand-in for NSProcessInfo: the process's environment (read live from environ),
// arguments, name and identifier, plus environment look-ups by a name compared without
// regard to case. A ProcessInfo may also be built over a given environment (for tests).
// Not covered: thermal state, activity assertions, host facts.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ns {

class ProcessInfo {
public:
    using Environment = std::map<std::string, std::string>;

    // The running process; its environment is read afresh on every call.
    static const ProcessInfo& processInfo();
    // A fixed environment.
    explicit ProcessInfo(Environment environment);

    Environment environment() const;
    // The value of the variable whose name equals the given name when both are lower-cased.
    std::optional<std::string> environmentCaseInsensitive(const std::string& name) const;

    std::vector<std::string> arguments() const;
    std::string processName() const;
    int processIdentifier() const;

private:
    ProcessInfo() = default;
    std::optional<Environment> fixed_;
};

// Remembers the program's arguments for ProcessInfo::arguments().
void setProcessArguments(int argc, const char* const* argv);

// What every program of ours does first in main(): remembers its arguments and ignores
// the signals that would end it in the middle of a write (a closed pipe, a file-size
// limit), so that such a write fails with an error (EPIPE, EFBIG) that is logged and the
// atomic writers leave the old file whole.
void startProgram(int argc, const char* const* argv);

}  // namespace ns
