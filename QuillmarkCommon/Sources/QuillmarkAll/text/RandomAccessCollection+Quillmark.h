// Binary searches on random-access collections (vectors, spans, slices) that are
// partitioned by a predicate, and a linear search by a property. Positions are offsets
// from the collection's start. Unlike insertionIndex(array, value, sortedBy), which may
// answer any position of an equal run, these name the exact end of a partition.
#pragma once

#include <functional>
#include <iterator>
#include <optional>
#include <ranges>
#include <span>

#include "QuillmarkAll/text/ComparisonResult.h"
#include "QuillmarkAll/text/TextForm.h"

namespace qm {

// The first position where the predicate fails (the end when it holds everywhere). The
// predicate is called about log2(n) + 1 times, never twice on a position.
template <std::ranges::random_access_range R, typename P>
Int insertionIndexFor(const R& collection, P&& predicate) {
    Int lower = 0;
    Int count = static_cast<Int>(std::ranges::size(collection));
    const auto begin = std::ranges::begin(collection);
    while (count > 0) {
        const Int half = count / 2;
        const Int middle = lower + half;
        if (predicate(begin[middle])) {
            lower = middle + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return lower;
}

// Before every element equal to the value: insertionIndexFor(sortBlock(element, value)).
template <std::ranges::random_access_range R, typename V, typename S>
Int insertionIndexBySortBlock(const R& collection, S&& sortBlock, const V& value) {
    return insertionIndexFor(collection, [&](const auto& element) { return sortBlock(element, value); });
}

// After every element equal to the value.
template <std::ranges::random_access_range R, typename V>
Int insertionIndexOf(const R& collection, const V& value) {
    return insertionIndexFor(collection, [&](const auto& element) { return !(value < element); });
}

// The run of elements that compare the same as the sample; empty (at the insertion
// position) when it does not occur.
template <std::ranges::random_access_range R, typename C, typename V>
auto subsequenceBySortComparator(const R& collection, C&& comparator, const V& sampleElement) {
    const Int lower = insertionIndexFor(collection, [&](const auto& element) {
        return comparator(element, sampleElement) == ComparisonResult::orderedAscending;
    });
    const Int count = static_cast<Int>(std::ranges::size(collection));
    const auto begin = std::ranges::begin(collection);
    Int upper = lower;
    while (upper < count && comparator(begin[upper], sampleElement) == ComparisonResult::orderedSame) ++upper;
    return std::ranges::subrange(begin + lower, begin + upper);
}

// Starts at the insertion position of the sort predicate and takes that element untested,
// then the following ones the equals predicate accepts.
template <std::ranges::random_access_range R, typename S, typename E>
auto subsequenceBySortPredicate(const R& collection, S&& sortPredicate, E&& equalsPredicate) {
    const Int lower = insertionIndexFor(collection, sortPredicate);
    const Int count = static_cast<Int>(std::ranges::size(collection));
    const auto begin = std::ranges::begin(collection);
    if (lower == count) return std::ranges::subrange(begin + lower, begin + lower);
    Int upper = lower + 1;
    while (upper < count && equalsPredicate(begin[upper])) ++upper;
    return std::ranges::subrange(begin + lower, begin + upper);
}

// The first position whose property is present and equal to the value.
template <std::ranges::random_access_range R, typename F, typename V>
std::optional<Int> firstIndexForProperty(const R& collection, F&& property, const V& value) {
    Int position = 0;
    for (const auto& element : collection) {
        const auto p = property(element);
        if (p && *p == value) return position;
        ++position;
    }
    return std::nullopt;
}

}  // namespace qm
