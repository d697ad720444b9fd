/*
 * Walks a range from its lower bound and emits adjoining subranges, either of a fixed length or in
 * a given number of parts sized by BallsInBuckets. The closed forms differ in their upper bound:
 * chunk leaves it out, while chunkInto counts it as an element. Starts that could pass Int.max are
 * saturated, so that a walk near the end of the Int range doesn't overflow.
 */
#include "QuillmarkAll/grids/RangeChunking.h"

#include "QuillmarkAll/grids/BallsInBuckets.h"

#include <algorithm>
#include <limits>

namespace qm {

namespace {
constexpr Int intMax = std::numeric_limits<Int>::max();

// s + n, or Int.max when that does not fit: the loops stop there anyway.
Int saturatingAdd(Int s, Int n) {
    Int r;
    return __builtin_add_overflow(s, n, &r) ? intMax : r;
}
}  // namespace

std::vector<ClosedIntRange> chunk(const ClosedIntRange& range, Int n) {
    precondition(n != 0, "chunk length of 0");
    std::vector<ClosedIntRange> result;
    // A negative step would move s away from hi, so the loop must not start.
    if (n < 0) return result;
    const Int hi = range.upperBound();
    for (Int s = range.lowerBound(); s < hi; s = saturatingAdd(s, n)) {
        // 0...10 by 4 gives 0...3, 4...7 and 8...9.
        result.emplace_back(s, std::min(saturatingAdd(s, n), hi) - 1);
        if (saturatingAdd(s, n) == intMax) break;
    }
    return result;
}

std::vector<HalfOpenIntRange> chunk(const HalfOpenIntRange& range, Int n) {
    precondition(n != 0, "chunk length of 0");
    const Int hi = range.upperBound();
    // The walk goes up to and including hi, so hi + 1 must exist.
    precondition(hi < intMax, "Range requires lowerBound <= upperBound");
    std::vector<HalfOpenIntRange> result;
    if (n < 0) return result;
    for (Int s = range.lowerBound(); s <= hi;) {
        const Int next = saturatingAdd(s, n);
        result.emplace_back(s, std::min(next, hi));
        // 0..<8 by 4 gives 0..<4, 4..<8 and the empty 8..<8, then stops at next = 12. As hi is
        // below Int.max, a saturated next also ends the walk here.
        if (next > hi) break;
        s = next;
    }
    return result;
}

std::vector<ClosedIntRange> chunkInto(const ClosedIntRange& range, Int parts) {
    precondition(parts >= 1, "chunk into fewer than one part");
    // Both bounds are elements, so 0...9 counts 10. A range with more elements than an Int can
    // hold fails the checked arithmetic.
    const Int count = checkedAdd(checkedSub(range.upperBound(), range.lowerBound()), Int(1));
    const BallsInBuckets buckets(count, parts);
    std::vector<ClosedIntRange> result;
    Int s = range.lowerBound();
    for (Int i = 0; i < parts; ++i) {
        const Int c = buckets.countInBucket(i);
        if (c == 0) continue;
        result.emplace_back(s, s + (c - 1));
        // When the last part ends at Int.max the next start doesn't exist; a plain addition would
        // overflow although s is no longer needed.
        s = saturatingAdd(s, c);
    }
    return result;
}

std::vector<HalfOpenIntRange> chunkInto(const HalfOpenIntRange& range, Int parts) {
    precondition(parts >= 1, "chunk into fewer than one part");
    const BallsInBuckets buckets(checkedSub(range.upperBound(), range.lowerBound()), parts);
    std::vector<HalfOpenIntRange> result;
    Int s = range.lowerBound();
    for (Int i = 0; i < parts; ++i) {
        const Int e = s + buckets.countInBucket(i);
        // An empty bucket gives s..<s, so the result has exactly as many entries as parts.
        result.emplace_back(s, e);
        s = e;
    }
    return result;
}

}  // namespace qm
