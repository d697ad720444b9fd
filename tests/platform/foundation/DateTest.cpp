/*
 * Checks how a date in seconds from 1970 becomes a time_t and ISO 8601 text, including values that
 * neither can hold. The two conversions fail separately: one gives nullopt, the other the word
 * "invalid".
 */
#include "foundation/Date.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

TEST(DateTest, textAndTimeOfDatesInAndOutOfRange) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double seconds;
        std::optional<std::time_t> timeT;
        std::string iso8601;
    };
    // timeT rounds down, so -0.5 gives -1 and 978307200.9999999 loses its fraction.
    // 9223372036854775808.0 is 2^63, one more than a signed 64-bit time_t can hold.
    const Case cases[] = {
        {0, 0, "1970-01-01T00:00:00Z"},
        {-0.5, -1, "1969-12-31T23:59:59.500000Z"},
        {978307200.9999999, 978307200, "2001-01-01T00:00:01Z"},  // the text rounds to microseconds
        // Beyond a time_t: refused rather than converted.
        {-9.3e18, std::nullopt, "invalid"},
        {9223372036854775808.0, std::nullopt, "invalid"},
        {1e300, std::nullopt, "invalid"},
        {inf, std::nullopt, "invalid"},
        {-inf, std::nullopt, "invalid"},
        {std::nan(""), std::nullopt, "invalid"},
        // A time_t whose year an int cannot hold.
        {9.2e18, std::time_t(9.2e18), "invalid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        const ns::Date date(c.seconds);
        EXPECT_EQ(date.timeT(), c.timeT);
        EXPECT_EQ(date.iso8601(), c.iso8601);
    }
}

}  // namespace
