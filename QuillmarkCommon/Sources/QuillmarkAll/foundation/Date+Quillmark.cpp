/*
 * Turns dates into text and back, and does the day and clock arithmetic around them. Some
 * formatters are built for a single call, while others live in function-local statics and are
 * shared by the process. Patterns asked for by string go through one cache whose mutex covers both
 * the lookup and, in qFormat, the formatting itself. The sample dates and the internet formatter
 * are shared state that callers may replace, so what a reader gets depends on which setters ran
 * before it.
 */
#include "QuillmarkAll/foundation/Date+Quillmark.h"

#include "foundation/Fatal.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>

namespace qm {

std::string formatWithPattern(const Date& date, const std::string& pattern) {
    ns::DateFormatter formatter;
    formatter.setDateFormat(pattern);
    return formatter.string(date);
}

// A new formatter per call, so no lock is needed. The text is in GMT: Date(0) gives
// "1970-01-01T00:00:00.000Z".
std::string qIso_with(const Date& d) { return naiveISODateFormatter_withFractionalSeconds()->string(d); }
std::string qIso_without(const Date& d) { return naiveISODateFormatter_withoutFractionalSeconds()->string(d); }
std::string qmNowStringWithSeconds() { return formatWithPattern(Date::now(), "yyyy-MM-dd_HH-mm-ss"); }
std::string qmNowStringTime() { return formatWithPattern(Date::now(), "HH-mm-ss"); }

namespace {

// The mutex covers the map and also the use of its formatters in qFormat. Entries are not removed,
// so each distinct pattern keeps one formatter until the process ends.
struct FormatterCache {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<ns::DateFormatter>> formatters;

    FormatterCache() {
        auto first = std::make_shared<ns::DateFormatter>();
        first->setDateFormat("yyyy-MM-dd_HHmm");
        formatters.emplace("yyyy-MM-dd_HHmm", std::move(first));
    }
};

FormatterCache& formatStrings2Formatters() {
    static FormatterCache cache;
    return cache;
}

// The caller must hold cache.mutex. Indexing the map inserts an empty pointer for an unknown
// pattern, and the check below fills it, so one search serves both the hit and the miss.
std::shared_ptr<ns::DateFormatter> cachedLocked(FormatterCache& cache, const std::string& pattern) {
    auto& slot = cache.formatters[pattern];
    if (!slot) {
        slot = std::make_shared<ns::DateFormatter>();
        slot->setDateFormat(pattern);
    }
    return slot;
}

}  // namespace

// Hands out the cached object itself, not a copy: setting another pattern on it would change the
// later texts that qFormat gives for this key.
std::shared_ptr<ns::DateFormatter> dateFormatterFrom(const std::string& pattern) {
    auto& cache = formatStrings2Formatters();
    std::lock_guard lock(cache.mutex);
    return cachedLocked(cache, pattern);
}

// Goes through cachedLocked, not dateFormatterFrom, because the latter would lock the same
// non-recursive mutex a second time. The lock lasts until the text is made.
std::string qFormat(const Date& d, const std::string& pattern) {
    auto& cache = formatStrings2Formatters();
    std::lock_guard lock(cache.mutex);
    return cachedLocked(cache, pattern)->string(d);
}

// An absent date counts as earlier than a present one, so a real date against none is descending.
ComparisonResult compare_qm(const Date& date, const std::optional<Date>& other) {
    if (!other) return ComparisonResult::orderedDescending;
    if (date == *other) return ComparisonResult::orderedSame;
    return date < *other ? ComparisonResult::orderedAscending : ComparisonResult::orderedDescending;
}

ComparisonResult compare_qm(const std::optional<Date>& date, const std::optional<Date>& other) {
    if (!date && !other) return ComparisonResult::orderedSame;
    if (!date) return ComparisonResult::orderedAscending;
    // Dereferencing selects the overload above; passing the optional on would call this function
    // again without end.
    return compare_qm(*date, other);
}

// Floor goes towards minus infinity, also before 1970: -1.2 seconds becomes -2, where
// date_roundToSeconds gives -1.
Date date_floorToSeconds(const Date& d) { return Date(std::floor(d.timeIntervalSince1970())); }
Date date_floorToMilliseconds(const Date& d) { return Date(std::floor(d.timeIntervalSince1970() * 1000) / 1000); }
// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
Date date_roundToSeconds(const Date& d) { return Date(std::round(d.timeIntervalSince1970())); }
Date date_roundToMilliseconds(const Date& d) { return Date(std::round(d.timeIntervalSince1970() * 1000) / 1000); }

// The start belongs to the window and the end does not. With 2200 to 600, 22:30 is clock 2230 and
// passes the first test of the last line, 05:59 is 559 and passes the second, and 06:00 is 600 and
// fails both.
bool qmIsTimeBetweenSlang(const Date& date, int start, int end) {
    const auto c = ns::Calendar::gregorian().components(date);
    const int clock = c.hour.value_or(0) * 100 + c.minute.value_or(0);
    if (end >= start) return start <= clock && clock < end;
    return clock >= start || clock < end;
}

Date beginningOfDayDate(const std::optional<Date>& anchorDate) {
    return ns::Calendar::gregorian().startOfDay(anchorDate.value_or(Date::now()));
}

namespace QmDateUtils {

namespace {

// Collects day starts from the anchor's day backwards and calls visit once for each, with a
// 1-based index, the day and the day listed before it, which is the later one and absent on the
// first call. For count 3 and an anchor on 10 March at 15:00 the list is the starts of 10, 9 and 8
// March.
template <typename Visit>
std::vector<Date> daysBackwards(int count, const std::optional<Date>& anchorDate, Visit visit) {
    std::vector<Date> days;
    if (count < 1) return days;
    const auto calendar = ns::Calendar::gregorian();
    ns::DateComponents step;
    step.hasGregorianCalendar = true;
    step.day = -1;
    Date d = calendar.startOfDay(anchorDate.value_or(Date::now()));
    days.reserve(std::size_t(count));
    for (int k = 0; k < count; ++k) {
        days.push_back(d);
        visit(k + 1, d, k > 0 ? std::optional<Date>(days[std::size_t(k) - 1]) : std::nullopt);
        // The calendar steps by a day, not by 86400 seconds, because a day on which the clocks
        // change lasts 23 or 25 hours and a fixed step would drift off midnight. The fixed step
        // serves only when the calendar gives no date.
        d = calendar.date(step, d).value_or(d.addingTimeInterval(-86400));
    }
    return days;
}

}  // namespace

std::vector<Date> beginningOfDayDatesBackwards(int count, const std::optional<Date>& anchorDate) {
    return daysBackwards(count, anchorDate, [](int, const Date&, const std::optional<Date>&) {});
}

std::vector<Date> beginningOfDayDatesBackwards_debug(int count, const std::optional<Date>& anchorDate) {
    auto formatter = dateFormatter(ns::DateFormatter::Style::full, ns::DateFormatter::Style::full, false);
    formatter->setLocaleIdentifier("de");
    bool first = true;
    // Capturing by reference is fine here, since the visitor is called only while daysBackwards
    // runs.
    return daysBackwards(count, anchorDate, [&](int index, const Date& d, const std::optional<Date>& previous) {
        if (first) {
            std::printf("%s /// %s\n", d.iso8601().c_str(), formatter->string(d).c_str());
            std::printf("---------------------------------------\n");
            first = false;
        }
        std::printf("%d: %s\n", index, formatter->string(d).c_str());
        // The previous entry is the later day, so the difference is the length of d itself: 90000
        // for a 25-hour day, 82800 for a 23-hour one.
        if (previous && previous->timeIntervalSince(d) != 86400)
            std::printf("----------------------> %f\n", previous->timeIntervalSince(d));
    });
}

}  // namespace QmDateUtils

namespace {

// Holds the replaceable samples under one mutex. The numbers count seconds from the reference
// date, so a negative one lies before it. The array stays unset until it is first read or
// assigned.
struct Samples {
    std::mutex mutex;
    Date early2001 = Date::fromReferenceDate(2865967);
    Date summer1989 = Date::fromReferenceDate(-363859200);
    Date xmas2010 = Date::fromReferenceDate(314899200);
    Date mauritius2018 = Date::fromReferenceDate(543340800);
    std::optional<std::vector<Date>> array;
};

Samples& samples() {
    static Samples s;
    return s;
}

// Runs f under the lock and returns its result by value, so no reference into the shared samples
// gets out.
template <typename F>
auto withSamples(F f) {
    auto& s = samples();
    std::lock_guard lock(s.mutex);
    return f(s);
}

}  // namespace

// Counted from 1970, unlike the samples above, which count from the reference date. Being
// constant, it needs no lock.
const Date DateSamples::sample_xmas1975 = Date(187124400);
Date DateSamples::sample_early2001() { return withSamples([](Samples& s) { return s.early2001; }); }
Date DateSamples::sample_summer1989() { return withSamples([](Samples& s) { return s.summer1989; }); }
Date DateSamples::sample_xmas2010() { return withSamples([](Samples& s) { return s.xmas2010; }); }
Date DateSamples::sample_mauritius2018() { return withSamples([](Samples& s) { return s.mauritius2018; }); }
// The comma expression makes the lambda return 0 instead of a copy of the value just assigned.
void DateSamples::setSample_early2001(Date d) { withSamples([&](Samples& s) { return s.early2001 = d, 0; }); }
void DateSamples::setSample_summer1989(Date d) { withSamples([&](Samples& s) { return s.summer1989 = d, 0; }); }
void DateSamples::setSample_xmas2010(Date d) { withSamples([&](Samples& s) { return s.xmas2010 = d, 0; }); }
void DateSamples::setSample_mauritius2018(Date d) { withSamples([&](Samples& s) { return s.mauritius2018 = d, 0; }); }
std::vector<Date> DateSamples::sample_array() {
    return withSamples([](Samples& s) {
        // The list is filled once from the current samples. A sample set before this first read
        // shows up in it, one set later does not. A list assigned through setSample_array, even an
        // empty one, is kept and stops this filling.
        if (!s.array) s.array = std::vector<Date>{s.early2001, s.summer1989, s.xmas2010, s.mauritius2018};
        return *s.array;
    });
}
void DateSamples::setSample_array(std::vector<Date> dates) {
    withSamples([&](Samples& s) { return s.array = std::move(dates), 0; });
}

double sampleGenerateFrom(const std::string& text) {
    const auto date = ns::ISO8601DateFormatter().date(text);
    if (!date) qm::fatal("Not an ISO 8601 internet date-time: " + text);
    // Counted from the reference date, not from 1970, so the number suits Date::fromReferenceDate
    // and not Date's constructor.
    return date->timeIntervalSinceReferenceDate();
}

ns::DateComponents dateComponents(int value, ns::CalendarUnit unit) {
    ns::DateComponents c;
    c.setValue(value, unit);
    return c;
}

ns::DateComponents dateComponents(const std::vector<int>& values, const std::vector<ns::CalendarUnit>& units) {
    ns::DateComponents c;
    for (std::size_t k = 0; k < std::min(values.size(), units.size()); ++k) c.setValue(values[k], units[k]);
    return c;
}

std::unique_ptr<ns::DateFormatter> dateFormatter(const std::string& formatString) {
    auto f = std::make_unique<ns::DateFormatter>();
    f->setDateFormat(formatString);
    return f;
}

std::unique_ptr<ns::DateFormatter> dateFormatter(ns::DateFormatter::Style dateStyle, ns::DateFormatter::Style timeStyle,
                                                 bool doesRelativeDateFormatting, const std::optional<ns::TimeZone>& timeZone) {
    auto f = std::make_unique<ns::DateFormatter>();
    f->setTimeStyle(timeStyle);
    f->setDateStyle(dateStyle);
    f->setDoesRelativeDateFormatting(doesRelativeDateFormatting);
    // Without a zone the setter is not called and the formatter keeps the one it was made with.
    if (timeZone) f->setTimeZone(*timeZone);
    return f;
}

namespace {
// Fixes locale and zone so that the user's settings cannot change the digits. The quoted 'Z' and
// 'UTC' in the patterns are plain letters that convert nothing; they are true only because the
// zone is set to GMT here.
std::unique_ptr<ns::DateFormatter> machineFormatter(const char* pattern) {
    auto f = std::make_unique<ns::DateFormatter>();
    f->setLocaleIdentifier("en_US_POSIX");
    f->setTimeZone(ns::TimeZone::secondsFromGMT(0));
    f->setDateFormat(pattern);
    return f;
}
}  // namespace

std::unique_ptr<ns::DateFormatter> naiveISODateFormatter_withFractionalSeconds() {
    return machineFormatter("yyyy-MM-dd'T'HH:mm:ss.SSS'Z'");
}
std::unique_ptr<ns::DateFormatter> naiveISODateFormatter_withoutFractionalSeconds() {
    return machineFormatter("yyyy-MM-dd'T'HH:mm:ss'Z'");
}
std::unique_ptr<ns::DateFormatter> sqliteDateFormatter() { return machineFormatter("yyyy-MM-dd' 'HH:mm:ss.SSS"); }
std::unique_ptr<ns::DateFormatter> utcDateFormatter() { return machineFormatter("yyyy-MM-dd HH:mm:ss 'UTC'"); }

namespace {
// The mutex guards the pointer, not the formatter behind it.
struct InternetFormatter {
    std::mutex mutex;
    std::shared_ptr<ns::ISO8601DateFormatter> formatter = std::make_shared<ns::ISO8601DateFormatter>(
        ns::ISO8601DateFormatter::withInternetDateTime | ns::ISO8601DateFormatter::withFractionalSeconds);
};
InternetFormatter& internet() {
    static InternetFormatter f;
    return f;
}
}  // namespace

// Returns a shared pointer, so a caller keeps its formatter alive after setInternetDateFormatter
// has put another in place.
std::shared_ptr<ns::ISO8601DateFormatter> internetDateFormatter() {
    std::lock_guard lock(internet().mutex);
    return internet().formatter;
}
void setInternetDateFormatter(std::shared_ptr<ns::ISO8601DateFormatter> formatter) {
    std::lock_guard lock(internet().mutex);
    internet().formatter = std::move(formatter);
}

ns::DateComponentsFormatter qMinutesSecondsFormatter() {
    ns::DateComponentsFormatter f;
    f.allowedUnits = ns::DateComponentsFormatter::minute | ns::DateComponentsFormatter::second;
    f.unitsStyle = ns::DateComponentsFormatter::UnitsStyle::abbreviated;
    f.maximumUnitCount = 2;
    return f;
}

// The lambda configures the object before it becomes const, and the static's initialisation runs
// once even with several threads.
const ns::DateComponentsFormatter& dayHourMinuteSecond() {
    static const ns::DateComponentsFormatter f = [] {
        ns::DateComponentsFormatter d;
        d.unitsStyle = ns::DateComponentsFormatter::UnitsStyle::full;
        d.maximumUnitCount = 2;
        d.allowedUnits = ns::DateComponentsFormatter::day | ns::DateComponentsFormatter::hour |
                         ns::DateComponentsFormatter::minute | ns::DateComponentsFormatter::second;
        return d;
    }();
    return f;
}

std::string string_orderSafe(const ns::DateComponentsFormatter& formatter, const Date& from, const Date& to) {
    // Swapping the dates keeps the interval given to the formatter positive. From second 100 to
    // second 40 it formats 60 seconds and puts "-" in front.
    if (from > to) return "-" + formatter.string(to, from).value_or("cannot say");
    return formatter.string(from, to).value_or("cannot say");
}

std::optional<Date> dateFromRFC822String(const std::string& text) {
    static const std::vector<std::string> dateFormatsWithComma = {
        "EEE, d MMM yyyy HH:mm:ss zzz", "EEE, d MMM yyyy HH:mm zzz", "EEE, d MMM yyyy HH:mm:ss", "EEE, d MMM yyyy HH:mm"};
    static const std::vector<std::string> dateFormatsWithoutComma = {"d MMM yyyy HH:mm:ss zzz", "d MMM yyyy HH:mm zzz",
                                                                     "d MMM yyyy HH:mm:ss", "d MMM yyyy HH:mm"};
    // One formatter whose pattern each attempt changes, so one attempt at a time.
    static std::mutex mutex;
    static const std::unique_ptr<ns::DateFormatter> formatter = [] {
        auto f = std::make_unique<ns::DateFormatter>();
        f->setLocaleIdentifier("en_US_POSIX");
        f->setTimeZone(ns::TimeZone::secondsFromGMT(0));
        return f;
    }();
    std::string upper = text;
    // The unsigned char parameter matters: toupper is undefined for negative values other than
    // EOF, which bytes above 127 can be as plain char.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    const auto& patterns = upper.find(',') != std::string::npos ? dateFormatsWithComma : dateFormatsWithoutComma;
    std::lock_guard lock(mutex);
    // The first pattern that reads the text wins. "Tue, 3 Jun 2008 11:05 GMT" has a comma, fails
    // the first pattern for want of seconds and is read by the second.
    for (const auto& pattern : patterns) {
        formatter->setDateFormat(pattern);
        if (auto date = formatter->date(upper)) return date;
    }
    return std::nullopt;
}

RelativeDateFormatter::RelativeDateFormatter(const std::string& customPattern, ns::DateFormatter::Style dateStyle,
                                             ns::DateFormatter::Style timeStyle) {
    df_custom.setDateFormat(customPattern);
    // Both get the same styles and differ only in the relative flag set below; string() relies on
    // that to detect a relative wording.
    for (auto* f : {&df_relative, &df_regular}) {
        f->setDateStyle(dateStyle);
        f->setTimeStyle(timeStyle);
    }
    df_relative.setDoesRelativeDateFormatting(true);
}

std::string RelativeDateFormatter::string(const Date& date) const {
    const std::string r = df_relative.string(date), g = df_regular.string(date);
    // For today the relative text has a word such as "Today" and differs from the regular one, so
    // it is returned. Equal texts mean no word was found, and the custom pattern is used.
    return r != g ? r : df_custom.string(date);
}

}  // namespace qm
