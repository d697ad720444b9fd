// Four named date styles with fixed field widths that do not follow the user's regional
// conventions: QuilFilename (yyMMdd_HHmmss, with "_SSS"), QuilHuman (yy-MM-dd_HH:mm_ss,
// with ".SSS"), QuilHour (HHmmss) and QuilExpiry (the file-name text and the time still to
// run). Their formatters use "en_US" and the user's time zone as they are at first use.
#pragma once

#include "foundation/Date.h"

#include <nlohmann/json.hpp>

#include <string>

namespace qm::FormatStyle {

struct QuilFilename {
    bool withFractionalSeconds = false;
    std::string format(const ns::Date& date) const;
    QuilFilename locale(const std::string&) const { return *this; }
    nlohmann::json toJson() const { return {{"withFractionalSeconds", withFractionalSeconds}}; }
    // A missing key or a value that is not a boolean is a DecodingError.
    static QuilFilename fromJson(const nlohmann::json& json);
    bool operator==(const QuilFilename&) const = default;
};

struct QuilHuman {
    bool withFractionalSeconds = false;
    std::string format(const ns::Date& date) const;
    QuilHuman locale(const std::string&) const { return *this; }
    nlohmann::json toJson() const { return {{"withFractionalSeconds", withFractionalSeconds}}; }
    static QuilHuman fromJson(const nlohmann::json& json);
    bool operator==(const QuilHuman&) const = default;
};

struct QuilHour {
    std::string format(const ns::Date& date) const;
    QuilHour locale(const std::string&) const { return *this; }
    nlohmann::json toJson() const { return nlohmann::json::object(); }
    static QuilHour fromJson(const nlohmann::json&) { return {}; }
    bool operator==(const QuilHour&) const = default;
};

// The plain file-name text, " (in ", the interval from now in hours, minutes and seconds
// (abbreviated, zero units left out, no fraction, the user's locale) and ")".
struct QuilExpiry {
    std::string format(const ns::Date& date) const;
    QuilExpiry locale(const std::string&) const { return *this; }
    nlohmann::json toJson() const { return nlohmann::json::object(); }
    static QuilExpiry fromJson(const nlohmann::json&) { return {}; }
    bool operator==(const QuilExpiry&) const = default;
};

inline constexpr QuilFilename quilFilename{false}, quilFilename_with{true};
inline constexpr QuilHuman quilHuman{false}, quilHuman_with{true};
inline constexpr QuilHour quilHour{};
inline constexpr QuilExpiry quilExpiry{};

}  // namespace qm::FormatStyle

namespace qm {

inline std::string quilFilename(const ns::Date& d) { return FormatStyle::quilFilename.format(d); }
inline std::string quilFilename_with(const ns::Date& d) { return FormatStyle::quilFilename_with.format(d); }
inline std::string quilHuman(const ns::Date& d) { return FormatStyle::quilHuman.format(d); }
inline std::string quilHuman_with(const ns::Date& d) { return FormatStyle::quilHuman_with.format(d); }
inline std::string quilHour(const ns::Date& d) { return FormatStyle::quilHour.format(d); }

}  // namespace qm

template <>
struct std::hash<qm::FormatStyle::QuilFilename> {
    std::size_t operator()(const qm::FormatStyle::QuilFilename& s) const noexcept { return std::hash<bool>{}(s.withFractionalSeconds); }
};
template <>
struct std::hash<qm::FormatStyle::QuilHuman> {
    std::size_t operator()(const qm::FormatStyle::QuilHuman& s) const noexcept { return std::hash<bool>{}(s.withFractionalSeconds) ^ 1; }
};
