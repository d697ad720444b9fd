// Writes ASCII text as emoji and reads it back, character by character, through one fixed
// substitution table. Lower-case letters share their capital's emoji, and four signs share
// another key's emoji; those come back as the key they share with.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace emojis {

struct RotPair {
    std::string ascii;
    std::string emoji;
};

class EmojiRotTranslator {
public:
    // 86 pairs from one ASCII character to one emoji; built once.
    static const std::unordered_map<std::string, std::string>& cipher();
    // The keys left out of the way back because their emoji belongs to another key.
    static const std::unordered_map<std::string, std::string>& excludedKeys();

    // Upper-cased first; characters without an entry pass through.
    static std::string translate(std::string_view text, const std::optional<std::string>& separator = std::nullopt);
    static std::string translateEmojis(std::string_view emojis,
                                       const std::optional<std::string>& separator = std::nullopt);

    // Prints every pair under the title "pairs".
    static void validateEmojiRotDictionary();
};

}  // namespace emojis
