// Stand-ins for Foundation's DateFormatter, ISO8601DateFormatter and
// DateComponentsFormatter, on ICU 72 (SimpleDateFormat, relative date formatting,
// MeasureFormat). A new formatter takes the user's locale and time zone as they are at
// its creation (Calendar.h says where they come from) and the Gregorian calendar.
// Parsing must consume the whole text. A formatter is not safe to use from two threads at
// once; shared ones need a lock, as on the platform.
// Not covered: other calendars, format contexts, two-digit-year start dates.
#pragma once

#include "foundation/Calendar.h"
#include "foundation/Date.h"

#include <memory>
#include <optional>
#include <string>

namespace ns {

class DateFormatter {
public:
    enum class Style { none, shortStyle, medium, long_, full };

    DateFormatter();
    ~DateFormatter();
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;

    // A pattern replaces the styles; setting a style clears the pattern.
    void setDateFormat(std::string pattern);
    const std::string& dateFormat() const { return pattern_; }
    void setDateStyle(Style style);
    void setTimeStyle(Style style);
    Style dateStyle() const { return dateStyle_; }
    Style timeStyle() const { return timeStyle_; }
    // Words such as "today" and "yesterday" in place of the date, where the locale has them.
    void setDoesRelativeDateFormatting(bool on);
    bool doesRelativeDateFormatting() const { return relative_; }
    void setLocaleIdentifier(std::string identifier);
    const std::string& localeIdentifier() const { return locale_; }
    void setTimeZone(TimeZone zone);
    const TimeZone& timeZone() const { return timeZone_; }

    std::string string(const Date& date) const;
    std::optional<Date> date(const std::string& text) const;

private:
    void invalidate();
    void build() const;

    std::string pattern_;
    Style dateStyle_ = Style::none, timeStyle_ = Style::none;
    bool relative_ = false;
    std::string locale_;
    TimeZone timeZone_;
    struct Format;
    mutable std::unique_ptr<Format> format_;
};

class ISO8601DateFormatter {
public:
    // NSISO8601DateFormatOptions.
    enum Options : unsigned {
        withYear = 1, withMonth = 2, withWeekOfYear = 4, withDay = 16, withTime = 32, withTimeZone = 64,
        withSpaceBetweenDateAndTime = 128, withDashSeparatorInDate = 256, withColonSeparatorInTime = 512,
        withColonSeparatorInTimeZone = 1024, withFractionalSeconds = 2048,
        withFullDate = withYear | withMonth | withDay | withDashSeparatorInDate,
        withFullTime = withTime | withColonSeparatorInTime | withTimeZone | withColonSeparatorInTimeZone,
        withInternetDateTime = withFullDate | withFullTime,
    };

    // The default options are the internet date-time; the time zone is GMT.
    explicit ISO8601DateFormatter(unsigned options = withInternetDateTime);
    unsigned formatOptions() const { return options_; }
    void setFormatOptions(unsigned options) { options_ = options; }
    const TimeZone& timeZone() const { return timeZone_; }
    void setTimeZone(TimeZone zone) { timeZone_ = std::move(zone); }

    std::string string(const Date& date) const;
    std::optional<Date> date(const std::string& text) const;
    // The date pattern the options stand for.
    std::string pattern() const;

private:
    unsigned options_;
    TimeZone timeZone_ = TimeZone::gmt();
};

class DateComponentsFormatter {
public:
    enum class UnitsStyle { positional, abbreviated, shortStyle, full, spellOut, brief };
    enum class ZeroFormattingBehavior { defaultBehavior, dropLeading, dropAll, pad };
    // NSCalendar.Unit's bits for the units this formatter writes.
    enum Units : unsigned { day = 16, hour = 32, minute = 64, second = 128 };

    unsigned allowedUnits = day | hour | minute | second;
    UnitsStyle unitsStyle = UnitsStyle::positional;
    int maximumUnitCount = 0;  // 0: no limit
    ZeroFormattingBehavior zeroFormattingBehavior = ZeroFormattingBehavior::defaultBehavior;
    bool includesApproximationPhrase = false;
    bool includesTimeRemainingPhrase = false;
    bool allowsFractionalUnits = false;

    // The interval's text in the user's locale, from the largest allowed unit down; the
    // remainder below the smallest unit is dropped. None for a non-finite interval.
    std::optional<std::string> string(double seconds) const;
    std::optional<std::string> string(const Date& from, const Date& to) const { return string(to.timeIntervalSince(from)); }
};

}  // namespace ns
