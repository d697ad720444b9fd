// Stand-in for Swift's fatalError and precondition failures: an impossible state
// stops the process with a message that names the source file and line.
#pragma once

#include <source_location>
#include <string_view>

namespace qm {

// Logs the message as a fault, prints it on stderr and aborts.
[[noreturn]] void fatal(std::string_view message,
                        std::source_location where = std::source_location::current());

// A base-class operation that a subclass must override.
[[noreturn]] inline void abstractMethod(std::source_location where = std::source_location::current()) {
    fatal("abstract method called", where);
}

// Stops with the message when the condition does not hold (Swift's precondition).
inline void precondition(bool condition, std::string_view message,
                         std::source_location where = std::source_location::current()) {
    if (!condition) fatal(message, where);
}

}  // namespace qm
