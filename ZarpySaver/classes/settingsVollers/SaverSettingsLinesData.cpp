/*
 * Reads and writes settings values held in memory, with one map for each value type. The readers
 * starting with f turn a line's code into a key through fullKey and look only in the map of their
 * own type; a missing value is logged and replaced by a fallback. The named readers use fixed
 * Global_ and Random_ keys and treat absence as normal, returning nullopt or an empty list without
 * logging. The writers take a finished key and delete the entry when given nullopt.
 */
#include "ZarpySaver/classes/settingsVollers/SaverSettingsLinesData.h"

#include "foundation/OSLog.h"

namespace saver {

namespace {

// One logger serves all readers; it is created on first use, and the language makes that
// initialization thread-safe.
const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.blinkvista", "SaverSettingsLinesData");
    return instance;
}

// Returns a pointer into the map, so a missing key stays distinct from a stored 0 or false, and
// looking it up never inserts an entry. The pointer must not be used after the entry is removed.
template <typename Map>
const typename Map::mapped_type* find(const Map& map, const std::string& key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// Hands out a copy, so the result stays valid when the map changes later.
template <typename Map>
std::optional<typename Map::mapped_type> optionalValue(const Map& map, const std::string& key) {
    if (const auto* value = find(map, key)) return *value;
    return std::nullopt;
}

// Lists keys without their values, and adds nothing for an empty map. The name brings its own
// colon: "int:" with the keys a and b becomes "int:a,b".
template <typename Map>
void appendSection(std::vector<std::string>& sections, const char* name, const Map& map) {
    if (map.empty()) return;
    std::string section = name;
    bool first = true;
    for (const auto& [key, value] : map) {
        if (!first) section += ",";
        section += key;
        first = false;
    }
    sections.push_back(std::move(section));
}

}  // namespace

// A missing value comes back as 0, which the caller cannot tell from a stored 0; only the log
// shows the difference.
SaverSettingsLinesData::Int SaverSettingsLinesData::fint(const std::string& code) const {
    const std::string key = fullKey(code);
    if (const auto* value = find(int_values, key)) return *value;
    // The public marker keeps the key readable, since the system log hides dynamic strings by
    // default.
    logger().error("No value for %{public}s in int_values", key);
    return 0;
}

double SaverSettingsLinesData::fdouble(const std::string& code) const {
    const std::string key = fullKey(code);
    if (const auto* value = find(double_values, key)) return *value;
    logger().error("No value for %{public}s in double_values", key);
    return 0;
}

bool SaverSettingsLinesData::fbool(const std::string& code) const {
    const std::string key = fullKey(code);
    if (const auto* value = find(bool_values, key)) return *value;
    logger().error("No value for %{public}s in bool_values", key);
    return false;
}

// The fallback is a visible text rather than an empty string, so testing the result for emptiness
// does not detect a missing value.
std::string SaverSettingsLinesData::fstring(const std::string& code) const {
    const std::string key = fullKey(code);
    if (const auto* value = find(string_values, key)) return *value;
    logger().error("No value for %{public}s in string_values", key);
    return "no value for " + key;
}

std::vector<std::string> SaverSettingsLinesData::fstringArray(const std::string& code) const {
    const std::string key = fullKey(code);
    if (const auto* value = find(stringArray_values, key)) return *value;
    logger().error("No value for %{public}s in stringArray_values", key);
    return {};
}

std::vector<SaverSettingsLinesData::Int> SaverSettingsLinesData::fintArray(const std::string& code) const {
    const std::string key = fullKey(code);
    if (const auto* value = find(intArray_values, key)) return *value;
    logger().error("No value for %{public}s in intArray_values", key);
    return {};
}

std::vector<bool> SaverSettingsLinesData::fboolArray(const std::string& code) const {
    const std::string key = fullKey(code);
    if (const auto* value = find(boolArray_values, key)) return *value;
    logger().error("No value for %{public}s in boolArray_values", key);
    return {};
}

std::vector<float> SaverSettingsLinesData::ffloatArray(const std::string& code) const {
    const std::string key = fullKey(code);
    // The values are stored as doubles and narrowed one by one, so only about seven significant
    // digits survive.
    if (const auto* value = find(doubleArray_values, key)) return std::vector<float>(value->begin(), value->end());
    logger().error("No value for %{public}s in floatArray_values", key);
    return {};
}

std::optional<std::string> SaverSettingsLinesData::brandName() const {
    return optionalValue(string_values, "Global_brandName");
}

std::optional<std::string> SaverSettingsLinesData::emojiHeidth() const {
    return optionalValue(string_values, "Global_emojiHeidth");
}

// The key ends in font, not fontCode, so a search for the method's name does not lead to the
// stored entry.
std::optional<std::string> SaverSettingsLinesData::fontCode() const {
    return optionalValue(string_values, "Global_font");
}

// Wraps each stored text as a code, keeping order and duplicates. A missing entry and an empty
// list both give an empty result.
std::vector<emojis::EmojiBagCode> SaverSettingsLinesData::emojiBagCodes() const {
    std::vector<emojis::EmojiBagCode> codes;
    if (const auto* texts = find(stringArray_values, "Global_emojiBags")) {
        for (const auto& text : *texts) codes.emplace_back(text);
    }
    return codes;
}

// Reads the key Global_emojiActors, which differs from the method's name; code that writes this
// list has to use the same key.
std::vector<emojis::EmojiDramaCode> SaverSettingsLinesData::emojiDramaCodes() const {
    std::vector<emojis::EmojiDramaCode> codes;
    if (const auto* texts = find(stringArray_values, "Global_emojiActors")) {
        for (const auto& text : *texts) codes.emplace_back(text);
    }
    return codes;
}

// As with the integer readers below, nullopt leaves the choice of a default to the caller.
std::optional<SaverSettingsLinesData::Int> SaverSettingsLinesData::emojiBagsThickness() const {
    return optionalValue(int_values, "Global_emojiBagsThickness");
}

std::optional<SaverSettingsLinesData::Int> SaverSettingsLinesData::timerIntervalInTicks() const {
    return optionalValue(int_values, "Global_timerIntervalInTicks");
}

// Despite its name this is a reader and changes nothing.
std::optional<SaverSettingsLinesData::Int> SaverSettingsLinesData::setProgressInterval() const {
    return optionalValue(int_values, "Global_setProgressInterval");
}

std::optional<SaverSettingsLinesData::Int> SaverSettingsLinesData::presentationHaltTuration() const {
    return optionalValue(int_values, "Global_presentationHaltTuration");
}

std::optional<SaverSettingsLinesData::Int> SaverSettingsLinesData::movingSpeed() const {
    return optionalValue(int_values, "Global_movingSpeed");
}

std::optional<SaverSettingsLinesData::Int> SaverSettingsLinesData::multipleDisplayMode() const {
    return optionalValue(int_values, "Global_multipleDisplayMode");
}

std::optional<SaverSettingsLinesData::Int> SaverSettingsLinesData::effectChangeInterval() const {
    return optionalValue(int_values, "Global_effectChangeInterval");
}

// Unlike the emoji code lists, this keeps a missing entry (nullopt) apart from a stored empty
// list.
std::optional<std::vector<std::string>> SaverSettingsLinesData::randomSaverCodes() const {
    return optionalValue(stringArray_values, "Global_randomSaverCodes");
}

std::vector<emojis::Brand> SaverSettingsLinesData::random_brands() const {
    std::vector<emojis::Brand> brands;
    if (const auto* names = find(stringArray_values, "Random_brands")) {
        for (const auto& name : *names) brands.emplace_back(name);
    }
    return brands;
}

// The key is used as given, without fullKey, so a caller must pass the same full key that fstring
// will build. An empty string is stored as a value; only nullopt removes the entry, and removing
// an absent key does nothing.
void SaverSettingsLinesData::string(const std::string& key, const std::optional<std::string>& value) {
    if (value) string_values[key] = *value;
    else string_values.erase(key);
}

// An empty list is stored and later found as such, while nullopt makes the key missing again.
void SaverSettingsLinesData::stringArray(const std::string& key, const std::optional<std::vector<std::string>>& value) {
    if (value) stringArray_values[key] = *value;
    else stringArray_values.erase(key);
}

// Names the keys present in each map, which shows what is set without printing any value. With
// string keys a and b and an int key c, the text is "SaverSettingsLinesData(keys:string:a,b," and,
// on the next line, "int:c)". With no data it is "SaverSettingsLinesData(keys:)".
std::string SaverSettingsLinesData::description() const {
    std::vector<std::string> sections;
    appendSection(sections, "string:", string_values);
    appendSection(sections, "stringArray:", stringArray_values);
    appendSection(sections, "bool:", bool_values);
    appendSection(sections, "int:", int_values);
    appendSection(sections, "intArray:", intArray_values);
    appendSection(sections, "boolArray:", boolArray_values);
    appendSection(sections, "doubleArray:", doubleArray_values);
    appendSection(sections, "double:", double_values);
    std::string out = "SaverSettingsLinesData(keys:";
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (i > 0) out += ",\n";
        out += sections[i];
    }
    return out + ")";
}

}  // namespace saver
