// What the grid modes' view factories read alike from the stored lines: the brand, the
// tile size and the step timing from a tick interval.
#pragma once

#include "ZarpySaver/classes/SaverTiming.h"
#include "ZarpySaver/classes/settingsVollers/SaverSettingsLinesData.h"

#include "Emojis/Brand.h"
#include "Emojis/EmojiManagers.h"

#include <cstdint>
#include <optional>

namespace saver {

// The type manager's brand of the stored name, else its good default brand.
emojis::Brand storedGridBrand(const emojis::EmojiManagers& emojiManagers, const SaverSettingsLinesData& ssld);
// The stored tile height in pixels when it is one of the seven, else 160.
std::int64_t storedGridTileSize(const SaverSettingsLinesData& ssld);
// One step every t ticks: 60 ÷ t steps a second below 60, else one a second drawn every
// t ÷ 60 frames. An absent t gives the fallback; a t the lines never offer (not positive,
// or neither a divisor nor a multiple of 60) gives it too, with a log line.
SaverTiming gridTimingForTicks(std::optional<std::int64_t> ticks, SaverTiming whenAbsent);

}  // namespace saver
