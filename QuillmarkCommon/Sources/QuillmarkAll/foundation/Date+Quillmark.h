// The library's date layer: texts of a date in fixed patterns, a process-wide cache of
// formatters by pattern, comparisons and rounding, a time-of-day window, day starts
// counted backwards, sample dates, interval constants, date components, machine-readable
// formatters, an RFC 822 reader, signed interval texts and RelativeDateFormatter.
// Texts for people use the user's locale and time zone as they are when the formatter is
// made; machine-readable ones "en_US_POSIX" and GMT.
#pragma once

#include "QuillmarkAll/text/ComparisonResult.h"
#include "foundation/Calendar.h"
#include "foundation/Date.h"
#include "foundation/DateFormatter.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qm {

using ns::Date;

// ---- Fixed patterns, each with a new formatter in the user's locale and time zone
std::string formatWithPattern(const Date& date, const std::string& pattern);
inline std::string qEasy(const Date& d) { return formatWithPattern(d, "yyyy-MM-dd_HHmm"); }
inline std::string qFormat_yyyy__MM__dd_HHmm(const Date& d) { return qEasy(d); }
inline std::string qEasy2(const Date& d) { return formatWithPattern(d, "yyyy-MM-dd_HHmmss"); }
inline std::string qFormat_yyyy__MM__dd_HHmmss(const Date& d) { return qEasy2(d); }
inline std::string qEasy3(const Date& d) { return formatWithPattern(d, "yyyy-MM-dd_HHmmss.SSS"); }
inline std::string qFormat_yyyy__MM__dd_HHmmss__SSS(const Date& d) { return qEasy3(d); }
inline std::string qYyyyMmDdHhMmSs(const Date& d) { return formatWithPattern(d, "yyyy-MM-dd_HH-mm-ss"); }
inline std::string qFormat_yyyy_MM_dd_HH_mm_ss(const Date& d) { return qYyyyMmDdHhMmSs(d); }
inline std::string qEasyTime(const Date& d) { return formatWithPattern(d, "HH-mm-ss"); }
inline std::string qFormat_HH__mm__ss1(const Date& d) { return qEasyTime(d); }
inline std::string qEasyTime2(const Date& d) { return formatWithPattern(d, "HH:mm:ss"); }
inline std::string qFormat_HH__mm__ss2(const Date& d) { return qEasyTime2(d); }
std::string qIso_with(const Date& d);
std::string qIso_without(const Date& d);
// The current time as "yyyy-MM-dd_HH-mm-ss" and as "HH-mm-ss".
std::string qmNowStringWithSeconds();
std::string qmNowStringTime();

// ---- Formatting with a formatter or a cached pattern
inline std::string formatWith(const Date& d, const ns::DateFormatter& f) { return f.string(d); }
inline std::string qFormat(const Date& d, const ns::DateFormatter& f) { return f.string(d); }
// NSDateFormatter.from: the one formatter of the pattern for the process (only its
// pattern set), made on first use; "yyyy-MM-dd_HHmm" is there from the start.
std::shared_ptr<ns::DateFormatter> dateFormatterFrom(const std::string& pattern);
// The text by the cached formatter (used under the cache's lock: formatters are not
// safe to share between threads otherwise).
std::string qFormat(const Date& d, const std::string& pattern);

// ---- Comparisons and rounding
inline bool isEarlierThan(const Date& a, const Date& b) { return a < b; }
inline bool isLaterThan(const Date& a, const Date& b) { return a > b; }
ComparisonResult compare_qm(const Date& date, const std::optional<Date>& other);
ComparisonResult compare_qm(const std::optional<Date>& date, const std::optional<Date>& other);
Date date_floorToSeconds(const Date& d);
Date date_floorToMilliseconds(const Date& d);
Date date_roundToSeconds(const Date& d);
Date date_roundToMilliseconds(const Date& d);

// ---- Time of day and day starts
// Clock values are hours * 100 + minutes; a window with end before start passes midnight,
// one with end equal to start holds no time.
bool qmIsTimeBetweenSlang(const Date& date, int start, int end);
// 00:00:00 local time of the anchor's day (of now without anchor).
Date beginningOfDayDate(const std::optional<Date>& anchorDate = std::nullopt);

namespace QmDateUtils {
// The anchor's day start, then each earlier day's, `count` in all; a count below 1 gives
// the empty list.
std::vector<Date> beginningOfDayDatesBackwards(int count, const std::optional<Date>& anchorDate = std::nullopt);
// The same, printing each day (and any day that is not 86400 seconds long).
std::vector<Date> beginningOfDayDatesBackwards_debug(int count, const std::optional<Date>& anchorDate = std::nullopt);
}  // namespace QmDateUtils

// ---- Samples and constants
struct DateSamples {
    static Date sample_early2001();
    static Date sample_summer1989();
    static Date sample_xmas2010();
    static Date sample_mauritius2018();
    static void setSample_early2001(Date d);
    static void setSample_summer1989(Date d);
    static void setSample_xmas2010(Date d);
    static void setSample_mauritius2018(Date d);
    static const Date sample_xmas1975;
    // The four reassignable samples as they stood when the list was first read.
    static std::vector<Date> sample_array();
    static void setSample_array(std::vector<Date> dates);
};
// Seconds since the reference date of an ISO 8601 internet date-time text; a text that
// is none stops the process.
double sampleGenerateFrom(const std::string& text);

namespace TimeIntervals {
inline constexpr double minute = 60, hour = 3600, day = 86400, week = 604800, year = 31536000;
constexpr double years(double n) { return n * year; }
constexpr double days(double n) { return n * day; }
constexpr double minutes(double n) { return n * minute; }
constexpr double minutes(double m, double s) { return m * 60 + s; }
constexpr double hours(double h, double m) { return (h * 60 + m) * 60; }
constexpr double hours(double h, double m, double s) { return (h * 60 + m) * 60 + s; }
}  // namespace TimeIntervals

// ---- Date components
ns::DateComponents dateComponents(int value, ns::CalendarUnit unit);
// Pairs by position; the surplus of the longer list is ignored.
ns::DateComponents dateComponents(const std::vector<int>& values, const std::vector<ns::CalendarUnit>& units);

// ---- Formatters
std::unique_ptr<ns::DateFormatter> dateFormatter(const std::string& formatString);
std::unique_ptr<ns::DateFormatter> dateFormatter(ns::DateFormatter::Style dateStyle, ns::DateFormatter::Style timeStyle,
                                                 bool doesRelativeDateFormatting,
                                                 const std::optional<ns::TimeZone>& timeZone = std::nullopt);
inline ns::DateFormatter& qmSetFormatString(ns::DateFormatter& f, const std::string& pattern) {
    f.setDateFormat(pattern);
    return f;
}
std::unique_ptr<ns::DateFormatter> naiveISODateFormatter_withFractionalSeconds();
std::unique_ptr<ns::DateFormatter> naiveISODateFormatter_withoutFractionalSeconds();
std::unique_ptr<ns::DateFormatter> sqliteDateFormatter();
std::unique_ptr<ns::DateFormatter> utcDateFormatter();

// The shared internet date-time formatter with fractional seconds (options 3955).
std::shared_ptr<ns::ISO8601DateFormatter> internetDateFormatter();
void setInternetDateFormatter(std::shared_ptr<ns::ISO8601DateFormatter> formatter);

// Minutes and seconds, abbreviated, at most two units; a new one per call.
ns::DateComponentsFormatter qMinutesSecondsFormatter();
// Days to seconds, full unit names, at most two units; one for the process.
const ns::DateComponentsFormatter& dayHourMinuteSecond();
// The interval's text, with "-" in front when `from` is later than `to`; "cannot say"
// when the formatter gives none.
std::string string_orderSafe(const ns::DateComponentsFormatter& formatter, const Date& from, const Date& to);

// The date of an RFC 822 text (upper-cased first; with or without weekday, seconds and zone,
// a text without zone read as GMT), or none.
std::optional<Date> dateFromRFC822String(const std::string& text);

class RelativeDateFormatter {
public:
    RelativeDateFormatter(const std::string& customPattern, ns::DateFormatter::Style dateStyle,
                          ns::DateFormatter::Style timeStyle);
    virtual ~RelativeDateFormatter() = default;
    // The relative text when it puts a word in place of the date, else the custom pattern's.
    virtual std::string string(const Date& date) const;

private:
    ns::DateFormatter df_custom, df_relative, df_regular;
};

}  // namespace qm
