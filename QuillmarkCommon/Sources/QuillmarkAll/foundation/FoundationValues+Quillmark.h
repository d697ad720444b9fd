// Small conversions on the platform's value types: text forms of index paths and truth
// values, the three-valued Tristate's texts and coding, index sets to and from integer
// lists, telling a boxed truth value from a boxed number, the raw bytes of numbers,
// byte-count and number formatter shortcuts, the split of a result, and codable values
// to and from property-list dictionaries.
#pragma once

#include "QuillmarkAll/os/errors/Results.h"
#include "QuillmarkAll/text/TextForm.h"
#include "QuillmarkAll/text/Tristate.h"
#include "foundation/ByteCountFormatter.h"
#include "foundation/Fatal.h"
#include "foundation/IndexPath.h"
#include "foundation/JSONObject.h"
#include "foundation/NumberFormatter.h"
#include "foundation/PropertyListCoding.h"
#include "foundation/URL.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace qm {

// Tristate: "yes", "no", "unknown"; "1", "0", "?"; "1", "_", "?".
std::string code(Tristate t);
std::string makeString(Tristate t);
std::string makeString2(Tristate t);
std::optional<Tristate> tristateFromRawValue(Int rawValue);
// Codes as its raw integer; any other value than 0, 1 or 2 is a data-corruption error.
nlohmann::json tristateToJson(Tristate t);
Tristate tristateFromJson(const nlohmann::json& json);

// "(section,item)"
std::string qmDescription(const ns::IndexPath& indexPath);
// Overflow stops the process.
ns::IndexPath qmAdvanceItemBy(const ns::IndexPath& indexPath, Int itemOffset, Int sectionOffset);
// The URL NSIndexPath://section-item; none for any other form.
std::optional<ns::IndexPath> indexPathFromUrl(const ns::URL& url);

ns::IndexSet indexSetFromIntIndexes(const std::vector<Int>& indexes);
std::vector<Int> arrayOfIntIndexes(const ns::IndexSet& set);
std::set<Int> setOfIntIndexes(const ns::IndexSet& set);

// Boxed truth values. The platform boxes them with its 8-bit character type; the stand-in
// marks its two shared truth values "B" in place of object identity, so the storage and
// encoding tests take "B" as the character type "c" as well.
bool qmIsBool(const ns::NSNumber& number);      // the character storage type (8-bit integers pass too)
bool qmIsBool2(const ns::NSNumber& number);     // one of the shared truth values
bool qmIsBool3Bool(const ns::NSNumber& number); // the type encoding "c"

// The value's bytes in memory, least significant first on the supported processors.
template <typename T>
    requires std::is_arithmetic_v<T>
std::vector<std::uint8_t> makeData(T value) {
    std::vector<std::uint8_t> out(sizeof(T));
    std::memcpy(out.data(), &value, sizeof(T));
    return out;
}
template <typename T>
    requires std::is_arithmetic_v<T>
std::vector<std::uint8_t> makeData_alternative(T value) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    return std::vector<std::uint8_t>(bytes, bytes + sizeof(T));
}
// UInt16.bytes: the high byte, then the low byte.
inline std::vector<std::uint8_t> bytes(std::uint16_t value) {
    return {std::uint8_t(value >> 8), std::uint8_t(value & 0xFF)};
}

// Bool.q(_:_:) and the fixed text forms.
inline std::string q(bool value, const std::string& whenTrue, const std::string& whenFalse) {
    return value ? whenTrue : whenFalse;
}
inline std::string qTrueFalseString(bool value) { return value ? "true" : "false"; }
inline std::string description_trueFalse(bool value) { return qTrueFalseString(value); }
inline std::string description_tf(bool value) { return value ? "t" : "f"; }
inline std::string description_01(bool value) { return value ? "1" : "0"; }
inline std::string description_emoji(bool value) { return value ? "\U0001F7E2" : "\U0001F534"; }
template <typename T>
std::optional<T> onTrue(bool value, T v) {
    if (!value) return std::nullopt;
    return v;
}

// The formatter shortcuts make new formatters the caller owns.
std::shared_ptr<ns::ByteCountFormatter> makeByteCountFormatter(ns::ByteCountFormatter::Units allowedUnits,
                                                               ns::ByteCountFormatter::CountStyle countStyle,
                                                               bool zeroPadsFractionDigits);
std::shared_ptr<ns::ByteCountFormatter> makeByteCountFormatter(ns::ByteCountFormatter::Units allowedUnits,
                                                               bool zeroPadsFractionDigits);
// string(from:) is the formatter's own string(); the number formatter's gives none when
// ICU gives no text.
std::string stringFromByteCount(const ns::ByteCountFormatter& formatter, Int fromByteCount);
std::shared_ptr<ns::NumberFormatter> makeNumberFormatter(ns::NumberFormatter::Style numberStyle);

// Result.splitResult(_:): the success value, or the failure handed to the callback.
template <typename T, typename E, typename F>
std::optional<T> splitResult(const Result<T, E>& result, F&& onFailure) {
    if (result.isSuccess()) return result.successValue();
    onFailure(*result.failureValue());
    return std::nullopt;
}

// Dictionary.decodeToPlistDict(): through a binary property list into T; serialisation
// and decoding errors are thrown.
template <typename T>
T decodeToPlistDict(const ns::PropertyValue::Dictionary& dictionary) {
    return ns::PropertyListDecoder().decode<T>(ns::PropertyListSerialization::binaryData(dictionary));
}
// Encodable.plistDict: the value's keyed coding as a property-list dictionary; a value
// that codes as a list or a single value stops the process.
std::optional<ns::PropertyValue::Dictionary> detail_dictionaryOf(const ns::PropertyValue& value);
template <typename T>
ns::PropertyValue::Dictionary plistDict(const T& value) {
    const auto data = ns::PropertyListEncoder().encode(value);
    const auto read = ns::PropertyListSerialization::propertyList(data);
    auto dictionary = detail_dictionaryOf(read);
    if (!dictionary) fatal("plistDict: the value is not coded as a keyed container");
    return std::move(*dictionary);
}

}  // namespace qm
