// The standard text form of a plain value, as string interpolation shows it: texts as
// they are, integers in decimal, Booleans as true and false, doubles in their shortest
// form that reads back, and anything with a description() through it.
#pragma once

#include <concepts>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace qm {

// Doubles in the shortest text that reads back the same, in the platform's form: 1.0, 0.1,
// 1e-05, 1e+16, inf, -inf, nan.
std::string doubleDescription(double value);

template <typename T>
std::string describeValue(const T& value) {
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_convertible_v<const V&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<V, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_same_v<V, char>) {
        return std::string(1, value);
    } else if constexpr (std::is_integral_v<V>) {
        return std::to_string(value);
    } else if constexpr (std::is_floating_point_v<V>) {
        return doubleDescription(double(value));
    } else if constexpr (requires { value.description(); }) {
        return std::string(value.description());
    } else if constexpr (std::is_base_of_v<std::exception, V>) {
        return value.what();
    } else if constexpr (requires { value.has_value(); *value; }) {
        return value.has_value() ? "Optional(" + describeValue(*value) + ")" : "nil";
    } else {
        static_assert(sizeof(V) == 0, "no text form for this type");
    }
}

}  // namespace qm
