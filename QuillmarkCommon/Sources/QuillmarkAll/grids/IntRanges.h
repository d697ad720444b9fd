// Closed (lo...hi) and half-open (lo..<hi) ranges of Int. As in Swift, a range whose upper
// bound lies below its lower bound cannot be made.
#pragma once

#include "QuillmarkAll/grids/CheckedMath.h"

#include <string>

namespace qm {

// Both bounds belong to the range, so it holds at least one value: 3...3 is just 3.
class ClosedIntRange {
public:
    ClosedIntRange(Int lowerBound, Int upperBound,
                   std::source_location where = std::source_location::current())
        : lowerBound_(lowerBound), upperBound_(upperBound) {
        // Checked only here; the bounds have no setters, so the order holds for the life of the
        // object. The default argument makes the reported location that of the caller.
        precondition(lowerBound <= upperBound, "Range requires lowerBound <= upperBound", where);
    }
    Int lowerBound() const { return lowerBound_; }
    Int upperBound() const { return upperBound_; }
    // "lo...hi"
    std::string description() const { return std::to_string(lowerBound_) + "..." + std::to_string(upperBound_); }
    friend bool operator==(const ClosedIntRange&, const ClosedIntRange&) = default;

private:
    Int lowerBound_;
    Int upperBound_;
};

// The upper bound is left out, so equal bounds are allowed and mean an empty range: 3..<3 holds
// nothing, 3..<5 holds 3 and 4.
class HalfOpenIntRange {
public:
    HalfOpenIntRange(Int lowerBound, Int upperBound,
                     std::source_location where = std::source_location::current())
        : lowerBound_(lowerBound), upperBound_(upperBound) {
        precondition(lowerBound <= upperBound, "Range requires lowerBound <= upperBound", where);
    }
    Int lowerBound() const { return lowerBound_; }
    Int upperBound() const { return upperBound_; }
    bool isEmpty() const { return lowerBound_ == upperBound_; }
    // "lo..<hi"
    std::string description() const { return std::to_string(lowerBound_) + "..<" + std::to_string(upperBound_); }
    // Compares bounds, not contents, so the empty ranges 3..<3 and 5..<5 are unequal.
    friend bool operator==(const HalfOpenIntRange&, const HalfOpenIntRange&) = default;

private:
    Int lowerBound_;
    Int upperBound_;
};

}  // namespace qm
