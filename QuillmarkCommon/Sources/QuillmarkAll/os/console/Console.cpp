/*
 * Writes diagnostics to standard output and flushes each time, so text shows at once. Printer adds
 * verbosity gates and a status line that is overwritten in place: say_crf leaves the cursor on
 * that line and clears a flag, and ensureNextLineAfterCarriageReturn uses the flag to move on.
 * say_ensure makes that call itself, while say does not.
 */
#include "QuillmarkAll/os/console/Console.h"

#include "QuillmarkAll/os/errors/QmError.h"

#include <cstdio>

namespace qm {

void printLine(std::string_view text) {
    std::string line;
    line.reserve(text.size() + 1);
    line += text;
    line += '\n';
    // Text and newline go out in one call, so another thread's output does not fall between them.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

void Conso::warning(std::string_view text) { printLine("☢️ Warning: " + std::string(text)); }

void Conso::crint(const std::vector<std::string>& values) {
    std::string line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) line += ' ';
        line += values[i];
    }
    printLine(line);
}

void Conso::crint(std::string_view text, const std::exception& error) {
    printLine("📮 " + std::string(text) + ": " + properDescription(error));
}

void Printer::say(std::string_view text) { printLine(text); }

void Printer::say_ensure(std::string_view text) {
    ensureNextLineAfterCarriageReturn();
    printLine(text);
}

void Printer::warning(std::string_view text) { printLine("🚨🚨 " + std::string(text) + " 🚨🚨"); }

void Printer::verbose(std::string_view text) { if (uis_.verbosity.verbose()) printLine(text); }
void Printer::verbose2(std::string_view text) { if (uis_.verbosity.verbose2()) printLine(text); }
void Printer::verbose3(std::string_view text) { if (uis_.verbosity.verbose3()) printLine(text); }
void Printer::verbose4(std::string_view text) { if (uis_.verbosity.verbose4()) printLine(text); }
void Printer::verbose5(std::string_view text) { if (uis_.verbosity.verbose5()) printLine(text); }
void Printer::verbose6(std::string_view text) { if (uis_.verbosity.verbose6()) printLine(text); }

void Printer::progress(std::string_view text) { if (uis_.printProgress) printLine(text); }

void Printer::say_crf(std::string_view text) {
    // Erases the whole terminal line first, so a shorter text leaves no rest of a longer one.
    std::string line = "\x1b[2K";
    line += text;
    line += '\r';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    flag_didOutputMoveToNextLine_ = false;
}

void Printer::flush() { std::fflush(stdout); }

void Printer::ensureNextLineAfterCarriageReturn() {
    // After several say_crf calls in a row, the first call here ends the line and the next does
    // nothing.
    if (flag_didOutputMoveToNextLine_) return;
    flag_didOutputMoveToNextLine_ = true;
    printLine("");
}

}  // namespace qm
