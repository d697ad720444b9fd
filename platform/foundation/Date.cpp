/*
 * Reads the system clock into a Date and converts between a Date's seconds and ISO 8601 text in
 * UTC. Writing goes through timeT(), which refuses values a time_t cannot hold, and adds the
 * fraction separately as microseconds. Reading walks the text from left to right, checks the date
 * and time fields before computing with them, and applies the zone offset last.
 */
#include "foundation/Date.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

namespace ns {

Date Date::now() {
    auto t = std::chrono::system_clock::now().time_since_epoch();
    return Date(std::chrono::duration<double>(t).count());
}

std::optional<std::time_t> Date::timeT() const {
    // 2^63 is exact as a double; converting anything outside [-2^63, 2^63) is undefined.
    constexpr double limit = 9223372036854775808.0;
    const double whole = std::floor(seconds_);
    if (!std::isfinite(whole) || whole < -limit || whole >= limit) return std::nullopt;
    return static_cast<std::time_t>(whole);
}

std::string Date::iso8601() const {
    auto t = timeT();
    if (!t) return "invalid";
    // Measured from the floor, so dates before 1970 work too: -0.5 has whole second -1 and 500000
    // microseconds, written 1969-12-31T23:59:59.500000Z. Rounding can reach a full second, as
    // 0.9999997 does, and the carry below then gives 00:00:01 with no fraction.
    long long micros = std::llround((seconds_ - std::floor(seconds_)) * 1e6);
    if (micros >= 1000000) {
        if (*t == std::numeric_limits<std::time_t>::max()) return "invalid";
        *t += 1;
        micros -= 1000000;
    }
    std::tm tm{};
    if (!gmtime_r(&*t, &tm)) return "invalid";
    std::string text = fmt::format("{:04d}-{:02d}-{:02d}T{:02d}:{:02d}:{:02d}", tm.tm_year + 1900, tm.tm_mon + 1,
                                   tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    if (micros) text += fmt::format(".{:06d}", micros);
    return text + "Z";
}

namespace {

// Digits are checked first because from_chars alone would accept a minus sign or stop early at a
// non-digit.
bool readInt(std::string_view text, std::size_t at, std::size_t digits, int& out) {
    if (at + digits > text.size()) return false;
    for (std::size_t i = at; i < at + digits; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return std::from_chars(text.data() + at, text.data() + at + digits, out).ec == std::errc();
}

}  // namespace

std::optional<Date> Date::fromIso8601(std::string_view text) {
    int year, month, day, hour, minute, second;
    // The length test comes before the first direct index, so text[4] to text[16] exist.
    if (!readInt(text, 0, 4, year) || text.size() < 19 || text[4] != '-' || !readInt(text, 5, 2, month) ||
        text[7] != '-' || !readInt(text, 8, 2, day) || (text[10] != 'T' && text[10] != ' ') ||
        !readInt(text, 11, 2, hour) || text[13] != ':' || !readInt(text, 14, 2, minute) || text[16] != ':' ||
        !readInt(text, 17, 2, second))
        return std::nullopt;
    // Second 60 is let through for leap seconds; timegm carries it into the next minute.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    std::size_t at = 19;
    double fraction = 0;
    if (at < text.size() && text[at] == '.') {
        std::size_t start = ++at;
        double scale = 0.1;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            fraction += (text[at] - '0') * scale;
            scale /= 10;
            ++at;
        }
        if (at == start) return std::nullopt;
    }
    int offsetSeconds = 0;
    if (at < text.size() && text[at] == 'Z') {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        int oh, om;
        const int sign = text[at] == '-' ? -1 : 1;
        if (!readInt(text, at + 1, 2, oh) || at + 3 >= text.size() || text[at + 3] != ':' || !readInt(text, at + 4, 2, om))
            return std::nullopt;
        // For "+02:00" this is 7200, subtracted at the end, so 12:00:00+02:00 becomes 10:00 UTC.
        offsetSeconds = sign * (oh * 3600 + om * 60);
        at += 6;
    } else {
        return std::nullopt;
    }
    if (at != text.size()) return std::nullopt;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    const std::time_t t = timegm(&tm);
    return Date(static_cast<double>(t) - offsetSeconds + fraction);
}

}  // namespace ns
