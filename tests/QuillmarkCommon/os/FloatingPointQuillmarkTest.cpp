#include "QuillmarkAll/os/FloatingPoint+Quillmark.h"
#include "QuillmarkAll/os/NamedThingy.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

TEST(FloatingPointQuillmarkTest, degreesBecomeRadiansInTheirOwnType) {
    static_assert(std::is_same_v<decltype(qm::asRadians(90.0f)), float>);
    static_assert(std::is_same_v<decltype(qm::asRadians(90.0)), double>);
    EXPECT_FLOAT_EQ(qm::asRadians(180.0f), 3.14159274f);
    EXPECT_DOUBLE_EQ(qm::asRadians(90.0), 1.5707963267948966);
    EXPECT_EQ(qm::asRadians(0.0), 0.0);
    EXPECT_DOUBLE_EQ(qm::asRadians(-45.0), -0.78539816339744828);
}

TEST(NamedThingyTest, holdsANameBesideItsValue) {
    const qm::NamedThingy<int> a{"seven", 7};
    EXPECT_EQ(a.name, "seven");
    EXPECT_EQ(a.thingy, 7);
    EXPECT_EQ(a, (qm::NamedThingy<int>{"seven", 7}));
    EXPECT_NE(a, (qm::NamedThingy<int>{"seven", 8}));
}

}  // namespace
