// Plain values that have a JSON object form, and the conversion of lists and dictionaries
// of them (with absent entries, and nested containers) into platform arrays and
// dictionaries or a Json value in one call. A container of a type without JSON form is a
// programming error and stops the process rather than being bridged silently.
#pragma once

#include "QuillmarkAll/os/errors/QmError.h"
#include "QuillmarkAll/text/QuillmarkJson.h"
#include "foundation/Date.h"
#include "foundation/JSONObject.h"
#include "foundation/URL.h"

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

namespace qm {

class QuillmarkJsonValue;
using QuillmarkJsonList = std::vector<std::optional<QuillmarkJsonValue>>;
using QuillmarkJsonDictionary = std::map<std::string, std::optional<QuillmarkJsonValue>>;

class QuillmarkJsonValue {
public:
    QuillmarkJsonValue(std::string v) : object_(std::move(v)) {}
    QuillmarkJsonValue(const char* v) : object_(v) {}
    QuillmarkJsonValue(int v) : object_(v) {}
    QuillmarkJsonValue(long v) : object_(v) {}
    QuillmarkJsonValue(unsigned long v) : object_(v) {}
    QuillmarkJsonValue(double v) : object_(v) {}
    QuillmarkJsonValue(bool v) : object_(v) {}
    // The UTC text with milliseconds and a literal Z.
    QuillmarkJsonValue(const ns::Date& date);
    QuillmarkJsonValue(const ns::URL& url) : object_(url.absoluteString()) {}
    QuillmarkJsonValue(ns::NSNull) : object_(ns::NSNull{}) {}
    QuillmarkJsonValue(QuillmarkJsonList list);
    QuillmarkJsonValue(QuillmarkJsonDictionary dictionary);
    // A list of any other element type: lists of plain values convert element by element;
    // a list whose elements have no JSON form is kept as a mark that stops the conversion.
    template <typename T>
        requires(!std::same_as<T, std::optional<QuillmarkJsonValue>>)
    QuillmarkJsonValue(const std::vector<T>& list) {
        if constexpr (std::convertible_to<const T&, QuillmarkJsonValue>) {
            QuillmarkJsonList converted;
            converted.reserve(list.size());
            for (const auto& e : list) converted.emplace_back(QuillmarkJsonValue(e));
            *this = QuillmarkJsonValue(std::move(converted));
        } else {
            bad_ = Bad{"Bad Array!!! type ", shortTypeName(typeid(list)), std::to_string(list.size()) + " elements"};
        }
    }
    template <typename V>
        requires(!std::same_as<V, std::optional<QuillmarkJsonValue>>)
    QuillmarkJsonValue(const std::map<std::string, V>& dictionary) {
        if constexpr (std::convertible_to<const V&, QuillmarkJsonValue>) {
            QuillmarkJsonDictionary converted;
            for (const auto& [k, v] : dictionary) converted.emplace(k, QuillmarkJsonValue(v));
            *this = QuillmarkJsonValue(std::move(converted));
        } else {
            bad_ = Bad{"Bad Dictionary!!! type ", shortTypeName(typeid(dictionary)),
                       std::to_string(dictionary.size()) + " entries"};
        }
    }

    // The platform object; stops the process for a container without JSON form.
    ns::Object jsonObjectValue(bool discardNilValues = false) const;

private:
    struct Bad {
        std::string prefix, typeName, printed;
    };
    ns::Object object_;
    std::optional<Bad> bad_;
    std::shared_ptr<const QuillmarkJsonList> list_;
    std::shared_ptr<const QuillmarkJsonDictionary> dictionary_;
};

ns::Array makeJsonNsArray(const QuillmarkJsonList& values, bool discardNilValues);
Json makeJson(const QuillmarkJsonList& values, bool discardNilValues);
ns::Dictionary makeJsonNsDictionary(const QuillmarkJsonDictionary& values, bool discardNilValues = false);
Json makeJson(const QuillmarkJsonDictionary& values, bool discardNilValues = false);

}  // namespace qm
