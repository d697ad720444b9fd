// Optional values: unwrapping that stops with the caller's place, short debug texts,
// small combinators, and helpers for optional truth values and strings. Object
// identities render compactly for trace lines (ObjectIdentifier).
#pragma once

#include <concepts>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "QuillmarkAll/text/Hashable.h"
#include "QuillmarkAll/text/SimpleError.h"
#include "QuillmarkAll/text/String+ArraySequence+Quillmark.h"
#include "QuillmarkAll/text/TextForm.h"
#include "QuillmarkAll/text/Tristate.h"
#include "text/CaseMapping.h"

namespace qm {

namespace detail {
// "Nil in File.cpp, at line 42: Optional.forced: message", then the stop.
[[noreturn]] void stopForced(std::string_view reasonPrefix, const std::string& message, std::source_location where);
std::string demangledTypeName(const char* mangled);
}  // namespace detail

// The held value; stops with the message (evaluated only then) and the caller's place.
template <typename T, typename M>
    requires std::invocable<M&>
const T& forced(const std::optional<T>& value, M&& message, std::source_location where = std::source_location::current()) {
    if (!value) detail::stopForced("Nil in ", "Optional.forced: " + std::string(message()), where);
    return *value;
}

template <typename T, typename M>
    requires std::invocable<M&>
const std::shared_ptr<T>& forced(const std::shared_ptr<T>& value, M&& message,
                                 std::source_location where = std::source_location::current()) {
    if (!value) detail::stopForced("Nil in ", "Optional.forced: " + std::string(message()), where);
    return value;
}

// The held value, or a throw: SimpleError("Optional.forced: " + text) when the callback
// gives a text, the callback's own error otherwise.
template <typename T, typename M>
    requires std::invocable<M&>
const T& forcedThrow(const std::optional<T>& value, M&& message) {
    if (!value) {
        using R = std::invoke_result_t<M&>;
        if constexpr (std::is_convertible_v<R, std::string_view>)
            throw SimpleError::error("Optional.forced: " + std::string(std::string_view(message())));
        else
            throw message();
    }
    return *value;
}

// The object as T, or a stop naming the value and the type.
template <typename T, typename U>
std::shared_ptr<T> forcedCast(const std::shared_ptr<U>& value, std::source_location where = std::source_location::current()) {
    if (auto cast = std::dynamic_pointer_cast<T>(value)) return cast;
    const std::string text = value ? "Optional(" + detail::demangledTypeName(typeid(*value).name()) + ")" : "nil";
    detail::stopForced("Optional.forcedCast in ", "Cannot cast " + text + " to " + detail::demangledTypeName(typeid(T).name()) + ".", where);
}

template <typename T, typename F>
T whenNil(const std::optional<T>& value, F&& fallback) {
    return value ? *value : T(fallback());
}

template <typename T, typename F>
T whenNilThrow(const std::optional<T>& value, F&& error) {
    if (!value) throw error();
    return *value;
}

// Prints one line when the value is absent, and hands the value on.
template <typename T>
const std::optional<T>& nilPrint(const std::optional<T>& value, std::string_view message) {
    if (!value) {
        const std::string line = "\u274C\u274C\u274C Optional.supposed: \"" + std::string(message) + "\" \u274C\u274C\u274C\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    }
    return value;
}

template <typename T> std::string q(const std::optional<T>& v) { return v ? textForm(*v) : "nil"; }
template <typename T> std::string qq(const std::optional<T>& v) { return v ? "\"" + textForm(*v) + "\"" : "nil"; }
template <typename T> std::string q2(const std::optional<T>& v) { return v ? textForm(*v) : ""; }
template <typename T> std::string q3(const std::optional<T>& v) { return v ? textForm(*v) : "-"; }

template <typename T> const std::optional<T>& value(const std::optional<T>& v) { return v; }
template <typename T> std::vector<T> makeArray(const std::optional<T>& v) { return v ? std::vector<T>{*v} : std::vector<T>{}; }

template <typename T, typename P>
std::optional<T> filter(const std::optional<T>& v, P&& isIncluded) {
    return v && isIncluded(*v) ? v : std::nullopt;
}
template <typename T, typename F>
std::optional<T> mapNil(const std::optional<T>& v, F&& fallback) {
    return v ? v : std::optional<T>(fallback());
}
template <typename T, typename F>
std::optional<T> flatMapNil(const std::optional<T>& v, F&& fallback) {
    return v ? v : std::optional<T>(fallback());
}
template <typename T, typename F>
void then(const std::optional<T>& v, F&& action) {
    if (v) action(*v);
}
template <typename T, typename F>
const std::optional<T>& onSome(const std::optional<T>& v, F&& action) {
    if (v) action(*v);
    return v;
}
template <typename T, typename F>
const std::optional<T>& onNone(const std::optional<T>& v, F&& action) {
    if (!v) action();
    return v;
}
template <typename T, typename D, typename F>
D maybe(const std::optional<T>& v, D defaultValue, F&& f) {
    return v ? D(f(*v)) : defaultValue;
}
template <typename T> bool isSome(const std::optional<T>& v) { return v.has_value(); }
template <typename T> bool isNone(const std::optional<T>& v) { return !v.has_value(); }

// Less-than with absence first.
template <typename T>
bool compare_qm(const std::optional<T>& lhs, const std::optional<T>& rhs) {
    if (!lhs) return rhs.has_value();
    if (!rhs) return false;
    return Less<T>{}(*lhs, *rhs);
}

// Optional truth values.
template <typename T>
std::optional<T> onTrue(const std::optional<bool>& v, T value) {
    return v && *v ? std::optional<T>(std::move(value)) : std::nullopt;
}
inline std::string toString(const std::optional<bool>& v, std::string_view whenTrue, std::string_view whenFalse,
                            std::string_view whenNil) {
    return std::string(!v ? whenNil : (*v ? whenTrue : whenFalse));
}
inline Tristate makeTristate(const std::optional<bool>& v) {
    return !v ? Tristate::unknown : (*v ? Tristate::yes : Tristate::no);
}

// Optional strings.
inline std::string append(const std::optional<std::string>& v, std::string_view s) {
    return (v ? *v : std::string()) + std::string(s);
}
inline std::optional<std::string> uppercased(const std::optional<std::string>& v) {
    return v ? std::optional(text::uppercased(*v)) : std::nullopt;
}
inline std::optional<std::string> lowercased(const std::optional<std::string>& v) {
    return v ? std::optional(text::lowercased(*v)) : std::nullopt;
}
inline std::optional<std::vector<std::string>> componentsByC_trimmed(const std::optional<std::string>& v) {
    return v ? std::optional(componentsByC_trimmed(std::string_view(*v))) : std::nullopt;
}
inline std::vector<std::string> componentsByC_trimmed_array(const std::optional<std::string>& v) {
    return v ? componentsByC_trimmed(std::string_view(*v)) : std::vector<std::string>{};
}
inline HashSet<std::string> componentsByC_trimmed_set(const std::optional<std::string>& v) {
    const auto parts = componentsByC_trimmed_array(v);
    return HashSet<std::string>(parts.begin(), parts.end());
}

// The identity of an object (its address), for trace lines.
class ObjectIdentifier {
public:
    explicit ObjectIdentifier(const void* object) : value(reinterpret_cast<std::uintptr_t>(object)) {}
    template <typename T>
    explicit ObjectIdentifier(const std::shared_ptr<T>& object) : ObjectIdentifier(static_cast<const void*>(object.get())) {}

    // "📛" and the last n hexadecimal digits (at most 16); empty for n below 1.
    std::string last(Int n) const;
    std::string last() const { return last(5); }
    // One emoji of a fixed table of 16, chosen by the address's bits 4 to 7.
    std::string emojify() const;
    // One emoji of the table, chosen by a hash that differs between runs.
    std::string emojify2() const;

    std::uint64_t value;
};

}  // namespace qm
