// Integer arithmetic that stops the process on overflow or division by zero, as Swift's
// integer operators do. Every grid, counter and layout computation goes through these, so
// an out-of-range value is a clear stop instead of undefined behaviour.
#pragma once

#include "foundation/Fatal.h"

#include <concepts>
#include <cstdint>
#include <limits>
#include <source_location>

namespace qm {

using Int = std::int64_t;

template <std::integral T>
T checkedAdd(T a, T b, std::source_location where = std::source_location::current()) {
    T r;
    if (__builtin_add_overflow(a, b, &r)) fatal("arithmetic overflow", where);
    return r;
}

template <std::integral T>
T checkedSub(T a, T b, std::source_location where = std::source_location::current()) {
    T r;
    if (__builtin_sub_overflow(a, b, &r)) fatal("arithmetic overflow", where);
    return r;
}

template <std::integral T>
T checkedMul(T a, T b, std::source_location where = std::source_location::current()) {
    T r;
    if (__builtin_mul_overflow(a, b, &r)) fatal("arithmetic overflow", where);
    return r;
}

template <std::integral T>
T checkedNeg(T a, std::source_location where = std::source_location::current()) {
    return checkedSub(T(0), a, where);
}

// Truncating division.
template <std::integral T>
T checkedDiv(T a, T b, std::source_location where = std::source_location::current()) {
    if (b == 0) fatal("division by zero", where);
    if constexpr (std::is_signed_v<T>) {
        if (a == std::numeric_limits<T>::min() && b == -1) fatal("arithmetic overflow", where);
    }
    return a / b;
}

// Remainder with the sign of the dividend.
template <std::integral T>
T checkedRem(T a, T b, std::source_location where = std::source_location::current()) {
    if (b == 0) fatal("division by zero in remainder operation", where);
    if constexpr (std::is_signed_v<T>) {
        if (a == std::numeric_limits<T>::min() && b == -1) fatal("arithmetic overflow", where);
    }
    return a % b;
}

// A double converted to Int; a value that is not finite or does not fit stops the process,
// as Swift's Int(_:) does.
Int checkedIntFromDouble(double value, std::source_location where = std::source_location::current());

}  // namespace qm
