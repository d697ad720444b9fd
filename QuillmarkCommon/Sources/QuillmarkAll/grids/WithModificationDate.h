// A value stored together with the date it was last changed. JSON: {"wrappedValue": the
// value's own form, "modificationDate": the date in the coder's date form}; both keys are
// required.
#pragma once

#include "foundation/Date.h"
#include "foundation/JSONCoding.h"

namespace qm {

template <typename T>
struct WithModificationDate {
    T wrappedValue;
    ns::Date modificationDate;

    WithModificationDate(T value, ns::Date date) : wrappedValue(std::move(value)), modificationDate(date) {}

    nlohmann::json toJson(const ns::JSONEncoder& encoder) const {
        return {{"wrappedValue", encoder.encodeTree(wrappedValue)}, {"modificationDate", encoder.encodeDate(modificationDate)}};
    }
    static WithModificationDate fromJson(const nlohmann::json& json, const ns::JSONDecoder& decoder) {
        using Case = ns::DecodingError::Case;
        if (!json.is_object()) throw ns::DecodingError(Case::typeMismatch, "Expected a keyed container");
        const auto value = json.find("wrappedValue"), date = json.find("modificationDate");
        if (value == json.end()) throw ns::DecodingError(Case::keyNotFound, "No value for key \"wrappedValue\"");
        if (date == json.end()) throw ns::DecodingError(Case::keyNotFound, "No value for key \"modificationDate\"");
        return WithModificationDate(decoder.decodeTree<T>(*value), decoder.decodeDate(*date));
    }
    bool operator==(const WithModificationDate&) const = default;
};

}  // namespace qm
