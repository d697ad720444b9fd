// A verbosity level and the flags derived from it; a negative level makes every flag false.
#pragma once

namespace qm {

// Turns one number into nested flags: lN holds when level is at least N, so level 3 sets l1, l2
// and l3 and leaves l4 to l6 false. Levels above 6 give the same flags as 6.
struct Verbosity {
    long level = 0;

    static constexpr Verbosity none() { return Verbosity{0}; }

    // True for exactly zero, so at a negative level both this and verbose() are false.
    constexpr bool not_() const { return level == 0; }
    constexpr bool l1() const { return level > 0; }
    constexpr bool l2() const { return level > 1; }
    constexpr bool l3() const { return level > 2; }
    constexpr bool l4() const { return level > 3; }
    constexpr bool l5() const { return level > 4; }
    constexpr bool l6() const { return level > 5; }
    constexpr bool verbose() const { return l1(); }
    constexpr bool exists() const { return l1(); }
    constexpr bool verbose2() const { return l2(); }
    constexpr bool verbose3() const { return l3(); }
    constexpr bool verbose4() const { return l4(); }
    constexpr bool verbose5() const { return l5(); }
    constexpr bool verbose6() const { return l6(); }
    constexpr bool operator==(const Verbosity&) const = default;
};

}  // namespace qm
