// Json: one JSON value in the platform's object forms (or the mark of content that is not
// JSON), together with the error of the lookup or conversion that made it, so that chains
// of lookups never fail midway and the caller asks at the end. Reads never fail; writes
// by key or index on the wrong kind are programming errors and stop the process.
// C++ keywords among the names get a trailing underscore (bool_, int_, double_, null_).
#pragma once

#include "QuillmarkAll/os/errors/QmError.h"
#include "foundation/Date.h"
#include "foundation/JSONObject.h"
#include "foundation/URL.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace qm {

enum class JsonType : int { number = 0, string = 1, bool_ = 2, array = 3, dictionary = 4, null = 5, unknown = 6 };
std::optional<JsonType> jsonTypeFromRawValue(int raw);
// The case name: number, string, bool, array, dictionary, null, unknown.
std::string_view caseName(JsonType type);

enum class JsonError { unsupportedType, indexOutOfBounds, invalidType, notExist, notUtf8Encoded };
std::string_view caseName(JsonError error);

// A JsonError as a thrown error.
class JsonFailure : public Error {
public:
    explicit JsonFailure(JsonError error);
    JsonError error() const { return error_; }
    std::string typeName() const override { return "JsonError"; }
    std::string caseText() const override { return std::string(caseName(error_)); }

private:
    JsonError error_;
};

// The shared boolean numbers and their storage type codes.
const ns::NSNumber& trueNumber();
const ns::NSNumber& falseNumber();
const std::string& trueRtmType();
const std::string& falseRtmType();
// NSNumber.isBool: only the shared boolean numbers are booleans.
bool isBool(const ns::NSNumber& number);

// One step of a path: an index or a key.
class JsonKey {
public:
    JsonKey(int index) : step_(std::int64_t(index)) {}
    JsonKey(std::int64_t index) : step_(index) {}
    JsonKey(std::string key) : step_(std::move(key)) {}
    JsonKey(const char* key) : step_(std::string(key)) {}
    const std::int64_t* index() const { return std::get_if<std::int64_t>(&step_); }
    const std::string* key() const { return std::get_if<std::string>(&step_); }

private:
    std::variant<std::int64_t, std::string> step_;
};

class Json {
public:
    // A position of the collection view.
    struct Index {
        enum class Case { array, dictionary, null };
        Case kind = Case::null;
        std::size_t position = 0;  // an array index or a position of the raw dictionary
        bool operator==(const Index& o) const { return kind == o.kind && (kind == Case::null || position == o.position); }
        bool operator<(const Index& o) const { return kind == o.kind && kind != Case::null && position < o.position; }
    };
    using Element = std::pair<std::string, Json>;

    Json() = default;
    // init(jo:): the object is stored as it is, a list's elements unexamined.
    explicit Json(ns::Object jo) { setManagedJsonObject(std::move(jo)); }
    // The literal forms and init(string:), init(int:), init(bool:).
    Json(std::string s) : Json(ns::Object(std::move(s))) {}
    Json(const char* s) : Json(ns::Object(s)) {}
    Json(int v) : Json(ns::Object(v)) {}
    Json(std::int64_t v) : Json(ns::Object(v)) {}
    Json(double v) : Json(ns::Object(v)) {}
    Json(bool v) : Json(ns::Object(v)) {}
    Json(std::nullptr_t) {}
    static Json arrayLiteral(std::initializer_list<ns::Object> elements) { return Json(ns::Object(ns::Array(elements))); }
    // A later pair with the same key replaces the earlier one.
    static Json dictionaryLiteral(std::initializer_list<std::pair<std::string, ns::Object>> pairs);

    // init(unwrap:): nested Json values become their content, through lists and dictionaries.
    static Json unwrap(const ns::Object& object);
    // init(joWithAdditions:): the same, and dates become their UTC text, URLs their text.
    static Json withAdditions(const ns::Object& object);
    // init(data:options:): throws the reader's ns::JSONSerializationError.
    static Json fromData(const std::vector<std::uint8_t>& data, unsigned options = 0);
    // init(parseString:): fragments allowed; throws JsonFailure(notUtf8Encoded) for bytes
    // that are no UTF-8.
    static Json parseString(std::string_view text);

    static Json null() { return Json(); }
    static Json null(JsonError error);

    JsonType type() const { return type_; }
    const std::optional<JsonError>& error() const { return error_; }

    ns::Object managedJsonObject() const;
    void setManagedJsonObject(std::optional<ns::Object> value);

    // Typed getters. The width getters convert as the platform number does (integers wrap
    // to the width); a double outside the 64-bit range, or a float's, reads as absent.
    std::optional<std::vector<Json>> array() const;
    std::vector<Json> arrayValue() const { return array().value_or(std::vector<Json>{}); }
    std::optional<ns::Array> arrayObject() const;
    std::optional<std::map<std::string, Json>> dictionary() const;
    std::map<std::string, Json> dictionaryValue() const { return dictionary().value_or(std::map<std::string, Json>{}); }
    std::optional<ns::Dictionary> dictionaryObject() const;
    std::optional<bool> bool_() const;
    bool boolValue() const;
    std::optional<std::string> string() const;
    std::string stringValue() const;
    std::optional<ns::NSNumber> number() const;
    ns::NSNumber numberValue() const;
    std::optional<ns::NSNull> null_() const;
    std::optional<double> double_() const;
    std::optional<float> float_() const;
    std::optional<std::int64_t> int_() const;
    std::optional<std::uint64_t> uInt() const;
    std::optional<std::int8_t> int8() const;
    std::optional<std::uint8_t> uInt8() const;
    std::optional<std::int16_t> int16() const;
    std::optional<std::uint16_t> uInt16() const;
    std::optional<std::int32_t> int32() const;
    std::optional<std::uint32_t> uInt32() const;
    std::optional<std::int64_t> int64() const;
    std::optional<std::uint64_t> uInt64() const;
    std::optional<ns::URL> url() const;
    std::optional<ns::Date> date() const;
    bool exists() const;

    // Path reads: a failed step gives a null value with that step's error.
    Json operator[](const std::vector<JsonKey>& path) const;
    Json operator[](const JsonKey& step) const { return (*this)[std::vector<JsonKey>{step}]; }
    template <typename... Steps>
    Json at(Steps&&... steps) const { return (*this)[std::vector<JsonKey>{JsonKey(std::forward<Steps>(steps))...}]; }
    // Path writes; the wrong kind or an index outside the array stops the process.
    void set(const std::vector<JsonKey>& path, const Json& value);
    // Reads the value at the path, lets `change` alter it and writes it back.
    void modify(const std::vector<JsonKey>& path, const std::function<void(Json&)>& change);

    // The collection of (key, value) pairs.
    Index startIndex() const;
    Index endIndex() const;
    Index indexAfter(const Index& i) const;
    Element element(const Index& i) const;
    std::size_t count() const;

    class Iterator {
    public:
        Iterator(const Json* json, Index index) : json_(json), index_(index) {}
        Element operator*() const { return json_->element(index_); }
        Iterator& operator++() {
            index_ = json_->indexAfter(index_);
            return *this;
        }
        bool operator==(const Iterator& o) const { return index_ == o.index_; }

    private:
        const Json* json_;
        Index index_;
    };
    Iterator begin() const { return {this, startIndex()}; }
    Iterator end() const { return {this, endIndex()}; }

    friend bool operator==(const Json& a, const Json& b);
    friend bool operator<(const Json& a, const Json& b);
    friend bool operator<=(const Json& a, const Json& b);
    friend bool operator>(const Json& a, const Json& b) { return b < a; }
    friend bool operator>=(const Json& a, const Json& b) { return b <= a; }

    // Merging: arrays append, dictionaries merge key by key (nested kinds may differ),
    // other same kinds take other's value; different top-level kinds throw invalidType.
    void merge(const Json& other);
    Json merged(const Json& other) const;

    // Text output (QuillmarkJson+Text.cpp). The platform writer: absent options mean
    // pretty-printed with sorted keys; its errors are thrown, or stop the Forced forms.
    std::vector<std::uint8_t> makeDataSystem(std::optional<unsigned> options = std::nullopt) const;
    std::vector<std::uint8_t> makeDataSystemForced(std::optional<unsigned> options = std::nullopt) const;
    std::string makeStringSystem(std::optional<unsigned> options = std::nullopt) const;
    std::string makeStringSystemForced(std::optional<unsigned> options = std::nullopt) const;
    // One line, no escaping but of backslashes and quotes in nested strings; none when
    // the value holds content that is not JSON. Meant for descriptions, not for readers.
    std::optional<std::string> makeStringPlainy() const;
    // Always indented (by this unit, even when empty) with sorted keys; JsonWriter's errors.
    std::string makeStringJsonWriter(const std::string& indentString,
                                     std::optional<std::vector<std::string>> sortKeyOrder) const;
    // ".a.b.string", ".c.array#2", …; content that is not JSON gives ".unknown".
    std::set<std::string> collectKeyPaths() const;
    // "Json(type=…, content=…)"; content that is not JSON shows as "<not printable>".
    std::string description() const;
    std::string debugDescription() const;
    // False when anything inside classifies as unknown.
    bool isValid() const;

    ns::Array rawArray;
    ns::Dictionary rawDictionary;
    std::string rawString;
    ns::NSNumber rawNumber = ns::NSNumber::int64(0);
    ns::NSNull rawNull;
    bool rawBool = false;

private:
    Json step(const JsonKey& key) const;
    void setStep(const JsonKey& key, const Json& value);
    void merge(const Json& other, bool typecheck);

    JsonType type_ = JsonType::null;
    std::optional<JsonError> error_;
};

Json makeJson(const ns::Dictionary& dictionary);
Json makeJson(const ns::Array& array);
// The union of the elements' key paths.
std::set<std::string> collectKeyPaths(const std::vector<Json>& values);

}  // namespace qm
