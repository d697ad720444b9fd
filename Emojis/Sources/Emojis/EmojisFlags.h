// Two fixed lists of flag emoji: 260 country and region flags in a fixed order, and
// seven further flags. Nothing in the saver uses them; they serve the library's users.
#pragma once

#include "Emojis/Emoji.h"

#include <string>
#include <vector>

namespace emojis::Emojis {

// Each built once, on first use.
const std::vector<std::string>& flags_more_strings();
const std::vector<Emoji>& flags_more();
const std::vector<std::string>& flags_country_strings();
const std::vector<Emoji>& flags();

}  // namespace emojis::Emojis
