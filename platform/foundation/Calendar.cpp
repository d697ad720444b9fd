/*
 * Converts between moments and calendar fields through ICU, and takes the time zone and locale
 * from the environment. Each conversion builds a fresh ICU calendar for its zone, so no ICU state
 * is shared between calls. ICU counts in milliseconds and Date in seconds, so values are scaled on
 * the way in and out, and finer fractions are carried beside the ICU calendar. ICU numbers months
 * from 0, DateComponents from 1.
 */
#include "foundation/Calendar.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cmath>
#include <cstdlib>

namespace ns {

namespace {

std::unique_ptr<icu::TimeZone> icuZone(const TimeZone& zone) {
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.identifier())));
}

std::unique_ptr<icu::Calendar> icuCalendar(const TimeZone& zone) {
    // The ICU calendar takes ownership of the zone, hence release(). The fixed locale keeps the
    // user's settings out of the result.
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(icuZone(zone).release(), icu::Locale("en_US_POSIX"), status);
    // The proleptic Gregorian calendar, as the platform's.
    calendar->setGregorianChange(-INFINITY, status);
    return calendar;
}

// ICU answers an unknown name with a placeholder zone instead of null, so only the ID tells
// whether the name was recognised.
bool knownZone(const icu::TimeZone& zone) {
    icu::UnicodeString id;
    zone.getID(id);
    return id != icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID);
}

constexpr double msPerSecond = 1000.0;

// Its one caller passes era to second; nanoseconds are finer than ICU's milliseconds and are added
// there by hand.
UCalendarDateFields field(CalendarUnit unit) {
    switch (unit) {
        case CalendarUnit::era: return UCAL_ERA;
        case CalendarUnit::year: return UCAL_YEAR;
        case CalendarUnit::month: return UCAL_MONTH;
        case CalendarUnit::day: return UCAL_DATE;
        case CalendarUnit::hour: return UCAL_HOUR_OF_DAY;
        case CalendarUnit::minute: return UCAL_MINUTE;
        case CalendarUnit::second: return UCAL_SECOND;
        case CalendarUnit::nanosecond: return UCAL_MILLISECOND;
        case CalendarUnit::weekday: return UCAL_DAY_OF_WEEK;
    }
    return UCAL_YEAR;
}

}  // namespace

TimeZone TimeZone::current() {
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        // POSIX allows a leading colon, as in ":Europe/Berlin". A name ICU does not know falls
        // through to the host's zone, and then to GMT.
        std::string name = tz[0] == ':' ? tz + 1 : tz;
        if (auto zone = named(name)) return *zone;
    }
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    if (host && knownZone(*host)) {
        icu::UnicodeString id;
        host->getID(id);
        std::string out;
        id.toUTF8String(out);
        return TimeZone(out);
    }
    return gmt();
}

TimeZone TimeZone::gmt() { return TimeZone("GMT"); }

std::optional<TimeZone> TimeZone::named(const std::string& identifier) {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)));
    if (!zone || !knownZone(*zone)) return std::nullopt;
    return TimeZone(identifier);
}

TimeZone TimeZone::secondsFromGMT(int seconds) {
    if (seconds == 0) return gmt();
    // The sign is written separately, so the division works on the absolute value: -12600 gives
    // 210 minutes and "GMT-03:30". Seconds beyond a whole minute are dropped, so 3659 gives
    // "GMT+01:00".
    const int minutes = std::abs(seconds) / 60;
    char text[16];
    std::snprintf(text, sizeof text, "GMT%c%02d:%02d", seconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return TimeZone(text);
}

int TimeZone::secondsFromGMT(const Date& date) const {
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t raw = 0, dst = 0;
    // The false says that the time is UTC, not local. Both offsets come in milliseconds: Berlin in
    // summer has 3600000 + 3600000, which gives 7200.
    icuZone(*this)->getOffset(date.timeIntervalSince1970() * msPerSecond, false, raw, dst, status);
    return U_SUCCESS(status) ? (raw + dst) / 1000 : 0;
}

std::string currentLocaleIdentifier() {
    std::string value;
    // The first variable that is not empty decides, even when it is "C": LC_ALL=C with LANG=de_DE
    // gives "en_US_POSIX".
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        if (const char* v = std::getenv(name); v && *v) {
            value = v;
            break;
        }
    }
    // "de_DE.UTF-8@euro" names the locale before its encoding and modifier.
    value = value.substr(0, value.find_first_of(".@"));
    if (value.empty() || value == "C" || value == "POSIX") return "en_US_POSIX";
    return value;
}

std::optional<int> DateComponents::value(CalendarUnit unit) const {
    switch (unit) {
        case CalendarUnit::era: return era;
        case CalendarUnit::year: return year;
        case CalendarUnit::month: return month;
        case CalendarUnit::day: return day;
        case CalendarUnit::hour: return hour;
        case CalendarUnit::minute: return minute;
        case CalendarUnit::second: return second;
        case CalendarUnit::nanosecond: return nanosecond;
        case CalendarUnit::weekday: return weekday;
    }
    return std::nullopt;
}

void DateComponents::setValue(std::optional<int> v, CalendarUnit unit) {
    switch (unit) {
        case CalendarUnit::era: era = v; break;
        case CalendarUnit::year: year = v; break;
        case CalendarUnit::month: month = v; break;
        case CalendarUnit::day: day = v; break;
        case CalendarUnit::hour: hour = v; break;
        case CalendarUnit::minute: minute = v; break;
        case CalendarUnit::second: second = v; break;
        case CalendarUnit::nanosecond: nanosecond = v; break;
        case CalendarUnit::weekday: weekday = v; break;
    }
}

Calendar Calendar::gregorian() { return Calendar(TimeZone::current()); }

DateComponents Calendar::components(const Date& date) const {
    auto calendar = icuCalendar(timeZone_);
    UErrorCode status = U_ZERO_ERROR;
    const double seconds = date.timeIntervalSince1970();
    // Rounds down, not towards zero, so times before 1970 come out right: -0.5 s is -500 ms,
    // second 59 of the minute before, and the fraction below is 0.5.
    const double wholeMs = std::floor(seconds * msPerSecond);
    calendar->setTime(wholeMs, status);
    DateComponents c;
    c.hasGregorianCalendar = true;
    c.timeZone = timeZone_;
    c.era = calendar->get(UCAL_ERA, status);
    c.year = calendar->get(UCAL_YEAR, status);
    c.month = calendar->get(UCAL_MONTH, status) + 1;
    c.day = calendar->get(UCAL_DATE, status);
    c.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
    c.minute = calendar->get(UCAL_MINUTE, status);
    c.second = calendar->get(UCAL_SECOND, status);
    c.weekday = calendar->get(UCAL_DAY_OF_WEEK, status);
    const double fraction = seconds - std::floor(seconds);
    c.nanosecond = int(std::lround(fraction * 1e9)) % 1000000000;
    return c;
}

int Calendar::component(CalendarUnit unit, const Date& date) const { return components(date).value(unit).value_or(0); }

std::optional<Date> Calendar::date(const DateComponents& c) const {
    // A zone in the components wins over the calendar's own.
    auto calendar = icuCalendar(c.timeZone ? *c.timeZone : timeZone_);
    // A new ICU calendar holds the current time; without clearing, its milliseconds would leak
    // into the result.
    calendar->clear();
    // Values out of range roll over: month 13 of 2024 is January 2025, and day 0 is the last day
    // of the month before.
    calendar->setLenient(true);
    calendar->set(UCAL_YEAR, c.year.value_or(1));
    calendar->set(UCAL_MONTH, c.month.value_or(1) - 1);
    calendar->set(UCAL_DATE, c.day.value_or(1));
    calendar->set(UCAL_HOUR_OF_DAY, c.hour.value_or(0));
    calendar->set(UCAL_MINUTE, c.minute.value_or(0));
    calendar->set(UCAL_SECOND, c.second.value_or(0));
    UErrorCode status = U_ZERO_ERROR;
    const double ms = calendar->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return Date(ms / msPerSecond + c.nanosecond.value_or(0) / 1e9);
}

std::optional<Date> Calendar::date(const DateComponents& by, const Date& to) const {
    auto calendar = icuCalendar(timeZone_);
    UErrorCode status = U_ZERO_ERROR;
    const double seconds = to.timeIntervalSince1970();
    // ICU gets whole seconds only; the fraction is kept aside and added back at the end, so it is
    // not cut to milliseconds.
    const double whole = std::floor(seconds);
    calendar->setTime(whole * msPerSecond, status);
    // The order from large to small units matters because ICU shortens a day that the new month
    // lacks. January 30, 2024 plus one month and one day goes to February 29 and then March 1;
    // days first would end on February 29.
    for (auto unit : {CalendarUnit::era, CalendarUnit::year, CalendarUnit::month, CalendarUnit::day, CalendarUnit::hour,
                      CalendarUnit::minute, CalendarUnit::second}) {
        if (auto v = by.value(unit); v && *v != 0) calendar->add(field(unit), *v, status);
    }
    const double ms = calendar->getTime(status);
    // ICU calls do nothing once status holds a failure, so this one check covers the steps before
    // it.
    if (U_FAILURE(status)) return std::nullopt;
    return Date(ms / msPerSecond + (seconds - whole) + by.nanosecond.value_or(0) / 1e9);
}

Date Calendar::startOfDay(const Date& date) const {
    const auto c = components(date);
    // Hour, minute and second stay unset and count as 0 in date(). The zone stays unset too, so
    // the day is rebuilt in the same zone that components() used.
    DateComponents day;
    day.year = c.year;
    day.month = c.month;
    day.day = c.day;
    day.era = c.era;
    return this->date(day).value_or(date);
}

}  // namespace ns
