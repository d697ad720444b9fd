// Counters that wrap around a modulus, and small value operations on integers,
// floating-point numbers, booleans and lists.
#pragma once

#include "QuillmarkAll/grids/CheckedMath.h"

#include <algorithm>
#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace qm {

// x + delta reduced into 0..<modulo. A delta or modulus of 0 stops the process.
inline Int moduloedIncreased(Int x, Int delta, Int modulo,
                             std::source_location where = std::source_location::current()) {
    precondition(delta != 0, "moduloed increase by 0", where);
    if (modulo == 0) fatal("Division by zero in remainder operation", where);
    const Int s = checkedAdd(x, delta, where);
    if (s >= 0 && s < modulo) return s;
    if (s >= modulo) return checkedRem(s, modulo, where);
    return checkedRem(checkedAdd(modulo, checkedRem(s, modulo, where), where), modulo, where);
}

// In place; true when the sum had to be reduced.
inline bool moduloedIncrease(Int& x, Int delta, Int modulo,
                             std::source_location where = std::source_location::current()) {
    const Int s = checkedAdd(x, delta, where);
    const Int reduced = moduloedIncreased(x, delta, modulo, where);
    x = reduced;
    return !(s >= 0 && s < modulo);
}

inline Int increaseAndReturnBeforeValue(Int& x, Int delta,
                                        std::source_location where = std::source_location::current()) {
    const Int before = x;
    x = checkedAdd(x, delta, where);
    return before;
}

inline Int increaseAndReturnAfterValue(Int& x, Int delta,
                                       std::source_location where = std::source_location::current()) {
    x = checkedAdd(x, delta, where);
    return x;
}

// x when from ≤ x ≤ to, otherwise elze.
inline Int intKept(Int x, Int from, Int to, Int elze) { return (from <= x && x <= to) ? x : elze; }

// f(0), f(1), ..., f(count - 1); a negative count stops the process.
template <typename F>
auto map(Int count, F&& f, std::source_location where = std::source_location::current())
    -> std::vector<std::invoke_result_t<F&, Int>> {
    precondition(count >= 0, "Range requires lowerBound <= upperBound", where);
    std::vector<std::invoke_result_t<F&, Int>> result;
    result.reserve(std::size_t(count));
    for (Int i = 0; i < count; ++i) result.push_back(f(i));
    return result;
}

// a ≤ x ≤ b; false whenever a > b or x is not a number.
template <typename T>
    requires std::is_arithmetic_v<T>
bool isInRange(T x, T a, T b) { return a <= x && x <= b; }

// a + (b - a) × x.
template <std::floating_point T>
T lerp(T x, T a, T b) { return a + (b - a) * x; }

// (x × p) ÷ 100, truncated toward zero.
template <std::integral T>
T percentage(T x, T p, std::source_location where = std::source_location::current()) {
    return checkedDiv(checkedMul(x, p, where), T(100), where);
}

// The element `steps` places after the first element equal to e, wrapping around; nothing
// when e is not in the list. A step of 0 stops the process.
template <typename T>
std::optional<T> element_rotFollowing(const std::vector<T>& list, const T& e, Int steps,
                                      std::source_location where = std::source_location::current()) {
    const auto it = std::find(list.begin(), list.end(), e);
    if (it == list.end()) return std::nullopt;
    const Int i = Int(it - list.begin());
    return list[std::size_t(moduloedIncreased(i, steps, Int(list.size()), where))];
}

// The same, stepping towards the front.
template <typename T>
std::optional<T> element_rotPreceding(const std::vector<T>& list, const T& e, Int steps,
                                      std::source_location where = std::source_location::current()) {
    return element_rotFollowing(list, e, checkedNeg(steps, where), where);
}

// Booleans.

// Runs f when x is true and returns its result; nothing otherwise.
template <typename F>
auto ifTrue(bool x, F&& f) -> std::optional<std::invoke_result_t<F&>> {
    if (x) return f();
    return std::nullopt;
}

// Runs f when x is false and returns its result; nothing otherwise.
template <typename F>
auto ifFalse(bool x, F&& f) -> std::optional<std::invoke_result_t<F&>> {
    if (!x) return f();
    return std::nullopt;
}

inline void fatalOnTrue(bool x, std::string_view message,
                        std::source_location where = std::source_location::current()) {
    if (x) fatal(message, where);
}

inline void fatalOnFalse(bool x, std::string_view message,
                         std::source_location where = std::source_location::current()) {
    if (!x) fatal(message, where);
}

inline bool negate(bool& x) { return x = !x; }
inline bool toggle2(bool& x) { return negate(x); }
inline bool negated(bool x) { return !x; }
inline bool toggled(bool x) { return !x; }

inline bool returnValueAndAssignFalse(bool& x) {
    const bool before = x;
    x = false;
    return before;
}

inline bool returnValueAndAssignTrue(bool& x) {
    const bool before = x;
    x = true;
    return before;
}

inline void mutatingOr(bool& x, bool b) { x = x || b; }

inline Int qmIntValue(bool x) { return x ? 1 : 0; }

}  // namespace qm
