// Degrees to radians in the value's own floating-point type, so that float callers
// keep float rounding.
#pragma once

#include <concepts>
#include <numbers>

namespace qm {

template <std::floating_point T>
constexpr T asRadians(T degrees) {
    return degrees * std::numbers::pi_v<T> / T(180);
}

}  // namespace qm
