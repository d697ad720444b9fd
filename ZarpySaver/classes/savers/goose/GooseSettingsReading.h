// What the goose modes' descriptions share in reading their stored values: the brand,
// and the common pop-up lines checked against the values they offer, each refusal with
// a log line (stored values are outside input).
#pragma once

#include "ZarpySaver/classes/settingsVollers/SaverSettingsLinesData.h"
#include "ZarpySaver/classes/settingsVollers/SettingsLine.h"

#include "Emojis/Brand.h"
#include "Emojis/EmojiManagers.h"

#include <optional>

namespace saver {

// The type manager's brand of the stored name, else its good default.
emojis::Brand storedBrand(const emojis::EmojiManagers& emojiManagers, const SaverSettingsLinesData& data);

// The stored value when the pop-up line offers it, else the line's default.
Int offeredPopUpValue(const SettingsLine& line, std::optional<Int> stored);

}  // namespace saver
