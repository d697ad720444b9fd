// The text form of a value, as string interpolation renders it: a string as itself, an
// integer in decimal, a truth value as true or false, a floating-point number in its
// shortest exact form ("1.0", "0.1"), a scalar as its character, an optional as Optional(...) or nil, and any type
// with a description() through it. Error messages, renderings and collection
// descriptions all use it.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

#include "text/Utf8.h"

namespace qm {

using Int = std::int64_t;

template <typename T>
concept HasDescription = requires(const T& t) {
    { t.description() } -> std::convertible_to<std::string>;
};

template <typename T>
std::string textForm(const T& value);

namespace detail {
template <typename T> struct IsOptional : std::false_type {};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {};

std::string floatingTextForm(double value);
}  // namespace detail

template <typename T>
inline constexpr bool isOptional = detail::IsOptional<std::remove_cvref_t<T>>::value;

template <typename T>
std::string textForm(const T& value) {
    using D = std::remove_cvref_t<T>;
    if constexpr (std::is_convertible_v<const T&, std::string_view>) return std::string(std::string_view(value));
    else if constexpr (std::is_same_v<D, bool>) return value ? "true" : "false";
    else if constexpr (std::is_same_v<D, char32_t>) return text::stringFromScalar(value);
    else if constexpr (std::is_integral_v<D>) return std::to_string(value);
    else if constexpr (std::is_floating_point_v<D>) return detail::floatingTextForm(static_cast<double>(value));
    else if constexpr (isOptional<D>) return value ? "Optional(" + textForm(*value) + ")" : std::string("nil");
    else if constexpr (HasDescription<D>) return std::string(value.description());
    else return fmt::format("{}", value);
}

}  // namespace qm
