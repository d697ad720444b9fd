// Quick console diagnostics, one line per call on standard output: three interchangeable
// families of colour and level functions (qlog with "fg" colour codes, qansilog with ANSI
// SGR codes, QLogging without colour), and source-location lines that open with an emoji
// marker and say whether the caller runs on the main thread ("MT").
#pragma once

#include "QuillmarkAll/os/console/ValueDescription.h"

#include <exception>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

namespace qm {

// The error's own text form: a library error's case text, another exception's message.
std::string errorValueText(const std::exception& error);

enum class LogTone {
    red, green, blue, lightRed, lightGreen, lightBlue, yellow, purple, lightPurple, brown,
    cyan, lightCyan, darkGray, lightGray,
};

namespace detail {
enum class LogStyle { fg, ansi, plain };
void printToned(LogStyle style, LogTone tone, std::string_view text);
void printLevel(LogStyle style, std::string_view prefix, LogTone tone, std::string_view text);
void printError(LogStyle style, std::optional<std::string_view> text, const std::exception& error);
void testOutput(LogStyle style);
}  // namespace detail

// The operations every family offers (QLoggingProtocol).
template <detail::LogStyle Style>
struct LogFamily {
    LogFamily() = delete;
    template <typename T> static void red(const T& v) { detail::printToned(Style, LogTone::red, describeValue(v)); }
    template <typename T> static void green(const T& v) { detail::printToned(Style, LogTone::green, describeValue(v)); }
    template <typename T> static void blue(const T& v) { detail::printToned(Style, LogTone::blue, describeValue(v)); }
    template <typename T> static void lightRed(const T& v) { detail::printToned(Style, LogTone::lightRed, describeValue(v)); }
    template <typename T> static void lightGreen(const T& v) { detail::printToned(Style, LogTone::lightGreen, describeValue(v)); }
    template <typename T> static void lightBlue(const T& v) { detail::printToned(Style, LogTone::lightBlue, describeValue(v)); }
    template <typename T> static void yellow(const T& v) { detail::printToned(Style, LogTone::yellow, describeValue(v)); }
    template <typename T> static void purple(const T& v) { detail::printToned(Style, LogTone::purple, describeValue(v)); }
    template <typename T> static void lightPurple(const T& v) { detail::printToned(Style, LogTone::lightPurple, describeValue(v)); }
    template <typename T> static void brown(const T& v) { detail::printToned(Style, LogTone::brown, describeValue(v)); }
    template <typename T> static void cyan(const T& v) { detail::printToned(Style, LogTone::cyan, describeValue(v)); }
    template <typename T> static void lightCyan(const T& v) { detail::printToned(Style, LogTone::lightCyan, describeValue(v)); }
    template <typename T> static void darkGray(const T& v) { detail::printToned(Style, LogTone::darkGray, describeValue(v)); }
    template <typename T> static void lightGray(const T& v) { detail::printToned(Style, LogTone::lightGray, describeValue(v)); }

    static void error(std::string_view text) { detail::printLevel(Style, "Error:", LogTone::red, text); }
    static void error(std::optional<std::string_view> text, const std::exception& error) {
        detail::printError(Style, text, error);
    }
    static void severe(std::string_view text) { detail::printLevel(Style, "Severe:", LogTone::purple, text); }
    static void warning(std::string_view text) { detail::printLevel(Style, "Warning:", LogTone::yellow, text); }
    // Logs as error(text, error:) and answers true when there is an error.
    static bool iferror(std::optional<std::string_view> text, const std::exception* error) {
        if (!error) return false;
        detail::printError(Style, text, *error);
        return true;
    }
    static void testOutput() { detail::testOutput(Style); }
};

using qlog = LogFamily<detail::LogStyle::fg>;
using qansilog = LogFamily<detail::LogStyle::ansi>;
using QLogging = LogFamily<detail::LogStyle::plain>;

// "🔀", "MT" on the main thread, a blank and the message; nothing when the flag is off.
void dmprint(bool flag, std::string_view message);
// "🔀", "MT", a blank, the file's name without folder and extension, "@", the line, ": ", message.
void qfilelog(std::string_view message, std::string_view file, unsigned long line);
void qfilelog(std::string_view message, std::source_location where = std::source_location::current());
void qdebuglog(bool flag, std::string_view message, std::source_location where = std::source_location::current());

// Prints "🔀", "MT" on the main thread, then ` "file"@line: function: message` to
// standard output, the file as its last path component.
void qlinelog(std::string_view message, std::string_view file, std::string_view function, long line);
// The same with the caller's own file, function and line.
void qlinelog(std::string_view message, std::source_location where = std::source_location::current());

// "🍇🍇🍇", file name without extension, ".", function, " Line:", line, a blank, "[MT]" on the
// main thread, and ": " with the message only when there is one.
std::string qflowLine(std::string_view message, std::string_view file, std::string_view function, unsigned long line);
void qflow(std::string_view message, std::string_view file, std::string_view function, unsigned long line);
void qflow(std::string_view message = "", std::source_location where = std::source_location::current());
void qflow(bool flag, std::string_view message, std::source_location where = std::source_location::current());
// The qflow line through NSLog as a plain message.
void qnsflow(std::string_view message = "", std::source_location where = std::source_location::current());

inline std::string_view qCurrentFilename(std::string_view file) { return file; }

}  // namespace qm
