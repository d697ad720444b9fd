// Conveniences on the unified-log logger: log a line and also print it on standard
// output (unless the process was started from the development environment, told by the
// environment key "__XCODE_BUILT_PRODUCTS_DIR_PATHS"), stop with a fault, a disabled
// logger, the flow marker and two demonstrations of the levels.
#pragma once

#include "foundation/OSLog.h"

#include <optional>
#include <source_location>
#include <string>

namespace qm {

// The library's names for the levels.
namespace level {
inline constexpr oslog::Level trace = oslog::Level::debug;
inline constexpr oslog::Level notice = oslog::Level::defaultLevel;
inline constexpr oslog::Level warning = oslog::Level::error;
inline constexpr oslog::Level critical = oslog::Level::fault;
}  // namespace level

// True when the environment holds "__XCODE_BUILT_PRODUCTS_DIR_PATHS" (whatever its value);
// read once.
bool runningStartedFromXcode();

// Logs the text at the level with the format "%s" and prints it as one line on standard
// output unless runningStartedFromXcode().
void log_print(const oslog::Logger& logger, oslog::Level level, const std::string& text);
inline void trace_print(const oslog::Logger& l, const std::string& t) { log_print(l, oslog::Level::debug, t); }
inline void debug_print(const oslog::Logger& l, const std::string& t) { log_print(l, oslog::Level::debug, t); }
inline void info_print(const oslog::Logger& l, const std::string& t) { log_print(l, oslog::Level::info, t); }
inline void notice_print(const oslog::Logger& l, const std::string& t) { log_print(l, oslog::Level::defaultLevel, t); }
inline void log_print(const oslog::Logger& l, const std::string& t) { log_print(l, oslog::Level::defaultLevel, t); }
inline void warning_print(const oslog::Logger& l, const std::string& t) { log_print(l, oslog::Level::error, t); }
inline void error_print(const oslog::Logger& l, const std::string& t) { log_print(l, oslog::Level::error, t); }
inline void fault_print(const oslog::Logger& l, const std::string& t) { log_print(l, oslog::Level::fault, t); }
inline void critical_print(const oslog::Logger& l, const std::string& t) { log_print(l, oslog::Level::fault, t); }

// Logs the text as a fault ("%s", no printing) and stops the process with it.
[[noreturn]] void fault_fatal(const oslog::Logger& logger, const std::string& text);

// Takes the logger's method names and does nothing.
struct Logger_disabled {
    Logger_disabled() = default;
    Logger_disabled(const std::string&, const std::string&) {}
    template <typename... A> void log(const A&...) const {}
    template <typename... A> void critical(const A&...) const {}
    template <typename... A> void error(const A&...) const {}
    template <typename... A> void fault(const A&...) const {}
    template <typename... A> void debug(const A&...) const {}
    template <typename... A> void info(const A&...) const {}
    template <typename... A> void notice(const A&...) const {}
    template <typename... A> void trace(const A&...) const {}
    template <typename... A> void warning(const A&...) const {}
};

// The shared logger that records nothing, whatever logger it is asked on.
const Logger_disabled& dq(const oslog::Logger& logger);
inline const Logger_disabled& dq_(const oslog::Logger& logger) { return dq(logger); }

// "🏷 🏷 🏷 function @line: value" at info level ("…: value" only when a value is given).
void pogFlow(const oslog::Logger& logger, const std::optional<std::string>& value,
             std::source_location where = std::source_location::current());
void pogFlow(const oslog::Logger& logger, std::source_location where = std::source_location::current());

// Logs one line per level and a few format examples.
void qmDemoOutput(const oslog::Logger& logger, const std::optional<std::string>& suffix = std::nullopt);
void qmDebugOutput(const oslog::Logger& logger, const std::optional<std::string>& suffix = std::nullopt);

}  // namespace qm
