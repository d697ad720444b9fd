// Random draws on numbers and booleans: coins, probabilities, one-in-n events, signs,
// values in closed ranges, numbers of a given digit count and a truncated normal draw.
// Every draw takes its words from the process random source (RandomSource.h).
#pragma once

#include "QuillmarkAll/grids/CheckedMath.h"
#include "QuillmarkAll/grids/IntRanges.h"
#include "QuillmarkAll/grids/RandomSource.h"

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

namespace qm {

template <typename T>
concept RandomFloat = std::same_as<T, float> || std::same_as<T, double>;

// An unbiased integer in 0..<n (multiply and reject); n of 0 stops the process.
std::uint64_t randomBelow(std::uint64_t n);

// A uniform value of [a, b] on a grid of 2^53 + 1 points (2^24 + 1 for float); b itself
// can come up. a > b or an infinite or undefined span stops the process.
template <RandomFloat T>
T randomClosed(T a, T b, std::source_location where = std::source_location::current()) {
    precondition(a <= b, "Range requires lowerBound <= upperBound", where);
    precondition(std::isfinite(b - a), "There is no uniform distribution on an infinite range", where);
    constexpr int bits = std::numeric_limits<T>::digits;  // 53 or 24
    constexpr std::uint64_t top = std::uint64_t(1) << bits;
    const std::uint64_t r = randomBelow(top + 1);
    if (r == top) return b;
    return a + (b - a) * (T(r) * std::ldexp(T(1), -bits));
}

// A uniform integer of lo...hi; lo > hi stops the process.
template <std::integral T>
T randomClosed(T lo, T hi, std::source_location where = std::source_location::current()) {
    precondition(lo <= hi, "Range requires lowerBound <= upperBound", where);
    using U = std::make_unsigned_t<T>;
    const std::uint64_t span = std::uint64_t(U(U(hi) - U(lo)));
    // The whole range of a 64-bit type: every word is a value.
    const std::uint64_t r = span == std::numeric_limits<std::uint64_t>::max() ? randomWord()
                                                                              : randomBelow(span + 1);
    return T(U(U(lo) + U(r)));
}

// Booleans.
bool coinToss();
bool probability(double p);
bool probability_percent(double percent);
bool probabilityOneTo(Int n);
bool diceToss(Int n);
// True with probability a/b; b ≤ 0 stops the process.
bool coinToss(Int a, Int b);

// Floating-point types.
template <RandomFloat T>
T random0to1() { return randomClosed(T(0), T(1)); }

template <RandomFloat T>
T randomPercentage() { return randomClosed(T(0), T(100)); }

template <RandomFloat T>
T randomSign(T x) { return (randomWord() & (std::uint64_t(1) << 17)) ? -x : x; }

// 0...x and -x...x for a Float; a negative, undefined or infinite x stops the process.
float randomed(float x, std::source_location where = std::source_location::current());
float randomed_minus2Plus(float x, std::source_location where = std::source_location::current());

// Fixed-width integer types.
template <std::integral T>
    requires(!std::same_as<T, bool>)
T random0to1() { return randomClosed(T(0), T(1)); }

template <std::integral T>
    requires(!std::same_as<T, bool>)
T randomPercentage() { return randomClosed(T(0), T(100)); }

// 0...x; a negative x stops the process.
template <std::integral T>
    requires(!std::same_as<T, bool>)
T randomed(T x, std::source_location where = std::source_location::current()) {
    return randomClosed(T(0), x, where);
}

// -x...x; a negative x stops the process.
template <std::integral T>
    requires(!std::same_as<T, bool>)
T randomed_minus2Plus(T x, std::source_location where = std::source_location::current()) {
    precondition(x >= 0, "Range requires lowerBound <= upperBound", where);
    return randomClosed(checkedMul(x, T(-1), where), x, where);
}

template <std::integral T>
    requires(!std::same_as<T, bool>)
T randomSign(T x, std::source_location where = std::source_location::current()) {
    return (randomWord() & (std::uint64_t(1) << 17)) ? checkedMul(x, T(-1), where) : x;
}

// A number of exactly n decimal digits (the first never 0); 0 for n ≤ 0. A number that
// does not fit the type stops the process.
template <std::integral T>
    requires(!std::same_as<T, bool>)
T randomOfLength(Int n, std::source_location where = std::source_location::current()) {
    if (n <= 0) return T(0);
    T value = T(randomBelow(9) + 1);
    for (Int i = 1; i < n; ++i) {
        T shifted;
        if (__builtin_mul_overflow(value, T(10), &shifted) ||
            __builtin_add_overflow(shifted, T(randomBelow(10)), &value))
            fatal("random number of " + std::to_string(n) + " digits does not fit its type", where);
    }
    return value;
}

// The digit count drawn from lo..<hi (an empty range stops the process) or lo...hi.
template <std::integral T>
    requires(!std::same_as<T, bool>)
T randomOfLength(const HalfOpenIntRange& lengths, std::source_location where = std::source_location::current()) {
    precondition(!lengths.isEmpty(), "Can't get random value with an empty range", where);
    const Int span = checkedSub(lengths.upperBound(), lengths.lowerBound(), where);
    return randomOfLength<T>(lengths.lowerBound() + Int(randomBelow(std::uint64_t(span))), where);
}

template <std::integral T>
    requires(!std::same_as<T, bool>)
T randomOfLength(const ClosedIntRange& lengths, std::source_location where = std::source_location::current()) {
    return randomOfLength<T>(randomClosed(lengths.lowerBound(), lengths.upperBound(), where), where);
}

// Int only.
// Uniform in 0...2^63 - 1.
Int randomInt();
// x or -x, each with probability 1/2.
Int coinToss(Int x, std::source_location where = std::source_location::current());
// An integer of 0...maxValue from a normal distribution truncated at ±threshold standard
// deviations, mean maxValue/2. A negative maxValue, or a threshold that is not a positive
// finite number, stops the process.
Int random_gauss(double threshold, Int maxValue, std::source_location where = std::source_location::current());
// The same mapping with deviates beyond ±threshold clamped instead of drawn again.
Int random_gaussCollectOverflowValues(double threshold, Int maxValue,
                                      std::source_location where = std::source_location::current());

// A uniform shuffle (Fisher–Yates) with the process source.
template <typename T>
void shuffle(std::vector<T>& values) {
    const std::size_t n = values.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const std::size_t j = i + std::size_t(randomBelow(std::uint64_t(n - i)));
        if (j != i) std::swap(values[i], values[j]);
    }
}

}  // namespace qm
