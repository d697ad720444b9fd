/*
 * Writes dates in fixed patterns through formatters that are built on first use and then kept for
 * the process. A style's flag picks between two such formatters, one with and one without
 * fractional seconds. The expiry text joins the plain file-name style with an interval formatter
 * made anew on each call. Styles that carry a flag read it back from JSON through one strict
 * reader.
 */
#include "QuillmarkAll/foundation/DateFormatStyles.h"

#include "foundation/DateFormatter.h"
#include "foundation/JSONCoding.h"

#include <memory>
#include <mutex>

namespace qm::FormatStyle {

namespace {

// A prebuilt style: one formatter for the process, used under its own lock.
class Prebuilt {
public:
    explicit Prebuilt(const char* pattern) {
        formatter_.setLocaleIdentifier("en_US");
        formatter_.setDateFormat(pattern);
    }
    std::string format(const ns::Date& date) {
        std::lock_guard lock(mutex_);
        return formatter_.string(date);
    }

private:
    std::mutex mutex_;
    ns::DateFormatter formatter_;
};

Prebuilt& filenamePlain() {
    static Prebuilt p("yyMMdd_HHmmss");
    return p;
}
Prebuilt& filenameWith() {
    static Prebuilt p("yyMMdd_HHmmss_SSS");
    return p;
}
Prebuilt& humanPlain() {
    static Prebuilt p("yy-MM-dd_HH:mm_ss");
    return p;
}
Prebuilt& humanWith() {
    static Prebuilt p("yy-MM-dd_HH:mm_ss.SSS");
    return p;
}
Prebuilt& hour() {
    static Prebuilt p("HHmmss");
    return p;
}

// The container, the key and the type are checked in that order. Nothing is converted or
// defaulted: null, 0 or "true" as the value throws typeMismatch.
bool readFlag(const nlohmann::json& json) {
    if (!json.is_object()) throw ns::DecodingError(ns::DecodingError::Case::typeMismatch, "Expected a keyed container");
    const auto it = json.find("withFractionalSeconds");
    if (it == json.end())
        throw ns::DecodingError(ns::DecodingError::Case::keyNotFound, "No value for key \"withFractionalSeconds\"");
    if (!it->is_boolean())
        throw ns::DecodingError(ns::DecodingError::Case::typeMismatch, "Expected a Bool for \"withFractionalSeconds\"");
    return it->get<bool>();
}

}  // namespace

std::string QuilFilename::format(const ns::Date& date) const {
    return (withFractionalSeconds ? filenameWith() : filenamePlain()).format(date);
}
QuilFilename QuilFilename::fromJson(const nlohmann::json& json) { return {readFlag(json)}; }

std::string QuilHuman::format(const ns::Date& date) const {
    return (withFractionalSeconds ? humanWith() : humanPlain()).format(date);
}
QuilHuman QuilHuman::fromJson(const nlohmann::json& json) { return {readFlag(json)}; }

std::string QuilHour::format(const ns::Date& date) const { return hour().format(date); }

std::string QuilExpiry::format(const ns::Date& date) const {
    ns::DateComponentsFormatter duration;
    duration.allowedUnits = ns::DateComponentsFormatter::hour | ns::DateComponentsFormatter::minute |
                            ns::DateComponentsFormatter::second;
    duration.unitsStyle = ns::DateComponentsFormatter::UnitsStyle::abbreviated;
    duration.zeroFormattingBehavior = ns::DateComponentsFormatter::ZeroFormattingBehavior::dropAll;
    // Measured from the moment of the call, so the same date gives a different text later. With
    // 3605 seconds left, the zero minutes are dropped and English text reads "1h 5s".
    const double interval = date.timeIntervalSince(ns::Date::now());
    // Inside this namespace quilFilename is the style constant, not the function of that name in
    // qm.
    return quilFilename.format(date) + " (in " + duration.string(interval).value_or("") + ")";
}

}  // namespace qm::FormatStyle
