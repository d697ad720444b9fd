/*
 * Checks the conversion between degrees and radians, with attention to the type the arithmetic
 * runs in, and a small pair of a value and its name. A float stays a float, integers are computed
 * as double, and a separate form returns float whatever the argument.
 */
#include "QuillmarkAll/os/FloatingPoint+Quillmark.h"
#include "QuillmarkAll/os/NamedThingy.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <type_traits>

namespace {

TEST(FloatingPointQuillmarkTest, degreesBecomeRadiansInTheirOwnType) {
    // Checked at compile time, since a silent widening to double could still pass the value checks
    // below.
    static_assert(std::is_same_v<decltype(qm::asRadians(90.0f)), float>);
    static_assert(std::is_same_v<decltype(qm::asRadians(90.0)), double>);
    EXPECT_FLOAT_EQ(qm::asRadians(180.0f), 3.14159274f);
    EXPECT_DOUBLE_EQ(qm::asRadians(90.0), 1.5707963267948966);
    EXPECT_EQ(qm::asRadians(0.0), 0.0);
    EXPECT_DOUBLE_EQ(qm::asRadians(-45.0), -0.78539816339744828);
}

TEST(FloatingPointQuillmarkTest, integersAndTheThirtyTwoBitFormKeepTheirArithmetic) {
    static_assert(std::is_same_v<decltype(qm::asRadians(90)), double>);
    static_assert(std::is_same_v<decltype(qm::asRadiansf(90)), float>);
    static_assert(std::is_same_v<decltype(qm::asRadiansf(90.0)), float>);
    EXPECT_EQ(qm::asRadians(180.0), std::numbers::pi);
    // 90 × π / 180 in float arithmetic, not a double result rounded to float.
    const float ninety = 90.0f;
    // Multiplying before dividing matters: the comparison below is exact, and π / 180 taken first
    // could round differently.
    const float expected = ninety * std::numbers::pi_v<float> / 180.0f;
    EXPECT_EQ(qm::asRadians(ninety), expected);
    EXPECT_EQ(qm::asRadiansf(90), expected);
    EXPECT_EQ(qm::asRadiansf(90.0), expected);
    // The integer is converted before the arithmetic, so no fraction is lost to integer division.
    EXPECT_EQ(qm::asRadians(90), 90.0 * std::numbers::pi / 180.0);
    EXPECT_DOUBLE_EQ(qm::asDegrees(std::numbers::pi), 180.0);
    EXPECT_FLOAT_EQ(qm::asDegrees(qm::asRadians(30.0f)), 30.0f);
    EXPECT_EQ(qm::asDegrees(0), 0.0);
}

// Made value first, as NamedThingy(thingy, named:); even a text value never swaps with its name.
TEST(NamedThingyTest, holdsANameBesideItsValue) {
    const qm::NamedThingy<int> a(7, "seven");
    EXPECT_EQ(a.name, "seven");
    EXPECT_EQ(a.thingy, 7);
    EXPECT_EQ(a, (qm::NamedThingy<int>(7, "seven")));
    // The names agree here, so the value alone must make the two unequal.
    EXPECT_NE(a, (qm::NamedThingy<int>(8, "seven")));
    // With a text as value, swapped arguments would still compile, so both members are checked.
    const qm::NamedThingy<std::string> emoji("😀", "Grinning Face");
    EXPECT_EQ(emoji.name, "Grinning Face");
    EXPECT_EQ(emoji.thingy, "😀");
}

}  // namespace
