// Cuts Int ranges into consecutive subranges, by a subrange length or into a number of
// nearly equal parts.
#pragma once

#include "QuillmarkAll/grids/IntRanges.h"

#include <vector>

namespace qm {

// lo...hi by length n: subranges s...(min(s + n, hi) - 1) for s = lo, lo + n, ... below hi.
// The upper bound itself belongs to no subrange, so 0...count covers the indices 0..<count.
// A length of 0 stops the process; a negative length gives nothing.
std::vector<ClosedIntRange> chunk(const ClosedIntRange& range, Int subrangeLength);
// lo..<hi by length n: s..<min(s + n, hi) for s = lo, lo + n, ... up to hi; when n divides
// the length the last subrange is the empty hi..<hi. hi of Int.max stops the process.
std::vector<HalfOpenIntRange> chunk(const HalfOpenIntRange& range, Int subrangeLength);

// Into k parts sized by BallsInBuckets::countInBucket; a part count below 1 stops.
// A closed subrange cannot be empty: parts that would get no element are left out.
std::vector<ClosedIntRange> chunkInto(const ClosedIntRange& range, Int parts);
// Parts beyond the element count are empty.
std::vector<HalfOpenIntRange> chunkInto(const HalfOpenIntRange& range, Int parts);

}  // namespace qm
