// libFuzzer target: any bytes as JSON text, read → written → read again through the
// platform reader and writer (JSONSerialization), the library's value (Json::parseString
// and its system text) and its own writer (JsonWriter). What was read once must write,
// and read back as the same value, every zero with its sign; the second writing must be
// the first one's bytes. Text that is no JSON is refused with the reader's error.
#include "FuzzSupport.h"

#include "QuillmarkAll/text/JsonWriter.h"
#include "QuillmarkAll/text/QuillmarkJson.h"
#include "foundation/JSONObject.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

namespace {

using R = ns::JSONSerialization::ReadingOptions;
using W = ns::JSONSerialization::WritingOptions;

// Equal as values, and a zero read back with the sign it was read with.
bool sameValue(const ns::Object& a, const ns::Object& b) {
    if (!(a == b)) return false;
    if (auto* n = a.number()) {
        const double x = n->doubleValue(), y = b.number()->doubleValue();
        return x != 0 || std::signbit(x) == std::signbit(y);
    }
    if (auto* array = a.array()) {
        for (std::size_t i = 0; i < array->size(); ++i)
            if (!sameValue((*array)[i], (*b.array())[i])) return false;
    } else if (auto* dictionary = a.dictionary()) {
        for (const auto& [key, value] : *dictionary)
            if (!sameValue(value, *b.dictionary()->find(key))) return false;
    }
    return true;
}

std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

void roundTripThePlatformWriter(const ns::Object& read, unsigned options) {
    const std::string written = text(ns::JSONSerialization::data(read, options | W::fragmentsAllowed));
    const ns::Object again = ns::JSONSerialization::jsonObject(written, R::fragmentsAllowed);
    if (!sameValue(read, again)) std::abort();
    if (text(ns::JSONSerialization::data(again, options | W::fragmentsAllowed)) != written) std::abort();
}

void roundTripTheLibraryWriter(const ns::Object& read) {
    if (!read.array() && !read.dictionary()) return;  // the writer takes containers only
    const std::string written = qm::JsonWriter(std::nullopt, true, std::nullopt).string(read);
    const ns::Object again = ns::JSONSerialization::jsonObject(written);
    if (!sameValue(read, again)) std::abort();
    if (qm::JsonWriter(std::string("\t"), true, std::nullopt).string(again) !=
        qm::JsonWriter(std::string("\t"), true, std::nullopt).string(read))
        std::abort();
}

void roundTripTheValue(std::string_view bytes, const ns::Object& read) {
    qm::Json value;
    try {
        value = qm::Json::parseString(bytes);
    } catch (const qm::JsonFailure&) {
        return;  // no UTF-8, which the platform reader need not know
    }
    if (!sameValue(value.managedJsonObject(), read)) std::abort();
    // Each width either converts or is absent; none may overflow.
    (void)value.int8(), (void)value.uInt8(), (void)value.int16(), (void)value.uInt16();
    (void)value.int32(), (void)value.uInt32(), (void)value.int64(), (void)value.uInt64();
    (void)value.float_(), (void)value.double_(), (void)value.boolValue(), (void)value.stringValue();
    const qm::Json again = qm::Json::parseString(value.makeStringSystem(W::fragmentsAllowed));
    if (!sameValue(again.managedJsonObject(), read)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ns::Object read;
    try {
        read = ns::JSONSerialization::jsonObject(bytes, R::fragmentsAllowed);
    } catch (const ns::JSONSerializationError&) {
        // Refused; the library's reader refuses it too.
        try {
            (void)qm::Json::parseString(bytes);
        } catch (const std::exception&) {
            return 0;
        }
        std::abort();
    }
    // Whatever was read is finite JSON, so every writer takes it.
    roundTripThePlatformWriter(read, 0);
    roundTripThePlatformWriter(read, W::prettyPrinted | W::sortedKeys | W::withoutEscapingSlashes);
    roundTripTheLibraryWriter(read);
    roundTripTheValue(bytes, read);
    return 0;
}
