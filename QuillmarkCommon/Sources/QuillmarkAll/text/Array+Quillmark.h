// Array extensions: a random element, removing and moving several elements by index,
// binary-search insertion, chunks, order checks. Index misuse stops the process as an
// out-of-range array access does. Arrays compare lexicographically with std::vector's
// own <, which already orders an equal prefix's shorter array first.
//
// Two kinds of target index: a final index (where the first moved element stands after
// the move, counted once the moved elements are out) and an as-of-now index (a gap in
// the array before the move).
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

#include "QuillmarkAll/text/TextForm.h"
#include "foundation/Fatal.h"

namespace qm {

// Uniform in 0..<upper from the system's random generator (upper > 0).
std::uint64_t systemRandomBelow(std::uint64_t upper);

namespace detail {
inline void checkIndex(Int index, std::size_t count) {
    if (index < 0 || static_cast<std::size_t>(index) >= count) fatal("Index out of range");
}
inline void checkInsertIndex(Int index, std::size_t count) {
    if (index < 0 || static_cast<std::size_t>(index) > count) fatal("Array index is out of range");
}
}  // namespace detail

// Array.map2: every inner element transformed, the nesting kept; a throw passes on.
template <typename A, typename F>
auto map2(const std::vector<std::vector<A>>& matrix, F&& transform)
    -> std::vector<std::vector<std::invoke_result_t<F&, const A&>>> {
    std::vector<std::vector<std::invoke_result_t<F&, const A&>>> out;
    out.reserve(matrix.size());
    for (const auto& row : matrix) {
        auto& mapped = out.emplace_back();
        mapped.reserve(row.size());
        for (const auto& cell : row) mapped.push_back(transform(cell));
    }
    return out;
}

template <typename T>
std::optional<T> randomElement(const std::vector<T>& array) {
    if (array.empty()) return std::nullopt;
    return array[static_cast<std::size_t>(systemRandomBelow(array.size()))];
}

// Removes the elements at the indexes as they were before the call; the removed ones
// come back highest index first. A repeated index removes two elements.
template <typename T>
std::vector<T> removeAtIndexes(std::vector<T>& array, std::vector<Int> indexes) {
    std::sort(indexes.begin(), indexes.end());
    std::vector<T> removed;
    removed.reserve(indexes.size());
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
        detail::checkIndex(*it, array.size());
        removed.push_back(std::move(array[static_cast<std::size_t>(*it)]));
        array.erase(array.begin() + *it);
    }
    return removed;
}

// Binary search in an array sorted by the strict predicate.
template <typename T, typename Less>
Int insertionIndex(const std::vector<T>& array, const T& value, Less&& sortedBy) {
    Int lo = 0;
    Int hi = static_cast<Int>(array.size()) - 1;
    while (lo <= hi) {
        const Int mid = lo + (hi - lo) / 2;
        const T& m = array[static_cast<std::size_t>(mid)];
        if (sortedBy(m, value)) lo = mid + 1;
        else if (sortedBy(value, m)) hi = mid - 1;
        else return mid;
    }
    return lo;
}

template <typename T>
std::vector<std::vector<T>> chunk(const std::vector<T>& array, Int size) {
    if (size == 0) fatal("Stride size must not be zero");
    std::vector<std::vector<T>> out;
    if (size < 0) return out;
    const std::size_t n = static_cast<std::size_t>(size);
    for (std::size_t start = 0; start < array.size(); start += std::min(n, array.size() - start))
        out.emplace_back(array.begin() + static_cast<std::ptrdiff_t>(start),
                         array.begin() + static_cast<std::ptrdiff_t>(start + std::min(n, array.size() - start)));
    return out;
}

template <typename T>
std::vector<T> appendingOptional(const std::vector<T>& array, const std::optional<T>& element) {
    std::vector<T> out = array;
    if (element) out.push_back(*element);
    return out;
}

template <typename T>
T move(std::vector<T>& array, Int fromIndex, Int toIndex) {
    detail::checkIndex(fromIndex, array.size());
    if (fromIndex == toIndex) return array[static_cast<std::size_t>(fromIndex)];
    T element = std::move(array[static_cast<std::size_t>(fromIndex)]);
    array.erase(array.begin() + fromIndex);
    detail::checkInsertIndex(toIndex, array.size());
    array.insert(array.begin() + toIndex, element);
    return element;
}

// The moved elements stand together from final index toIndex, in their former order;
// the answer lists them highest former index first.
template <typename T>
std::vector<T> move(std::vector<T>& array, const std::vector<Int>& fromIndexes, Int toIndex) {
    std::vector<T> moved = removeAtIndexes(array, fromIndexes);
    detail::checkInsertIndex(toIndex, array.size());
    array.insert(array.begin() + toIndex, moved.rbegin(), moved.rend());
    return moved;
}

template <typename T>
T moveToIndexAsOfNow(std::vector<T>& array, Int fromIndex, Int toIndexAsOfNow) {
    detail::checkIndex(fromIndex, array.size());
    if (toIndexAsOfNow == fromIndex || toIndexAsOfNow == fromIndex + 1) return array[static_cast<std::size_t>(fromIndex)];
    return move(array, fromIndex, fromIndex < toIndexAsOfNow ? toIndexAsOfNow - 1 : toIndexAsOfNow);
}

template <typename T>
std::vector<T> moveToIndexAsOfNow(std::vector<T>& array, const std::vector<Int>& fromIndexes, Int toIndexAsOfNow) {
    const auto below = std::count_if(fromIndexes.begin(), fromIndexes.end(), [&](Int i) { return i < toIndexAsOfNow; });
    return move(array, fromIndexes, toIndexAsOfNow - static_cast<Int>(below));
}

template <typename T>
bool hasAscendingOrder(const std::vector<T>& array) {
    for (std::size_t i = 1; i < array.size(); ++i)
        if (array[i] < array[i - 1]) return false;
    return true;
}

// Whether `element` may stand at `index` between its neighbours (the element stored at
// the index itself is never read); equal neighbours are allowed.
template <typename T, typename Less>
bool canElement(const std::vector<T>& array, const T& element, Int stayAtIndex, Less&& whenAlreadySortedBy) {
    const Int count = static_cast<Int>(array.size());
    bool left = stayAtIndex < 1;
    if (!left) {
        detail::checkIndex(stayAtIndex - 1, array.size());
        const T& p = array[static_cast<std::size_t>(stayAtIndex - 1)];
        left = whenAlreadySortedBy(p, element) || !whenAlreadySortedBy(element, p);
    }
    bool right = stayAtIndex >= count - 1;
    if (!right) {
        detail::checkIndex(stayAtIndex + 1, array.size());
        const T& n = array[static_cast<std::size_t>(stayAtIndex + 1)];
        right = whenAlreadySortedBy(element, n) || !whenAlreadySortedBy(n, element);
    }
    return left && right;
}

// Conversions between as-of-now and final target indexes.
struct QmArrayMoveHelper {
    static Int toIndex_From_AsOfNowToIndex(Int asOfNow, Int fromIndex) { return fromIndex < asOfNow ? asOfNow - 1 : asOfNow; }
    static Int toIndex_From_AsOfNowToIndex(Int asOfNow, const std::vector<Int>& fromIndexes) {
        return asOfNow - static_cast<Int>(std::count_if(fromIndexes.begin(), fromIndexes.end(), [&](Int i) { return i < asOfNow; }));
    }
    static Int asOfNowToIndex_From_ToIndex(Int toIndex, Int fromIndex) { return toIndex < fromIndex ? toIndex : toIndex + 1; }
    static Int asOfNowToIndex_From_ToIndex(Int toIndex, std::vector<Int> fromIndexes) {
        std::sort(fromIndexes.begin(), fromIndexes.end());
        Int k = 0;
        while (k < static_cast<Int>(fromIndexes.size()) && fromIndexes[static_cast<std::size_t>(k)] < toIndex + k) ++k;
        return toIndex + k;
    }
};

}  // namespace qm
