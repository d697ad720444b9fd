// Stand-in for Foundation's Process (NSTask) as the shell runner needs it: a program
// started with posix_spawn and its own argument vector (no shell in between), standard
// output and standard error both written into one pipe, read to its end before the
// child is waited for. The child starts with the default dispositions of SIGPIPE and
// SIGXFSZ, which this program ignores, and no blocked signals. Not covered: environment
// changes, working folders, standard input, termination handlers, asynchronous reading.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ns {

struct ProcessOutcome {
    // False when the child never ran (bad path, NUL byte, spawn failure).
    bool launched = false;
    // The exit status; for a child ended by a signal, 128 + the signal number.
    int terminationStatus = 0;
    // Everything the child wrote to standard output and standard error, interleaved.
    std::string output;
    // Why the child could not be launched.
    std::string failureReason;
};

class Process {
public:
    std::string executablePath;
    std::vector<std::string> arguments;

    // Runs the program to its end. Never throws; a launch failure comes back in the outcome.
    ProcessOutcome runAndWait() const;
};

}  // namespace ns
