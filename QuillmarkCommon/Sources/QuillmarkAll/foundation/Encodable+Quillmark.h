// One-call JSON coding with a pretty-print flag (the `nice` settings when set, `plain`
// otherwise), and two records that wrap a value in a one-member object: under "wrapped"
// (QuilWrappedDto) or under a key chosen at run time (QuilWrappedDto2). QmBacktraceSymbol
// holds the parts of one call-stack line.
#pragma once

#include "QuillmarkAll/foundation/QuilCodable.h"
#include "QuillmarkAll/os/errors/QmError.h"
#include "QuillmarkAll/os/errors/ResultDto.h"
#include "foundation/JSONCoding.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <source_location>
#include <string>

namespace qm {

namespace detail {
// Both flag values end in quilEncoder, so the encoder settings are kept in one place and this
// header only picks the style.
inline const ns::JSONEncoder& niceOrPlain(bool nice) {
    return quilEncoder(nice ? QuilEncodableStyle::nice : QuilEncodableStyle::plain);
}
}  // namespace detail

// Whatever the encoder throws for a value it can't encode passes through to the caller; the Forced
// variants below are the ones that stop instead.
template <typename T>
ns::Data qmEncoded(const T& value, bool nice) {
    return detail::niceOrPlain(nice).encode(value);
}
template <typename T>
std::string qmEncodedString(const T& value, bool nice) {
    const auto data = qmEncoded(value, nice);
    // Built from the byte range with its length, so a zero byte would not cut the string short.
    return std::string(data.begin(), data.end());
}
// For values whose encoding is not expected to fail. The default argument is evaluated at the call
// site, so `where` names the caller's line and not this one; a wrapper must pass its own location
// on to keep that.
template <typename T>
ns::Data qmEncodedForced(const T& value, bool nice, std::source_location where = std::source_location::current()) {
    try {
        return qmEncoded(value, nice);
    } catch (const std::exception& error) {
        // No value is returned after this call, so the function relies on stopOnError not coming
        // back.
        detail::stopOnError(error, where);
    }
}
// Goes through the throwing qmEncodedString, so a failure is caught here and reported with this
// function's own `where`.
template <typename T>
std::string qmEncodedStringForced(const T& value, bool nice, std::source_location where = std::source_location::current()) {
    try {
        return qmEncodedString(value, nice);
    } catch (const std::exception& error) {
        detail::stopOnError(error, where);
    }
}
// One atomic write; nothing is written when encoding fails.
template <typename T>
void qmEncode(const T& value, bool nice, const std::filesystem::path& to) {
    detail::writeAtomically(qmEncoded(value, nice), to);
}

template <typename T>
T qmDecoded(std::span<const std::uint8_t> data) {
    return ns::JSONDecoder().decode<T>(data);
}
template <typename T>
T qmDecoded(const std::filesystem::path& file) {
    const auto data = quilReadFile(file);
    // The span only views `data`, which stays alive until the decoding has returned.
    return qmDecoded<T>(std::span<const std::uint8_t>(data));
}

template <typename T>
struct QuilWrappedDto {
    T wrapped;

    // The double braces matter: a list of pairs that start with a string becomes an object,
    // {"wrapped": 5} for the value 5, while a single pair of braces would give the array
    // ["wrapped", 5].
    nlohmann::json toJson(const ns::JSONEncoder& encoder) const { return {{"wrapped", encoder.encodeTree(wrapped)}}; }
    // Members beside "wrapped" are ignored, unlike in QuilWrappedDto2, which insists on a single
    // member.
    static QuilWrappedDto fromJson(const nlohmann::json& json, const ns::JSONDecoder& decoder) {
        if (!json.is_object()) throw ns::DecodingError(ns::DecodingError::Case::typeMismatch, "Expected a keyed container");
        const auto it = json.find("wrapped");
        if (it == json.end()) throw ns::DecodingError(ns::DecodingError::Case::keyNotFound, "No value for key \"wrapped\"");
        return {decoder.decodeTree<T>(*it)};
    }
    bool operator==(const QuilWrappedDto&) const = default;
};

// QuilWrappedDto2.Lrror.keyCountNotOne.
class QuilWrappedDtoLrror : public Error {
public:
    QuilWrappedDtoLrror() : Error("Lrror.keyCountNotOne") {}
    std::string typeName() const override { return "Lrror"; }
    std::string caseText() const override { return "keyCountNotOne"; }
};

// A key made from a number keeps both forms: 5 gives the text "5" and intValue 5, while the text
// "5" leaves intValue empty. The two compare unequal although toJson below would write the same
// member name for both.
struct GenericCodingKey {
    std::string stringValue;
    std::optional<std::int64_t> intValue;

    explicit GenericCodingKey(std::string text) : stringValue(std::move(text)) {}
    explicit GenericCodingKey(std::int64_t value) : stringValue(std::to_string(value)), intValue(value) {}
    bool operator==(const GenericCodingKey&) const = default;
};

template <typename T>
struct QuilWrappedDto2 {
    T value;
    GenericCodingKey key;

    QuilWrappedDto2(std::string keyText, T v) : value(std::move(v)), key(std::move(keyText)) {}

    nlohmann::json toJson(const ns::JSONEncoder& encoder) const {
        nlohmann::json out = nlohmann::json::object();
        out[key.stringValue] = encoder.encodeTree(value);
        return out;
    }
    // An object of exactly one member; anything else throws QuilWrappedDtoLrror.
    static QuilWrappedDto2 fromJson(const nlohmann::json& json, const ns::JSONDecoder& decoder) {
        // Must come before the size test: a JSON number or string also has size 1 but has no key
        // to read. A value that is no object therefore throws the typeMismatch error, and
        // QuilWrappedDtoLrror is left for objects such as {} or {"a": 1, "b": 2}.
        if (!json.is_object()) throw ns::DecodingError(ns::DecodingError::Case::typeMismatch, "Expected a keyed container");
        if (json.size() != 1) throw QuilWrappedDtoLrror();
        const auto it = json.begin();
        return QuilWrappedDto2(it.key(), decoder.decodeTree<T>(it.value()));
    }
    bool operator==(const QuilWrappedDto2&) const = default;
};

// The constructor takes all five parts, so there is no default-made symbol; values are stored as
// given, without checks.
struct QmBacktraceSymbol {
    std::int64_t position = 0;
    std::string module;
    std::uint64_t address = 0;
    std::string symbol;
    std::int64_t plusValue = 0;

    QmBacktraceSymbol(std::int64_t position_, std::string module_, std::uint64_t address_, std::string symbol_,
                      std::int64_t plusValue_)
        : position(position_), module(std::move(module_)), address(address_), symbol(std::move(symbol_)), plusValue(plusValue_) {}
    bool operator==(const QmBacktraceSymbol&) const = default;
};

}  // namespace qm
