/*
 * Logs a message with its source position as a fault, makes sure it reaches stderr, then ends the
 * process by abort or by an immediate exit with status 1.
 */
#include "foundation/Fatal.h"

#include "foundation/MachineFault.h"

#include "foundation/OSLog.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace qm {

namespace {

void report(std::string_view message, std::source_location where) {
    std::string file = where.file_name();
    if (auto slash = file.find_last_of('/'); slash != std::string::npos) file.erase(0, slash + 1);
    std::string text = "Fatal error: " + std::string(message) + " (" + file + ":" + std::to_string(where.line()) + ")";
    static const oslog::Logger logger("eu.quillmark.common", "Fatal");
    const bool printedByLog = oslog::stderrEnabled();
    logger.fault("%{public}s", text);
    // Skipped when the log already writes to stderr, so the line appears once.
    if (!printedByLog) std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

}  // namespace

void fatal(std::string_view message, std::source_location where) {
    report(message, where);
    std::abort();
}

void fatalMachineFault(std::string_view message, std::source_location where) {
    report(message, where);
    // _exit flushes no stdio buffers, so pending stdout output would be lost without this.
    std::fflush(stdout);
    ::_exit(1);
}

}  // namespace qm
