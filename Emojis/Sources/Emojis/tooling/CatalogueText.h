// Makes the embedded catalogue text: the expanded base list less what the catalogue
// leaves out, as one serialized JovuEmojiInfos3Array in base64 lines of 150 characters.
#pragma once

#include "Emojis/Base3.h"
#include "Emojis/EmojiInfo3.h"

#include <string>
#include <string_view>
#include <vector>

namespace emojis::CatalogueText {

inline constexpr std::size_t lineLength = 150;

// Leaves out the components and every entry of the two-person kinds (entries with a
// pair of tones), which drops each sequence with more than one modifier.
std::vector<EmojiInfo3> catalogueEntries(const std::vector<EmojiInfo3>& expanded);

// The serialized root message of the entries, in their order.
std::string messageBytes(const std::vector<EmojiInfo3>& entries);

// Base64 in lines of lineLength characters joined by line feeds, no final line feed.
std::string wrappedBase64(std::string_view bytes);

// emoji-test.txt to the catalogue text. Throws BaseListError when the file cannot be read
// or the expansion of its bases does not give exactly the sequences it lists.
std::string fromEmojiTest(std::string_view emojiTestText);

}  // namespace emojis::CatalogueText
