/*
 * Writes text to the unified log and, for log_print, copies it to standard output when the process
 * was not started from the development environment. The flow marker stamps a line with the
 * caller's function and line, and two demonstrations send fixed messages through the levels. The
 * only state kept is two function-local statics: the environment answer and the shared disabled
 * logger.
 */
#include "QuillmarkAll/os/logging/Logger+QuilKit.h"

#include "foundation/Fatal.h"
#include "foundation/ProcessInfo.h"

#include <cstdio>
#include <cstdlib>
#include <random>

namespace qm {

bool runningStartedFromXcode() {
    // Initialized on the first call, also when several threads arrive at once; changing the
    // environment later has no effect.
    static const bool fromXcode = std::getenv("__XCODE_BUILT_PRODUCTS_DIR_PATHS") != nullptr;
    return fromXcode;
}

void log_print(const oslog::Logger& logger, oslog::Level level, const std::string& text) {
    // The text is an argument and not the format, so a percent sign in it is not read as a
    // placeholder.
    logger.log(level, "%s", text);
    if (runningStartedFromXcode()) return;
    // One write per line, so lines of several threads never mix.
    std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    // Flushed at once because standard output is usually block buffered when it goes to a pipe or
    // file, where lines would otherwise show up late.
    std::fflush(stdout);
}

void fault_fatal(const oslog::Logger& logger, const std::string& text) {
    // Logged first, since the next call does not return.
    logger.fault("%s", text);
    qm::fatal(text);
}

const Logger_disabled& dq(const oslog::Logger&) {
    // A function-local static, so the reference stays valid after the call and every caller shares
    // one object.
    static const Logger_disabled disabled;
    return disabled;
}

void pogFlow(const oslog::Logger& logger, const std::optional<std::string>& value, std::source_location where) {
    if (value) logger.info("🏷 🏷 🏷 %s @%lu: %s", where.function_name(), static_cast<unsigned long>(where.line()), *value);
    else logger.info("🏷 🏷 🏷 %s @%lu", where.function_name(), static_cast<unsigned long>(where.line()));
}

void pogFlow(const oslog::Logger& logger, std::source_location where) {
    logger.info("🏷 🏷 🏷 %s @%lu", where.function_name(), static_cast<unsigned long>(where.line()));
}

namespace {
// The blank belongs to the suffix: without one the line reads "Moin .trace", with "x" it reads
// "Moin x .trace".
std::string suffixText(const std::optional<std::string>& suffix) { return suffix ? " " + *suffix : std::string(); }

// Builds a random version 4 UUID from 32 hex digits, grouped 8-4-4-4-12 by hyphens. Digit 12 is
// fixed to the version, 4. Digit 16 carries the variant in its top bits, so it is 8, 9, A or B: a
// draw of 14 keeps 14 & 3 = 2, and 8 | 2 = 10 gives A.
std::string newUuidText() {
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string out;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) out += '-';
        int d = digit(device);
        if (i == 12) d = 4;
        if (i == 16) d = 8 | (d & 3);
        out += "0123456789ABCDEF"[d];
    }
    return out;
}
}  // namespace

void qmDemoOutput(const oslog::Logger& logger, const std::optional<std::string>& suffix) {
    const std::string s = suffixText(suffix);
    logger.debug("Moin%s .trace", s);
    logger.debug("Moin%s .debug", s);
    logger.info("Moin%s .info", s);
    logger.notice("Moin%s .notice", s);
    logger.log("Moin%s .log", s);
    logger.error("Moin%s .warning", s);
    logger.error("Moin%s .error", s);
    logger.fault("Moin%s .fault", s);
    logger.fault("Moin%s .critical", s);
    // Under printf rules the star takes the precision from the arguments, so 256 with 5 digits
    // reads 00256.
    logger.log("Number is %.*ld", 5, 256L);
    logger.debug("msg >>%{public}-*s<<! %.*f", 20, "Aligned Text", 2, 3.1415);
    const std::string password = "abcdef";  // a sample, as the demonstration shows
    logger.error("Password .public : %{public}s", password);
    logger.error("Password .private: %{private}s", password);
    logger.error("Password .auto   : %s", password);
    logger.info("The UUID is %{private}s", newUuidText());
    logger.info("Start transaction for account %{private,mask.hash}s", "DE12 3456 7890 1234 5678");
    logger.log("logging at %s", "qmDemoOutput(_:)");
}

void qmDebugOutput(const oslog::Logger& logger, const std::optional<std::string>& suffix) {
    const std::string s = suffixText(suffix);
    logger.debug("Trace message%s", s);
    logger.debug("Debug message%s", s);
    logger.info("Info message%s", s);
    logger.notice("Notice message%s", s);
    logger.log("Log message%s", s);
    logger.error("Warning message%s", s);
    logger.error("Error message%s", s);
    logger.fault("Fault message%s", s);
    logger.fault("Critical message%s", s);
    logger.fault("---------------------------------------------------------------------");
}

}  // namespace qm
