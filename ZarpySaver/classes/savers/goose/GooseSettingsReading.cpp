/*
 * Resolves stored settings to values the goose modes can use. A stored brand name counts only when
 * the type manager knows it, and a stored pop-up value only when the settings line lists it;
 * otherwise a default takes its place.
 */
#include "ZarpySaver/classes/savers/goose/GooseSettingsReading.h"

#include "ZarpySaver/classes/savers/duck/DuckSettingsReading.h"

#include "Emojis/TypeManager.h"
#include "foundation/Fatal.h"

namespace saver {

emojis::Brand storedBrand(const emojis::EmojiManagers& emojiManagers, const SaverSettingsLinesData& data) {
    qm::precondition(emojiManagers.tm() != nullptr, "The goose modes need the type manager");
    const auto& tm = *emojiManagers.tm();
    if (const auto name = data.brandName())
        if (auto brand = tm.brand(*name)) return *brand;
    return tm.brand_goodDefault();
}

Int offeredPopUpValue(const SettingsLine& line, std::optional<Int> stored) {
    // A line that declares no default falls back to 0. The fallback is returned as it is, without
    // being looked up among the offered values.
    const Int fallback = line.popUpButton_IntBacked_defaultValue.value_or(0);
    const std::string key = line.codePrefix + "_" + line.code;
    if (!stored) {
        duckSettingsLogger().error("☢️ No value for %{public}s, taking %ld", key, fallback);
        return fallback;
    }
    for (const auto& entry : line.popUpButton_IntBacked_values)
        if (entry.value == *stored) return *stored;
    duckSettingsLogger().error("☢️ %{public}s of %ld is not one of its values, taking %ld", key, *stored, fallback);
    return fallback;
}

}  // namespace saver
