// Makes the two language alphabets (German and English) from CLDR's emoji names:
//   emoji-alphabet-generator [cldr-common-folder [output]]
// The defaults are Debian's unicode-cldr-core folder and
// Emojis/Sources/Emojis/EmojiAlphabetLanguageTables.cpp below the current folder.
// Every letter starts with its three fixed entries and is filled up to its count with
// catalogue emoji whose name in the language begins with the letter (accents removed,
// so Ä counts as A), in catalogue order. People come in the medium skin tone; flags,
// keycaps and joined sequences are left out, and no emoji appears twice under a letter.
// A letter without enough such emoji stops the generator with a message.
#include "Emojis/EmojiData/FullEmojisData.h"
#include "Emojis/EmojiInfo3.h"
#include "Emojis/Jovus/JovuEmojiInfos3.h"
#include "foundation/ProcessInfo.h"
#include "text/CaseMapping.h"
#include "text/Normalization.h"
#include "text/Utf8.h"
#include "tools/GeneratedFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

struct Letter {
    const char* key;
    int germanCount;
    int englishCount;
    const char* germanStart;
    const char* englishStart;
};

// Per letter: how many entries each table holds and the three each begins with.
const Letter letters[] = {
    {"A", 34, 26, "🚘,🙈,🙉", "👿,👽,👾"},
    {"B", 71, 72, "🖇,🚍,📃", "👦🏽,👶🏽,💔"},
    {"C", 13, 107, "🤠,🤡,👾", "🤠,🤡,😺"},
    {"D", 26, 31, "🎓,🐪,🐲", "💨,💫,👗"},
    {"E", 27, 16, "🌍,🌎,🌏", "🐘,🦅,🌲"},
    {"F", 40, 35, "♓️,🛫,🛬", "😂,🦊,🐸"},
    {"G", 32, 23, "😁,👻,💔", "😀,😁,👺"},
    {"H", 54, 50, "👒,🏢,💙", "🤗,💘,❤️"},
    {"I", 2, 10, "🏝,🦔", "😷,🤒,🤕"},
    {"J", 5, 4, "♍️,👦🏽,👖", "👖,🎃,🕹"},
    {"K", 91, 15, "🗾,💥,🍀", "😘,😗,😙"},
    {"L", 33, 33, "♌️,🏮,📏", "🤥,💌,💄"},
    {"M", 44, 63, "🎑,📢,🎙", "🙈,🙉,🙊"},
    {"N", 13, 14, "🤓,🦏,🏞", "🤓,🤢,👔"},
    {"O", 11, 13, "👹,📂,👴🏽", "👹,🐂,🦉"},
    {"P", 40, 64, "🥧,🚔,📍", "🥨,🥧,💩"},
    {"Q", 2, 1, "🔳,🔲", "❓"},
    {"R", 29, 33, "🌷,🏚,🌂", "🤣,🤖,👟"},
    {"S", 121, 121, "💦,🍲,📑", "😃,😄,😅"},
    {"T", 47, 51, "🚖,💀,☠️", "💭,👕,🎩"},
    {"U", 8, 6, "🤗,🚇,📨", "🦄,🌂,☂️"},
    {"V", 12, 9, "🐦,🌋,🗻", "🌋,🏐,🎮"},
    {"W", 37, 25, "🎏,♈️,♎️", "😉,👩🏽,👚"},
    {"X", 2, 2, "❎,❌", "❌,❎"},
    {"Y", 4, 3, "🧘🏽,💴,♒️", "🧘🏽,💴,☯️"},
    {"Z", 20, 3, "🦓,♊️,🚄", "🦓,💤,🧟"},
};

std::string withoutVariationSelectors(std::string_view text) {
    std::string out;
    for (char32_t c : text::scalars(text))
        if (c != 0xFE0F && c != 0xFE0E) text::appendScalar(out, c);
    return out;
}

std::string unescaped(std::string_view xml) {
    static const std::pair<std::string_view, std::string_view> entities[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}};
    std::string out;
    for (std::size_t i = 0; i < xml.size();) {
        bool replaced = false;
        for (const auto& [entity, text] : entities)
            if (xml.substr(i, entity.size()) == entity) {
                out += text;
                i += entity.size();
                replaced = true;
                break;
            }
        if (!replaced) out += xml[i++];
    }
    return out;
}

// The spoken names ("tts") of an annotations file, by emoji without variation selectors.
void readNames(const std::filesystem::path& path, std::map<std::string, std::string>& names) {
    std::string xml;
    if (!generated::readFile(path, xml)) throw std::runtime_error("cannot read " + path.string() + " (Debian's unicode-cldr-core has it)");
    std::istringstream lines(xml);
    std::string line;
    const std::string open = "<annotation cp=\"";
    while (std::getline(lines, line)) {
        const auto a = line.find(open);
        if (a == std::string::npos) continue;
        const auto cpEnd = line.find('"', a + open.size());
        if (cpEnd == std::string::npos || line.find("type=\"tts\"", cpEnd) == std::string::npos) continue;
        const auto nameStart = line.find('>', cpEnd);
        const auto nameEnd = line.find("</annotation>", nameStart);
        if (nameStart == std::string::npos || nameEnd == std::string::npos) continue;
        const std::string cp = unescaped(line.substr(a + open.size(), cpEnd - a - open.size()));
        names[withoutVariationSelectors(cp)] = unescaped(line.substr(nameStart + 1, nameEnd - nameStart - 1));
    }
}

// The name's first letter with its accents removed, upper case; 0 for anything else.
char initialOf(const std::string& name) {
    const auto decomposed = text::scalars(text::nfd(name));
    if (decomposed.empty()) return 0;
    const char32_t c = decomposed.front();
    if (c >= 'a' && c <= 'z') return char(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return char(c);
    return 0;
}

bool joined(const emojis::Emoji& e) {
    for (auto v : e.uint32s())
        if (v == 0x200D || v == 0x20E3 || emojis::UInt32Predicate::isRegionalIndicator(v) || (v >= 0xE0000 && v <= 0xE007F))
            return true;
    return false;
}

std::vector<std::string> splitAtCommas(const std::string& value) {
    std::vector<std::string> pieces;
    std::stringstream in(value);
    std::string piece;
    while (std::getline(in, piece, ',')) pieces.push_back(piece);
    return pieces;
}

// One language's table as C++ source lines, or an exception naming the short letter.
std::string table(const std::vector<emojis::EmojiInfo3>& catalogue, const std::map<std::string, std::string>& names,
                  bool german) {
    // Candidates in catalogue order: whole emoji, people in the medium tone only.
    std::map<char, std::vector<std::string>> byInitial;
    for (const auto& info : catalogue) {
        if (info.status() != emojis::EmojiInfo3::Status::fullyQualified || joined(info.emoji())) continue;
        const auto& tones = info.skinTones();
        if (!tones.empty() && !(tones.size() == 1 && tones.front() == emojis::SkinTone::type4)) continue;
        const auto it = names.find(withoutVariationSelectors(info.emoji().string()));
        if (it == names.end()) continue;
        if (char initial = initialOf(it->second)) byInitial[initial].push_back(info.emoji().string());
    }

    std::string out;
    for (const auto& letter : letters) {
        const int count = german ? letter.germanCount : letter.englishCount;
        std::vector<std::string> entries = splitAtCommas(german ? letter.germanStart : letter.englishStart);
        std::set<std::string> seen;
        for (const auto& e : entries) seen.insert(withoutVariationSelectors(e));
        for (const auto& candidate : byInitial[letter.key[0]]) {
            if (int(entries.size()) >= count) break;
            if (seen.insert(withoutVariationSelectors(candidate)).second) entries.push_back(candidate);
        }
        if (int(entries.size()) < count)
            throw std::runtime_error(std::string(german ? "German" : "English") + " letter " + letter.key + " has " +
                                     std::to_string(entries.size()) + " emoji, " + std::to_string(count) + " needed");
        out += "        {\"" + std::string(letter.key) + "\", \"";
        for (std::size_t i = 0; i < entries.size(); ++i) out += (i ? "," : "") + entries[i];
        out += "\"},\n";
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    ns::startProgram(argc, argv);
    if (argc > 3 || (argc > 1 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::cerr << "usage: emoji-alphabet-generator [cldr-common-folder [output]]\n";
        return 2;
    }
    const std::filesystem::path cldr = argc > 1 ? argv[1] : "/usr/share/unicode/cldr/common";
    const std::filesystem::path output = argc > 2 ? argv[2] : "Emojis/Sources/Emojis/EmojiAlphabetLanguageTables.cpp";

    std::string text;
    try {
        const auto catalogue = emojis::decodeCatalogue(emojis::base64EmojiProtoBuff);
        text = "// Made by tools/EmojiAlphabetGenerator.cpp from CLDR's German and English emoji names;\n"
               "// regenerate rather than edit.\n"
               "#include \"Emojis/EmojiAlphabet.h\"\n\nnamespace emojis {\n";
        for (const bool german : {true, false}) {
            std::map<std::string, std::string> names;
            const std::string language = german ? "de" : "en";
            readNames(cldr / "annotations" / (language + ".xml"), names);
            readNames(cldr / "annotationsDerived" / (language + ".xml"), names);
            text += "\nconst AlphabetTable& EmojiAlphabetTranslator::emojiAlphabet_" + language +
                    "() {\n    static const AlphabetTable table{\n" + table(catalogue, names, german) +
                    "    };\n    return table;\n}\n";
        }
        text += "\n}  // namespace emojis\n";
    } catch (const std::exception& e) {
        std::cerr << "☢️ " << e.what() << "\n";
        return 1;
    }

    return generated::replaceIfChanged(output, text);
}
