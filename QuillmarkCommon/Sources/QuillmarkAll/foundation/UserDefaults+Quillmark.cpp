/*
 * Reads and writes single values in a defaults store, with an empty optional standing for a
 * missing key, and answers questions about the process environment. Most typed getters go through
 * read and most typed setters through store; arrays, dictionaries and UUID texts get their own
 * checks on the way. Overloads without a store pass Defaults::standard() on to those that take
 * one. QuillmarkUserDefaults wraps the same functions but asks one cached switch before it reads.
 * The environment helpers at the end touch no store: some look through a ProcessInfo, others ask
 * getenv.
 */
#include "QuillmarkAll/foundation/UserDefaults+Quillmark.h"

#include "foundation/Fatal.h"
#include "text/CaseMapping.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace qm {

namespace {

// The picker may return a plain value or an optional; both convert to the result. A picker that
// finds the wrong kind of value can therefore answer none, and callers cannot tell that from a
// missing key.
template <typename R, typename F>
std::optional<R> read(const Defaults& d, const std::string& key, F pick) {
    auto v = d.object(key);
    if (!v) return std::nullopt;
    return pick(*v);
}

// Each type passed here must be able to construct an ns::PropertyValue. An empty optional deletes
// the key instead of storing a placeholder, so a later read finds nothing.
template <typename V>
void store(Defaults& d, const std::optional<V>& value, const std::string& key) {
    if (value) d.set(ns::PropertyValue(*value), key);
    else d.removeObject(key);
}

}  // namespace

std::optional<std::int64_t> qmIntForKey(const Defaults& d, const std::string& key) {
    return read<std::int64_t>(d, key, [](const ns::PropertyValue& v) { return v.integerValue(); });
}
std::optional<double> qmDoubleForKey(const Defaults& d, const std::string& key) {
    return read<double>(d, key, [](const ns::PropertyValue& v) { return v.doubleValue(); });
}
std::optional<float> qmFloatForKey(const Defaults& d, const std::string& key) {
    return read<float>(d, key, [](const ns::PropertyValue& v) { return v.floatValue(); });
}
std::optional<bool> qmBoolForKey(const Defaults& d, const std::string& key) {
    return read<bool>(d, key, [](const ns::PropertyValue& v) { return v.boolValue(); });
}
std::optional<ns::Date> qmDateForKey(const Defaults& d, const std::string& key) {
    // The accessor is tested before it is dereferenced, so a value that holds no date reads as
    // none. The data and string getters follow the same pattern.
    return read<ns::Date>(d, key, [](const ns::PropertyValue& v) { return v.date() ? std::optional(*v.date()) : std::nullopt; });
}
std::optional<ns::Data> qmDataForKey(const Defaults& d, const std::string& key) {
    return read<ns::Data>(d, key, [](const ns::PropertyValue& v) { return v.data() ? std::optional(*v.data()) : std::nullopt; });
}
std::optional<std::string> qmStringForKey(const Defaults& d, const std::string& key) {
    return read<std::string>(d, key, [](const ns::PropertyValue& v) { return v.string() ? std::optional(*v.string()) : std::nullopt; });
}

std::optional<std::vector<std::string>> qmStringArrayForKey(const Defaults& d, const std::string& key) {
    auto array = d.array(key);
    if (!array) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& e : *array) {
        // One element that is not a string discards the whole array, including those already
        // copied, so callers never get a shortened list. A stored empty array still gives an empty
        // vector, not none.
        if (!e.string()) return std::nullopt;
        out.push_back(*e.string());
    }
    return out;
}

std::map<std::string, std::string> qmStringDictionaryForKey(const Defaults& d, const std::string& key) {
    auto dict = d.dictionary(key);
    std::map<std::string, std::string> out;
    if (!dict) return out;
    for (const auto& [k, v] : *dict) {
        // A mixed dictionary gives an empty map, not the string entries gathered so far. The
        // result is the same for a missing key and for a stored empty dictionary.
        if (!v.string()) return {};
        out.emplace(k, *v.string());
    }
    return out;
}

// Checks only the shape: 32 hexadecimal digits and 4 hyphens make the 36 characters. Version and
// variant digits are not examined, and braces or surrounding spaces fail the length test.
std::optional<std::string> canonicalUuid(const std::string& text) {
    if (text.size() != 36) return std::nullopt;
    std::string out = text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        // Compares two facts at once, so it rejects both a missing hyphen at 8, 13, 18 or 23 and a
        // hyphen anywhere else.
        if (hyphen != (out[i] == '-')) return std::nullopt;
        // The cast matters because the cctype functions are undefined for negative values, which a
        // plain char may hold for non-ASCII bytes.
        if (!hyphen && !std::isxdigit(static_cast<unsigned char>(out[i]))) return std::nullopt;
        out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[i])));
    }
    return out;
}

// The text is normalized on the way out only; a lower-case UUID in the store stays as it is there.
std::optional<std::string> qmUuidForKey(const Defaults& d, const std::string& key) {
    auto text = d.string(key);
    return text ? canonicalUuid(*text) : std::nullopt;
}

std::optional<std::int64_t> qmIntForKey(const std::string& key) { return qmIntForKey(Defaults::standard(), key); }
std::optional<double> qmDoubleForKey(const std::string& key) { return qmDoubleForKey(Defaults::standard(), key); }
std::optional<float> qmFloatForKey(const std::string& key) { return qmFloatForKey(Defaults::standard(), key); }
std::optional<bool> qmBoolForKey(const std::string& key) { return qmBoolForKey(Defaults::standard(), key); }
std::optional<ns::Date> qmDateForKey(const std::string& key) { return qmDateForKey(Defaults::standard(), key); }
std::optional<ns::Data> qmDataForKey(const std::string& key) { return qmDataForKey(Defaults::standard(), key); }
std::optional<std::string> qmStringForKey(const std::string& key) { return qmStringForKey(Defaults::standard(), key); }
std::optional<std::string> qmUuidForKey(const std::string& key) { return qmUuidForKey(Defaults::standard(), key); }

void qmSetInt(Defaults& d, std::optional<std::int64_t> v, const std::string& key) { store(d, v, key); }
void qmSetDouble(Defaults& d, std::optional<double> v, const std::string& key) { store(d, v, key); }
void qmSetFloat(Defaults& d, std::optional<float> v, const std::string& key) { store(d, v, key); }
void qmSetBool(Defaults& d, std::optional<bool> v, const std::string& key) { store(d, v, key); }
void qmSetDate(Defaults& d, std::optional<ns::Date> v, const std::string& key) { store(d, v, key); }
void qmSetData(Defaults& d, std::optional<ns::Data> v, const std::string& key) { store(d, v, key); }
void qmSetString(Defaults& d, std::optional<std::string> v, const std::string& key) { store(d, v, key); }

void qmSetStringArray(Defaults& d, std::optional<std::vector<std::string>> v, const std::string& key) {
    // Only an absent vector removes the key. An empty one is stored as an empty array, which
    // qmStringArrayForKey reads back as an empty vector.
    if (!v) {
        d.removeObject(key);
        return;
    }
    ns::PropertyValue::Array array(v->begin(), v->end());
    d.set(ns::PropertyValue(std::move(array)), key);
}

void qmSetStringDictionary(Defaults& d, std::optional<std::map<std::string, std::string>> v, const std::string& key) {
    // An empty map is stored as an empty dictionary, although qmStringDictionaryForKey answers the
    // same for it as for a removed key.
    if (!v) {
        d.removeObject(key);
        return;
    }
    ns::PropertyValue::Dictionary dict;
    for (auto& [k, s] : *v) dict.emplace(k, ns::PropertyValue(s));
    d.set(ns::PropertyValue(std::move(dict)), key);
}

// Validation comes before the store, so malformed text deletes a UUID saved earlier under the key
// instead of leaving it in place.
void qmSetUuid(Defaults& d, std::optional<std::string> v, const std::string& key) {
    store(d, v ? canonicalUuid(*v) : std::nullopt, key);
}

void qmSetInt(std::optional<std::int64_t> v, const std::string& key) { qmSetInt(Defaults::standard(), v, key); }
void qmSetDouble(std::optional<double> v, const std::string& key) { qmSetDouble(Defaults::standard(), v, key); }
void qmSetFloat(std::optional<float> v, const std::string& key) { qmSetFloat(Defaults::standard(), v, key); }
void qmSetBool(std::optional<bool> v, const std::string& key) { qmSetBool(Defaults::standard(), v, key); }
void qmSetDate(std::optional<ns::Date> v, const std::string& key) { qmSetDate(Defaults::standard(), v, key); }
void qmSetData(std::optional<ns::Data> v, const std::string& key) { qmSetData(Defaults::standard(), std::move(v), key); }
void qmSetString(std::optional<std::string> v, const std::string& key) { qmSetString(Defaults::standard(), std::move(v), key); }
void qmSetUuid(std::optional<std::string> v, const std::string& key) { qmSetUuid(Defaults::standard(), std::move(v), key); }

// The prefix must stay the same as in setQmWasDoneOnce. Changing it makes flags saved by earlier
// runs invisible, and their work would run again.
bool qmWasDoneOnce(const Defaults& d, const std::string& name) { return d.boolValue("wasDoneOnce_" + name); }

void setQmWasDoneOnce(Defaults& d, const std::string& name) {
    d.set(true, "wasDoneOnce_" + name);
    // Unlike the plain setters, this synchronizes at once after setting the flag.
    d.synchronize();
}

void qmDoOnce(Defaults& d, const std::string& name, const std::function<void()>& doOnce, const std::function<void()>& doOnceElse) {
    if (!qmWasDoneOnce(d, name)) {
        // The flag is set only after the block returns. If the block throws, the flag stays unset
        // and the next call runs it again. The block must be callable, since only the second one
        // is tested for being empty.
        doOnce();
        setQmWasDoneOnce(d, name);
    } else if (doOnceElse) {
        doOnceElse();
    }
}

bool develop_ignoreState(const Defaults& d) {
    auto v = d.object("ApplePersistenceIgnoreState");
    // Only the exact string counts: "yes" in lower case or a stored boolean gives false.
    return v && v->string() && *v->string() == "YES";
}

bool isDarkMode() {
    // The setting is looked up in the global domain itself, not by an ordinary key lookup. A
    // missing domain, a missing key or a value that is not a string all count as not dark.
    auto global = Defaults::standard().persistentDomain(Defaults::globalDomain);
    if (!global) return false;
    auto it = global->find("AppleInterfaceStyle");
    return it != global->end() && it->second.string() && text::lowercased(*it->second.string()) == "dark";
}

Defaults& QuillmarkUserDefaults::ud() { return Defaults::standard(); }

bool QuillmarkUserDefaults::ignoreStateFromQuillmarkUserDefaults() {
    // The static is initialized on the first call, so later changes to the key have no effect in
    // this process. It reads the store directly because the class's getters call this function
    // themselves.
    static const bool ignore = develop_ignoreState(ud());
    return ignore;
}

// Each expansion defines one getter that checks the ignore switch before it touches the store. The
// template codableForKey in the header repeats this check by hand, so a change here belongs there
// too.
#define QM_GETTER(name, type, getter)                                             \
    std::optional<type> QuillmarkUserDefaults::name(const std::string& key) {    \
        if (ignoreStateFromQuillmarkUserDefaults()) return std::nullopt;          \
        return getter(ud(), key);                                                 \
    }
QM_GETTER(intForKey, std::int64_t, qmIntForKey)
QM_GETTER(doubleForKey, double, qmDoubleForKey)
QM_GETTER(floatForKey, float, qmFloatForKey)
QM_GETTER(boolForKey, bool, qmBoolForKey)
QM_GETTER(dateForKey, ns::Date, qmDateForKey)
QM_GETTER(dataForKey, ns::Data, qmDataForKey)
QM_GETTER(stringForKey, std::string, qmStringForKey)
QM_GETTER(uuidForKey, std::string, qmUuidForKey)
#undef QM_GETTER

void QuillmarkUserDefaults::setInt(std::optional<std::int64_t> v, const std::string& key) { qmSetInt(ud(), v, key); }
// The setters skip the ignore switch. While it is on, a value set here is stored but still reads
// as none through this class.
void QuillmarkUserDefaults::setDouble(std::optional<double> v, const std::string& key) { qmSetDouble(ud(), v, key); }
void QuillmarkUserDefaults::setFloat(std::optional<float> v, const std::string& key) { qmSetFloat(ud(), v, key); }
void QuillmarkUserDefaults::setBool(std::optional<bool> v, const std::string& key) { qmSetBool(ud(), v, key); }
void QuillmarkUserDefaults::setDate(std::optional<ns::Date> v, const std::string& key) { qmSetDate(ud(), v, key); }
void QuillmarkUserDefaults::setData(std::optional<ns::Data> v, const std::string& key) { qmSetData(ud(), std::move(v), key); }
void QuillmarkUserDefaults::setString(std::optional<std::string> v, const std::string& key) { qmSetString(ud(), std::move(v), key); }
void QuillmarkUserDefaults::setUuid(std::optional<std::string> v, const std::string& key) { qmSetUuid(ud(), std::move(v), key); }
bool QuillmarkUserDefaults::synchronize() { return ud().synchronize(); }

// Both names are lower-cased and the variables scanned in turn. If two differ only in case, the
// first in iteration order wins. A variable set to empty text gives an empty string, not none.
std::optional<std::string> environmentCaseInsensitive(const ns::ProcessInfo& info, const std::string& name) {
    const std::string wanted = text::lowercased(name);
    for (const auto& [key, value] : info.environment())
        if (text::lowercased(key) == wanted) return value;
    return std::nullopt;
}

std::optional<bool> environmentCaseInsensitive_bool(const ns::ProcessInfo& info, const std::string& name) {
    auto value = environmentCaseInsensitive(info, name);
    if (!value) return std::nullopt;
    // "Enabled" becomes "enabled" and gives true. An unknown word such as "maybe" falls through
    // both lists and gives none, which leaves the default to the caller.
    const std::string v = text::lowercased(*value);
    for (const char* yes : {"true", "yes", "1", "enable", "enabled"})
        if (v == yes) return true;
    for (const char* no : {"false", "no", "0", "disable", "disabled"})
        if (v == no) return false;
    return std::nullopt;
}

std::optional<bool> environmentCaseInsensitive_bool(const std::string& name) {
    return environmentCaseInsensitive_bool(ns::ProcessInfo::processInfo(), name);
}

bool developFlag(const std::string& name) {
    // Stricter than environmentCaseInsensitive_bool: "TRUE" and "1" both give false here, and an
    // unset variable cannot be told from a false one.
    const char* v = std::getenv(name.c_str());
    return v && std::string(v) == "true";
}

std::optional<std::string> developString(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    // The text is copied out of getenv's buffer, which later changes to the environment may
    // overwrite. A variable that is set but empty gives an empty string.
    return v ? std::optional<std::string>(v) : std::nullopt;
}

// Only the presence of the variable counts; its value is not looked at. The same holds for
// runningWithinXcode.
bool isSandboxed(const ns::ProcessInfo& info) { return info.environment().count("APP_SANDBOX_CONTAINER_ID") > 0; }

bool runningWithinXcode() { return ns::ProcessInfo::processInfo().environment().count("__XCODE_BUILT_PRODUCTS_DIR_PATHS") > 0; }

bool runningOnMacOS() { return true; }

std::string develop_SIMULATOR_HOST_HOME() {
    auto v = developString("SIMULATOR_HOST_HOME");
    // The dereference below relies on qm::fatal not returning.
    if (!v) qm::fatal("You are not allowed to call develop_SIMULATOR_HOST_HOME() on a device.");
    return *v;
}

std::string develop_SIMULATOR_HOST_HOME_URL() {
    std::string path = develop_SIMULATOR_HOST_HOME();
    // Makes the path end in exactly one added slash when it has none: "/Users/me" becomes
    // "/Users/me/", and an empty path becomes "/".
    if (path.empty() || path.back() != '/') path += '/';
    return "file://" + path;
}

std::string develop_SIMULATOR_DEVICE_NAME() {
    auto v = developString("SIMULATOR_DEVICE_NAME");
    if (!v) qm::fatal("You are not allowed to call develop_SIMULATOR_DEVICE_NAME() on a device.");
    return *v;
}

}  // namespace qm
