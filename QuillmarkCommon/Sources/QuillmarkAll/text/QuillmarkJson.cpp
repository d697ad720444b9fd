/*
 * Holds a JSON value as a type tag plus one raw field per type, and reads, changes, compares and
 * merges it. setManagedJsonObject sorts a platform object into the right field, and
 * managedJsonObject gives it back. Lookups go through step, which reports a miss as a Json
 * carrying an error instead of throwing, so paths can be chained. Writes copy the child, change it
 * and store it back through setStep, which stops the program where the container or index does not
 * fit. One date formatter, guarded by its lock, serves both writing and reading dates.
 */
#include "QuillmarkAll/text/QuillmarkJson.h"

#include "foundation/DateFormatter.h"
#include "foundation/Fatal.h"
#include "text/Utf8.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <type_traits>

namespace qm {

std::optional<JsonType> jsonTypeFromRawValue(int raw) {
    // The range covers the seven entries of the name table in caseName.
    if (raw < 0 || raw > 6) return std::nullopt;
    return JsonType(raw);
}

std::string_view caseName(JsonType type) {
    // Indexed by the numeric value of the case, so the order must follow the enum.
    static constexpr std::string_view names[] = {"number", "string", "bool", "array", "dictionary", "null", "unknown"};
    return names[int(type)];
}

std::string_view caseName(JsonError error) {
    // Also indexed by the numeric value, so a new error needs its name at the same position.
    static constexpr std::string_view names[] = {"unsupportedType", "indexOutOfBounds", "invalidType", "notExist",
                                                 "notUtf8Encoded"};
    return names[int(error)];
}

JsonFailure::JsonFailure(JsonError error)
    : Error(composeProper("JsonError", std::string(caseName(error)), std::nullopt)), error_(error) {}

const ns::NSNumber& trueNumber() { return ns::NSNumber::trueNumber(); }
const ns::NSNumber& falseNumber() { return ns::NSNumber::falseNumber(); }
const std::string& trueRtmType() {
    static const std::string code = trueNumber().objCType();
    return code;
}
const std::string& falseRtmType() {
    static const std::string code = falseNumber().objCType();
    return code;
}

bool isBool(const ns::NSNumber& number) {
    const std::string_view code = number.objCType();
    // Equality alone is not enough, since a plain number 1 may equal the true number; the type
    // code must match as well.
    if (number.isEqual(trueNumber()) && code == trueRtmType()) return true;
    return number.isEqual(falseNumber()) && code == falseRtmType();
}

namespace {

// quillmarkjsonadditions_ISODateFormatter: the formatter is not safe for two threads at once.
struct IsoDateFormatter {
    // To be held around each use of the formatter; the initialization of the shared instance needs
    // no lock.
    std::mutex lock;
    ns::DateFormatter formatter;
    IsoDateFormatter() {
        // The quoted Z is literal text, not a zone field, so it is only correct because the time
        // zone is set to UTC below.
        formatter.setDateFormat("yyyy-MM-dd'T'HH:mm:ss.SSS'Z'");
        // A fixed locale keeps the user's regional settings out of the digits and the hour format.
        formatter.setLocaleIdentifier("en_US_POSIX");
        auto utc = ns::TimeZone::named("UTC");
        if (!utc) fatal("the UTC time zone is missing");
        formatter.setTimeZone(*utc);
    }
};

IsoDateFormatter& quillmarkjsonadditions_ISODateFormatter() {
    static IsoDateFormatter shared;
    return shared;
}

// Rebuilds the object depth first, replacing each nested Json by its raw content; the input is not
// changed. With additions, dates and URLs become strings. Other leaves are returned as they are.
ns::Object unwrapped(const ns::Object& object, bool additions) {
    // The content of a Json may itself hold Json values, so it is unwrapped again.
    if (auto* json = object.other<Json>()) return unwrapped(json->managedJsonObject(), additions);
    if (auto* array = object.array()) {
        ns::Array out;
        out.reserve(array->size());
        for (const auto& e : *array) out.push_back(unwrapped(e, additions));
        return out;
    }
    if (auto* dictionary = object.dictionary()) {
        ns::Dictionary out;
        for (const auto& [key, value] : *dictionary) out.set(key, unwrapped(value, additions));
        return out;
    }
    if (additions) {
        if (auto* date = object.other<ns::Date>()) {
            auto& f = quillmarkjsonadditions_ISODateFormatter();
            // The lock covers a single date and no recursion happens under it, so the mutex is
            // never taken twice by one thread.
            std::lock_guard guard(f.lock);
            return f.formatter.string(*date);
        }
        if (auto* url = object.other<ns::URL>()) return url->absoluteString();
    }
    return object;
}

// Compares byte by byte. The casts matter because tolower is undefined for negative char values.
bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool hasPercentEscape(std::string_view s) {
    // Written as i + 2 < size, the test does not underflow for short texts. "a%20b" has an escape;
    // "50%" and "100%zz" have none.
    for (std::size_t i = 0; i + 2 < s.size(); ++i)
        if (s[i] == '%' && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2])))
            return true;
    return false;
}

}  // namespace

Json Json::dictionaryLiteral(std::initializer_list<std::pair<std::string, ns::Object>> pairs) {
    ns::Dictionary d;
    for (const auto& [key, value] : pairs) d.set(key, value);
    return Json(ns::Object(std::move(d)));
}

Json Json::unwrap(const ns::Object& object) { return Json(unwrapped(object, false)); }
Json Json::withAdditions(const ns::Object& object) { return Json(unwrapped(object, true)); }

Json Json::fromData(const std::vector<std::uint8_t>& data, unsigned options) {
    return Json(ns::JSONSerialization::jsonObject(data, options));
}

Json Json::parseString(std::string_view text) {
    // Checked before parsing, so bad bytes are reported as notUtf8Encoded and not as a parser
    // error.
    if (!text::isValidUtf8(text)) throw JsonFailure(JsonError::notUtf8Encoded);
    // Fragments are allowed, so a bare value such as 42 is accepted at the top level.
    return Json(ns::JSONSerialization::jsonObject(text, ns::JSONSerialization::ReadingOptions::fragmentsAllowed));
}

// The result of a failed lookup: a default Json that carries the reason, which exists() reads.
Json Json::null(JsonError error) {
    Json j;
    j.error_ = error;
    return j;
}

ns::Object Json::managedJsonObject() const {
    switch (type_) {
    case JsonType::number: return rawNumber;
    case JsonType::string: return rawString;
    case JsonType::bool_: return rawBool;
    case JsonType::array: return rawArray;
    case JsonType::dictionary: return rawDictionary;
    case JsonType::null:
    // An unknown value reads out as null, because the unsupported object was not kept.
    case JsonType::unknown: return rawNull;
    }
    return rawNull;
}

// Sets the tag together with the field that belongs to it. The other raw fields keep their old
// content, so every reader must check type_ first. An earlier error is cleared, which set relies
// on when it fills a missing key.
void Json::setManagedJsonObject(std::optional<ns::Object> value) {
    error_.reset();
    if (!value) {
        type_ = JsonType::null;
    } else if (auto* n = value->number()) {
        // Booleans arrive as numbers, so they must be told apart here before the value is stored
        // as a number.
        if (isBool(*n)) {
            type_ = JsonType::bool_;
            rawBool = n->boolValue();
        } else {
            type_ = JsonType::number;
            rawNumber = *n;
        }
    } else if (auto* s = value->string()) {
        type_ = JsonType::string;
        rawString = std::move(*s);
    } else if (value->isNull()) {
        type_ = JsonType::null;
    } else if (auto* a = value->array()) {
        type_ = JsonType::array;
        rawArray = std::move(*a);
    } else if (auto* d = value->dictionary()) {
        type_ = JsonType::dictionary;
        rawDictionary = std::move(*d);
    } else {
        // Only the tag and the error record the failure; the object itself is dropped.
        type_ = JsonType::unknown;
        error_ = JsonError::unsupportedType;
    }
}

// Wraps a copy of each element, so changes to the result do not reach this value. arrayObject
// gives the raw elements instead.
std::optional<std::vector<Json>> Json::array() const {
    if (type_ != JsonType::array) return std::nullopt;
    std::vector<Json> out;
    out.reserve(rawArray.size());
    for (const auto& e : rawArray) out.emplace_back(e);
    return out;
}

std::optional<ns::Array> Json::arrayObject() const {
    if (type_ != JsonType::array) return std::nullopt;
    return rawArray;
}

std::optional<std::map<std::string, Json>> Json::dictionary() const {
    if (type_ != JsonType::dictionary) return std::nullopt;
    // std::map orders the entries by key, whatever order the raw dictionary has.
    std::map<std::string, Json> out;
    for (const auto& [key, value] : rawDictionary) out.emplace(key, Json(value));
    return out;
}

std::optional<ns::Dictionary> Json::dictionaryObject() const {
    if (type_ != JsonType::dictionary) return std::nullopt;
    return rawDictionary;
}

std::optional<bool> Json::bool_() const {
    if (type_ != JsonType::bool_) return std::nullopt;
    return rawBool;
}

// Never fails: a string is true only as "true", "y" or "t" in either case, so "yes" and "1" give
// false, as do null and containers.
bool Json::boolValue() const {
    switch (type_) {
    case JsonType::number: return rawNumber.boolValue();
    case JsonType::bool_: return rawBool;
    case JsonType::string:
        return equalIgnoringCase(rawString, "true") || equalIgnoringCase(rawString, "y") ||
               equalIgnoringCase(rawString, "t");
    default: return false;
    }
}

std::optional<std::string> Json::string() const {
    if (type_ != JsonType::string) return std::nullopt;
    return rawString;
}

std::string Json::stringValue() const {
    switch (type_) {
    case JsonType::number: return rawNumber.stringValue();
    case JsonType::string: return rawString;
    case JsonType::bool_: return rawBool ? "true" : "false";
    // Containers, null and unknown values give an empty text, which cannot be told from an empty
    // string.
    default: return "";
    }
}

std::optional<ns::NSNumber> Json::number() const {
    if (type_ == JsonType::number) return rawNumber;
    // A boolean counts as 1 or 0, so the numeric getters built on number() accept it too.
    if (type_ == JsonType::bool_) return ns::NSNumber::int64(rawBool ? 1 : 0);
    return std::nullopt;
}

ns::NSNumber Json::numberValue() const {
    if (auto n = number()) return *n;
    if (type_ == JsonType::string) {
        // The decimal reading takes the whole text; anything else, and NaN, reads as zero.
        const char* begin = rawString.c_str();
        char* end = nullptr;
        const double v = std::strtod(begin, &end);
        // For "12px" the reading stops at "p", so the result is 0 and not 12; an empty text has
        // end == begin and also gives 0.
        if (end == begin || *end != '\0' || std::isnan(v)) return ns::NSNumber::float64(0);
        return ns::NSNumber::float64(v);
    }
    return ns::NSNumber::float64(0.0);
}

std::optional<ns::NSNull> Json::null_() const {
    if (type_ != JsonType::null) return std::nullopt;
    return rawNull;
}

std::optional<double> Json::double_() const {
    if (auto n = number()) return n->doubleValue();
    return std::nullopt;
}
std::optional<float> Json::float_() const {
    auto n = number();
    if (!n) return std::nullopt;
    const double d = n->doubleValue();
    // A finite double beyond the float range, such as 1e39, reads as absent. Infinity and NaN pass
    // the test and are converted.
    if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max())) return std::nullopt;
    return n->floatValue();
}

namespace {

// The platform's conversion to a width, after the range check that keeps a double out of
// reach of an undefined cast: a value that does not fit the 64-bit form reads as absent.
// Integers wrap to the width as C casts do.
template <typename T>
std::optional<T> widthValue(const std::optional<ns::NSNumber>& n) {
    if (!n) return std::nullopt;
    if constexpr (std::is_signed_v<T>) {
        if (!n->fitsInt64()) return std::nullopt;
        // Only the 64-bit fit is checked: 300 read as int8 gives 44, and 200 gives -56.
        return T(n->int64Value());
    } else {
        if (!n->fitsUInt64()) return std::nullopt;
        return T(n->uint64Value());
    }
}

}  // namespace

std::optional<std::int64_t> Json::int_() const { return int64(); }
std::optional<std::uint64_t> Json::uInt() const { return uInt64(); }
std::optional<std::int8_t> Json::int8() const { return widthValue<std::int8_t>(number()); }
std::optional<std::uint8_t> Json::uInt8() const { return widthValue<std::uint8_t>(number()); }
std::optional<std::int16_t> Json::int16() const { return widthValue<std::int16_t>(number()); }
std::optional<std::uint16_t> Json::uInt16() const { return widthValue<std::uint16_t>(number()); }
std::optional<std::int32_t> Json::int32() const { return widthValue<std::int32_t>(number()); }
std::optional<std::uint32_t> Json::uInt32() const { return widthValue<std::uint32_t>(number()); }
std::optional<std::int64_t> Json::int64() const { return widthValue<std::int64_t>(number()); }
std::optional<std::uint64_t> Json::uInt64() const { return widthValue<std::uint64_t>(number()); }

std::optional<ns::URL> Json::url() const {
    if (type_ != JsonType::string) return std::nullopt;
    // One escape is enough to treat the whole text as already encoded; encoding "a%20b" again
    // would give "a%2520b". A text without escapes is encoded first, so "a b" becomes "a%20b".
    if (hasPercentEscape(rawString)) return ns::URL::from(rawString);
    auto encoded = ns::addingPercentEncoding(rawString, ns::urlAllowed::query());
    if (!encoded) return std::nullopt;
    return ns::URL::from(*encoded);
}

// Reads the same pattern that withAdditions writes, through the same formatter, hence the lock.
std::optional<ns::Date> Json::date() const {
    if (type_ != JsonType::string) return std::nullopt;
    auto& f = quillmarkjsonadditions_ISODateFormatter();
    std::lock_guard guard(f.lock);
    return f.formatter.date(rawString);
}

// Only the three lookup errors count as missing. A null that was found exists, and so does a value
// of an unsupported type.
bool Json::exists() const {
    return !(error_ == JsonError::indexOutOfBounds || error_ == JsonError::invalidType || error_ == JsonError::notExist);
}

// One lookup by index or key, returning a copy. The wrong kind of container gives invalidType. In
// an array of 3 elements, indexes -1 and 3 give indexOutOfBounds.
Json Json::step(const JsonKey& key) const {
    if (auto* i = key.index()) {
        if (type_ != JsonType::array) return null(JsonError::invalidType);
        if (*i < 0 || std::uint64_t(*i) >= rawArray.size()) return null(JsonError::indexOutOfBounds);
        return Json(rawArray[std::size_t(*i)]);
    }
    if (type_ != JsonType::dictionary) return null(JsonError::invalidType);
    const ns::Object* found = rawDictionary.find(*key.key());
    if (!found) return null(JsonError::notExist);
    return Json(*found);
}

Json Json::operator[](const std::vector<JsonKey>& path) const {
    Json current = *this;
    // There is no early exit after a miss: each key is applied to the previous result, so the
    // error seen at the end is that of the last step. An empty path gives a copy of the whole
    // value.
    for (const auto& key : path) current = current.step(key);
    return current;
}

// Where step returns an error, this stops the program: the container must have the matching type
// and an index must already exist, so arrays do not grow here. A new dictionary key is accepted. A
// value that carries an error is refused.
void Json::setStep(const JsonKey& key, const Json& value) {
    if (auto* i = key.index()) {
        if (type_ != JsonType::array)
            fatal("Json.subscript(index:" + std::to_string(*i) + " set on type " + std::string(caseName(type_)));
        if (*i < 0 || std::uint64_t(*i) >= rawArray.size() || value.error_)
            fatal("Json.subscript(index:" + std::to_string(*i) + " set out of bounds: " +
                  std::to_string(rawArray.size()));
        rawArray[std::size_t(*i)] = value.managedJsonObject();
        return;
    }
    if (type_ != JsonType::dictionary || value.error_)
        fatal("Json.subscript(key:\"" + *key.key() + "\") on type " + std::string(caseName(type_)));
    rawDictionary.set(*key.key(), value.managedJsonObject());
}

// Copies the child, changes it and stores it back level by level: for a, b it takes a, sets b in
// it, then stores a. The last key may be new in a dictionary, but a missing container on the way
// keeps its lookup error and makes setStep stop the program.
void Json::set(const std::vector<JsonKey>& path, const Json& value) {
    if (path.empty()) return;
    Json sub = step(path.front());
    if (path.size() == 1) sub.setManagedJsonObject(value.managedJsonObject());
    else sub.set(std::vector<JsonKey>(path.begin() + 1, path.end()), value);
    setStep(path.front(), sub);
}

// Works on a copy, so nothing is stored if the change throws. The path may be missing when the
// change runs; the later write follows the rules of set.
void Json::modify(const std::vector<JsonKey>& path, const std::function<void(Json&)>& change) {
    Json value = (*this)[path];
    change(value);
    set(path, value);
}

Json::Index Json::startIndex() const {
    if (type_ == JsonType::array) return {Index::Case::array, 0};
    if (type_ == JsonType::dictionary) return {Index::Case::dictionary, 0};
    // Scalars get the same default index as start and end, so iteration ends at once and count()
    // is 0.
    return {};
}

Json::Index Json::endIndex() const {
    if (type_ == JsonType::array) return {Index::Case::array, rawArray.size()};
    if (type_ == JsonType::dictionary) return {Index::Case::dictionary, rawDictionary.size()};
    return {};
}

// Does not test for the end, so callers compare with endIndex() themselves. A null index stays
// where it is.
Json::Index Json::indexAfter(const Index& i) const {
    if (i.kind == Index::Case::null) return i;
    return {i.kind, i.position + 1};
}

// Array elements are named by their position, "0" for the first. For a dictionary the position
// must be below count().
Json::Element Json::element(const Index& i) const {
    if (i.kind == Index::Case::array) return {std::to_string(i.position), Json(rawArray.at(i.position))};
    if (i.kind == Index::Case::dictionary) {
        const auto& entry = *(rawDictionary.begin() + std::ptrdiff_t(i.position));
        return {entry.first, Json(entry.second)};
    }
    return {"", Json()};
}

std::size_t Json::count() const { return endIndex().position - startIndex().position; }

// Nulls are equal, but an unknown value equals nothing, not even itself. error_ is not compared.
bool operator==(const Json& a, const Json& b) {
    if (a.type_ != b.type_) return false;
    switch (a.type_) {
    case JsonType::number: return a.rawNumber.isEqual(b.rawNumber) && isBool(a.rawNumber) == isBool(b.rawNumber);
    case JsonType::string: return a.rawString == b.rawString;
    case JsonType::bool_: return a.rawBool == b.rawBool;
    case JsonType::array: return a.rawArray == b.rawArray;
    case JsonType::dictionary: return a.rawDictionary == b.rawDictionary;
    case JsonType::null: return true;
    case JsonType::unknown: return false;
    }
    return false;
}

// Orders only numbers with numbers and strings with strings; any other pair gives false both ways.
// As 1 and 2 are each unordered against "a" yet 1 < 2, mixed types must not be sorted with it.
bool operator<(const Json& a, const Json& b) {
    if (a.type_ != b.type_) return false;
    if (a.type_ == JsonType::number)
        return a.rawNumber.compare(b.rawNumber) < 0 && isBool(a.rawNumber) == isBool(b.rawNumber);
    if (a.type_ == JsonType::string) return a.rawString < b.rawString;
    return false;
}

bool operator<=(const Json& a, const Json& b) {
    if (a.type_ != b.type_) return false;
    if (a.type_ == JsonType::number)
        return a.rawNumber.compare(b.rawNumber) <= 0 && isBool(a.rawNumber) == isBool(b.rawNumber);
    if (a.type_ == JsonType::string) return a.rawString <= b.rawString;
    // Other types are ordered only by equality, so equal arrays satisfy <= although neither is
    // less.
    return a == b;
}

// Arrays are joined, dictionaries merged key by key, and other values replaced. {"a": 1, "b": [1]}
// with {"a": "x", "b": [2]} gives {"a": "x", "b": [1, 2]}.
void Json::merge(const Json& other, bool typecheck) {
    if (type_ == other.type_) {
        if (type_ == JsonType::array) {
            ns::Array joined;
            joined.reserve(rawArray.size() + other.rawArray.size());
            for (const auto& e : rawArray) joined.push_back(Json(e).managedJsonObject());
            for (const auto& e : other.rawArray) joined.push_back(Json(e).managedJsonObject());
            setManagedJsonObject(ns::Object(std::move(joined)));
        } else if (type_ == JsonType::dictionary) {
            for (const auto& [key, value] : other.rawDictionary) {
                Json mine = step(JsonKey(key));
                // The type check applies to the outermost values only; below them a differing type
                // is replaced. A key missing here arrives as an error value and is replaced or
                // overwritten in the same way.
                mine.merge(Json(value), false);
                set({JsonKey(key)}, mine);
            }
        } else {
            *this = other;
        }
        return;
    }
    // Thrown before anything is changed, so this value stays intact.
    if (typecheck) throw JsonFailure(JsonError::invalidType);
    *this = other;
}

void Json::merge(const Json& other) { merge(other, true); }

// Works on a copy with the type check on, so it throws invalidType for differing outer types and
// leaves this value as it was.
Json Json::merged(const Json& other) const {
    Json copy = *this;
    copy.merge(other, true);
    return copy;
}

Json makeJson(const ns::Dictionary& dictionary) { return Json(ns::Object(dictionary)); }
Json makeJson(const ns::Array& array) { return Json(ns::Object(array)); }

}  // namespace qm
