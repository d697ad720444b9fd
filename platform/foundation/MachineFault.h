// The stop for a fault of the machine rather than of the program: its resources missing
// or damaged, no usable GPU. fatal() stays the stop for the program's own errors.
#pragma once

#include <source_location>
#include <string_view>

namespace qm {

// The same line as fatal(), then the process ends with status 1 and no core dump. Exit
// handlers are skipped: other threads (the GPU's) may still be running.
[[noreturn]] void fatalMachineFault(std::string_view message,
                                    std::source_location where = std::source_location::current());

}  // namespace qm
