// Strict reads of JSON values for the library's records: a missing key or a value of
// the wrong type fails with the JSON reader's own exception types.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace emojis::detail {

inline const nlohmann::json& requireKey(const nlohmann::json& object, const char* key) {
    // Checked first so that a non-object gets this message with the key's name; a missing key then
    // fails in at() with out_of_range. The returned reference points into the object and must not
    // outlive it.
    if (!object.is_object())
        throw nlohmann::json::type_error::create(302, std::string("expected an object with the key ") + key, &object);
    return object.at(key);
}

inline std::uint32_t requireUInt32(const nlohmann::json& value) {
    // True for signed and unsigned integers alike, but not for floats, so 3.0 is refused.
    if (!value.is_number_integer())
        throw nlohmann::json::type_error::create(302, "expected an unsigned 32-bit integer", &value);
    // Unsigned values are compared as 64-bit unsigned, since one above the int64 maximum would
    // turn negative if read as signed. 4294967295 passes and 4294967296 throws.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > std::numeric_limits<std::uint32_t>::max())
            throw nlohmann::json::type_error::create(302, "value does not fit an unsigned 32-bit integer", &value);
        return std::uint32_t(v);
    }
    const auto v = value.get<std::int64_t>();
    if (v < 0 || v > std::int64_t(std::numeric_limits<std::uint32_t>::max()))
        throw nlohmann::json::type_error::create(302, "value does not fit an unsigned 32-bit integer", &value);
    return std::uint32_t(v);
}

inline std::vector<std::uint32_t> requireUInt32Array(const nlohmann::json& value) {
    if (!value.is_array()) throw nlohmann::json::type_error::create(302, "expected an array of unsigned integers", &value);
    std::vector<std::uint32_t> out;
    out.reserve(value.size());
    // One bad element throws and discards the whole list; an empty array gives an empty list.
    for (const auto& v : value) out.push_back(requireUInt32(v));
    return out;
}

inline std::string requireString(const nlohmann::json& value) {
    if (!value.is_string()) throw nlohmann::json::type_error::create(302, "expected a text", &value);
    return value.get<std::string>();
}

}  // namespace emojis::detail
