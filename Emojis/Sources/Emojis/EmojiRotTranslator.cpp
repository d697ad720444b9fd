/*
 * Replaces letters, digits and signs by emoji and turns such emoji back into text. Both directions
 * rest on one table built at first use: translate looks up capitals in it, while translateEmojis
 * inverts it after dropping the keys that share an emoji with another. Characters without an entry
 * pass through in both directions. A round trip therefore returns capitals, and a borrowed sign
 * comes back as its lender: "a;" ends as "A,".
 */
#include "Emojis/EmojiRotTranslator.h"

#include "QuillmarkAll/text/Sequence+Rendering.h"
#include "foundation/Fatal.h"
#include "text/CaseMapping.h"
#include "text/CharacterSet.h"
#include "text/Characters.h"
#include "text/Utf8.h"

#include <algorithm>
#include <vector>

namespace emojis {

namespace {

// In the table of excluded signs the second field holds another key, not an emoji.
struct Row {
    const char* key;
    const char* emoji;
};

// Capitals, digits and signs with emoji of their own; the lower-case letters and the four
// excluded signs are added from these.
constexpr Row kRows[] = {
    {"A", "\U0001F34E"}, {"B", "\U0001F34C"}, {"C", "\U0001F431"}, {"D", "\U0001F436"}, {"E", "\U0001F418"},
    {"F", "\U0001F438"}, {"G", "\U0001F347"}, {"H", "\U0001F434"}, {"I", "\U0001F366"}, {"J", "\U0001F0CF"},
    {"K", "\U0001F511"}, {"L", "\U0001F34B"}, {"M", "\U0001F42D"}, {"N", "\U0001F95C"}, {"O", "\U0001F419"},
    {"P", "\U0001F437"}, {"Q", "\U0001F451"}, {"R", "\U0001F308"}, {"S", "\U0001F40D"}, {"T", "\U0001F32E"},
    {"U", "\U0001F984"}, {"V", "\U0001F30B"}, {"W", "\U0001F433"}, {"X", "\U0001F98A"}, {"Y", "\U0001FA80"},
    {"Z", "\U0001F993"},
    {"0", "\U0001F311"}, {"1", "\U0001F947"}, {"2", "\U0001F948"}, {"3", "\U0001F949"}, {"4", "\U0001F340"},
    {"5", "\U0001F31F"}, {"6", "\U0001F3B2"}, {"7", "\U0001F320"}, {"8", "\U0001F3B1"}, {"9", "\U0001F3B3"},
    {"!", "\u2757"},     {"?", "\u2753"},     {"#", "\U0001F522"}, {"$", "\U0001F4B2"}, {"%", "\U0001F4AF"},
    {"+", "\u2795"},     {"-", "\u2796"},     {"*", "\U0001F4A5"}, {"/", "\U0001F52A"}, {"=", "\U0001F7F0"},
    {"@", "\U0001F300"}, {".", "\U0001F534"}, {",", "\U0001F538"},
    {"'", "\u270F\uFE0F"}, {"\"", "\u2712\uFE0F"}, {"(", "\u25C0\uFE0F"}, {")", "\u25B6\uFE0F"},
    {"<", "\u2B05\uFE0F"}, {">", "\u27A1\uFE0F"},
    {":", "\U0001F3F3\uFE0F\u200D\U0001F308"},
};

// Each excluded sign and the key whose emoji it borrows.
constexpr Row kExcluded[] = {{";", ","}, {"[", "("}, {"]", ")"}, {"&", "+"}};

// The separator goes between parts only, never before the first or after the last; no separator
// works like an empty one.
std::string joined(const std::vector<std::string>& parts, const std::optional<std::string>& separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i && separator) out += *separator;
        out += parts[i];
    }
    return out;
}

}  // namespace

const std::unordered_map<std::string, std::string>& EmojiRotTranslator::cipher() {
    static const std::unordered_map<std::string, std::string> table = [] {
        std::unordered_map<std::string, std::string> t;
        for (const auto& r : kRows) {
            t.emplace(r.key, r.emoji);
            // Adding 32 turns an ASCII capital into its small letter, 65 "A" into 97 "a", and both
            // get the same emoji.
            if (r.key[0] >= 'A' && r.key[0] <= 'Z') t.emplace(std::string(1, char(r.key[0] + 32)), r.emoji);
        }
        // Has to follow the loop above, since at() throws when the lending key is not in the table
        // yet. "[" finds "(" there and takes over its emoji.
        for (const auto& e : kExcluded) t.emplace(e.key, t.at(e.emoji));
        return t;
    }();
    return table;
}

// Maps each borrowing sign to its lender; translateEmojis uses the keys to leave these signs out
// of the inverted table.
const std::unordered_map<std::string, std::string>& EmojiRotTranslator::excludedKeys() {
    static const std::unordered_map<std::string, std::string> keys = [] {
        std::unordered_map<std::string, std::string> k;
        for (const auto& e : kExcluded) k.emplace(e.key, e.emoji);
        return k;
    }();
    return keys;
}

std::string EmojiRotTranslator::translate(std::string_view text, const std::optional<std::string>& separator) {
    const auto& table = cipher();
    std::vector<std::string> parts;
    // Applies to the whole text, so letters without an emoji also come out as capitals.
    const std::string upper = text::uppercased(text);
    for (const auto character : text::characterViews(upper)) {
        // "Hi;" becomes U+1F434, U+1F366 and U+1F538, the last one borrowed from the comma.
        const auto found = table.find(std::string(character));
        parts.push_back(found != table.end() ? found->second : std::string(character));
    }
    return joined(parts, separator);
}

std::string EmojiRotTranslator::translateEmojis(std::string_view emojis, const std::optional<std::string>& separator) {
    std::vector<RotPair> pairs;
    for (const auto& [key, emoji] : cipher()) {
        // Comes before front(), which needs at least one scalar.
        if (key.empty()) qm::fatal("empty key in the emoji substitution table");
        const auto first = text::scalars(key).front();
        // Small letters and borrowing signs share their emoji with a capital or a lender; kept,
        // they would trigger the duplicate stop below.
        if (text::CharacterSet::lowercaseLetters().contains(first) || excludedKeys().contains(key)) continue;
        pairs.push_back({key, emoji});
    }
    // The table's iteration order is unspecified, so the inversion must not depend on which key
    // comes first; a second key for one emoji stops the process instead.
    std::unordered_map<std::string, std::string> reverse;
    for (const auto& p : pairs)
        if (!reverse.emplace(p.emoji, p.ascii).second) qm::fatal("the emoji " + p.emoji + " stands for two keys");
    std::vector<std::string> parts;
    // Goes by whole characters because some emoji are sequences: the one for ":" ends in U+1F308,
    // which alone stands for "R". A pencil without its U+FE0F does not match and stays as it is.
    for (const auto character : text::characterViews(emojis)) {
        const auto found = reverse.find(std::string(character));
        // Separators left in the input pass through too, so "AB" translated with a space between
        // comes back as "A B".
        parts.push_back(found != reverse.end() ? found->second : std::string(character));
    }
    return joined(parts, separator);
}

// Prints the table as "key: emoji" lines. They are copied and sorted first because the hash table
// has no fixed order; the byte order puts capitals before small letters.
void EmojiRotTranslator::validateEmojiRotDictionary() {
    std::vector<std::pair<std::string, std::string>> pairs(cipher().begin(), cipher().end());
    std::sort(pairs.begin(), pairs.end());
    std::vector<std::string> lines;
    for (const auto& [k, v] : pairs) lines.push_back(k + ": " + v);
    qm::qmPrind(lines, std::string("pairs"));
}

}  // namespace emojis
