/*
 * Flattens a property value, level by level, into the plain JSON tree that PropertyListDecoder
 * hands to the JSON decoder.
 */
#include "foundation/PropertyListCoding.h"

namespace ns {

nlohmann::json codingTree(const PropertyValue& value) {
    switch (value.kind()) {
    case PropertyValue::Kind::boolean: return *value.boolValue();
    case PropertyValue::Kind::integer: return *value.integerValue();
    case PropertyValue::Kind::real: return *value.doubleValue();
    case PropertyValue::Kind::string: return *value.string();
    // No tag marks dates or data here, unlike in toJson(): a date looks like any other real and
    // data like any other string, so the type being decoded must tell them apart.
    case PropertyValue::Kind::date: return value.date()->timeIntervalSinceReferenceDate();
    case PropertyValue::Kind::data: return base64Encode(*value.data());
    case PropertyValue::Kind::array: {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : *value.array()) out.push_back(codingTree(e));
        return out;
    }
    case PropertyValue::Kind::dictionary: {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [k, v] : *value.dictionary()) out[k] = codingTree(v);
        return out;
    }
    }
    return nullptr;
}

}  // namespace ns
