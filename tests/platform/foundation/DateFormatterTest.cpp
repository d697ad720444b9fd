/*
 * Checks locale and time zone lookup, ISO 8601 text in both directions, and calendar arithmetic,
 * using fixed instants counted in seconds from 1970. The locale test changes the process
 * environment and puts LANG back at its end; the others take their zone explicitly or use GMT.
 */
#include "foundation/Calendar.h"
#include "foundation/DateFormatter.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(DateFormatterTest, localeAndZoneComeFromTheEnvironment) {
    struct Case { const char* lcAll; const char* lang; const char* expected; };
    // LC_ALL wins over LANG, the encoding and the @ modifier are cut off, and both "C" and an
    // empty value give en_US_POSIX.
    const Case cases[] = {{nullptr, "de_DE.UTF-8", "de_DE"}, {"fr_FR.UTF-8@euro", "de_DE", "fr_FR"},
                          {nullptr, "C", "en_US_POSIX"}, {nullptr, "", "en_US_POSIX"}};
    const char* savedLang = std::getenv("LANG");
    // Copied because the setenv calls below may invalidate the pointer that getenv returned.
    const std::string lang = savedLang ? savedLang : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        if (c.lcAll) ::setenv("LC_ALL", c.lcAll, 1);
        else ::unsetenv("LC_ALL");
        ::unsetenv("LC_TIME");
        ::setenv("LANG", c.lang, 1);
        EXPECT_EQ(ns::currentLocaleIdentifier(), c.expected);
    }
    ::unsetenv("LC_ALL");
    if (savedLang) ::setenv("LANG", lang.c_str(), 1);
    else ::unsetenv("LANG");
    EXPECT_EQ(ns::TimeZone::named("Nowhere/City"), std::nullopt);
    // Second 0 falls in winter, when Berlin is one hour ahead of GMT.
    EXPECT_EQ(ns::TimeZone::named("Europe/Berlin")->secondsFromGMT(ns::Date(0)), 3600);
    EXPECT_EQ(ns::TimeZone::secondsFromGMT(-5400).secondsFromGMT(ns::Date(0)), -5400);
}

TEST(DateFormatterTest, iso8601OptionsMakeTheirPattern) {
    using F = ns::ISO8601DateFormatter;
    struct Case { unsigned options; const char* text; };
    const Case cases[] = {
        {F::withInternetDateTime, "1975-12-06T19:00:00Z"},
        {F::withInternetDateTime | F::withFractionalSeconds, "1975-12-06T19:00:00.000Z"},
        {F::withFullDate, "1975-12-06"},
        {F::withYear | F::withMonth | F::withDay | F::withTime | F::withTimeZone, "19751206T190000Z"},
        {F::withFullDate | F::withFullTime | F::withSpaceBetweenDateAndTime, "1975-12-06 19:00:00Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        F f(c.options);
        EXPECT_EQ(f.string(ns::Date(187124400)), c.text);
        // Text without a time parses to midnight: 187124400 - 187056000 = 68400 seconds, the 19
        // hours that the text leaves out.
        if (c.options & F::withTime) EXPECT_EQ(f.date(c.text), ns::Date(187124400));
        else EXPECT_EQ(f.date(c.text), ns::Date(187056000));  // the day's start in GMT
    }
    EXPECT_EQ(F().date("1975-12-06T19:00:00"), std::nullopt);  // no zone
    EXPECT_EQ(F().date("1975-12-06T19:00:00Zjunk"), std::nullopt);
}

TEST(DateFormatterTest, calendarArithmeticCarries) {
    ns::Calendar berlin(*ns::TimeZone::named("Europe/Berlin"));
    ns::DateComponents c;
    c.year = 2023, c.month = 1, c.day = 31;
    const auto jan31 = *berlin.date(c);
    // Here the components are an amount to add, not a date: one month after 31 January 2023 is cut
    // back to 28 February.
    ns::DateComponents month;
    month.month = 1;
    const auto c2 = berlin.components(*berlin.date(month, jan31));
    EXPECT_EQ(c2.month, 2);
    EXPECT_EQ(c2.day, 28);
    // Weekdays count from Sunday as 1.
    EXPECT_EQ(berlin.components(jan31).weekday, 3);  // a Tuesday
    // No hour was set in c, so jan31 is already midnight in Berlin, and 15.5 hours later is still
    // the same day.
    EXPECT_EQ(berlin.startOfDay(jan31.addingTimeInterval(3600 * 15.5)), jan31);
}
