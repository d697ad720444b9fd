/*
 * Turns the stored lines of the grid modes into a brand, a tile size and a step timing. Each
 * function accepts only a value it can match or compute with and otherwise returns a default, so
 * callers get a usable result even from absent or odd settings.
 */
#include "ZarpySaver/classes/savers/grid/GridModeChoices.h"

#include "ZarpySaver/classes/settingsVollers/EmojiHeidth.h"

#include "Emojis/TypeManager.h"
#include "foundation/Fatal.h"
#include "foundation/OSLog.h"

namespace saver {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.blinkvista", "GridModeChoices");
    return instance;
}

}  // namespace

emojis::Brand storedGridBrand(const emojis::EmojiManagers& emojiManagers, const SaverSettingsLinesData& ssld) {
    qm::precondition(emojiManagers.tm() != nullptr, "the grid modes need the type manager");
    const auto& tm = *emojiManagers.tm();
    if (auto name = ssld.brandName())
        if (auto brand = tm.brand(*name)) return *brand;
    return tm.brand_goodDefault();
}

std::int64_t storedGridTileSize(const SaverSettingsLinesData& ssld) {
    // The comparison is on decimal text, so the stored string must match exactly: "160" is
    // accepted, "160.0" is not.
    if (auto stored = ssld.emojiHeidth())
        for (auto heidth : EmojiHeidth::allCases)
            if (*stored == std::to_string(EmojiHeidth(heidth).heidth())) return EmojiHeidth(heidth).heidth();
    return EmojiHeidth(EmojiHeidth::original).heidth();
}

SaverTiming gridTimingForTicks(std::optional<std::int64_t> ticks, SaverTiming whenAbsent) {
    if (!ticks) return whenAbsent;
    const std::int64_t t = *ticks;
    // Testing t > 0 first also keeps 60 % t from dividing by zero. Ticks of 15 and 120 pass; 45
    // and 90 do not.
    if (t > 0 && ((t < 60 && 60 % t == 0) || t % 60 == 0)) return SaverTiming::optimalForTickInterval(t);
    logger().error("☢️ tick interval %ld is none the lines offer, using %{public}s", long(t), whenAbsent.description());
    return whenAbsent;
}

}  // namespace saver
