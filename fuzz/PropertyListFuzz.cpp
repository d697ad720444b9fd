// libFuzzer target: any bytes as a binary property list. A refusal is a
// PropertyListError; what is read writes again and reads back as itself.
#include "FuzzSupport.h"

#include "foundation/PropertyList.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ns::PropertyValue value = false;
    try {
        value = ns::PropertyListSerialization::propertyList(std::span<const std::uint8_t>(data, size));
    } catch (const ns::PropertyListError&) {
        return 0;
    }
    (void)value.description();
    const auto written = ns::PropertyListSerialization::binaryData(value);
    ns::PropertyValue again = false;
    try {
        again = ns::PropertyListSerialization::propertyList(written);
    } catch (const ns::PropertyListError&) {
        std::abort();
    }
    // NaN is unequal to itself, so compare the JSON forms.
    if (again.toJson().dump() != value.toJson().dump()) std::abort();
    return 0;
}
