// Stand-in for NSDate: a point in time as seconds since 1970-01-01 00:00:00 UTC, with
// the ISO 8601 text form that the settings files use. Calendars, formatters and time
// zones are not covered here.
#pragma once

#include <compare>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace ns {

class Date {
public:
    // Seconds between 1970 and the platform's reference date, 2001-01-01 00:00:00 UTC.
    static constexpr double referenceDateOffset = 978307200.0;

    Date() = default;
    explicit Date(double secondsSince1970) : seconds_(secondsSince1970) {}
    static Date now();
    static Date fromReferenceDate(double secondsSince2001) { return Date(secondsSince2001 + referenceDateOffset); }

    double timeIntervalSince1970() const { return seconds_; }
    double timeIntervalSinceReferenceDate() const { return seconds_ - referenceDateOffset; }
    double timeIntervalSince(const Date& other) const { return seconds_ - other.seconds_; }
    Date addingTimeInterval(double seconds) const { return Date(seconds_ + seconds); }
    // The whole seconds since 1970 (rounded down) as the C library's time; none when the
    // date is not finite or lies beyond what a time_t holds.
    std::optional<std::time_t> timeT() const;

    // "2024-05-01T12:30:00Z", with six fraction digits when the time has a fraction.
    std::string iso8601() const;
    // Reads "YYYY-MM-DDTHH:MM:SS[.fraction](Z|±HH:MM)"; none for anything else.
    static std::optional<Date> fromIso8601(std::string_view text);

    auto operator<=>(const Date&) const = default;

private:
    double seconds_ = 0;
};

}  // namespace ns
