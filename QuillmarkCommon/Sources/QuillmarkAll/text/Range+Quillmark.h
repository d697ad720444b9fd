// Half-open ranges: shifting one, and joining ranges that touch. Works on any record
// with `lower` and `upper` bounds (offsets::HalfOpen, StringRange, IntRange …).
#pragma once

#include <concepts>
#include <vector>

namespace qm {

template <typename R>
concept BoundedRange = requires(R r) {
    r.lower;
    r.upper;
    { r.upper == r.lower } -> std::convertible_to<bool>;
};

// Both bounds advanced by the offset; the length stays.
template <BoundedRange R, std::integral N>
R offset(const R& range, N with) {
    R shifted = range;
    shifted.lower += with;
    shifted.upper += with;
    return shifted;
}

// Joins a range with the one before it when its lower bound is that one's upper bound, in
// array order only: overlapping ranges and ranges that touch in the other order stay apart.
template <BoundedRange R>
std::vector<R> mergeAdjacentRanges(const std::vector<R>& ranges) {
    std::vector<R> merged;
    if (ranges.empty()) return merged;
    R current = ranges.front();
    for (std::size_t i = 1; i < ranges.size(); ++i) {
        if (ranges[i].lower == current.upper) {
            current.upper = ranges[i].upper;
        } else {
            merged.push_back(current);
            current = ranges[i];
        }
    }
    merged.push_back(current);
    return merged;
}

}  // namespace qm
