// Typed, optional-valued access to the user-defaults stores: an absent value reads as
// none and setting none removes the key; any number reads as int, double, float or bool
// while strings never convert. Also JSON-coded values, do-once flags, two facts about the
// stores, QuillmarkUserDefaults (the standard store, read as empty when the process was
// started with "ApplePersistenceIgnoreState" = "YES"), and environment switches.
#pragma once

#include "foundation/Date.h"
#include "foundation/ProcessInfo.h"
#include "foundation/PropertyValue.h"
#include "foundation/UserDefaults.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qm {

using Defaults = ns::UserDefaults;

// Getters on a store, and on the standard store when no store is given.
std::optional<std::int64_t> qmIntForKey(const Defaults& defaults, const std::string& key);
std::optional<double> qmDoubleForKey(const Defaults& defaults, const std::string& key);
std::optional<float> qmFloatForKey(const Defaults& defaults, const std::string& key);
std::optional<bool> qmBoolForKey(const Defaults& defaults, const std::string& key);
std::optional<ns::Date> qmDateForKey(const Defaults& defaults, const std::string& key);
std::optional<ns::Data> qmDataForKey(const Defaults& defaults, const std::string& key);
std::optional<std::string> qmStringForKey(const Defaults& defaults, const std::string& key);
// None unless every element is a string.
std::optional<std::vector<std::string>> qmStringArrayForKey(const Defaults& defaults, const std::string& key);
// Empty unless every value is a string.
std::map<std::string, std::string> qmStringDictionaryForKey(const Defaults& defaults, const std::string& key);
// The canonical upper-case text of a stored UUID; none for text that is no UUID.
std::optional<std::string> qmUuidForKey(const Defaults& defaults, const std::string& key);

std::optional<std::int64_t> qmIntForKey(const std::string& key);
std::optional<double> qmDoubleForKey(const std::string& key);
std::optional<float> qmFloatForKey(const std::string& key);
std::optional<bool> qmBoolForKey(const std::string& key);
std::optional<ns::Date> qmDateForKey(const std::string& key);
std::optional<ns::Data> qmDataForKey(const std::string& key);
std::optional<std::string> qmStringForKey(const std::string& key);
std::optional<std::string> qmUuidForKey(const std::string& key);

// Setters; none removes the key. They do not synchronize.
void qmSetInt(Defaults& defaults, std::optional<std::int64_t> value, const std::string& key);
void qmSetDouble(Defaults& defaults, std::optional<double> value, const std::string& key);
void qmSetFloat(Defaults& defaults, std::optional<float> value, const std::string& key);
void qmSetBool(Defaults& defaults, std::optional<bool> value, const std::string& key);
void qmSetDate(Defaults& defaults, std::optional<ns::Date> value, const std::string& key);
void qmSetData(Defaults& defaults, std::optional<ns::Data> value, const std::string& key);
void qmSetString(Defaults& defaults, std::optional<std::string> value, const std::string& key);
void qmSetStringArray(Defaults& defaults, std::optional<std::vector<std::string>> value, const std::string& key);
void qmSetStringDictionary(Defaults& defaults, std::optional<std::map<std::string, std::string>> value, const std::string& key);
// Stores the canonical upper-case text; text that is no UUID removes the key.
void qmSetUuid(Defaults& defaults, std::optional<std::string> value, const std::string& key);

void qmSetInt(std::optional<std::int64_t> value, const std::string& key);
void qmSetDouble(std::optional<double> value, const std::string& key);
void qmSetFloat(std::optional<float> value, const std::string& key);
void qmSetBool(std::optional<bool> value, const std::string& key);
void qmSetDate(std::optional<ns::Date> value, const std::string& key);
void qmSetData(std::optional<ns::Data> value, const std::string& key);
void qmSetString(std::optional<std::string> value, const std::string& key);
void qmSetUuid(std::optional<std::string> value, const std::string& key);

// The canonical upper-case form of a UUID text (any case, with hyphens); none otherwise.
std::optional<std::string> canonicalUuid(const std::string& text);

// Values of any JSON-codable type (nlohmann's to_json/from_json), stored as data holding
// pretty-printed JSON with sorted keys. A value that does not decode reads as none.
template <typename T>
std::optional<T> qmCodableForKey(const Defaults& defaults, const std::string& key) {
    auto data = qmDataForKey(defaults, key);
    if (!data) return std::nullopt;
    try {
        return nlohmann::json::parse(data->begin(), data->end()).get<T>();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}
template <typename T>
void qmSetCodable(Defaults& defaults, const std::optional<T>& value, const std::string& key) {
    if (!value) {
        defaults.removeObject(key);
        return;
    }
    try {
        const std::string text = nlohmann::json(*value).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
        defaults.set(ns::Data(text.begin(), text.end()), key);
    } catch (const nlohmann::json::exception&) {
        // A value that cannot be encoded leaves the store as it was.
    }
}
template <typename T>
std::optional<T> qmCodableForKey(const std::string& key) { return qmCodableForKey<T>(Defaults::standard(), key); }
template <typename T>
void qmSetCodable(const std::optional<T>& value, const std::string& key) { qmSetCodable(Defaults::standard(), value, key); }

// Do-once flags under "wasDoneOnce_" + name.
bool qmWasDoneOnce(const Defaults& defaults, const std::string& name);
void setQmWasDoneOnce(Defaults& defaults, const std::string& name);
// Runs the first block and then sets the flag, or runs the second block when it is set.
void qmDoOnce(Defaults& defaults, const std::string& name, const std::function<void()>& doOnce,
              const std::function<void()>& doOnceElse = nullptr);

// True when the store holds the string "YES" under "ApplePersistenceIgnoreState".
bool develop_ignoreState(const Defaults& defaults);
// True when the global domain holds "AppleInterfaceStyle" whose lower-case form is "dark".
bool isDarkMode();

// The standard store; every getter reads as none when the process started with
// "ApplePersistenceIgnoreState" = "YES" (read once), while the setters still store.
class QuillmarkUserDefaults {
public:
    static Defaults& ud();
    static bool ignoreStateFromQuillmarkUserDefaults();

    static std::optional<std::int64_t> intForKey(const std::string& key);
    static void setInt(std::optional<std::int64_t> value, const std::string& key);
    static std::optional<double> doubleForKey(const std::string& key);
    static void setDouble(std::optional<double> value, const std::string& key);
    static std::optional<float> floatForKey(const std::string& key);
    static void setFloat(std::optional<float> value, const std::string& key);
    static std::optional<bool> boolForKey(const std::string& key);
    static void setBool(std::optional<bool> value, const std::string& key);
    static std::optional<ns::Date> dateForKey(const std::string& key);
    static void setDate(std::optional<ns::Date> value, const std::string& key);
    static std::optional<ns::Data> dataForKey(const std::string& key);
    static void setData(std::optional<ns::Data> value, const std::string& key);
    template <typename T>
    static std::optional<T> codableForKey(const std::string& key) {
        if (ignoreStateFromQuillmarkUserDefaults()) return std::nullopt;
        return qmCodableForKey<T>(ud(), key);
    }
    template <typename T>
    static void setCodable(const std::optional<T>& value, const std::string& key) { qmSetCodable(ud(), value, key); }
    static std::optional<std::string> stringForKey(const std::string& key);
    static void setString(std::optional<std::string> value, const std::string& key);
    static bool synchronize();
    static std::optional<std::string> uuidForKey(const std::string& key);
    static void setUuid(std::optional<std::string> value, const std::string& key);
};

// Environment switches.
std::optional<std::string> environmentCaseInsensitive(const ns::ProcessInfo& info, const std::string& name);
// "true", "yes", "1", "enable", "enabled" give true; "false", "no", "0", "disable",
// "disabled" false (after lower-casing, without trimming); anything else none.
std::optional<bool> environmentCaseInsensitive_bool(const ns::ProcessInfo& info, const std::string& name);
std::optional<bool> environmentCaseInsensitive_bool(const std::string& name);
// True only for the exact name with the exact value "true".
bool developFlag(const std::string& name);
std::optional<std::string> developString(const std::string& name);
bool isSandboxed(const ns::ProcessInfo& info);
bool runningWithinXcode();
bool runningOnMacOS();
// Stop the process when their variable is absent.
std::string develop_SIMULATOR_HOST_HOME();
std::string develop_SIMULATOR_HOST_HOME_URL();
std::string develop_SIMULATOR_DEVICE_NAME();

}  // namespace qm
