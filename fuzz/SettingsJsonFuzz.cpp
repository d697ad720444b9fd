// libFuzzer target: any bytes as a settings file. The JSON text goes through the value
// reader (PropertyValue::fromJson), whose result must write and read back to the same
// JSON, and through the store's own load of a domain file, with every typed read of
// every key. A damaged file must read as empty, never crash.
#include "FuzzSupport.h"

#include "foundation/PropertyValue.h"
#include "foundation/UserDefaults.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

namespace {

void readEveryKey(const ns::UserDefaults& defaults) {
    for (const auto& [key, value] : defaults.dictionaryRepresentation()) {
        (void)value.description();
        (void)defaults.string(key);
        (void)defaults.array(key);
        (void)defaults.dictionary(key);
        (void)defaults.data(key);
        (void)defaults.integer(key);
        (void)defaults.doubleValue(key);
        (void)defaults.floatValue(key);
        (void)defaults.boolValue(key);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    ::setenv("XDG_CONFIG_HOME", fuzzing::scratchFolder().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_discarded()) {
        std::string problem;
        if (const auto value = ns::PropertyValue::fromJson(json, &problem)) {
            (void)value->description();
            (void)value->integerValue();
            (void)value->doubleValue();
            (void)value->floatValue();
            (void)value->boolValue();
            // What was written once reads back as itself.
            const auto written = value->toJson();
            const auto again = ns::PropertyValue::fromJson(written);
            if (!again) std::abort();
            if (again->toJson().dump() != written.dump()) std::abort();
        }
    }

    // The domain file: removed first, so the store sees a new file every time.
    static const auto defaults = ns::UserDefaults::domain("fuzz.settings");
    const auto file = ns::UserDefaults::fileForDomain("fuzz.settings");
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::remove(file);
    (void)defaults->dictionaryRepresentation();
    fuzzing::writeFile(file, std::span<const std::uint8_t>(data, size));
    readEveryKey(*defaults);
    (void)defaults->synchronize();
    return 0;
}
