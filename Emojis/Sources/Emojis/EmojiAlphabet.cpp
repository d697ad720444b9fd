/*
 * Holds the emoji alphabets and uses them to turn text into emojis and to build one emoji group
 * per letter. A table maps a character to a cell of comma-separated emojis, and splitAtCommas()
 * opens a cell for both uses. translate() picks its table by the Alphabet value, while
 * alphabetEmojiGroups() picks one by language code. The tables are built on first use and are not
 * changed afterwards.
 */
#include "Emojis/EmojiAlphabet.h"

#include "QuillmarkAll/grids/RandomDraws.h"
#include "foundation/Fatal.h"
#include "text/CaseMapping.h"
#include "text/Characters.h"

namespace emojis {

namespace {

using Table = AlphabetTable;

// The letter alphabets, copied cell by cell: the first emoji of a cell is the one a
// translation without randomness takes.
const Table& bestTable() {
    // A function-local static is built at the first call and lives until the program ends, so the
    // references that alphabet() hands out stay valid. Cells must hold no blanks around the
    // commas, because the pieces are not trimmed.
    static const Table table{
        {"A", "🎨,👾,🚑,⚓,🥑"},
        {"B", "🥓,🥖,⚖,🎈,🍌,🛁,🔋,🏖,🍺,💣,🌯,🦋,🥦"},
        {"C", "🌵,🏕,🕯,🍬,🧀,🤡,👑,🍹"},
        {"D", "💎,🍩,🎲"},
        {"E", "🥚,🍆,🐘"},
        {"F", "🏈,🔥,🍀,🍟"},
        {"G", "👻,🎸,🎁"},
        {"H", "🍔,💘,🌭"},
        {"I", "🍨"},
        {"J", "👖,🃏,🕹"},
        {"K", "🔑,💋,🥝"},
        {"L", "🐞,🍋,🦁,🔒"},
        {"M", "🥛,🍁,💰"},
        {"N", "🤢,🤓"},
        {"O", "🐙"},
        {"P", "📦,🎉,🍑,🥜,💩,💊,🍿,🥘"},
        {"Q", "🦑"},
        {"R", "🌈,🏳️‍🌈,🤖,🚀,🌹"},
        {"S", "⛵,🎷,😍,🍓,🌞,🍣"},
        {"T", "🌮,🎾,⛺,🐯,🎺,🌷"},
        {"U", "☂,⛱,🦄"},
        {"V", "🎻,🌋"},
        {"W", "🌍,🍷,🔧"},
        {"X", "❎"},
        {"Y", "💛,💴,☯"},
        {"Z", "🤐,💤"},
    };
    return table;
}

// Each cell holds a single emoji, so a translation with this table gives the same result with and
// without randomness.
const Table& germanTable() {
    static const Table table{
        {"A", "🚘"},
        {"B", "🖇"},
        {"C", "🤠"},
        {"D", "🐬"},
        {"E", "🌍"},
        {"F", "🦊"},
        {"G", "😁"},
        {"H", "💖"},
        {"I", "🏝"},
        {"J", "👖"},
        {"K", "🍀"},
        {"L", "🦁"},
        {"M", "🌙"},
        {"N", "🤓"},
        {"O", "🐙"},
        {"P", "🐼"},
        {"Q", "🔳"},
        {"R", "🤖"},
        {"S", "🐢"},
        {"T", "🔭"},
        {"U", "⚱️"},
        {"V", "🌋"},
        {"W", "🥃"},
        {"X", "❎"},
        {"Y", "☯️"},
        {"Z", "⛺"},
    };
    return table;
}

// The order inside a cell matters: without randomness B is always the bear, and the other seven
// emojis of that cell appear only when randomize is set.
const Table& animalTable() {
    static const Table table{
        {"A", "🐜"},
        {"B", "🐻,🦋,🐦,🦇,🐗,🐡,🐛,🐝"},
        {"C", "🐱,🐈,🐮,🐄,🐪,🐿,🐔,🐓,🐊,🦀"},
        {"D", "🐬,🐶,🦆,🐕,🦌,🕊,🐲,🐉"},
        {"E", "🐘,🦅"},
        {"F", "🦊,🐸,🐟,🐠"},
        {"G", "🦍,🐐"},
        {"H", "🐴,🐎,🐹"},
        {"I", "🍨"},
        {"J", "🎃,🃏"},
        {"K", "🐨"},
        {"L", "🦁,🐆,🦎,🐞"},
        {"M", "🐵,🐒,🐭,🐁"},
        {"N", "👃,🤢,💅"},
        {"O", "🦉,🐙,🐂"},
        {"P", "🐷,🐼,🐧,🐩,🐖,🐽"},
        {"Q", "🇶🇦,❓"},
        {"R", "🦏,🐏,🐀,🐰,🐇"},
        {"S", "🐍,🐑,🦈,🦐,🦑,🐌,🕷,🦂"},
        {"T", "🐯,🐅,🦃,🐢"},
        {"U", "🦄"},
        {"V", "🌋"},
        {"W", "🐳,🐋,🐺,🐃"},
        {"X", "❎"},
        {"Y", "💴,☯️"},
        {"Z", "💤,🤐"},
    };
    return table;
}

// As in the tables above, each letter from A to Z has a cell, so only other characters, such as
// digits or punctuation, reach the default character.
const Table& foodTable() {
    static const Table table{
        {"A", "🥑,🍎,🍏"},
        {"B", "🥓,🥦,🌯,🥖,🍌,🍱,🍞"},
        {"C", "🍪,🥒,🥐,🍫,🌽,🍒,🧀,🥕,🍬,🎂,🍰,🌰,🍮"},
        {"D", "🍩,🥙,🍡"},
        {"E", "🥚,🍳,🍆"},
        {"F", "🍟,🍥"},
        {"G", "🍇"},
        {"H", "🍔,🌭,🍯"},
        {"I", "🍨,🍧,🍦"},
        {"J", "🌶"},
        {"K", "🥝"},
        {"L", "🍋,🍭"},
        {"M", "🍖,🍈,🍄"},
        {"N", "🥜"},
        {"O", "🍢"},
        {"P", "🥞,🥔,🍠,🍑,🍐,🍍,🍕,🍿,🥘,🍗"},
        {"Q", "🦑"},
        {"R", "🍚,🍘,🍙,🍛"},
        {"S", "🍝,🍓,🍣,🍤,🥗"},
        {"T", "🌮,🍅,🍊"},
        {"U", "🦄"},
        {"V", "🌋"},
        {"W", "🍉"},
        {"X", "❎"},
        {"Y", "💛"},
        {"Z", "💤,🤐"},
    };
    return table;
}

// A flag consists of several scalars, so cells can be divided at commas but not scalar by scalar.
// The key need not match the flag's country code: the cell for G begins with the flag of DE, and
// the one for S with that of CH. X has no flag but still needs an entry to be translated.
const Table& flagTable() {
    static const Table table{
        {"A", "🇦🇷,🇦🇹,🇦🇫,🇦🇱,🇩🇿,🇦🇸,🇦🇩,🇦🇴,🇦🇮,🇦🇶,🇦🇬,🇦🇲,🇦🇼,🇦🇨,🇦🇺,🇦🇿,🇦🇽"},
        {"B", "🇧🇷,🇧🇸,🇧🇭,🇧🇩,🇧🇧,🇧🇾,🇧🇪,🇧🇿,🇧🇯,🇧🇲,🇧🇹,🇧🇴,🇧🇦,🇧🇼,🇧🇻,🇮🇴,🇻🇬,🇧🇳,🇧🇬,🇧🇫,🇧🇮"},
        {"C", "🇨🇳,🇨🇦,🇰🇭,🇨🇲,🇮🇨,🇨🇻,🇧🇶,🇰🇾,🇨🇫,🇪🇦,🇹🇩,🇨🇱,🇨🇽,🇨🇵,🇨🇨,🇨🇴,🇰🇲,🇨🇰,🇨🇷,🇨🇮,🇭🇷,🇨🇺,🇨🇼,🇨🇾,🇨🇿"},
        {"D", "🇩🇰,🇨🇩,🇩🇬,🇩🇯,🇩🇲,🇩🇴"},
        {"E", "🇪🇺,🏴󠁧󠁢󠁥󠁮󠁧󠁿,🇪🇨,🇪🇬,🇸🇻,🇬🇶,🇪🇷,🇪🇪,🇪🇹"},
        {"F", "🇫🇷,🇫🇰,🇫🇴,🇫🇯,🇫🇮,🇬🇫,🇵🇫,🇹🇫"},
        {"G", "🇩🇪,🇬🇦,🇬🇲,🇬🇪,🇬🇭,🇬🇮,🇬🇷,🇬🇱,🇬🇩,🇬🇵,🇬🇺,🇬🇹,🇬🇬,🇬🇳,🇬🇼,🇬🇾"},
        {"H", "🇭🇺,🇭🇹,🇭🇲,🇭🇳,🇭🇰"},
        {"I", "🇮🇹,🇮🇳,🇮🇸,🇮🇩,🇮🇷,🇮🇶,🇮🇪,🇮🇲,🇮🇱"},
        {"J", "🇯🇲,🇯🇵,🇯🇪,🇯🇴"},
        {"K", "🇰🇪,🇰🇿,🇰🇮,🇽🇰,🇰🇼,🇰🇬"},
        {"L", "🇱🇦,🇱🇻,🇱🇧,🇱🇸,🇱🇷,🇱🇾,🇱🇮,🇱🇹,🇱🇺"},
        {"M", "🇲🇽,🇲🇴,🇲🇰,🇲🇬,🇲🇼,🇲🇾,🇲🇻,🇲🇱,🇲🇹,🇲🇭,🇲🇶,🇲🇷,🇲🇺,🇾🇹,🇫🇲,🇲🇩,🇲🇨,🇲🇳,🇲🇪,🇲🇸,🇲🇦,🇲🇿,🇲🇲"},
        {"N", "🇳🇬,🇳🇦,🇳🇷,🇳🇵,🇳🇱,🇳🇨,🇳🇿,🇳🇮,🇳🇪,🇳🇺,🇳🇫,🇰🇵,🇲🇵,🇳🇴"},
        {"O", "🇴🇲"},
        {"P", "🇵🇦,🇵🇰,🇵🇼,🇵🇸,🇵🇬,🇵🇾,🇵🇪,🇵🇭,🇵🇳,🇵🇱,🇵🇹,🇵🇷"},
        {"Q", "🇶🇦"},
        {"R", "🇷🇺,🇨🇬,🇷🇪,🇷🇴,🇷🇼"},
        {"S", "🇨🇭,🏴󠁧󠁢󠁳󠁣󠁴󠁿,🇼🇸,🇸🇲,🇸🇦,🇸🇹,🇸🇳,🇷🇸,🇸🇨,🇸🇱,🇸🇬,🇸🇽,🇸🇰,🇸🇮,🇸🇧,🇸🇴,🇿🇦,🇬🇸,🇰🇷,🇸🇸,🇪🇸,🇱🇰,🇧🇱,🇸🇭,🇰🇳,🇱🇨,🇲🇫,🇵🇲,🇻🇨,🇸🇩,🇸🇷,🇸🇯,🇸🇿,🇸🇪,🇸🇾"},
        {"T", "🇹🇷,🇹🇼,🇹🇯,🇹🇿,🇹🇭,🇹🇱,🇹🇬,🇹🇰,🇹🇴,🇹🇹,🇹🇦,🇹🇳,🇹🇲,🇹🇨,🇹🇻"},
        {"U", "🇺🇲,🇻🇮,🇺🇬,🇺🇦,🇦🇪,🇬🇧,🇺🇸,🇺🇾,🇺🇿"},
        {"V", "🇻🇳,🇻🇺,🇻🇦,🇻🇪"},
        {"W", "🏴󠁧󠁢󠁷󠁬󠁳󠁿,🇼🇫,🇪🇭"},
        {"X", "⚔"},
        {"Y", "🇾🇪"},
        {"Z", "🇿🇼,🇿🇲"},
    };
    return table;
}

// Besides the letters this table has keys for digits and some punctuation, so "A1" is translated
// in full here, whereas the other tables send the 1 to the default character. The chart emoji
// stands under both N and W, so a translation cannot always be turned back into its text.
const Table& visualTable() {
    static const Table table{
        {"A", "🅰️"},
        {"B", "🅱️"},
        {"C", "☪️,🌜,©️"},
        {"D", "🌮,🚩,↩️"},
        {"E", "📧"},
        {"F", "🎏"},
        {"G", "⛽"},
        {"H", "♓,🏨,🏩"},
        {"I", "ℹ️,🌵,🚦,🛢,🕯,📍,🎚"},
        {"J", "☔,🗾,🃏"},
        {"K", "🎋"},
        {"L", "👢,🕒"},
        {"M", "〽️,Ⓜ️,♍️"},
        {"N", "♑,📈"},
        {"O", "🅾️,🌕,🌚,🌝,⚙,⭕"},
        {"P", "🅿️"},
        {"Q", "🎯"},
        {"R", "♌,®️"},
        {"S", "💲,⚡️,🏦,💰"},
        {"T", "🌴,⛏,✝️"},
        {"U", "⛎"},
        {"V", "♈,✅,✔️,☑️,✌"},
        {"W", "📈,〰️"},
        {"X", "⚔,❌,❎"},
        {"Y", "🌱"},
        {"Z", "💤,Ⓩ"},
        {"#", "#️⃣"},
        {"*", "*️⃣"},
        {"+", "➕"},
        {"-", "➖"},
        {"0", "0️⃣"},
        {"1", "1️⃣,🥇"},
        {"2", "2️⃣,🥈"},
        {"3", "3️⃣,🥉"},
        {"4", "4️⃣"},
        {"5", "5️⃣"},
        {"6", "6️⃣"},
        {"7", "7️⃣"},
        {"8", "8️⃣,🎱"},
        {"9", "9️⃣"},
        {"?", "❓,❔"},
        {"!", "❗️,❕"},
    };
    return table;
}

// Returns at least one piece, even for an empty value, so translate() can take the front or draw
// an index without a check. For "a,b" the first round finds the comma at 1, stores "a" and goes on
// from 2; the second finds none, stores "b" and returns. Searching bytes works because in UTF-8 a
// comma byte never occurs inside a longer character.
std::vector<std::string> splitAtCommas(std::string_view value) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const auto comma = value.find(',', start);
        pieces.emplace_back(value.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return pieces;
        start = comma + 1;
    }
}

}  // namespace

const AlphabetTable& alphabet(Alphabet a) {
    // With the empty table no lookup succeeds, so translate() falls through to the default or to
    // invalidCharacter() for each character that is not exempt.
    static const Table empty;
    switch (a) {
        case Alphabet::none: return empty;
        case Alphabet::best: return bestTable();
        case Alphabet::german: return germanTable();
        case Alphabet::animal: return animalTable();
        case Alphabet::food: return foodTable();
        case Alphabet::flag: return flagTable();
        case Alphabet::visual: return visualTable();
    }
    qm::fatal("unknown alphabet");
}

std::string invalidCharacter(Alphabet a, std::string_view inputCharacter) {
    // Without an alphabet the character passes through. translate() has already upper-cased it by
    // then, so "hi" comes out as "HI".
    if (a == Alphabet::none) return std::string(inputCharacter);
    return "\u2796";
}

bool EmojiAlphabetTranslator::hasAlphabet(std::string_view language) { return language == "de" || language == "en"; }

// Codes are compared exactly, so "de-DE" gives null. The accepted codes must stay the same as in
// hasAlphabet(), because alphabetEmojiGroups() stops the process when it gets null.
const AlphabetTable* EmojiAlphabetTranslator::alphabet(std::string_view language) {
    if (language == "de") return &emojiAlphabet_de();
    if (language == "en") return &emojiAlphabet_en();
    return nullptr;
}

std::vector<EmojiGroup> EmojiAlphabetTranslator::alphabetEmojiGroups(
    std::string_view language, const std::function<bool(const Emoji&)>& truthHasEmoji) {
    const AlphabetTable* table = alphabet(language);
    if (!table) qm::fatal("No alphabet for language " + std::string(language));
    const std::string lead = language == "de" ? "Emojis mit " : "Emojis with ";
    std::vector<EmojiGroup> groups;
    // The map keeps its keys in ascending order, A to Z.
    for (const auto& [key, value] : *table) {
        std::vector<Emoji> kept;
        bool toned = false;
        for (const auto& piece : splitAtCommas(value)) {
            Emoji emoji(piece);
            if (!truthHasEmoji(emoji)) continue;
            // Comes after the filter, so a rejected emoji cannot mark the group as toned, and
            // before the move, which empties the local emoji.
            toned = toned || emoji.containsSkinToneScalar();
            kept.push_back(std::move(emoji));
        }
        std::string title = lead + key;
        // Every blank in the title becomes a tab, those of the lead text included.
        for (auto& ch : title)
            if (ch == ' ') ch = '\t';
        EmojiGroup group(title, std::move(kept), toned);
        group.highlightLetter = std::string(text::firstCharacter(key));
        // The group is added even when the filter rejected all its emojis, so the result has one
        // group per key of the table.
        groups.push_back(std::move(group));
    }
    return groups;
}

// Each character is resolved in a fixed order: the exempt set, then the table, then the default.
// With the best alphabet, no randomness, no default and no separator, "Ab!" is upper-cased to
// "AB!" and yields the first emojis of A and B followed by the heavy minus sign.
std::string EmojiAlphabetTranslator::translate(Alphabet alphabetCase, std::string_view input,
                                               const std::optional<std::string>& defaultCharacter, bool randomize,
                                               const std::optional<std::string>& separator,
                                               const std::set<std::string>& doNotTranslateCharacters) {
    const auto& table = emojis::alphabet(alphabetCase);
    std::string out;
    bool first = true;
    for (const auto& character : text::characters(text::uppercased(input))) {
        std::string piece;
        // The input is already in upper case here, so a lower-case letter in the set matches
        // nothing; exempt letters must be given as capitals.
        if (doNotTranslateCharacters.contains(character)) {
            piece = character;
        } else if (auto it = table.find(character); it != table.end()) {
            const auto choices = splitAtCommas(it->second);
            // The draw is made per character, so the same letter can get different emojis within
            // one text.
            piece = randomize ? choices[std::size_t(qm::randomBelow(choices.size()))] : choices.front();
        } else {
            piece = defaultCharacter ? *defaultCharacter : invalidCharacter(alphabetCase, character);
        }
        // The flag, not an empty result, marks the first character. An empty default therefore
        // still counts as a piece and gets its separator.
        if (!first && separator) out += *separator;
        first = false;
        out += piece;
    }
    return out;
}

}  // namespace emojis
