// Stand-in for Foundation's JSONEncoder and JSONDecoder. A value takes part by
// offering `toJson()` (or `toJson(const JSONEncoder&)` when it has dates or data whose
// form depends on the coder) and a static `fromJson(json)` (or
// `fromJson(json, const JSONDecoder&)`); numbers, texts, bools and nlohmann values code
// as themselves, and ns::Date follows the coder's date strategy. The coders apply the
// platform's settings: date, data, key and non-finite number strategies, pretty
// printing, sorted keys and the escaping of "/". Failures throw EncodingError or
// DecodingError, with the reader's own problem in the message.
// Not covered: custom strategy closures, user-info dictionaries, coding paths, and an
// insertion-ordered object form (objects always come out with sorted keys).
#pragma once

#include "foundation/Date.h"

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ns {

using Data = std::vector<std::uint8_t>;

class EncodingError : public std::runtime_error {
public:
    // EncodingError.invalidValue.
    explicit EncodingError(const std::string& debugDescription)
        : std::runtime_error("invalidValue: " + debugDescription) {}
};

class DecodingError : public std::runtime_error {
public:
    enum class Case { typeMismatch, valueNotFound, keyNotFound, dataCorrupted };

    DecodingError(Case c, const std::string& debugDescription);
    Case kind() const { return case_; }
    const std::string& debugDescription() const { return debugDescription_; }

private:
    Case case_;
    std::string debugDescription_;
};

class JSONEncoder {
public:
    enum class DateEncodingStrategy { deferredToDate, secondsSince1970, millisecondsSince1970, iso8601 };
    enum class DataEncodingStrategy { deferredToData, base64 };
    enum class KeyEncodingStrategy { useDefaultKeys, convertToSnakeCase };

    // Either throw on a value that is not finite, or write it as one of three texts.
    struct NonConformingFloatEncodingStrategy {
        bool convertToString = false;
        std::string positiveInfinity, negativeInfinity, nan;
        static NonConformingFloatEncodingStrategy throwError() { return {}; }
        static NonConformingFloatEncodingStrategy convert(std::string positiveInfinity, std::string negativeInfinity,
                                                          std::string nan) {
            return {true, std::move(positiveInfinity), std::move(negativeInfinity), std::move(nan)};
        }
    };

    // Bits of OutputFormatting, with the platform's values.
    enum OutputFormatting : unsigned { prettyPrinted = 1, sortedKeys = 2, withoutEscapingSlashes = 8 };

    DateEncodingStrategy dateEncodingStrategy = DateEncodingStrategy::deferredToDate;
    DataEncodingStrategy dataEncodingStrategy = DataEncodingStrategy::base64;
    KeyEncodingStrategy keyEncodingStrategy = KeyEncodingStrategy::useDefaultKeys;
    NonConformingFloatEncodingStrategy nonConformingFloatEncodingStrategy;
    unsigned outputFormatting = 0;

    // The forms that values use for their members.
    nlohmann::json encodeDate(const Date& date) const;
    nlohmann::json encodeData(std::span<const std::uint8_t> bytes) const;

    // The value's JSON tree with the key and float strategies applied.
    template <typename T>
    nlohmann::json encodeTree(const T& value) const;

    template <typename T>
    Data encode(const T& value) const {
        return write(encodeTree(value));
    }

    // The tree written out with the output formatting.
    Data write(const nlohmann::json& tree) const;

private:
    nlohmann::json finish(nlohmann::json tree) const;
};

class JSONDecoder {
public:
    enum class DateDecodingStrategy { deferredToDate, secondsSince1970, millisecondsSince1970, iso8601 };
    enum class DataDecodingStrategy { deferredToData, base64 };
    enum class KeyDecodingStrategy { useDefaultKeys, convertFromSnakeCase };

    struct NonConformingFloatDecodingStrategy {
        bool convertFromString = false;
        std::string positiveInfinity, negativeInfinity, nan;
        static NonConformingFloatDecodingStrategy throwError() { return {}; }
        static NonConformingFloatDecodingStrategy convert(std::string positiveInfinity, std::string negativeInfinity,
                                                          std::string nan) {
            return {true, std::move(positiveInfinity), std::move(negativeInfinity), std::move(nan)};
        }
    };

    DateDecodingStrategy dateDecodingStrategy = DateDecodingStrategy::deferredToDate;
    DataDecodingStrategy dataDecodingStrategy = DataDecodingStrategy::base64;
    KeyDecodingStrategy keyDecodingStrategy = KeyDecodingStrategy::useDefaultKeys;
    NonConformingFloatDecodingStrategy nonConformingFloatDecodingStrategy;

    // The forms that values use for their members; they throw DecodingError.
    Date decodeDate(const nlohmann::json& value) const;
    Data decodeData(const nlohmann::json& value) const;
    double decodeDouble(const nlohmann::json& value) const;

    // Parses the bytes (top-level fragments allowed) and applies the key strategy.
    nlohmann::json parse(std::span<const std::uint8_t> bytes) const;

    template <typename T>
    T decodeTree(const nlohmann::json& tree) const;

    template <typename T>
    T decode(std::span<const std::uint8_t> bytes) const {
        return decodeTree<T>(parse(bytes));
    }
};

namespace detail {

// The reader's own exceptions turned into the platform's decoding errors.
[[noreturn]] void rethrowAsDecodingError(const nlohmann::json::exception& error);
// A whole number that fits the integer type of that size and sign; fractions, other
// kinds and values out of range are type mismatches, as the platform has them.
std::int64_t decodeInteger(const nlohmann::json& value, std::size_t size, bool isSigned);

}  // namespace detail

template <typename T>
nlohmann::json JSONEncoder::encodeTree(const T& value) const {
    nlohmann::json tree;
    try {
        if constexpr (std::same_as<T, Date>) tree = encodeDate(value);
        else if constexpr (requires { { value.toJson(*this) } -> std::convertible_to<nlohmann::json>; })
            tree = value.toJson(*this);
        else if constexpr (requires { { value.toJson() } -> std::convertible_to<nlohmann::json>; })
            tree = value.toJson();
        else
            tree = nlohmann::json(value);
    } catch (const nlohmann::json::exception& error) {
        throw EncodingError(error.what());
    }
    return finish(std::move(tree));
}

template <typename T>
T JSONDecoder::decodeTree(const nlohmann::json& tree) const {
    try {
        if constexpr (std::same_as<T, Date>) return decodeDate(tree);
        else if constexpr (std::same_as<T, double> || std::same_as<T, float>) return T(decodeDouble(tree));
        else if constexpr (std::integral<T> && !std::same_as<T, bool>) return T(detail::decodeInteger(tree, sizeof(T), std::is_signed_v<T>));
        else if constexpr (requires { { T::fromJson(tree, *this) } -> std::convertible_to<T>; })
            return T::fromJson(tree, *this);
        else if constexpr (requires { { T::fromJson(tree) } -> std::convertible_to<T>; })
            return T::fromJson(tree);
        else
            return tree.template get<T>();
    } catch (const nlohmann::json::exception& error) {
        detail::rethrowAsDecodingError(error);
    }
}

}  // namespace ns
