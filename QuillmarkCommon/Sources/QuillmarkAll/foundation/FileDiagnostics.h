// The console lines and error texts of the path and file utilities: the important-log
// line, the red console line, and the texts of an error (for people, in full, and the
// readable one-line form that also names the type).
#pragma once

#include "foundation/OSLog.h"

#include <exception>
#include <string>
#include <string_view>

namespace qm::filediag {

// "📛 IMPORTANT!! 📛 = " and the text, on standard output.
void importantLog(std::string_view text);
// The text in red on consoles that understand colour escapes; nothing is logged.
void printRed(std::string_view text);
// One line on standard output.
void printLine(std::string_view text);

// The sentence for people: a file error's localized description, a library error's message.
std::string describe(const std::exception& error);
// The error's own text form, as string interpolation of the error gives it.
std::string fullTextOf(const std::exception& error);
// The readable one-line form: for a file error its description, then " [[", the type and
// its own text and "]]"; for others the library's properDescription.
std::string properLine(const std::exception& error);

// The logger of category "FileManager".
const oslog::Logger& fileManagerLogger();

}  // namespace qm::filediag
