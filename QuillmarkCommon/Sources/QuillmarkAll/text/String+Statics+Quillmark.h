// Static text operations: random texts from letter pools, substring tests that may ignore
// case and diacritics, formatting with an argument list, joining two optional texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "QuillmarkAll/text/TextForm.h"

namespace qm {

// `length` characters (grapheme clusters, not bytes) drawn uniformly and independently
// from the pool with the system's secure generator. A negative length, or an empty pool
// with a positive length, stops.
std::string qmRandomAlphanumericString(std::string_view letterPool, Int length);
std::string qmRandomAlphanumericString(Int length);
std::string randomBase32(Int length);
std::string qmRandomLowercaseString(Int length);
std::string qmRandomUpperaseString(Int length);

bool qmContains(std::string_view text, std::string_view substring, bool ignoreCase, bool ignoreDiacritic);

// One argument of withFormat, kept with its kind so that a specifier is filled only by
// an argument of a matching kind.
using FormatArgument = std::variant<std::int64_t, std::uint64_t, double, std::string>;

// printf-style formatting done here, never by the C library: %d %i (signed), %u %x %X %o
// (unsigned, or a non-negative signed), %f %e %g %F %E %G (floating), %s (text), %@ (any
// value in its text form), %c
// (a signed code point), with flags, width, precision and the l/ll/h/z length marks, and
// "%n$" positions. A specifier whose argument is missing or of another kind, and any
// specifier not listed, stays in the result as written.
std::string withFormat(std::string_view format, const std::vector<FormatArgument>& args);

// The steps every printf-style formatter here takes. copyFormatLiteral copies a plain
// byte, or "%%" as "%", and moves i past it; false at the '%' of a directive.
// formatPosition reads the "n$" position (one to three digits) that may start a directive
// at j and moves j past it.
bool copyFormatLiteral(std::string_view format, std::size_t& i, std::string& out);
std::optional<std::size_t> formatPosition(std::string_view format, std::size_t& j);

template <typename T>
FormatArgument formatArgument(const T& value) {
    if constexpr (std::is_same_v<T, bool>) return std::int64_t(value);
    else if constexpr (std::is_floating_point_v<T>) return double(value);
    else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) return std::int64_t(value);
    else if constexpr (std::is_integral_v<T>) return std::uint64_t(value);
    else if constexpr (std::is_convertible_v<const T&, std::string_view>) return std::string(std::string_view(value));
    else return textForm(value);
}

template <typename... A>
std::string withFormat(std::string_view format, const A&... args) {
    return withFormat(format, std::vector<FormatArgument>{formatArgument(args)...});
}

std::optional<std::string> combineTwoOptionals(const std::optional<std::string>& first,
                                               const std::optional<std::string>& second,
                                               std::string_view separator);

}  // namespace qm
