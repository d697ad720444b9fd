/*
 * Turns dates into text and back through ICU, and durations into text. DateFormatter keeps one ICU
 * formatter that build() makes on first use; the setters only record settings and drop it, so the
 * next string() or date() rebuilds it. ISO8601DateFormatter keeps none and derives a pattern from
 * its option bits on each call. Both parse through parseWhole(). DateComponentsFormatter splits
 * seconds into units, filters zeros, then writes digits joined by colons or hands the units to
 * ICU's MeasureFormat.
 */
#include "foundation/DateFormatter.h"

#include <unicode/datefmt.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <vector>

namespace ns {

namespace {

constexpr double msPerSecond = 1000.0;

icu::DateFormat::EStyle icuStyle(DateFormatter::Style style) {
    switch (style) {
        case DateFormatter::Style::none: return icu::DateFormat::kNone;
        case DateFormatter::Style::shortStyle: return icu::DateFormat::kShort;
        case DateFormatter::Style::medium: return icu::DateFormat::kMedium;
        case DateFormatter::Style::long_: return icu::DateFormat::kLong;
        case DateFormatter::Style::full: return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

// The caller owns the zone; both formatters pass it on with release() because adoptTimeZone takes
// ownership.
std::unique_ptr<icu::TimeZone> icuZone(const TimeZone& zone) {
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.identifier())));
}

std::string utf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

std::optional<Date> parseWhole(const icu::DateFormat& format, const std::string& text) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
    icu::ParsePosition position(0);
    const UDate ms = format.parse(u, position);
    // ICU stops quietly at the first character it cannot use, so the end position must equal the
    // length; otherwise a date followed by other text would pass.
    if (position.getErrorIndex() >= 0 || position.getIndex() != u.length()) return std::nullopt;
    return Date(ms / msPerSecond);
}

}  // namespace

// Holds the ICU pointer so that the header needs no ICU include. A Format with a null pointer
// means that the current settings give no formatter.
struct DateFormatter::Format {
    std::unique_ptr<icu::DateFormat> format;
};

DateFormatter::DateFormatter() : locale_(currentLocaleIdentifier()), timeZone_(TimeZone::current()) {}
DateFormatter::~DateFormatter() = default;
void DateFormatter::invalidate() { format_.reset(); }

// The styles stay stored, so an empty pattern brings them back into use.
void DateFormatter::setDateFormat(std::string pattern) {
    pattern_ = std::move(pattern);
    invalidate();
}
void DateFormatter::setDateStyle(Style style) {
    dateStyle_ = style;
    pattern_.clear();
    invalidate();
}
void DateFormatter::setTimeStyle(Style style) {
    timeStyle_ = style;
    pattern_.clear();
    invalidate();
}
void DateFormatter::setDoesRelativeDateFormatting(bool on) {
    relative_ = on;
    invalidate();
}
void DateFormatter::setLocaleIdentifier(std::string identifier) {
    locale_ = std::move(identifier);
    invalidate();
}
void DateFormatter::setTimeZone(TimeZone zone) {
    timeZone_ = std::move(zone);
    invalidate();
}

// Const callers still write format_ here on their first call after a change, hence the header's
// demand for a lock around shared formatters.
void DateFormatter::build() const {
    if (format_) return;
    // Set before anything can fail, so a bad pattern is tried once and not on each call until a
    // setter runs.
    format_ = std::make_unique<Format>();
    const icu::Locale locale(locale_.c_str());
    UErrorCode status = U_ZERO_ERROR;
    if (!pattern_.empty()) {
        format_->format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern_), locale, status);
    } else if (dateStyle_ != Style::none || timeStyle_ != Style::none) {
        auto date = icuStyle(dateStyle_);
        if (relative_ && dateStyle_ != Style::none) date = icu::DateFormat::EStyle(date | icu::DateFormat::kRelative);
        format_->format.reset(icu::DateFormat::createDateTimeInstance(date, icuStyle(timeStyle_), locale));
        // A formatted date stands alone, as on the platform ("Today", not "today").
        if (format_->format) format_->format->setContext(UDISPCTX_CAPITALIZATION_FOR_STANDALONE, status);
    }
    if (U_FAILURE(status)) format_->format.reset();
    if (format_->format) {
        format_->format->adoptTimeZone(icuZone(timeZone_).release());
        // Strict parsing refuses out-of-range fields, such as month 13, instead of rolling them
        // over.
        format_->format->setLenient(false);
    }
}

std::string DateFormatter::string(const Date& date) const {
    build();
    // Gives empty text when neither a pattern nor a style is set, when ICU refused the pattern, or
    // for a non-finite date.
    if (!format_->format || !std::isfinite(date.timeIntervalSince1970())) return {};
    icu::UnicodeString out;
    format_->format->format(date.timeIntervalSince1970() * msPerSecond, out);
    return utf8(out);
}

std::optional<Date> DateFormatter::date(const std::string& text) const {
    build();
    if (!format_->format) return std::nullopt;
    return parseWhole(*format_->format, text);
}

// ---- ISO 8601 -----------------------------------------------------------------------------

ISO8601DateFormatter::ISO8601DateFormatter(unsigned options) : options_(options) {}

std::string ISO8601DateFormatter::pattern() const {
    const bool dash = options_ & withDashSeparatorInDate, colon = options_ & withColonSeparatorInTime;
    std::string date;
    // Puts the dash only between pieces, so a lone year gets none.
    auto add = [&](const char* piece) {
        if (!date.empty() && dash) date += '-';
        date += piece;
    };
    // YYYY is ICU's week-based year, which can differ from the calendar year around New Year and
    // must go with the week number ww.
    if (options_ & withYear) add(options_ & withWeekOfYear ? "YYYY" : "yyyy");
    if (options_ & withWeekOfYear) add("'W'ww");
    else if (options_ & withMonth) add("MM");
    if (options_ & withDay) add(options_ & withWeekOfYear ? "ee" : "dd");
    std::string time;
    if (options_ & withTime) {
        time = colon ? "HH:mm:ss" : "HHmmss";
        if (options_ & withFractionalSeconds) time += ".SSS";
    }
    std::string out = date;
    // Quotes mark literal text in an ICU pattern. The default options give
    // yyyy-MM-dd'T'HH:mm:ssXXX.
    if (!date.empty() && !time.empty()) out += options_ & withSpaceBetweenDateAndTime ? "' '" : "'T'";
    out += time;
    // Both forms write Z for a zero offset; otherwise XXX gives +02:00 and XX gives +0200.
    if (options_ & withTimeZone) out += options_ & withColonSeparatorInTimeZone ? "XXX" : "XX";
    return out;
}

std::string ISO8601DateFormatter::string(const Date& date) const {
    if (!std::isfinite(date.timeIntervalSince1970())) return {};
    UErrorCode status = U_ZERO_ERROR;
    // en_US_POSIX keeps the output independent of the user's locale. Building per call means that
    // setFormatOptions and setTimeZone need no invalidation.
    icu::SimpleDateFormat format(icu::UnicodeString::fromUTF8(pattern()), icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) return {};
    format.adoptTimeZone(icuZone(timeZone_).release());
    icu::UnicodeString out;
    format.format(date.timeIntervalSince1970() * msPerSecond, out);
    return utf8(out);
}

std::optional<Date> ISO8601DateFormatter::date(const std::string& text) const {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString::fromUTF8(pattern()), icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) return std::nullopt;
    format.adoptTimeZone(icuZone(timeZone_).release());
    format.setLenient(false);
    return parseWhole(format, text);
}

// ---- Durations ----------------------------------------------------------------------------

std::optional<std::string> DateComponentsFormatter::string(double seconds) const {
    if (!std::isfinite(seconds)) return std::nullopt;
    struct Unit { Units bit; double seconds; icu::MeasureUnit* (*make)(UErrorCode&); };
    const Unit units[] = {{day, 86400, icu::MeasureUnit::createDay}, {hour, 3600, icu::MeasureUnit::createHour},
                          {minute, 60, icu::MeasureUnit::createMinute}, {second, 1, icu::MeasureUnit::createSecond}};
    const bool negative = seconds < 0;
    double rest = std::fabs(seconds);
    struct Part { const Unit* unit; double value; };
    std::vector<Part> parts;
    // Largest unit first, each taking its whole count from the remainder: 3725 seconds give 0
    // days, 1 hour, 2 minutes and 5 seconds. With only minutes allowed, the same interval gives
    // 62.
    for (const auto& u : units) {
        if (!(allowedUnits & u.bit)) continue;
        const double v = std::floor(rest / u.seconds);
        rest -= v * u.seconds;
        parts.push_back({&u, v});
    }
    if (parts.empty()) return std::nullopt;
    const bool positional = unitsStyle == UnitsStyle::positional;
    auto behaviour = zeroFormattingBehavior;
    if (behaviour == ZeroFormattingBehavior::defaultBehavior)
        behaviour = positional ? ZeroFormattingBehavior::dropLeading : ZeroFormattingBehavior::dropAll;
    std::vector<Part> kept;
    for (const auto& p : parts) {
        if (p.value == 0 && behaviour == ZeroFormattingBehavior::dropAll) continue;
        // Only zeros before the first kept unit go, so 3605 seconds still reads 1:00:05.
        if (p.value == 0 && behaviour == ZeroFormattingBehavior::dropLeading && kept.empty()) continue;
        kept.push_back(p);
    }
    // A zero interval can leave nothing, so the smallest allowed unit stands in as 0.
    if (kept.empty()) kept.push_back({parts.back().unit, 0});
    // Cuts the smaller units without rounding: 3725 seconds with a limit of 2 gives 1:02.
    if (maximumUnitCount > 0 && kept.size() > std::size_t(maximumUnitCount)) kept.resize(std::size_t(maximumUnitCount));

    std::string text;
    if (positional) {
        for (std::size_t k = 0; k < kept.size(); ++k) {
            char piece[32];
            // Units after the first are padded to two digits, as in 1:02:05.
            std::snprintf(piece, sizeof piece, k == 0 ? "%.0f" : "%02.0f", kept[k].value);
            if (k) text += ':';
            text += piece;
        }
    } else {
        UErrorCode status = U_ZERO_ERROR;
        const UMeasureFormatWidth width = unitsStyle == UnitsStyle::abbreviated ? UMEASFMT_WIDTH_NARROW
                                          : unitsStyle == UnitsStyle::shortStyle || unitsStyle == UnitsStyle::brief
                                              ? UMEASFMT_WIDTH_SHORT
                                              : UMEASFMT_WIDTH_WIDE;
        icu::MeasureFormat format(icu::Locale(currentLocaleIdentifier().c_str()), width, status);
        std::vector<icu::Measure> measures;
        for (const auto& p : kept) measures.emplace_back(icu::Formattable(p.value), p.unit->make(status), status);
        icu::UnicodeString out;
        icu::FieldPosition position;
        format.formatMeasures(measures.data(), std::int32_t(measures.size()), out, position, status);
        if (U_FAILURE(status)) return std::nullopt;
        text = utf8(out);
    }
    // A positional text of zeros gets no sign: -0.4 seconds reads 0. Done before the phrases are
    // added, so the minus stands next to the number.
    if (negative && text.find_first_not_of("0:") != std::string::npos) text = "-" + text;
    if (includesApproximationPhrase) text = "About " + text;
    if (includesTimeRemainingPhrase) text += " remaining";
    return text;
}

}  // namespace ns
