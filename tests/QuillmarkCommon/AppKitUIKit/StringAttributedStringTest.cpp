/*
 * Checks that plain strings become attributed strings with optional attributes, and that appending
 * keeps the attributes of each part in a run of its own.
 */
#include "QuillmarkAll/AppKitUIKit/String+AttributedString.h"

#include <gtest/gtest.h>

namespace {

TEST(StringAttributedStringTest, wrapsAndAppends) {
    ns::StringAttributes red;
    red.foregroundColor = cg::Color(1, 0, 0);
    const auto plain = qm::qmAttributedStringWithAttributes("abc", std::nullopt);
    ASSERT_EQ(plain.runs().size(), 1u);
    EXPECT_FALSE(plain.runs()[0].attributes.foregroundColor);
    auto colored = qm::qmMutableAttributedStringWithAttributes("x", red);
    ASSERT_TRUE(colored.runs()[0].attributes.foregroundColor);

    const auto joined = qm::qmAttributedStringAppendedBy("a", colored);
    EXPECT_EQ(joined.string(), "ax");
    ASSERT_EQ(joined.runs().size(), 2u);
    EXPECT_FALSE(joined.runs()[0].attributes.foregroundColor);
    EXPECT_TRUE(joined.runs()[1].attributes.foregroundColor);
    EXPECT_EQ(colored.runs().size(), 1u);  // the given string is unchanged

    // An empty prefix leaves no run behind: the result has the one run of the appended string,
    // where "a" before it gave two.
    const auto copy = qm::qmAttributedStringAppendedBy("", colored);
    EXPECT_EQ(copy.string(), "x");
    EXPECT_EQ(copy.runs().size(), 1u);
    EXPECT_TRUE(qm::qmAttributedStringWithAttributes("", std::nullopt).empty());
}

}  // namespace
