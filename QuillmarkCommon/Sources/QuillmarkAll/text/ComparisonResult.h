// The platform's three-way comparison result (NSComparisonResult) and its small tests.
#pragma once

#include <optional>

namespace qm {

// The values are symmetric around zero, which flip relies on when it negates them.
enum class ComparisonResult : int { orderedAscending = -1, orderedSame = 0, orderedDescending = 1 };

inline bool isAscending(ComparisonResult r) { return r == ComparisonResult::orderedAscending; }
inline bool isSame(ComparisonResult r) { return r == ComparisonResult::orderedSame; }
inline bool isNotSame(ComparisonResult r) { return r != ComparisonResult::orderedSame; }
inline bool isDescending(ComparisonResult r) { return r == ComparisonResult::orderedDescending; }
// Turns a tie into nothing, so a caller can tell "undecided" from a real order and go on to
// another key.
inline std::optional<ComparisonResult> nilWhenSame(ComparisonResult r) {
    return isSame(r) ? std::nullopt : std::optional(r);
}
// Swaps ascending and descending; same stays same, since -0 is 0.
inline ComparisonResult flip(ComparisonResult r) { return static_cast<ComparisonResult>(-static_cast<int>(r)); }

}  // namespace qm
