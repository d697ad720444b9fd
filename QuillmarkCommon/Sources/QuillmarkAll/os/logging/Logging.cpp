/*
 * Builds each diagnostic as one finished line and hands it to printLine, or to NSLog in the case
 * of qnsflow. The colour families all end in toned, which wraps text according to style and tone,
 * or leaves it bare. The location functions shorten the file path, add the main-thread mark and
 * append the message; their source_location overloads only unpack the location and forward it.
 */
#include "QuillmarkAll/os/logging/Logging.h"

#include "QuillmarkAll/os/console/Console.h"
#include "QuillmarkAll/os/errors/QmError.h"
#include "foundation/NSLog.h"
#include "foundation/RunLoop.h"

#include <array>
#include <string>

namespace qm {

namespace {

// Without a slash the whole path is the name; a path ending in a slash gives an empty one. The
// view points into the caller's text.
std::string_view lastComponent(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Cuts at the last dot only, so "a.tar.gz" becomes "a.tar", and a name like ".env" stays whole.
// Needs a bare name, because in "a.b/c" the last dot belongs to the folder.
std::string_view withoutExtension(std::string_view name) {
    const auto dot = name.find_last_of('.');
    return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

// "fgb0,b0,b0;" for light grey is not a colour any terminal knows; a mid grey triple
// keeps the family's form.
constexpr std::array<std::string_view, 14> fgCodes = {
    "fg255,0,0;", "fg0,255,0;", "fg0,0,255;", "fg255,0,0;", "fg0,255,0;", "fg0,0,255;", "fg255,255,0;",
    "fg255,0,255;", "fg255,0,255;", "fg139,69,19;", "fg0,255,255;", "fg0,255,255;", "fg40,40,40;", "fg176,176,176;",
};
// This table, fgCodes and toneNames are indexed by the LogTone value, so their order must follow
// the enum. A new tone needs an entry in all three and a larger size; a forgotten entry would
// compile and leave an empty text.
constexpr std::array<std::string_view, 14> ansiCodes = {
    "0;31m", "0;32m", "0;34m", "1;31m", "1;32m", "1;34m", "1;33m",
    "0;35m", "1;35m", "0;33m", "0;36m", "1;36m", "1;30m", "0;37m",
};
constexpr std::array<std::string_view, 14> toneNames = {
    "red", "green", "blue", "lightRed", "lightGreen", "lightBlue", "yellow",
    "purple", "lightPurple", "brown", "cyan", "lightCyan", "darkGray", "lightGray",
};

// The closing sequence ends the colour so that it does not run on into later output. For ansi and
// red, "hi" becomes ESC[0;31m, hi, ESC[0m.
std::string toned(detail::LogStyle style, LogTone tone, std::string_view text) {
    std::string line;
    switch (style) {
    case detail::LogStyle::fg:
        line = "\x1b[" + std::string(fgCodes[std::size_t(tone)]) + std::string(text) + "\x1b[;";
        break;
    case detail::LogStyle::ansi:
        line = "\x1b[" + std::string(ansiCodes[std::size_t(tone)]) + std::string(text) + "\x1b[0m";
        break;
    case detail::LogStyle::plain:
        line = std::string(text);
        break;
    }
    return line;
}

std::string mainThreadMark() { return ns::isMainThread() ? "MT" : ""; }

}  // namespace

// Unlike errorCaseText, this leaves another exception's message unquoted:
// std::runtime_error("boom") gives boom.
std::string errorValueText(const std::exception& error) {
    if (auto* own = dynamic_cast<const Error*>(&error)) return own->caseText();
    return error.what();
}

namespace detail {

void printToned(LogStyle style, LogTone tone, std::string_view text) { printLine(toned(style, tone, text)); }

void printLevel(LogStyle style, std::string_view prefix, LogTone tone, std::string_view text) {
    // The prefix is printed only where there is no colour to show the level: a warning "low" is
    // "Warning:low" in the plain style and a yellow "low" in the others.
    if (style == LogStyle::plain) printLine(std::string(prefix) + std::string(text));
    else printToned(style, tone, text);
}

// With the text "save" and an error reading boom, the plain style prints "Error:save" and the
// coloured ones "save:boom"; without a text all of them print "Error:boom".
void printError(LogStyle style, std::optional<std::string_view> text, const std::exception& error) {
    if (style == LogStyle::plain) {
        printLine("Error:" + (text ? std::string(*text) : errorValueText(error)));
        return;
    }
    const std::string line = text ? std::string(*text) + ":" + errorValueText(error) : "Error:" + errorValueText(error);
    printToned(style, LogTone::red, line);
}

void testOutput(LogStyle style) {
    // The cast from index to tone relies on the enum counting up from 0 without gaps.
    for (std::size_t i = 0; i < toneNames.size(); ++i) printToned(style, LogTone(i), toneNames[i]);
    printLevel(style, "Error:", LogTone::red, "error");
    printLevel(style, "Severe:", LogTone::purple, "severe");
    printLevel(style, "Warning:", LogTone::yellow, "warning");
}

}  // namespace detail

void dmprint(bool flag, std::string_view message) {
    if (!flag) return;
    printLine("🔀" + mainThreadMark() + " " + std::string(message));
}

void qfilelog(std::string_view message, std::string_view file, unsigned long line) {
    printLine("🔀" + mainThreadMark() + " " + std::string(withoutExtension(lastComponent(file))) + "@" +
              std::to_string(line) + ": " + std::string(message));
}

void qfilelog(std::string_view message, std::source_location where) {
    qfilelog(message, where.file_name(), where.line());
}

void qdebuglog(bool flag, std::string_view message, std::source_location where) {
    // The location is passed on explicitly, as a defaulted one would name this function instead of
    // the caller. The flag stops the printing, but the caller has already built its message.
    if (flag) qfilelog(message, where.file_name(), where.line());
}

// Keeps the file's extension, unlike qfilelog: off the main thread a line may read 🔀 "Foo.cpp"@12:
// run: hi.
void qlinelog(std::string_view message, std::string_view file, std::string_view function, long line) {
    std::string text = "🔀" + mainThreadMark() + " \"";
    text += lastComponent(file);
    text += "\"@" + std::to_string(line) + ": ";
    text += function;
    text += ": ";
    text += message;
    printLine(text);
}

void qlinelog(std::string_view message, std::source_location where) {
    qlinelog(message, where.file_name(), where.function_name(), long(where.line()));
}

// Returns the text without printing, so that qflow and qnsflow share one format. On the main
// thread it may read "🍇🍇🍇Foo.run Line:12 [MT]: hi"; off it and with no message the line ends in
// the blank after the number.
std::string qflowLine(std::string_view message, std::string_view file, std::string_view function, unsigned long line) {
    std::string text = "🍇🍇🍇";
    text += withoutExtension(lastComponent(file));
    text += ".";
    text += function;
    text += " Line:" + std::to_string(line) + " ";
    if (ns::isMainThread()) text += "[MT]";
    if (!message.empty()) {
        text += ": ";
        text += message;
    }
    return text;
}

void qflow(std::string_view message, std::string_view file, std::string_view function, unsigned long line) {
    printLine(qflowLine(message, file, function, line));
}

void qflow(std::string_view message, std::source_location where) {
    qflow(message, where.file_name(), where.function_name(), where.line());
}

void qflow(bool flag, std::string_view message, std::source_location where) {
    // With the flag off the line is not even put together.
    if (flag) qflow(message, where.file_name(), where.function_name(), where.line());
}

void qnsflow(std::string_view message, std::source_location where) {
    ns::nslog(qflowLine(message, where.file_name(), where.function_name(), where.line()));
}

}  // namespace qm
