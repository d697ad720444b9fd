// Degrees to radians and back in the value's own floating-point type, so that float
// callers keep float rounding. The multiplication comes before the division.
#pragma once

#include <concepts>
#include <cstdint>
#include <numbers>

namespace qm {

template <std::floating_point T>
constexpr T asRadians(T degrees) {
    return degrees * std::numbers::pi_v<T> / T(180);
}

template <std::floating_point T>
constexpr T asDegrees(T radians) {
    return radians * T(180) / std::numbers::pi_v<T>;
}

// Integers turn into 64-bit floats first.
template <std::integral T>
constexpr double asRadians(T degrees) {
    return asRadians(double(degrees));
}

template <std::integral T>
constexpr double asDegrees(T radians) {
    return asDegrees(double(radians));
}

// The 32-bit form for graphics code: converted to float first, then float arithmetic.
template <typename T>
    requires std::floating_point<T> || std::integral<T>
constexpr float asRadiansf(T degrees) {
    return asRadians(float(degrees));
}

}  // namespace qm
