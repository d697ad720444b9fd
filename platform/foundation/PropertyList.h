// Stand-in for PropertyListSerialization in the binary format ("bplist00"): property
// values (PropertyValue) to bytes and back. Writing uniques equal strings, numbers,
// dates and data, as the platform does. Reading checks every offset, count and
// reference against the data, refuses reference cycles, nesting deeper than 512 levels
// and data whose shared objects would expand beyond a budget, so a damaged or hostile
// file gives a PropertyListError, never a crash or an unbounded allocation.
// Not covered: the XML and OpenStep text formats, keyed-archiver UIDs, null and fill
// objects (refused on reading), sets (read as arrays), mutability options.
#pragma once

#include "foundation/PropertyValue.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace ns {

class PropertyListError : public std::runtime_error {
public:
    explicit PropertyListError(const std::string& reason)
        : std::runtime_error("The data couldn\u2019t be read because it isn\u2019t in the correct format: " + reason),
          reason_(reason) {}
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

class PropertyListSerialization {
public:
    PropertyListSerialization() = delete;

    // data(fromPropertyList:format: .binary, options: 0).
    static Data binaryData(const PropertyValue& propertyList);
    // propertyList(from:options: [], format: nil) for binary data; throws PropertyListError.
    static PropertyValue propertyList(std::span<const std::uint8_t> data);
};

}  // namespace ns
