// Text attributes for String.cc: an option set over an integer; bits beyond the four
// named options are kept but emit nothing.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace qm {

// Holds a set of text attributes as bits in one integer, so that set operations become single
// bitwise steps and can run at compile time. Each named option owns one bit, and a list of options
// is merged by or-ing their bits. The ConsoleModifier overload of cc calls codes() to turn the set
// into the SGR prefix.
struct ConsoleModifier {
    std::int64_t rawValue = 0;

    constexpr ConsoleModifier() = default;
    constexpr explicit ConsoleModifier(std::int64_t raw) : rawValue(raw) {}
    constexpr ConsoleModifier(std::initializer_list<ConsoleModifier> options) {
        for (auto o : options) rawValue |= o.rawValue;
    }

    static constexpr ConsoleModifier bold() { return ConsoleModifier(1); }
    static constexpr ConsoleModifier blinking() { return ConsoleModifier(2); }
    static constexpr ConsoleModifier inversed() { return ConsoleModifier(4); }
    static constexpr ConsoleModifier underscored() { return ConsoleModifier(8); }

    constexpr bool isEmpty() const { return rawValue == 0; }
    // True only if every bit of o is present, so the empty set is contained in any set, and a
    // combined argument needs all its options.
    constexpr bool contains(ConsoleModifier o) const { return (rawValue & o.rawValue) == o.rawValue; }
    constexpr ConsoleModifier unionWith(ConsoleModifier o) const { return ConsoleModifier(rawValue | o.rawValue); }
    constexpr ConsoleModifier intersection(ConsoleModifier o) const { return ConsoleModifier(rawValue & o.rawValue); }
    constexpr ConsoleModifier symmetricDifference(ConsoleModifier o) const { return ConsoleModifier(rawValue ^ o.rawValue); }
    // Bits of o that are not set here have no effect: 5 (bold, inversed) minus 12 (inversed,
    // underscored) leaves 1, bold.
    constexpr ConsoleModifier subtracting(ConsoleModifier o) const { return ConsoleModifier(rawValue & ~o.rawValue); }
    constexpr bool isSubset(ConsoleModifier o) const { return (rawValue & ~o.rawValue) == 0; }
    constexpr bool isSuperset(ConsoleModifier o) const { return o.isSubset(*this); }
    // Not the negation of contains: 5 and 12 share bit 4, so they are not disjoint, yet neither
    // contains the other.
    constexpr bool isDisjoint(ConsoleModifier o) const { return (rawValue & o.rawValue) == 0; }
    constexpr void insert(ConsoleModifier o) { rawValue |= o.rawValue; }
    constexpr void remove(ConsoleModifier o) { rawValue &= ~o.rawValue; }
    constexpr bool operator==(const ConsoleModifier&) const = default;

    // The SGR codes of the contained options, always bold, blinking, inversed, underscored.
    std::string codes() const;
};

}  // namespace qm
