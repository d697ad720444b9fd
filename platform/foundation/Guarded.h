// The one boundary between our code and the C code that calls it back: GLib sources
// and signals, GTK, WebKitGTK, curl, cairo, libpng, the GL driver and Xlib's error
// handler, and the bodies of threads. An exception must not unwind through C frames
// (nor leave a thread's body, which ends the process), so guarded() runs the callback's
// work, logs an exception that comes out of it as a Fault line of the caller's log
// naming the callback, and gives the fallback the C side expects instead.
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace oslog {
class Logger;
}

namespace ns {

namespace detail {

// Called inside a catch block: logs the exception being handled. Never throws.
void logEscapedException(const oslog::Logger& log, std::string_view callback) noexcept;

// A name is text, or something that makes the text only when it is needed.
template <typename Name>
concept CallbackName =
    std::convertible_to<const Name&, std::string_view> || std::is_invocable_r_v<std::string, const Name&>;

template <CallbackName Name>
void logEscaped(const oslog::Logger& log, const Name& name) noexcept {
    if constexpr (std::convertible_to<const Name&, std::string_view>) {
        logEscapedException(log, std::string_view(name));
    } else {
        std::string text;
        try {
            text = name();
        } catch (...) {
        }
        logEscapedException(log, text.empty() ? std::string_view("A callback") : std::string_view(text));
    }
}

}  // namespace detail

// Runs a callback's work that gives nothing back.
template <detail::CallbackName Name, std::invocable F>
void guarded(const oslog::Logger& log, const Name& callback, F&& work) noexcept {
    try {
        std::forward<F>(work)();
    } catch (...) {
        detail::logEscaped(log, callback);
    }
}

// Runs a callback's work and gives its result, or the fallback when it threw.
template <detail::CallbackName Name, typename R, std::invocable F>
    requires std::convertible_to<std::invoke_result_t<F>, R> && std::is_nothrow_move_constructible_v<R>
R guarded(const oslog::Logger& log, const Name& callback, R fallback, F&& work) noexcept {
    try {
        return std::forward<F>(work)();
    } catch (...) {
        detail::logEscaped(log, callback);
        return fallback;
    }
}

}  // namespace ns
