/*
 * Compares the date helpers with literal expected values: formatting, parsing, calendar steps,
 * comparison, rounding, durations and relative texts. A test that depends on the zone or language
 * first creates a PinnedZone, and its wall-clock dates come from local(), which reads the zone in
 * force at that moment. That order matters, because a date built before the pin would be a
 * different instant. Tests on fixed instants, such as Date(10) or the named samples, do without
 * the pin.
 */
#include "QuillmarkAll/foundation/Date+Quillmark.h"
#include "QuillmarkAll/foundation/DateFormatStyles.h"

#include "foundation/JSONCoding.h"

#include <gtest/gtest.h>

#include <cstdlib>

using ns::Date;

namespace {

// Pins TZ and LANG for one test and puts back what was there.
class PinnedZone {
public:
    // The old values are saved before anything is overwritten. LC_ALL and LC_TIME are cleared
    // because either one, if set, takes precedence over LANG and would defeat the chosen language.
    PinnedZone(const char* zone, const char* lang = "en_US.UTF-8") {
        for (const char* name : {"TZ", "LANG", "LC_ALL", "LC_TIME"}) {
            const char* v = std::getenv(name);
            // The text is copied into a string, since the pointer from getenv may stop being valid
            // once setenv changes the environment. An unset variable is stored as nullopt, which
            // keeps it apart from one set to an empty text.
            saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
        }
        ::setenv("TZ", zone, 1);
        ::setenv("LANG", lang, 1);
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_TIME");
    }
    // Runs when the test body is left, also after a failed ASSERT, so the pinned values do not
    // leak into the next test. A variable that was unset before is removed again, not set to an
    // empty text.
    ~PinnedZone() {
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Turns wall-clock numbers into an instant by way of the Gregorian calendar. The result is
// dereferenced without a check, so pass numbers that name a real date.
Date local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    ns::DateComponents c;
    c.year = y, c.month = mo, c.day = d, c.hour = h, c.minute = mi, c.second = s;
    return *ns::Calendar::gregorian().date(c);
}

}  // namespace

// Berlin is two hours ahead of UTC in July, so 00:05:09 on 4 July is 22:05:09 on 3 July in UTC.
// The two qIso texts show the UTC day, the other patterns the local one.
TEST(DateQuillmarkTest, fixedPatternsUseTheUsersZone) {
    PinnedZone zone("Europe/Berlin");
    const Date d = local(2024, 7, 4, 0, 5, 9);
    EXPECT_EQ(qm::qYyyyMmDdHhMmSs(d), "2024-07-04_00-05-09");
    EXPECT_EQ(qm::qEasy(d), "2024-07-04_0005");
    EXPECT_EQ(qm::qEasy3(d.addingTimeInterval(0.25)), "2024-07-04_000509.250");
    EXPECT_EQ(qm::qEasyTime(d), "00-05-09");
    EXPECT_EQ(qm::qEasyTime2(d), "00:05:09");
    EXPECT_EQ(qm::qIso_without(d), "2024-07-03T22:05:09Z");
    EXPECT_EQ(qm::qIso_with(d), "2024-07-03T22:05:09.000Z");
    // The current time has no literal to compare with, so the length stands in: 8 characters as in
    // 00:05:09, 19 as in 2024-07-04_00-05-09.
    EXPECT_EQ(qm::qmNowStringTime().size(), 8u);
    EXPECT_EQ(qm::qmNowStringWithSeconds().size(), 19u);
}

TEST(DateQuillmarkTest, formatStylesHaveFixedWidths) {
    PinnedZone zone("UTC");
    // Year 2000 and the one-digit fields show the zero padding. The half second appears as 500 in
    // the "_with" styles and is cut off in the others, where 9.5 seconds stays 09 and does not
    // become 10.
    const Date d = local(2000, 1, 2, 0, 5, 9).addingTimeInterval(0.5);
    EXPECT_EQ(qm::quilFilename(d), "000102_000509");
    EXPECT_EQ(qm::quilFilename_with(d), "000102_000509_500");
    EXPECT_EQ(qm::quilHuman(d), "00-01-02_00:05_09");
    EXPECT_EQ(qm::quilHuman_with(d), "00-01-02_00:05_09.500");
    EXPECT_EQ(qm::quilHour(d), "000509");
    // The extra 0.7 seconds cover the time that passes before the style looks at the clock.
    // Without them, the remaining time would already be just under 2h 5m and the text would say 2h
    // 4m.
    const Date later = Date::now().addingTimeInterval(2 * 3600 + 5 * 60 + 0.7);
    const std::string expiry = qm::FormatStyle::quilExpiry.format(later);
    // rfind with position 0 tests for a prefix. The closing bracket is left out of it, so a
    // seconds part may follow the minutes; the last check makes sure that no fraction does.
    EXPECT_EQ(expiry.rfind(qm::quilFilename(later) + " (in 2h 5m", 0), 0u) << expiry;
    EXPECT_TRUE(expiry.ends_with(")"));
    EXPECT_EQ(expiry.find('.'), std::string::npos);
}

TEST(DateQuillmarkTest, formatStylesCodeAsKeyedContainers) {
    using namespace qm::FormatStyle;
    EXPECT_EQ(QuilFilename{true}.toJson().dump(), "{\"withFractionalSeconds\":true}");
    EXPECT_EQ(QuilFilename::fromJson(nlohmann::json::parse("{\"withFractionalSeconds\":false}")), QuilFilename{false});
    // The flag has no default when read: a missing member throws, and so does the number 1 in
    // place of a boolean.
    EXPECT_THROW(QuilFilename::fromJson(nlohmann::json::object()), ns::DecodingError);
    EXPECT_THROW(QuilHuman::fromJson(nlohmann::json::parse("{\"withFractionalSeconds\":1}")), ns::DecodingError);
    EXPECT_EQ(QuilHour{}.toJson().dump(), "{}");
    // QuilHour has no fields to look up, so even an array is accepted as its coded form.
    EXPECT_EQ(QuilHour::fromJson(nlohmann::json::array()), QuilHour{});
    EXPECT_NE(QuilFilename{true}, QuilFilename{false});
    // Setting a locale gives back an equal style, as these fixed layouts do not vary with
    // language.
    EXPECT_EQ(quilHuman_with.locale("de"), quilHuman_with);
    EXPECT_NE(std::hash<QuilFilename>{}(QuilFilename{true}), std::hash<QuilFilename>{}(QuilFilename{false}));
}

// Times are written as hour * 100 + minute, and a window includes its start but not its end. When
// start is greater than end, the window runs over midnight: 2200 to 600 takes in 23:30 and 5:59
// but neither 6:00 nor 21:59. Equal start and end make an empty window, not a full day.
TEST(DateQuillmarkTest, timeOfDayWindows) {
    PinnedZone zone("Europe/Berlin");
    struct Case { int start, end, hour, minute; bool expected; };
    const Case cases[] = {
        {2200, 600, 23, 30, true}, {2200, 600, 5, 59, true}, {2200, 600, 6, 0, false}, {2200, 600, 21, 59, false},
        {900, 1700, 9, 0, true}, {900, 1700, 17, 0, false}, {800, 800, 8, 0, false}, {800, 800, 12, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "-" + std::to_string(c.end) + " at " + std::to_string(c.hour * 100 + c.minute));
        EXPECT_EQ(qm::qmIsTimeBetweenSlang(local(2024, 3, 1, c.hour, c.minute), c.start, c.end), c.expected);
    }
}

// The list starts with the given day and goes back one calendar day per entry. Stepping by 24
// hours would fail here: in Berlin, 31 March 2024 had 23 hours and 27 October 2024 had 25.
TEST(DateQuillmarkTest, dayStartsBackwardsCarryAcrossMonthsAndDaylightSaving) {
    PinnedZone zone("Europe/Berlin");
    const auto leap = qm::QmDateUtils::beginningOfDayDatesBackwards(3, local(2024, 3, 1, 10));
    // An ASSERT, because the next lines index the list and must not run on a shorter one.
    ASSERT_EQ(leap.size(), 3u);
    EXPECT_EQ(leap[0], local(2024, 3, 1));
    EXPECT_EQ(leap[1], local(2024, 2, 29));
    EXPECT_EQ(leap[2], local(2024, 2, 28));
    const auto spring = qm::QmDateUtils::beginningOfDayDatesBackwards(2, local(2024, 4, 1, 10));
    EXPECT_EQ(spring[0].timeIntervalSince(spring[1]), 23 * 3600);
    const auto autumn = qm::QmDateUtils::beginningOfDayDatesBackwards(2, local(2024, 10, 28, 10));
    EXPECT_EQ(autumn[0].timeIntervalSince(autumn[1]), 25 * 3600);
    EXPECT_EQ(qm::QmDateUtils::beginningOfDayDatesBackwards(1, local(2024, 3, 1, 10)), std::vector<Date>{local(2024, 3, 1)});
    EXPECT_TRUE(qm::QmDateUtils::beginningOfDayDatesBackwards(0).empty());
    EXPECT_EQ(qm::beginningOfDayDate(local(2024, 5, 5)), local(2024, 5, 5));
    testing::internal::CaptureStdout();
    // The debug variant must return the same list as the plain one while it also prints. The
    // printed 82800 is the 23-hour day in seconds, 23 * 3600.
    EXPECT_EQ(qm::QmDateUtils::beginningOfDayDatesBackwards_debug(2, local(2024, 4, 1, 10)), spring);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("---------------------------------------\n"), std::string::npos);
    EXPECT_NE(printed.find("----------------------> 82800"), std::string::npos);
}

// No zone is pinned, so a text without a zone has to be read as GMT to match the sample on every
// machine. With an offset the time is converted: 20:00 at GMT+01:00 is 19:00 GMT. Another field
// order, a date without a time and an empty text give nullopt, not an error.
TEST(DateQuillmarkTest, readsRfc822Texts) {
    const Date xmas = qm::DateSamples::sample_xmas1975;
    struct Case { const char* text; std::optional<Date> expected; };
    const Case cases[] = {
        {"Sat, 06 Dec 1975 19:00:00 GMT", xmas}, {"Sat, 6 Dec 1975 20:00 GMT+01:00", xmas},
        {"Sat, 6 Dec 1975 19:00:00", xmas},
        // Weekday and comma, no seconds and no zone: the fourth pattern, in any case.
        {"Sat, 6 Dec 1975 19:00", xmas}, {"sat, 6 dec 1975 19:00", xmas},
        {"6 Dec 1975 19:00:00 GMT", xmas}, {"6 Dec 1975 19:00", xmas},
        {"1975-12-06 19:00", std::nullopt}, {"Sat, 6 Dec 1975", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(qm::dateFromRFC822String(c.text), c.expected);
    }
}

// Compares addresses, not contents: asking twice for one pattern must give the same object, so a
// caller that changed it would change it for the others too.
TEST(DateQuillmarkTest, theFormatterCacheKeepsOneFormatterPerPattern) {
    const auto a = qm::dateFormatterFrom("yyyy");
    EXPECT_EQ(a.get(), qm::dateFormatterFrom("yyyy").get());
    EXPECT_NE(a.get(), qm::dateFormatterFrom("yy").get());
    EXPECT_EQ(qm::dateFormatterFrom("yyyy-MM-dd_HHmm")->dateFormat(), "yyyy-MM-dd_HHmm");
    // Needs no pinned zone, because early December falls in 1975 wherever the test runs.
    EXPECT_EQ(qm::qFormat(qm::DateSamples::sample_xmas1975, "yyyy"), "1975");
}

// A missing date sorts before a present one, and two missing dates are equal. The earlier and
// later tests are strict, so a date is not later than itself.
TEST(DateQuillmarkTest, comparisonsAndRounding) {
    using R = qm::ComparisonResult;
    const Date a(10), b(20);
    EXPECT_EQ(qm::compare_qm(std::optional<Date>{}, std::optional<Date>{}), R::orderedSame);
    EXPECT_EQ(qm::compare_qm(a, std::nullopt), R::orderedDescending);
    EXPECT_EQ(qm::compare_qm(std::optional<Date>{}, std::optional(a)), R::orderedAscending);
    EXPECT_EQ(qm::compare_qm(a, std::optional(b)), R::orderedAscending);
    EXPECT_EQ(qm::compare_qm(b, std::optional(b)), R::orderedSame);
    EXPECT_TRUE(qm::isEarlierThan(a, b));
    EXPECT_FALSE(qm::isLaterThan(a, a));
    EXPECT_EQ(qm::date_roundToSeconds(Date(100.5)), Date(101));
    EXPECT_EQ(qm::date_floorToSeconds(Date(100.5)), Date(100));
    EXPECT_EQ(qm::date_floorToMilliseconds(Date(1.2345)), Date(1.234));
    // Half a millisecond rounds up here: 1234.5 becomes 1235, that is 1.235 seconds, where the
    // floor above gives 1.234. The expected value is computed with the same division, so both
    // sides are the same double.
    EXPECT_EQ(qm::date_roundToMilliseconds(Date(1.2345)).timeIntervalSince1970(), std::round(1234.5) / 1000);
}

TEST(DateQuillmarkTest, samplesAndConstants) {
    EXPECT_EQ(qm::DateSamples::sample_early2001().iso8601(), "2001-02-03T04:06:07Z");
    EXPECT_EQ(qm::DateSamples::sample_summer1989().iso8601(), "1989-06-21T16:00:00Z");
    EXPECT_EQ(qm::DateSamples::sample_xmas1975.iso8601(), "1975-12-06T19:00:00Z");
    // The sample list leaves out sample_xmas1975, so code that walks the list does not meet that
    // date.
    const auto all = qm::DateSamples::sample_array();
    EXPECT_EQ(all.size(), 4u);
    EXPECT_EQ(std::count(all.begin(), all.end(), qm::DateSamples::sample_xmas1975), 0);
    // Counts seconds from the start of 2001 in UTC: 33 days are 2851200, and 4:06:07 adds 14767,
    // which makes 2865967.
    EXPECT_EQ(qm::sampleGenerateFrom("2001-02-03T04:06:07Z"), 2865967);
    EXPECT_EQ(qm::TimeIntervals::hours(1, 2, 3), 3723);
    // A year is taken as 365 days, 365 * 86400 = 31536000, so leap days are not counted.
    EXPECT_EQ(qm::TimeIntervals::years(1), 31536000);
    EXPECT_EQ(qm::TimeIntervals::minutes(2, 5), 125);
}

TEST(DateQuillmarkTest, componentsAndFormatters) {
    PinnedZone zone("UTC");
    // Values and units are paired by position. The third value has no unit and is dropped, which
    // is why the minute stays empty.
    const auto c = qm::dateComponents({1, 2, 3}, {ns::CalendarUnit::day, ns::CalendarUnit::hour});
    EXPECT_EQ(c.day, 1);
    EXPECT_EQ(c.hour, 2);
    EXPECT_EQ(c.minute, std::nullopt);
    EXPECT_EQ(qm::dateComponents(5, ns::CalendarUnit::month).month, 5);
    EXPECT_EQ(qm::sqliteDateFormatter()->string(Date(0.25)), "1970-01-01 00:00:00.250");
    EXPECT_EQ(qm::utcDateFormatter()->string(Date(0)), "1970-01-01 00:00:00 UTC");
    EXPECT_EQ(qm::internetDateFormatter()->string(Date(0.5)), "1970-01-01T00:00:00.500Z");
    EXPECT_EQ(qm::internetDateFormatter()->formatOptions(), 3955u);
    EXPECT_EQ(qm::internetDateFormatter()->date("1975-12-06T19:00:00.000Z"), qm::DateSamples::sample_xmas1975);
    ns::DateFormatter f;
    // The call hands back a formatter, so setting the pattern and formatting can be chained.
    EXPECT_EQ(qm::qmSetFormatString(f, "yy").string(Date(0)), "70");
}

// 3900 seconds are 1 hour and 5 minutes. With the dates swapped, one minus sign stands before the
// whole text and not before every unit. Units that are zero are left out, but a zero duration
// still says "0 seconds", and a date that is not a number gives a fixed text.
TEST(DateQuillmarkTest, durationsWithSign) {
    PinnedZone zone("UTC");
    const auto& f = qm::dayHourMinuteSecond();
    const Date a(0), b(3900);
    EXPECT_EQ(qm::string_orderSafe(f, a, b), "1 hour, 5 minutes");
    EXPECT_EQ(qm::string_orderSafe(f, b, a), "-1 hour, 5 minutes");
    EXPECT_EQ(qm::string_orderSafe(f, a, a), "0 seconds");
    EXPECT_EQ(qm::string_orderSafe(f, a, Date(std::nan(""))), "cannot say");
    EXPECT_EQ(qm::qMinutesSecondsFormatter().string(125), "2m 5s");
}

// The pattern serves dates too far away for a relative word: the sample from 1975 prints as its
// year, while the present gives "Today". That word also depends on the pinned English language
// setting.
TEST(DateQuillmarkTest, relativeTextsForRecentDays) {
    PinnedZone zone("UTC");
    const qm::RelativeDateFormatter f("yyyy", ns::DateFormatter::Style::medium, ns::DateFormatter::Style::none);
    EXPECT_EQ(f.string(Date::now()), "Today");
    EXPECT_EQ(f.string(qm::DateSamples::sample_xmas1975), "1975");
}
