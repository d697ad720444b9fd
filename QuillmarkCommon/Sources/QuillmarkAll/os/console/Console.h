// Plain console output: Conso's warning and value lines, and the Printer for command-line
// style output with verbosity levels and self-overwriting progress lines. Every call
// writes one whole line to standard output in one write, so lines from several threads
// never interleave within a line.
#pragma once

#include "QuillmarkAll/os/console/ValueDescription.h"
#include "QuillmarkAll/os/console/Verbosity.h"

#include <exception>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace qm {

// Writes the text and a line feed to standard output in one write, then flushes.
void printLine(std::string_view text);

namespace detail {
template <typename... Ts>
constexpr bool isTextAndError() {
    if constexpr (sizeof...(Ts) != 2) {
        return false;
    } else {
        using Last = std::remove_cvref_t<std::tuple_element_t<1, std::tuple<Ts...>>>;
        return std::is_base_of_v<std::exception, Last>;
    }
}
}  // namespace detail

struct Conso {
    Conso() = delete;

    // "☢️ Warning: " and the text.
    static void warning(std::string_view text);

    // The values' text forms joined with one blank; no values print an empty line.
    template <typename... Ts>
        requires(!detail::isTextAndError<Ts...>())
    static void crint(const Ts&... values) {
        std::string line;
        bool first = true;
        ((line += (first ? "" : " "), line += describeValue(values), first = false), ...);
        printLine(line);
    }
    static void crint(const std::vector<std::string>& values);
    // "📮 ", the text, ": " and the error's proper description.
    static void crint(std::string_view text, const std::exception& error);
};

template <typename... Ts>
    requires(!detail::isTextAndError<Ts...>())
void crint(const Ts&... values) {
    Conso::crint(values...);
}
inline void crint(std::string_view text, const std::exception& error) { Conso::crint(text, error); }

class Printer {
public:
    struct Config {
        Verbosity verbosity;
        bool printProgress = false;
        Config(Verbosity verbosity, bool printProgress) : verbosity(verbosity), printProgress(printProgress) {}
        Config(long verbosityLevel, bool printProgress) : verbosity{verbosityLevel}, printProgress(printProgress) {}
    };

    explicit Printer(Config config) : uis_(config) {}

    const Config& uis() const { return uis_; }

    void say(std::string_view text);
    void say_ensure(std::string_view text);
    // "🚨🚨 ", the text, " 🚨🚨".
    void warning(std::string_view text);
    void verbose(std::string_view text);
    void verbose2(std::string_view text);
    void verbose3(std::string_view text);
    void verbose4(std::string_view text);
    void verbose5(std::string_view text);
    void verbose6(std::string_view text);
    void progress(std::string_view text);
    // Erases the terminal line, writes the text and returns the cursor to the line's start.
    void say_crf(std::string_view text);
    void flush();
    // One line feed after a say_crf series, so the next text starts on a fresh line.
    void ensureNextLineAfterCarriageReturn();

private:
    Config uis_;
    bool flag_didOutputMoveToNextLine_ = true;
};

}  // namespace qm
