// Cases from the alphabets' own description: translations in each letter alphabet, the
// groups of the language tables, and the committed tables' counts and first entries.
#include "Emojis/EmojiAlphabet.h"

#include <gtest/gtest.h>

#include <set>

using namespace emojis;

namespace {

// Empty pieces are kept and the last piece needs no comma after it, so "a,,b" gives three pieces
// and an empty text gives one empty piece. The result is therefore never empty, and its first
// piece may be read without a check.
std::vector<std::string> split(const std::string& value) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const auto comma = value.find(',', start);
        pieces.push_back(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return pieces;
        start = comma + 1;
    }
}

}  // namespace

TEST(EmojiAlphabetTest, translatesCharacterByCharacter) {
    struct Case {
        Alphabet alphabet;
        const char* text;
        // An absent default leaves the choice of the replacement to the alphabet itself; a given
        // one takes its place, as the two "A1" cases show with ➖ and "?".
        std::optional<std::string> defaultCharacter;
        std::optional<std::string> separator;
        // Characters listed here pass through unchanged. In "A B" the space stays when it is
        // listed and becomes ➖ when it is not.
        std::set<std::string> kept;
        const char* expected;
    };
    const Case cases[] = {
        {Alphabet::german, "Hallo", {}, {}, {}, "💖🚘🦁🦁🐙"},
        {Alphabet::flag, "ab", {}, {}, {}, "🇦🇷🇧🇷"},
        {Alphabet::food, "A1", {}, {}, {}, "🥑➖"},
        {Alphabet::food, "A1", "?", {}, {}, "🥑?"},
        {Alphabet::none, "Hi!", {}, {}, {}, "HI!"},
        {Alphabet::visual, "1?", {}, " ", {}, "1️⃣ ❓"},
        {Alphabet::german, "A B", {}, {}, {" "}, "🚘 🖇"},
        {Alphabet::german, "A B", {}, {}, {}, "🚘➖🖇"},
        // Upper-casing may lengthen the text: ß becomes SS.
        {Alphabet::german, "ß", {}, {}, {}, "🐢🐢"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Random choice is switched off, so each text has one fixed translation. The input is
        // upper-cased first, which is why "Hallo" finds its letters and why "Hi!" comes back as
        // "HI!" from the alphabet that has no letters.
        EXPECT_EQ(EmojiAlphabetTranslator::translate(c.alphabet, c.text, c.defaultCharacter, false, c.separator, c.kept),
                  c.expected);
    }
}

TEST(EmojiAlphabetTest, randomTranslationsComeFromTheLetter) {
    // The permitted results are read from the table itself, so the test stays valid when the
    // choices for the letter change.
    const auto choices = split(alphabet(Alphabet::best).at("B"));
    // Each of the fifty draws is only checked for being among the choices. Nothing is asked about
    // variety, so an unlucky series cannot fail the test.
    for (int i = 0; i < 50; ++i) {
        const auto out = EmojiAlphabetTranslator::translate(Alphabet::best, "b", std::nullopt, true);
        EXPECT_NE(std::find(choices.begin(), choices.end(), out), choices.end()) << out;
    }
}

TEST(EmojiAlphabetTest, lettersKeepTheirSelectorsAndSequences) {
    // The expected texts are written as scalar numbers because joiners, selectors and tag
    // characters cannot be seen in an editor. Splitting at commas must leave such sequences whole:
    // the second choice for R is a flag, a selector, a joiner and a rainbow in one piece.
    EXPECT_EQ(split(alphabet(Alphabet::best).at("R"))[1], "\U0001F3F3\uFE0F\u200D\U0001F308");
    EXPECT_EQ(split(alphabet(Alphabet::animal).at("Q"))[0], "\U0001F1F6\U0001F1E6");
    EXPECT_EQ(split(alphabet(Alphabet::flag).at("E"))[1], "\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F");
    EXPECT_EQ(split(alphabet(Alphabet::flag).at("W"))[0], "\U0001F3F4\U000E0067\U000E0062\U000E0077\U000E006C\U000E0073\U000E007F");
    // This compares the whole entry, so X has a single choice here, and it is stored without a
    // selector, unlike the A of the visual alphabet below.
    EXPECT_EQ(alphabet(Alphabet::flag).at("X"), "\u2694");
    EXPECT_EQ(alphabet(Alphabet::visual).at("A"), "\U0001F170\uFE0F");
    EXPECT_TRUE(alphabet(Alphabet::none).empty());
    for (auto a : {Alphabet::best, Alphabet::german, Alphabet::animal, Alphabet::food, Alphabet::flag})
        EXPECT_EQ(alphabet(a).size(), 26u);
    EXPECT_EQ(alphabet(Alphabet::visual).size(), 42u);
    // With no alphabet there is nothing to replace a character by, so it stands for itself; the
    // flag alphabet answers with ➖.
    EXPECT_EQ(invalidCharacter(Alphabet::none, "é"), "é");
    EXPECT_EQ(invalidCharacter(Alphabet::flag, "é"), "➖");
}

TEST(EmojiAlphabetTest, englishGroupsAcceptingEverything) {
    const auto groups = EmojiAlphabetTranslator::alphabetEmojiGroups("en", [](const Emoji&) { return true; });
    // The size check is fatal because the groups are read by position below, where A is 0 and Q is
    // 16.
    ASSERT_EQ(groups.size(), 26u);
    // The words of a group code are separated by tabs, not spaces, and the middle word follows the
    // language, as the German group at the end shows.
    EXPECT_EQ(groups[0].code, "Emojis\twith\tA");
    const auto& q = groups[16];
    EXPECT_EQ(q.code, "Emojis\twith\tQ");
    ASSERT_EQ(q.emojis.size(), 1u);
    EXPECT_EQ(q.emojis[0].string(), "❓");
    EXPECT_EQ(q.highlightLetter, "Q");
    EXPECT_FALSE(q.hasAtLeastOneSkinToneSupportingEmoji);
    // One toned emoji is enough to set this flag. B has several, starting with the boy below,
    // while Q holds only a question mark and leaves it unset.
    EXPECT_TRUE(groups[1].hasAtLeastOneSkinToneSupportingEmoji);
    EXPECT_EQ(groups[1].emojis[0].string(), "👦🏽");
    // The identifiers run alongside the emoji, one for each.
    EXPECT_EQ(groups[1].eids.size(), groups[1].emojis.size());
    const auto german = EmojiAlphabetTranslator::alphabetEmojiGroups("de", [](const Emoji&) { return true; });
    EXPECT_EQ(german[0].code, "Emojis\tmit\tA");
}

TEST(EmojiAlphabetTest, groupsRejectingEverythingAreEmpty) {
    const auto groups = EmojiAlphabetTranslator::alphabetEmojiGroups("de", [](const Emoji&) { return false; });
    // A filter that accepts nothing empties the groups but does not remove them, so a caller can
    // count on one group for each letter.
    ASSERT_EQ(groups.size(), 26u);
    for (const auto& g : groups) {
        EXPECT_TRUE(g.emojis.empty());
        EXPECT_FALSE(g.hasAtLeastOneSkinToneSupportingEmoji);
    }
}

TEST(EmojiAlphabetTest, onlyTwoLanguagesHaveTables) {
    EXPECT_TRUE(EmojiAlphabetTranslator::hasAlphabet("de"));
    EXPECT_TRUE(EmojiAlphabetTranslator::hasAlphabet("en"));
    EXPECT_FALSE(EmojiAlphabetTranslator::hasAlphabet("fr"));
    // An unknown language gives a null pointer here but ends the program in alphabetEmojiGroups(),
    // so the language has to be checked before asking for its groups. The death check runs that
    // call in a child process, which keeps the remaining tests alive.
    EXPECT_EQ(EmojiAlphabetTranslator::alphabet("fr"), nullptr);
    EXPECT_DEATH(EmojiAlphabetTranslator::alphabetEmojiGroups("fr", [](const Emoji&) { return true; }),
                 "No alphabet for language fr");
}

TEST(EmojiAlphabetTest, committedLanguageTablesHoldTheirCounts) {
    struct Row { const char* key; std::size_t de, en; const char* deStart; const char* enStart; };
    const Row rows[] = {
        {"A", 34, 26, "🚘,🙈,🙉", "👿,👽,👾"}, {"B", 71, 72, "🖇,🚍,📃", "👦🏽,👶🏽,💔"},
        {"C", 13, 107, "🤠,🤡,👾", "🤠,🤡,😺"}, {"D", 26, 31, "🎓,🐪,🐲", "💨,💫,👗"},
        {"E", 27, 16, "🌍,🌎,🌏", "🐘,🦅,🌲"}, {"F", 40, 35, "♓️,🛫,🛬", "😂,🦊,🐸"},
        {"G", 32, 23, "😁,👻,💔", "😀,😁,👺"}, {"H", 54, 50, "👒,🏢,💙", "🤗,💘,❤️"},
        {"I", 2, 10, "🏝,🦔", "😷,🤒,🤕"}, {"J", 5, 4, "♍️,👦🏽,👖", "👖,🎃,🕹"},
        {"K", 91, 15, "🗾,💥,🍀", "😘,😗,😙"}, {"L", 33, 33, "♌️,🏮,📏", "🤥,💌,💄"},
        {"M", 44, 63, "🎑,📢,🎙", "🙈,🙉,🙊"}, {"N", 13, 14, "🤓,🦏,🏞", "🤓,🤢,👔"},
        {"O", 11, 13, "👹,📂,👴🏽", "👹,🐂,🦉"}, {"P", 40, 64, "🥧,🚔,📍", "🥨,🥧,💩"},
        {"Q", 2, 1, "🔳,🔲", "❓"}, {"R", 29, 33, "🌷,🏚,🌂", "🤣,🤖,👟"},
        {"S", 121, 121, "💦,🍲,📑", "😃,😄,😅"}, {"T", 47, 51, "🚖,💀,☠️", "💭,👕,🎩"},
        {"U", 8, 6, "🤗,🚇,📨", "🦄,🌂,☂️"}, {"V", 12, 9, "🐦,🌋,🗻", "🌋,🏐,🎮"},
        {"W", 37, 25, "🎏,♈️,♎️", "😉,👩🏽,👚"}, {"X", 2, 2, "❎,❌", "❌,❎"},
        {"Y", 4, 3, "🧘🏽,💴,♒️", "🧘🏽,💴,☯️"}, {"Z", 20, 3, "🦓,♊️,🚄", "🦓,💤,🧟"},
    };
    std::size_t totalDe = 0, totalEn = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        for (bool german : {true, false}) {
            const auto& table = german ? EmojiAlphabetTranslator::emojiAlphabet_de() : EmojiAlphabetTranslator::emojiAlphabet_en();
            const auto entries = split(table.at(row.key));
            EXPECT_EQ(entries.size(), german ? row.de : row.en);
            const auto start = split(german ? row.deStart : row.enStart);
            // std::equal below reads as many entries as the start list has, so a shorter entry has
            // to stop the test first.
            ASSERT_GE(entries.size(), start.size());
            EXPECT_TRUE(std::equal(start.begin(), start.end(), entries.begin()));
            // The set is made anew for each letter and language, so an emoji may appear under
            // several letters but only once under each. Comparing identifiers also catches a
            // repeat that is merely spelled with other scalars.
            std::set<EmojiIdentifier> seen;
            for (const auto& e : entries) EXPECT_TRUE(seen.insert(Emoji(e).eid()).second) << "twice: " << e;
            (german ? totalDe : totalEn) += entries.size();
        }
    }
    EXPECT_EQ(totalDe, 818u);
    EXPECT_EQ(totalEn, 830u);
    // Together with the 26 letters looked up above, this size rules out any extra key.
    EXPECT_EQ(EmojiAlphabetTranslator::emojiAlphabet_de().size(), 26u);
    EXPECT_EQ(EmojiAlphabetTranslator::emojiAlphabet_en().size(), 26u);
}
