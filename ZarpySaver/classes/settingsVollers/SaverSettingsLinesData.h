// The current values of a list of settings lines, each under its line's full key
// (owner + "_" + code; range sliders under that key + "1" and + "2"), in one map per
// kind of value. The stored settings fill and write it, the settings panel edits it and
// the modes read it back: their own settings by short code through the typed getters
// (which put `prefix` in front), the common and Random settings through fixed keys.
#pragma once

#include "Emojis/Brand.h"
#include "Emojis/EmojiBag.h"
#include "Emojis/EmojiDrama.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace saver {

class SaverSettingsLinesData {
public:
    using Int = std::int64_t;

    explicit SaverSettingsLinesData(std::optional<std::string> prefix = std::nullopt) : prefix(std::move(prefix)) {}

    // Typed getters by short code. A missing key logs "No value for <key> in <map>" and
    // gives the fallback (0, false, an empty list, or "no value for <key>").
    Int fint(const std::string& code) const;
    double fdouble(const std::string& code) const;
    bool fbool(const std::string& code) const;
    std::string fstring(const std::string& code) const;
    std::vector<std::string> fstringArray(const std::string& code) const;
    std::vector<Int> fintArray(const std::string& code) const;
    std::vector<bool> fboolArray(const std::string& code) const;
    // The doubleArray_values entry, each element narrowed to a float.
    std::vector<float> ffloatArray(const std::string& code) const;

    // Fixed keys, whatever the prefix; they never log.
    std::optional<std::string> brandName() const;                  // Global_brandName
    std::optional<std::string> emojiHeidth() const;                // Global_emojiHeidth
    std::optional<std::string> fontCode() const;                   // Global_font
    std::vector<emojis::EmojiBagCode> emojiBagCodes() const;       // Global_emojiBags
    std::vector<emojis::EmojiDramaCode> emojiDramaCodes() const;   // Global_emojiActors
    std::optional<Int> emojiBagsThickness() const;                 // Global_emojiBagsThickness
    std::optional<Int> timerIntervalInTicks() const;               // Global_timerIntervalInTicks
    std::optional<Int> setProgressInterval() const;                // Global_setProgressInterval
    std::optional<Int> presentationHaltTuration() const;           // Global_presentationHaltTuration
    std::optional<Int> movingSpeed() const;                        // Global_movingSpeed
    std::optional<Int> multipleDisplayMode() const;                // Global_multipleDisplayMode
    std::optional<Int> effectChangeInterval() const;               // Global_effectChangeInterval
    std::optional<std::vector<std::string>> randomSaverCodes() const;  // Global_randomSaverCodes
    std::vector<emojis::Brand> random_brands() const;              // Random_brands

    // Writers by full key, the prefix not applied; none removes the key.
    void string(const std::string& key, const std::optional<std::string>& value);
    void stringArray(const std::string& key, const std::optional<std::vector<std::string>>& value);

    // The keys of every non-empty map, for log output; values are not shown.
    std::string description() const;

    std::optional<std::string> prefix;
    std::map<std::string, std::string> string_values;
    std::map<std::string, std::vector<std::string>> stringArray_values;
    std::map<std::string, std::vector<Int>> intArray_values;
    std::map<std::string, std::vector<bool>> boolArray_values;
    std::map<std::string, std::vector<double>> doubleArray_values;
    std::map<std::string, bool> bool_values;
    std::map<std::string, Int> int_values;
    std::map<std::string, double> double_values;

private:
    std::string fullKey(const std::string& code) const { return prefix ? *prefix + code : code; }
};

}  // namespace saver
