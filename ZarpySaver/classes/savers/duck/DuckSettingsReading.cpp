/*
 * Turns the stored settings of the duck modes into checked values and canvas settings. A
 * DuckLinesReader builds the key from mode code and line code, looks it up in the map for the
 * wanted type, and hands back either a usable stored value or the caller's fallback. The range
 * readers rest on the single-value readers, so both ends are checked before they are ordered. The
 * free functions at the end work on the lines common to the modes, which carry no mode code, and
 * assemble them into canvas settings.
 */
#include "ZarpySaver/classes/savers/duck/DuckSettingsReading.h"

#include "ZarpySaver/classes/ScreenSaverDescription.h"
#include "ZarpySaver/classes/settingsVollers/CommonSaverSettingsLineTypes.h"

#include "Emojis/EmojiManagers.h"
#include "Emojis/TypeManager.h"
#include "QuillmarkAll/grids/RandomSource.h"

#include <algorithm>
#include <cmath>

namespace saver {

namespace {

// Returns a pointer into the map, so a missing key stays distinct from a stored 0 or false. The
// pointer lives only as long as the map's entry.
template <typename Map>
const typename Map::mapped_type* find(const Map& map, const std::string& key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace

const oslog::Logger& duckSettingsLogger() {
    static const oslog::Logger logger("eu.blinkvista", "DuckSettings");
    return logger;
}

// Both bounds are inclusive, and a value outside them is replaced, not clamped: with 1...10 and
// fallback 5, a stored 12 gives 5, not 10. The fallback itself is returned unchecked, so the
// caller must pass one that fits.
Int DuckLinesReader::integer(const std::string& code, Int min, Int max, Int fallback) const {
    const std::string k = key(code);
    const Int* value = find(data_.int_values, k);
    if (!value) {
        duckSettingsLogger().error("☢️ No value for %{public}s, taking %ld", k, fallback);
        return fallback;
    }
    if (*value < min || *value > max) {
        duckSettingsLogger().error("☢️ %{public}s of %ld lies outside %ld...%ld, taking %ld", k, *value, min, max,
                                   fallback);
        return fallback;
    }
    return *value;
}

// An empty list of offered values makes every stored value fall back.
Int DuckLinesReader::offeredInteger(const std::string& code, const std::vector<Int>& offered, Int fallback) const {
    const std::string k = key(code);
    const Int* value = find(data_.int_values, k);
    if (!value) {
        duckSettingsLogger().error("☢️ No value for %{public}s, taking %ld", k, fallback);
        return fallback;
    }
    if (std::find(offered.begin(), offered.end(), *value) == offered.end()) {
        duckSettingsLogger().error("☢️ %{public}s of %ld is not one of its values, taking %ld", k, *value, fallback);
        return fallback;
    }
    return *value;
}

double DuckLinesReader::real(const std::string& code, double min, double max, double fallback) const {
    const std::string k = key(code);
    const double* value = find(data_.double_values, k);
    if (!value) {
        duckSettingsLogger().error("☢️ No value for %{public}s, taking %.3f", k, fallback);
        return fallback;
    }
    // Written as a negated "inside" test so that NaN is refused too: both comparisons are false
    // for NaN, whereas testing for below min or above max would let it through.
    if (!(*value >= min && *value <= max)) {
        duckSettingsLogger().error("☢️ %{public}s of %.3f lies outside %.3f...%.3f, taking %.3f", k, *value, min, max,
                                   fallback);
        return fallback;
    }
    return *value;
}

// Answers the list's own double, not the stored one, so callers can rely on getting an offered
// value. With 0.1 offered, a stored 0.10000000149 narrows to the same Float and gives 0.1. The
// first match in the list wins.
double DuckLinesReader::offeredReal(const std::string& code, const std::vector<double>& offered, double fallback) const {
    const std::string k = key(code);
    const double* value = find(data_.double_values, k);
    if (!value) {
        duckSettingsLogger().error("☢️ No value for %{public}s, taking %.3f", k, fallback);
        return fallback;
    }
    // The offered values are Floats; a stored value matches its Float.
    for (double o : offered)
        if (float(o) == float(*value)) return o;
    duckSettingsLogger().error("☢️ %{public}s of %.3f is not one of its values, taking %.3f", k, *value, fallback);
    return fallback;
}

bool DuckLinesReader::flag(const std::string& code, bool fallback) const {
    const std::string k = key(code);
    if (const bool* value = find(data_.bool_values, k)) return *value;
    duckSettingsLogger().error("☢️ No value for %{public}s, taking %{public}s", k, fallback ? "true" : "false");
    return fallback;
}

std::pair<bool, bool> DuckLinesReader::flagPair(const std::string& code, std::pair<bool, bool> fallback) const {
    const std::string k = key(code);
    const auto* values = find(data_.boolArray_values, k);
    // The null test must come first, as size() is read through the pointer. Values after the
    // second are ignored.
    if (!values || values->size() < 2) {
        duckSettingsLogger().error("☢️ %{public}s holds %ld of its two values, taking the defaults", k,
                                   Int(values ? values->size() : 0));
        return fallback;
    }
    return {(*values)[0], (*values)[1]};
}

// Unlike the other readers it neither logs nor falls back: a missing text is an ordinary answer
// that the caller must handle.
std::optional<std::string> DuckLinesReader::text(const std::string& code) const {
    if (const auto* value = find(data_.string_values, key(code))) return *value;
    return std::nullopt;
}

qm::ClosedIntRange DuckLinesReader::intRange(const std::string& code, Int min, Int max, Int lower, Int upper) const {
    Int a = integer(code + "1", min, max, lower);
    Int b = integer(code + "2", min, max, upper);
    // Ends can cross even when each is valid, also when only one was stored: with fallbacks 2 and
    // 5, a stored first end of 8 and no second give 8 and 5, which become 5...8.
    if (a > b) {
        duckSettingsLogger().error("☢️ %{public}s runs from %ld down to %ld, swapping its ends", key(code), a, b);
        std::swap(a, b);
    }
    return {a, b};
}

ClosedFloatRange DuckLinesReader::floatRange(const std::string& code, double min, double max, double lower,
                                             double upper) const {
    // The bounds are checked on doubles and the result is narrowed afterwards, so the ends are
    // compared, and if need be swapped, as the Floats that are returned.
    float a = float(real(code + "1", min, max, lower));
    float b = float(real(code + "2", min, max, upper));
    if (a > b) {
        duckSettingsLogger().error("☢️ %{public}s runs from %.3f down to %.3f, swapping its ends", key(code), a, b);
        std::swap(a, b);
    }
    return {a, b};
}

std::vector<SettingsLine> duckCommonLines(const emojis::EmojiManagers& emojiManagers, bool withEmojiProgressInterval) {
    std::vector<CommonSaverSettingsLineTypes> kinds{CommonSaverSettingsLineTypes::brand(),
                                                    CommonSaverSettingsLineTypes::emojiBags(),
                                                    CommonSaverSettingsLineTypes::setProgressInterval()};
    // Appended last, so leaving it out does not move the other lines.
    if (withEmojiProgressInterval) kinds.push_back(CommonSaverSettingsLineTypes::emojiProgressInterval());
    return CommonSaverSettingsLineTypes::factory(kinds, emojiManagers);
}

DuckCanvasViewSettings duckCanvasSettings(const emojis::EmojiManagers& emojiManagers, const SaverSettingsLinesData& data) {
    qm::precondition(emojiManagers.tm() != nullptr, "The duck modes need the type manager");
    const auto& tm = *emojiManagers.tm();
    std::optional<emojis::Brand> brand;
    if (const auto name = data.brandName()) brand = tm.brand(*name);
    // Reached both when no name is stored and when the type manager has no brand for the stored
    // name.
    if (!brand) brand = tm.brand_goodDefault();

    std::optional<TransmitterSettings> transmitterSettings;
    if (const auto sets = data.setProgressInterval()) {
        // Zero or less leaves the transmitter settings empty, the same result as an absent
        // interval, but with a log line.
        if (*sets <= 0) {
            duckSettingsLogger().error("☢️ A sack interval of %ld frames never passes; the sack stays", *sets);
        } else {
            // The key is spelled out in full because this line belongs to no single mode, so
            // DuckLinesReader's prefix would miss it.
            const auto* ticks = find(data.int_values, std::string("Global_emojiProgressInterval"));
            const auto pace = emojiProgressIntervalFrom(ticks ? std::optional<Int>(*ticks) : std::nullopt);
            transmitterSettings = TransmitterSettings{*sets, pace.value_or(EmojiProgressInterval::eachEmoji)};
        }
    }
    return {*brand, data.emojiBagCodes(), transmitterSettings};
}

DuckCanvasViewSettings duckRandomCanvasSettings(const ScreenSaverDescription& description,
                                                const emojis::EmojiManagers& emojiManagers,
                                                const SaverSettingsLinesData& data,
                                                EmojiProgressInterval emojiProgressInterval) {
    // Stored intervals are not read here. The fixed 3600 counts frames, which is one minute at 60
    // frames a second.
    return {description.randomSaver_brand(emojiManagers, data), data.emojiBagCodes(),
            TransmitterSettings{3600, emojiProgressInterval}};
}

// Reinterpreting the word as signed tests its top bit, which is set in half of all 64-bit values,
// so evenly spread words pick either preset equally often.
bool randomPresetIsNegative() { return std::int64_t(qm::randomWord()) < 0; }

}  // namespace saver
