// A typed text code (so that codes do not mix with other texts), the one-letter shortcuts
// of `q` (here `Q`), and AppDefinition: the running application's name, version, build
// and build date from the main bundle, with a title and a welcome line.
#pragma once

#include "foundation/Bundle.h"

#include <nlohmann/json.hpp>

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qm {

struct QuilStringCode {
    std::string rawValue;

    QuilStringCode() = default;
    QuilStringCode(std::string raw) : rawValue(std::move(raw)) {}  // NOLINT: literals stand for codes
    QuilStringCode(const char* raw) : rawValue(raw) {}              // NOLINT
    const std::string& description() const { return rawValue; }
    std::string j() const { return "'" + rawValue + "'"; }
    auto operator<=>(const QuilStringCode&) const = default;

    nlohmann::json toJson() const { return rawValue; }
    // A JSON value that is no text is a decoding error.
    static QuilStringCode fromJson(const nlohmann::json& json);
};

inline QuilStringCode makeQuilStringCode(std::string text) { return QuilStringCode(std::move(text)); }

// The one-letter shortcuts q.t, q.f and q.sleep (q.ration, the sleep for tasks, is in
// os/Task+Quillmark.h); capital Q, because qm::q(text) is the quoting of String+Padding.h
// and a namespace of that name would not compile beside it.
namespace Q {
inline constexpr bool t = true;
inline constexpr bool f = false;
// Blocks the calling thread; never for the frame loop.
void sleep(double seconds);
}  // namespace Q

struct AppDefinition {
    std::string name;
    std::string version;
    std::int64_t build = 0;
    std::string date;

    AppDefinition(std::string name_, std::string version_, std::int64_t build_, std::string date_)
        : name(std::move(name_)), version(std::move(version_)), build(build_), date(std::move(date_)) {}

    // Version from "CFBundleShortVersionString", build from "CFBundleVersion" (decimal
    // digits), the date given, else "QMBuildDate", else "<no date>". A missing version is
    // the empty text and a build that does not read is 0.
    static AppDefinition fromBundle(const std::string& name, const std::optional<std::string>& date = std::nullopt,
                                    const std::shared_ptr<ns::Bundle>& bundle = nullptr);

    // "Viewer V1.2 (Build 48)".
    std::string titleString() const;
    // "Viewer V1.2 (Build 48 @ 2024-05-01)".
    std::string welcomeString() const;
};

}  // namespace qm

template <>
struct std::hash<qm::QuilStringCode> {
    std::size_t operator()(const qm::QuilStringCode& c) const noexcept { return std::hash<std::string>{}(c.rawValue); }
};
