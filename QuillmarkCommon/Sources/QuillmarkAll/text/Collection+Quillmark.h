// Collection shortcuts: a non-emptiness test, a bounds-checked element, and a sort driven
// by a chain of partial comparators.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <ranges>
#include <vector>

#include "QuillmarkAll/text/TextForm.h"
#include "foundation/Fatal.h"

namespace qm {

template <std::ranges::sized_range R>
bool isNotEmpty(const R& collection) {
    return std::ranges::size(collection) != 0;
}

// The element at the position when it is one of the collection's, else nothing.
template <std::ranges::random_access_range R>
auto safe(const R& collection, Int position) -> std::optional<std::ranges::range_value_t<R>> {
    if (position < 0 || position >= static_cast<Int>(std::ranges::size(collection))) return std::nullopt;
    return std::ranges::begin(collection)[position];
}

// A comparator that may not decide: true (first before second), false, or nothing.
template <typename T>
using PartialComparator = std::function<std::optional<bool>(const T&, const T&)>;

// A sorted copy; for each pair the first comparator with an answer decides. A pair that
// none decides stops the process.
template <std::ranges::forward_range R>
auto sort_TwentyNine(const R& collection, const std::vector<PartialComparator<std::ranges::range_value_t<R>>>& comparators) {
    std::vector<std::ranges::range_value_t<R>> sorted(std::ranges::begin(collection), std::ranges::end(collection));
    std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) {
        for (const auto& c : comparators)
            if (const auto decided = c(a, b)) return *decided;
        fatal("");
    });
    return sorted;
}

}  // namespace qm
