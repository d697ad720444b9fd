// Reads of the members of the library's JSON resource records, with the platform
// decoder's rules: a required key must be there, a null optional member counts as
// absent, and a value of the wrong JSON type is a type mismatch.
#pragma once

#include "foundation/JSONCoding.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <string>

namespace emojis::detail {

inline const nlohmann::json& requireObject(const nlohmann::json& json) {
    if (!json.is_object())
        throw ns::DecodingError(ns::DecodingError::Case::typeMismatch, "Expected to decode a dictionary but found another kind.");
    return json;
}

inline const nlohmann::json& requiredMember(const nlohmann::json& object, const char* key) {
    const auto it = requireObject(object).find(key);
    if (it == object.end())
        throw ns::DecodingError(ns::DecodingError::Case::keyNotFound, std::string("No value associated with key \"") + key + "\".");
    if (it->is_null())
        throw ns::DecodingError(ns::DecodingError::Case::valueNotFound, std::string("Expected a value for key \"") + key + "\" but found null.");
    return *it;
}

// Null when the key is absent or holds null.
inline const nlohmann::json* optionalMember(const nlohmann::json& object, const char* key) {
    const auto it = requireObject(object).find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

inline std::string stringMember(const nlohmann::json& value, const char* key) {
    if (!value.is_string())
        throw ns::DecodingError(ns::DecodingError::Case::typeMismatch, std::string("Expected a text for key \"") + key + "\".");
    return value.get<std::string>();
}

inline bool boolMember(const nlohmann::json& value, const char* key) {
    if (!value.is_boolean())
        throw ns::DecodingError(ns::DecodingError::Case::typeMismatch, std::string("Expected a Bool for key \"") + key + "\".");
    return value.get<bool>();
}

inline std::int64_t integerMember(const nlohmann::json& value, const char* key) {
    if (value.is_number_integer() && !(value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(INT64_MAX)))
        return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (d == std::floor(d) && std::fabs(d) < 9.2e18) return std::int64_t(d);
    }
    throw ns::DecodingError(ns::DecodingError::Case::typeMismatch, std::string("Expected an Int for key \"") + key + "\".");
}

inline double numberMember(const nlohmann::json& value, const char* key) {
    if (!value.is_number())
        throw ns::DecodingError(ns::DecodingError::Case::typeMismatch, std::string("Expected a Double for key \"") + key + "\".");
    return value.get<double>();
}

}  // namespace emojis::detail
