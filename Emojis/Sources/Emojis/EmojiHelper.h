// Texts to lists of emoji: ASCII written as emoji letters, and lists of emoji written
// as one text with separators. None of them fails; problems are printed.
#pragma once

#include "Emojis/Emoji.h"

#include <string_view>
#include <vector>

namespace emojis {

namespace EmojiHelper {

// One emoji per mapped byte: letters as regional indicators, a few marks as fixed emoji,
// anything else as U+1F6AB with a printed line.
std::vector<Emoji> translateToRegionalIndicatorEmojisString(std::string_view asciiString);
// Splits at any scalar of `separators`; an empty piece is skipped with a warning.
std::vector<Emoji> emojisFrom(std::string_view seperatedString, std::string_view separators);
// Splits at every ","; every piece, empty or not, becomes an emoji, nothing trimmed.
std::vector<Emoji> emojisFromCommaSeparated(std::string_view commaSeparatedString);

}  // namespace EmojiHelper

// The text type's makeEmojis(): separators ",", ";", space, ":", line feed and tab.
std::vector<Emoji> makeEmojis(std::string_view text);

}  // namespace emojis
