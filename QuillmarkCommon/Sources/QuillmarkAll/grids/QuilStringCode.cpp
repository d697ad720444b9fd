/*
 * Reads a text code from JSON, pauses the calling thread, and builds the application's name,
 * version, build and date from a bundle's info dictionary. Bundle values that are missing or
 * unreadable fall back to defaults instead of failing, whereas a code that is no JSON string
 * throws.
 */
#include "QuillmarkAll/grids/QuilStringCode.h"

#include "foundation/JSONCoding.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <thread>

namespace qm {

QuilStringCode QuilStringCode::fromJson(const nlohmann::json& json) {
    if (!json.is_string()) throw ns::DecodingError(ns::DecodingError::Case::typeMismatch, "Expected a String");
    return QuilStringCode(json.get<std::string>());
}

void Q::sleep(double seconds) {
    // Written as a negated comparison so that NaN returns at once too; seconds <= 0 would let it
    // through.
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

AppDefinition AppDefinition::fromBundle(const std::string& name, const std::optional<std::string>& date,
                                        const std::shared_ptr<ns::Bundle>& given) {
    const auto bundle = given ? given : ns::Bundle::main();
    // A missing bundle, a missing key and a value that is no string all read as none.
    auto text = [&](const char* key) -> std::optional<std::string> {
        const auto* v = bundle ? bundle->objectForInfoDictionaryKey(key) : nullptr;
        if (!v || !v->is_string()) return std::nullopt;
        return v->get<std::string>();
    };
    std::int64_t build = 0;
    if (const auto b = text("CFBundleVersion"); b && !b->empty()) {
        std::int64_t v = 0;
        const auto [end, error] = std::from_chars(b->data(), b->data() + b->size(), v);
        // The digits must fill the whole text: "48" gives 48, while "1.2" stops at the point and
        // leaves 0.
        if (error == std::errc() && end == b->data() + b->size()) build = v;
    }
    return AppDefinition(name, text("CFBundleShortVersionString").value_or(""), build,
                         date ? *date : text("QMBuildDate").value_or("<no date>"));
}

std::string AppDefinition::titleString() const { return name + " V" + version + " (Build " + std::to_string(build) + ")"; }

std::string AppDefinition::welcomeString() const {
    return name + " V" + version + " (Build " + std::to_string(build) + " @ " + date + ")";
}

}  // namespace qm
