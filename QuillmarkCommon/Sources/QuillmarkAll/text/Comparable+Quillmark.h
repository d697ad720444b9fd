// Three-way comparisons in the platform's comparison result, and stable sorts driven by
// one comparison or by a chain of them (a tie-break chain over several keys). Texts
// compare as the platform's localised, case-insensitive comparison; absent values come
// first.
#pragma once

#include "QuillmarkAll/text/ComparisonResult.h"

#include <algorithm>
#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

namespace detail {
template <typename T>
concept PlainComparable = std::totally_ordered<T> && !std::convertible_to<const T&, std::string_view>;
}

// Equality first, so a type whose == and < disagree is "same" whenever == holds.
template <detail::PlainComparable T>
ComparisonResult triCompare(const T& a, const T& b) {
    if (a == b) return ComparisonResult::orderedSame;
    return a < b ? ComparisonResult::orderedAscending : ComparisonResult::orderedDescending;
}
template <detail::PlainComparable T>
std::optional<ComparisonResult> triCompare_nil(const T& a, const T& b) {
    return triCompare(a, b);
}

ComparisonResult triCompare(std::string_view a, std::string_view b);
inline std::optional<ComparisonResult> triCompare_nil(std::string_view a, std::string_view b) { return triCompare(a, b); }

template <typename T>
ComparisonResult triCompare(const std::optional<T>& a, const std::optional<T>& b) {
    if (!a && !b) return ComparisonResult::orderedSame;
    if (!a) return ComparisonResult::orderedAscending;
    if (!b) return ComparisonResult::orderedDescending;
    return triCompare(*a, *b);
}
template <typename T>
std::optional<ComparisonResult> triCompare_nil(const std::optional<T>& a, const std::optional<T>& b) {
    return triCompare(a, b);
}

template <typename T>
using TriComparison = std::function<ComparisonResult(const T&, const T&)>;

// Array.sorted(usin:): x before y exactly when the comparison answers ascending.
template <typename T, typename C>
    requires std::is_invocable_r_v<ComparisonResult, C&, const T&, const T&>
std::vector<T> sorted(const std::vector<T>& array, C&& usin) {
    std::vector<T> out = array;
    std::stable_sort(out.begin(), out.end(),
                     [&](const T& x, const T& y) { return usin(x, y) == ComparisonResult::orderedAscending; });
    return out;
}

// The first comparison that is not "same" decides; all same (or none) keeps the order.
template <typename T>
std::vector<T> sorted(const std::vector<T>& array, const std::vector<TriComparison<T>>& usin) {
    std::vector<T> out = array;
    std::stable_sort(out.begin(), out.end(), [&](const T& x, const T& y) {
        for (const auto& compare : usin) {
            const ComparisonResult r = compare(x, y);
            if (r != ComparisonResult::orderedSame) return r == ComparisonResult::orderedAscending;
        }
        return false;
    });
    return out;
}

}  // namespace qm
