/*
 * Writes a ResultDto as JSON and reads it back, so that a missing message survives the round trip
 * as no key at all.
 */
#include "QuillmarkAll/os/errors/ResultDto.h"

#include "foundation/JSONCoding.h"

namespace qm {

nlohmann::json ResultDto::toJson() const {
    nlohmann::json out = {{"rc", rc}};
    if (message) out["message"] = *message;
    return out;
}

ResultDto ResultDto::fromJson(const nlohmann::json& json) {
    using Case = ns::DecodingError::Case;
    // This test comes first because find on an array or a scalar returns end(), which would be
    // reported as a missing key instead of a wrong type.
    if (!json.is_object()) throw ns::DecodingError(Case::typeMismatch, "Expected a keyed container for ResultDto");
    const auto rc = json.find("rc");
    if (rc == json.end()) throw ns::DecodingError(Case::keyNotFound, "No value for key \"rc\"");
    ResultDto out(ns::detail::decodeInteger(*rc, sizeof(std::int64_t), true));
    if (const auto m = json.find("message"); m != json.end() && !m->is_null()) {
        if (!m->is_string()) throw ns::DecodingError(Case::typeMismatch, "Expected a String for \"message\"");
        out.message = m->get<std::string>();
    }
    return out;
}

}  // namespace qm
