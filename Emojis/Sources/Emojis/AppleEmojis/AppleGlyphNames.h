// How the colour-emoji font names its glyphs, and what the library makes of the names:
// the glyph-name grammar ("u1F44B.3", "u1F9D1_u1F91D_u1F9D1.15", "u1F46A.MWG"), the names
// of drawing parts that are no emoji, and the emoji the font draws with another's glyph.
#pragma once

#include "Emojis/EmojiIdentifier.h"
#include "Emojis/SkinTone.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace emojis {

// EmojiIdentifier.parseAppleGlyphName(_:): the eid a glyph name stands for, or none. A
// component the grammar does not know is logged; a bad number after "u" is not.
std::optional<EmojiIdentifier> parseAppleGlyphName(std::string_view glyphName);

// SkinTone.from(appleFilenameNumber:): "1" is type12, "2" to "5" type3 to type6.
std::optional<SkinTone> skinToneFromAppleFilenameNumber(std::string_view text);

// _ignored_AppleColorEmoji14_0: glyph names skipped without a message.
const std::unordered_set<std::string>& ignoredAppleColorEmoji14_0();

// _additionalMappings_Unicode13_1_needesEmojiIdentifier_2_appleFontEmojiIdentifier:
// (needed eid, substitute eid whose glyph serves for it).
const std::vector<std::pair<EmojiIdentifier, EmojiIdentifier>>& additionalMappings_Unicode13_1();

}  // namespace emojis
