/*
 * Covers helpers for cyclic counters, list neighbours and flags. The list lookups step through
 * positions with the same modular arithmetic as the counters, so they share its refusal of a zero
 * step. Helpers that change their argument differ in what they return, the value before the
 * change, the value after it or whether a wrap took place, and callers depend on that difference.
 */
#include "QuillmarkAll/grids/ModularCounters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using qm::Int;

TEST(ModularCountersTest, stepsWrapIntoTheModulus) {
    // The reduced flag says whether the sum fell outside 0 to modulo - 1. From -3, a step of 4
    // gives 1, which needs no reduction, so the flag is false despite the negative start. From 0,
    // a step of -7 modulo 5 leaves remainder -2, which is lifted to 3.
    struct Case { Int x; Int delta; Int modulo; Int expected; bool reduced; };
    const Case cases[] = {
        {2, 1, 3, 0, true},  {0, -1, 3, 2, true}, {1, 1, 3, 2, false}, {7, 1, 3, 2, true},
        {0, -1, 5, 4, true}, {0, -7, 5, 3, true}, {0, 6, 5, 1, true},  {0, 12, 5, 2, true},
        {4, 1, 5, 0, true},  {-3, 4, 5, 1, false}, {0, -5, 5, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " by " + std::to_string(c.delta) + " mod " + std::to_string(c.modulo));
        EXPECT_EQ(qm::moduloedIncreased(c.x, c.delta, c.modulo), c.expected);
        Int x = c.x;
        EXPECT_EQ(qm::moduloedIncrease(x, c.delta, c.modulo), c.reduced);
        EXPECT_EQ(x, c.expected);
    }
    EXPECT_DEATH(qm::moduloedIncreased(1, 0, 3), "moduloed increase by 0");
    EXPECT_DEATH(qm::moduloedIncreased(1, 1, 0), "Division by zero");
    // The sum is formed before it is reduced, so it can overflow even though the final result
    // would be small.
    EXPECT_DEATH(qm::moduloedIncreased(std::numeric_limits<Int>::max(), 1, 3), "arithmetic overflow");
}

TEST(ModularCountersTest, smallIntegerOperations) {
    Int x = 5;
    EXPECT_EQ(qm::increaseAndReturnBeforeValue(x, 2), 5);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(qm::increaseAndReturnAfterValue(x, -3), 4);
    EXPECT_EQ(x, 4);

    EXPECT_EQ(qm::intKept(3, 1, 5, -1), 3);
    EXPECT_EQ(qm::intKept(5, 1, 5, -1), 5);
    // Both bounds are inclusive, and a value outside them is replaced by the fallback, not by the
    // nearer bound.
    EXPECT_EQ(qm::intKept(6, 1, 5, -1), -1);

    // In an inverted range no value can satisfy both bounds, so the answer is false rather than a
    // stop.
    for (Int v : {0, 1, 2, 3, 4}) EXPECT_FALSE(qm::isInRange(v, Int(3), Int(1)));
    EXPECT_TRUE(qm::isInRange(1.0, 1.0, 2.0));
    EXPECT_FALSE(qm::isInRange(std::nan(""), 0.0, 2.0));

    EXPECT_EQ(qm::percentage(Int(250), Int(30)), 75);
    EXPECT_EQ(qm::percentage(Int(7), Int(50)), 3);
    // Fractions are cut toward zero: 7 * 50 / 100 is 3.5 and gives 3, and -3.5 gives -3. The
    // product comes first, which is why the largest Int overflows at 2 percent.
    EXPECT_EQ(qm::percentage(Int(-7), Int(50)), -3);
    EXPECT_DEATH(qm::percentage(std::numeric_limits<Int>::max(), Int(2)), "arithmetic overflow");

    EXPECT_EQ(qm::lerp(0.0, 2.0, 4.0), 2.0);
    EXPECT_EQ(qm::lerp(1.0, 2.0, 4.0), 4.0);
    // The factor is not clamped, so 1.5 runs past the end: 2 + 1.5 * (4 - 2) = 5.
    EXPECT_EQ(qm::lerp(1.5, 2.0, 4.0), 5.0);

    EXPECT_EQ(qm::map(3, [](Int i) { return i * i; }), (std::vector<Int>{0, 1, 4}));
    EXPECT_TRUE(qm::map(0, [](Int i) { return i; }).empty());
    EXPECT_DEATH(qm::map(-1, [](Int i) { return i; }), "lowerBound <= upperBound");
}

TEST(ModularCountersTest, cyclicNeighboursInAList) {
    const std::vector<std::string> list{"a", "b", "c"};
    EXPECT_EQ(qm::element_rotFollowing(list, std::string("b"), 1), "c");
    // Position 1 plus 2 is 3, which wraps to 0. An element that is not in the list has no
    // neighbour and gives nullopt.
    EXPECT_EQ(qm::element_rotFollowing(list, std::string("b"), 2), "a");
    EXPECT_EQ(qm::element_rotFollowing(list, std::string("b"), -1), "a");
    EXPECT_EQ(qm::element_rotFollowing(list, std::string("z"), 1), std::nullopt);
    EXPECT_EQ(qm::element_rotPreceding(list, std::string("b"), 1), "a");
    EXPECT_DEATH(qm::element_rotFollowing(list, std::string("a"), 0), "moduloed increase by 0");
}

TEST(ModularCountersTest, booleanConveniences) {
    bool flag = true;
    // These two return the old value, so a flag can be read and reset in one call; negate() and
    // toggle2() return the new one.
    EXPECT_TRUE(qm::returnValueAndAssignFalse(flag));
    EXPECT_FALSE(flag);
    EXPECT_FALSE(qm::returnValueAndAssignFalse(flag));
    EXPECT_FALSE(qm::returnValueAndAssignTrue(flag));
    EXPECT_TRUE(flag);

    EXPECT_FALSE(qm::negate(flag));
    EXPECT_TRUE(qm::toggle2(flag));
    EXPECT_FALSE(qm::negated(true));
    EXPECT_TRUE(qm::toggled(false));
    qm::mutatingOr(flag, false);
    EXPECT_TRUE(flag);
    flag = false;
    qm::mutatingOr(flag, true);
    EXPECT_TRUE(flag);
    EXPECT_EQ(qm::qmIntValue(true), 1);
    EXPECT_EQ(qm::qmIntValue(false), 0);

    int calls = 0;
    EXPECT_EQ(qm::ifTrue(true, [&] { return ++calls; }), 1);
    EXPECT_EQ(qm::ifTrue(false, [&] { return ++calls; }), std::nullopt);
    EXPECT_EQ(qm::ifFalse(false, [&] { return ++calls; }), 2);
    // Three calls were made and two conditions matched, so the callable must not run when its
    // condition fails.
    EXPECT_EQ(calls, 2);

    qm::fatalOnTrue(false, "never");
    qm::fatalOnFalse(true, "never");
    EXPECT_DEATH(qm::fatalOnTrue(true, "it was true"), "it was true");
    EXPECT_DEATH(qm::fatalOnFalse(false, "it was false"), "it was false");
}

}  // namespace
