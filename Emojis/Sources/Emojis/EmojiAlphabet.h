// Emoji alphabets: six letter alphabets that spell a text in emoji, one emoji per
// character, and the two language alphabets (German and English) whose letters list
// emoji with names beginning with that letter, turned into one emoji group per letter.
#pragma once

#include "Emojis/Emoji.h"
#include "Emojis/EmojiGroup.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace emojis {

enum class Alphabet { none, best, german, animal, food, flag, visual };

// Keys of one character, values of one or more emoji joined by "," without spaces.
using AlphabetTable = std::map<std::string, std::string>;

// The table of the alphabet; empty for `none`.
const AlphabetTable& alphabet(Alphabet a);
// What stands for a character the alphabet lacks: the character itself for `none`, else "➖".
std::string invalidCharacter(Alphabet a, std::string_view inputCharacter);

class EmojiAlphabetTranslator {
public:
    EmojiAlphabetTranslator() = delete;

    // The two language tables, letters A to Z.
    static const AlphabetTable& emojiAlphabet_de();
    static const AlphabetTable& emojiAlphabet_en();

    // True for "de" and "en" only.
    static bool hasAlphabet(std::string_view language);
    static const AlphabetTable* alphabet(std::string_view language);

    // One group per letter, A to Z, titled "Emojis mit X" ("de") or "Emojis with X" ("en")
    // with tabs for the spaces, holding the letter's emoji that pass the test. Any other
    // language stops the process.
    static std::vector<EmojiGroup> alphabetEmojiGroups(std::string_view language,
                                                       const std::function<bool(const Emoji&)>& truthHasEmoji);

    // The text upper-cased and spelled character by character; characters without an
    // entry become the default text or the alphabet's invalid character.
    static std::string translate(Alphabet alphabet, std::string_view text,
                                 const std::optional<std::string>& defaultCharacter = std::nullopt,
                                 bool randomize = false, const std::optional<std::string>& separator = std::nullopt,
                                 const std::set<std::string>& doNotTranslateCharacters = {});
};

}  // namespace emojis
