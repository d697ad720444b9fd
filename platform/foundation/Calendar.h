// Stand-ins for Foundation's TimeZone, Calendar (Gregorian) and DateComponents, on ICU.
// The user's time zone is read from TZ each time it is asked for (so tests can pin it;
// without TZ the system's zone), the user's locale from LC_ALL, LC_TIME or LANG (the C and
// POSIX locales are "en_US_POSIX"). Calendar arithmetic carries into months and years and
// follows daylight-saving changes, as the platform's does.
// Not covered: other calendars than the Gregorian one, week-based fields, eras before 1 AD.
#pragma once

#include "foundation/Date.h"

#include <memory>
#include <optional>
#include <string>

namespace ns {

class TimeZone {
public:
    // The zone of TZ (a name such as "Europe/Berlin", a leading ":" allowed), else the
    // system's; GMT when neither is known.
    static TimeZone current();
    static TimeZone gmt();
    // None for a name ICU does not know.
    static std::optional<TimeZone> named(const std::string& identifier);
    static TimeZone secondsFromGMT(int seconds);

    const std::string& identifier() const { return identifier_; }
    int secondsFromGMT(const Date& date) const;
    bool operator==(const TimeZone&) const = default;

private:
    explicit TimeZone(std::string identifier) : identifier_(std::move(identifier)) {}
    std::string identifier_;
};

// The user's locale identifier in ICU's form ("de_DE"), from the environment.
std::string currentLocaleIdentifier();

enum class CalendarUnit { era, year, month, day, hour, minute, second, nanosecond, weekday };

// Every field optional, as on the platform; weekday 1 is Sunday.
struct DateComponents {
    std::optional<TimeZone> timeZone;
    bool hasGregorianCalendar = false;
    std::optional<int> era, year, month, day, hour, minute, second, nanosecond, weekday;

    std::optional<int> value(CalendarUnit unit) const;
    void setValue(std::optional<int> value, CalendarUnit unit);
    bool operator==(const DateComponents&) const = default;
};

class Calendar {
public:
    // The Gregorian calendar in the user's time zone (read now).
    static Calendar gregorian();
    explicit Calendar(TimeZone zone) : timeZone_(std::move(zone)) {}

    const TimeZone& timeZone() const { return timeZone_; }
    // Year, month, day, hour, minute, second, nanosecond and weekday of the date here.
    DateComponents components(const Date& date) const;
    int component(CalendarUnit unit, const Date& date) const;
    // The date of the set fields (unset ones at their smallest value, the year 1 when
    // none); none when ICU refuses them.
    std::optional<Date> date(const DateComponents& components) const;
    // The date moved by each set field, larger units first.
    std::optional<Date> date(const DateComponents& byAdding, const Date& to) const;
    Date startOfDay(const Date& date) const;

private:
    TimeZone timeZone_;
};

}  // namespace ns
