// Stands in for PropertyListEncoder and PropertyListDecoder (binary format) over the
// values that take part in JSON coding: a value's coding tree is made into property
// values and serialised, and read back the other way. Dates code as the JSON coders'
// deferred form (seconds since 2001-01-01) and data as Base64 text inside the tree.
// Not covered: the XML format, user info, and absent values (a null in the tree is
// refused with EncodingError, as property lists have no null).
#pragma once

#include "foundation/JSONCoding.h"
#include "foundation/PropertyList.h"

#include <span>

namespace ns {

// The coding tree of a property value: numbers, texts, lists and dictionaries as
// themselves, a date as its seconds since 2001, data as Base64 text.
nlohmann::json codingTree(const PropertyValue& value);

class PropertyListEncoder {
public:
    // Throws EncodingError for a value a property list cannot hold.
    template <typename T>
    Data encode(const T& value) const {
        const nlohmann::json tree = JSONEncoder().encodeTree(value);
        std::string problem;
        const auto propertyValue = PropertyValue::fromJson(tree, &problem);
        if (!propertyValue) throw EncodingError(problem.empty() ? "not a property-list value" : problem);
        return PropertyListSerialization::binaryData(*propertyValue);
    }
};

class PropertyListDecoder {
public:
    // Throws PropertyListError for bytes that are no property list and DecodingError for
    // one that does not fit the type.
    template <typename T>
    T decode(std::span<const std::uint8_t> data) const {
        return JSONDecoder().decodeTree<T>(codingTree(PropertyListSerialization::propertyList(data)));
    }
};

}  // namespace ns
