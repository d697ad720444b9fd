// Stand-in for the property-list objects that user defaults hold (NSNumber, NSString,
// NSDate, NSData, NSArray, NSDictionary), with NSNumber's cross-readings: a number of any
// kind reads as an integer, a double, a float or a boolean; strings never convert.
// Also their JSON form for the settings files: dates, byte data and non-finite doubles
// become one-key objects ("$date", "$data", "$real"), and a dictionary that could be
// mistaken for one of those is wrapped as {"$dictionary": …}.
#pragma once

#include "foundation/Date.h"

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ns {

using Data = std::vector<std::uint8_t>;

class PropertyValue {
public:
    using Array = std::vector<PropertyValue>;
    using Dictionary = std::map<std::string, PropertyValue>;
    enum class Kind { boolean, integer, real, string, date, data, array, dictionary };

    PropertyValue(bool value) : value_(value) {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    PropertyValue(T value) : value_(saturatedInteger(value)) {}
    PropertyValue(double value) : value_(value) {}
    PropertyValue(float value) : value_(static_cast<double>(value)) {}
    PropertyValue(std::string value) : value_(std::move(value)) {}
    PropertyValue(const char* value) : value_(std::string(value)) {}
    PropertyValue(Date value) : value_(value) {}
    PropertyValue(Data value) : value_(std::move(value)) {}
    PropertyValue(Array value) : value_(std::move(value)) {}
    PropertyValue(Dictionary value) : value_(std::move(value)) {}

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isNumber() const { return kind() == Kind::boolean || kind() == Kind::integer || kind() == Kind::real; }

    // NSNumber's readings; none for values that are not numbers. A double reads as an
    // integer by truncation toward zero, saturating at the 64-bit limits; NaN gives none.
    std::optional<std::int64_t> integerValue() const;
    std::optional<double> doubleValue() const;
    // Doubles beyond the float range become ±infinity.
    std::optional<float> floatValue() const;
    // Non-zero numbers are true.
    std::optional<bool> boolValue() const;

    const std::string* string() const { return std::get_if<std::string>(&value_); }
    const Date* date() const { return std::get_if<Date>(&value_); }
    const Data* data() const { return std::get_if<Data>(&value_); }
    const Array* array() const { return std::get_if<Array>(&value_); }
    const Dictionary* dictionary() const { return std::get_if<Dictionary>(&value_); }

    bool operator==(const PropertyValue& other) const { return value_ == other.value_; }

    // The old-style property-list text that `defaults read` shows.
    std::string description(int indent = 0) const;

    nlohmann::json toJson() const;
    // Arrays and dictionaries nest at most this deep, as in the binary property-list reader.
    static constexpr int maximumDepth = 512;
    // None when the JSON holds something that is no property value (null, a broken tagged
    // object, nesting deeper than maximumDepth); the reason then goes to *problem.
    static std::optional<PropertyValue> fromJson(const nlohmann::json& json, std::string* problem = nullptr);

private:
    static std::optional<PropertyValue> fromJson(const nlohmann::json& json, std::string* problem, int depth);
    template <typename T>
    static std::int64_t saturatedInteger(T value) {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t)) {
            if (value > static_cast<std::uint64_t>(INT64_MAX)) return INT64_MAX;
        }
        return static_cast<std::int64_t>(value);
    }

    std::variant<bool, std::int64_t, double, std::string, Date, Data, Array, Dictionary> value_;
};

std::string base64Encode(const Data& data);
std::optional<Data> base64Decode(std::string_view text);

// The text with its control characters written as the platform's property-list
// descriptions write them: \a \b \f \n \r \t \v, other C0 controls and DEL in octal
// (\033), C1 controls as \U0085. Everything else, backslashes too, stays as it is; a
// description (which also quotes) escapes the same way.
std::string escapedControlCharacters(std::string_view text);

}  // namespace ns
