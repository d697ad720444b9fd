/*
 * Turns Json values into text and reports on their structure. The system forms go through the
 * platform serializer and may throw; their forced variants stop the program instead. The plain
 * form is built here by recursion and also feeds description(), which the stop messages use. Key
 * paths and validity come from the same kind of walk over nested raw objects.
 */
#include "QuillmarkAll/text/JsonWriter.h"
#include "QuillmarkAll/text/QuillmarkJson.h"

#include "foundation/Fatal.h"

namespace qm {

namespace {

// Only the backslash and the quote are escaped; other characters pass through as they are.
std::string plainQuoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '"') out += "\\\"";
        else out += c;
    }
    return out + "\"";
}

}  // namespace

std::vector<std::uint8_t> Json::makeDataSystem(std::optional<unsigned> options) const {
    using W = ns::JSONSerialization::WritingOptions;
    // Options from the caller replace the pretty-printed, sorted default; they are not added to
    // it.
    return ns::JSONSerialization::data(managedJsonObject(), options.value_or(W::prettyPrinted | W::sortedKeys));
}

std::vector<std::uint8_t> Json::makeDataSystemForced(std::optional<unsigned> options) const {
    try {
        return makeDataSystem(options);
    } catch (const std::exception& e) {
        // description() uses the plain form, not the serializer that has just failed, so the
        // content can still be shown.
        fatal("📮📮📮 Error in makeDataSystemForced: " + properDescription(e) + ", " + description());
    }
}

std::string Json::makeStringSystem(std::optional<unsigned> options) const {
    const auto bytes = makeDataSystem(options);
    return {bytes.begin(), bytes.end()};
}

std::string Json::makeStringSystemForced(std::optional<unsigned> options) const {
    try {
        return makeStringSystem(options);
    } catch (const std::exception& e) {
        fatal("📮📮📮 Error in makeStringSystemForced: " + properDescription(e) + ", " + description());
    }
}

std::optional<std::string> Json::makeStringPlainy() const {
    // Quotes are added to nested strings only: the string a alone gives a, but inside an array it
    // gives ["a"].
    auto nested = [](const ns::Object& raw) -> std::optional<std::string> {
        const Json value(raw);
        auto text = value.makeStringPlainy();
        if (!text) return std::nullopt;
        return value.type() == JsonType::string ? plainQuoted(*text) : *text;
    };
    switch (type_) {
    case JsonType::string: return rawString;
    case JsonType::number: return rawNumber.stringValue();
    case JsonType::bool_: return std::string(rawBool ? "true" : "false");
    case JsonType::null: return std::string("null");
    case JsonType::unknown: return std::nullopt;
    case JsonType::array: {
        std::string out = "[";
        for (std::size_t i = 0; i < rawArray.size(); ++i) {
            auto text = nested(rawArray[i]);
            // One element without a text form makes the whole container absent, so no partial text
            // is returned.
            if (!text) return std::nullopt;
            if (i) out += ',';
            out += *text;
        }
        return out + "]";
    }
    case JsonType::dictionary: {
        std::string out = "{";
        bool first = true;
        for (const auto& [key, raw] : rawDictionary) {
            auto text = nested(raw);
            if (!text) return std::nullopt;
            if (!first) out += ',';
            first = false;
            out += "\"" + key + "\": " + *text;
        }
        return out + "}";
    }
    }
    return std::nullopt;
}

std::string Json::makeStringJsonWriter(const std::string& indentString,
                                       std::optional<std::vector<std::string>> sortKeyOrder) const {
    return JsonWriter(indentString, true, std::move(sortKeyOrder)).string(managedJsonObject());
}

// Gives one path per leaf, ending in its type. {"a": {"b": 1}, "c": [1, 2]} gives ".a.b.number"
// and ".c.array#2". Arrays are leaves with their size and are not entered; an empty dictionary
// adds no path.
std::set<std::string> Json::collectKeyPaths() const {
    switch (type_) {
    case JsonType::array: return {".array#" + std::to_string(rawArray.size())};
    case JsonType::dictionary: {
        std::set<std::string> paths;
        for (const auto& [key, raw] : rawDictionary)
            for (const auto& p : Json(raw).collectKeyPaths()) paths.insert("." + key + p);
        return paths;
    }
    default: return {"." + std::string(caseName(type_))};
    }
}

std::set<std::string> collectKeyPaths(const std::vector<Json>& values) {
    std::set<std::string> paths;
    // Moves the nodes out of the temporary set; paths already present stay behind and vanish with
    // it.
    for (const auto& v : values) paths.merge(v.collectKeyPaths());
    return paths;
}

std::string Json::description() const {
    return "Json(type=" + std::string(caseName(type_)) + ", content=" + makeStringPlainy().value_or("<not printable>") +
           ")";
}

std::string Json::debugDescription() const { return "Json(type=" + std::string(caseName(type_)) + ")"; }

// False as soon as an unknown value turns up at any depth. Null and empty containers are valid,
// and error_ plays no part.
bool Json::isValid() const {
    if (type_ == JsonType::unknown) return false;
    if (type_ == JsonType::array) {
        for (const auto& e : rawArray)
            if (!Json(e).isValid()) return false;
    }
    if (type_ == JsonType::dictionary) {
        for (const auto& [key, raw] : rawDictionary)
            if (!Json(raw).isValid()) return false;
    }
    return true;
}

}  // namespace qm
