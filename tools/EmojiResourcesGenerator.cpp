// Makes the emoji library's bundled JSON resources from the embedded catalogue and the
// designs below:
//   emoji-resources-generator [jsons folder]
// The default folder is resources/bundle/Emojis_Emojis.bundle/jsons below the current
// folder. It writes bags/, dramas/, fonts/ and artworks/; every emoji must be in the
// catalogue, or nothing is written.
#include "Emojis/BitmapFont.h"
#include "Emojis/Drawing/MatrixPainting.h"
#include "Emojis/EmojiBag.h"
#include "Emojis/EmojiData/FullEmojisData.h"
#include "Emojis/EmojiDrama.h"
#include "Emojis/EmojiHelper.h"
#include "Emojis/EmojiInfoManager.h"
#include "Emojis/Jovus/JovuEmojiInfos3.h"
#include "QuillmarkAll/foundation/QuilCodable.h"
#include "foundation/ProcessInfo.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace emojis;

namespace {

// A mistake in the designs below. It reaches main() as a std::exception, which prints its text and
// ends the program with 1, so the text should name the design at fault.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Bags.

struct BagDesign {
    // Also names the bag's JSON file, so it has to differ from every other code in subgroupBags()
    // and listBags().
    const char* code;
    std::vector<std::string> subgroups;
    // Emoji that can take a tone are listed in a medium tone and randomised once per
    // process, so people and hands come in every tone.
    bool toned = false;
    // Handed on to EmojiBagDto as it is. The designs are positional, so a bag that sets this must
    // spell out toned first, as clocks does with false, true.
    bool ordered = false;
};

// Themed bags the user chooses from, made of the catalogue's subgroups.
const std::vector<BagDesign>& subgroupBags() {
    // The names must match the catalogue's subgroups letter by letter, including the spaces and
    // the ampersand in "sky & weather"; an unknown one stops the generator. Their order is the
    // order of the emoji in the bag. A subgroup may serve several bags, as animal-bird does in
    // animals and birds, but naming it twice in one bag fails the check for repeated emoji.
    static const std::vector<BagDesign> designs = {
        {"animals", {"animal-mammal", "animal-bird", "animal-amphibian", "animal-reptile", "animal-marine", "animal-bug"}},
        {"mammals", {"animal-mammal"}},
        {"birds", {"animal-bird"}},
        {"sea_creatures", {"animal-marine"}},
        {"reptiles_and_amphibians", {"animal-reptile", "animal-amphibian"}},
        {"bugs", {"animal-bug"}},
        {"flowers", {"plant-flower"}},
        {"plants", {"plant-other"}},
        {"fruits", {"food-fruit"}},
        {"vegetables", {"food-vegetable"}},
        {"food", {"food-prepared", "food-asian", "food-marine"}},
        {"sweets", {"food-sweet"}},
        {"drinks", {"drink", "dishware"}},
        {"smileys", {"face-smiling", "face-affection", "face-tongue", "face-hand"}},
        {"faces",
         {"face-smiling", "face-affection", "face-tongue", "face-hand", "face-neutral-skeptical", "face-sleepy",
          "face-unwell", "face-hat", "face-glasses", "face-concerned", "face-negative"}},
        {"faces_worried", {"face-concerned", "face-negative", "face-unwell"}},
        {"costumes", {"face-costume"}},
        {"cat_faces", {"cat-face"}},
        {"monkeys", {"monkey-face"}},
        {"hearts", {"heart"}},
        {"emotions", {"emotion"}},
        {"hands",
         {"hand-fingers-open", "hand-fingers-partial", "hand-single-finger", "hand-fingers-closed", "hands", "hand-prop"},
         true},
        {"body_parts", {"body-parts"}, true},
        {"people", {"person", "person-gesture"}, true},
        {"jobs", {"person-role"}, true},
        {"fantasy", {"person-fantasy"}, true},
        {"people_in_action", {"person-activity", "person-resting"}, true},
        {"athletes", {"person-sport"}, true},
        {"weather", {"sky & weather"}},
        {"clocks", {"time"}, false, true},
        {"places", {"place-map", "place-geographic", "place-other"}},
        {"buildings", {"place-building", "place-religious", "hotel"}},
        {"vehicles", {"transport-ground"}},
        {"boats_and_planes", {"transport-water", "transport-air"}},
        {"celebrations", {"event"}},
        {"sports", {"sport", "award-medal"}},
        {"games", {"game", "arts & crafts"}},
        {"clothing", {"clothing"}},
        {"music", {"music", "musical-instrument", "sound"}},
        {"technology", {"phone", "computer", "light & video"}},
        {"office", {"book-paper", "writing", "office", "mail"}},
        {"money", {"money", "currency"}},
        {"tools", {"tool", "science", "medical", "lock"}},
        {"household", {"household", "other-object"}},
        {"arrows", {"arrow"}},
        {"zodiac", {"zodiac"}},
        {"signs", {"transport-sign", "warning", "religion"}},
        {"shapes", {"geometric"}},
        {"letters_and_numbers", {"alphanum", "keycap"}},
        {"flags", {"flag", "country-flag", "subdivision-flag"}},
    };
    return designs;
}

// A bag spelled out emoji by emoji, for choices that do not follow subgroups. Unlike a BagDesign,
// its emoji are taken as written: a tone in the text stays, and nothing is swapped for a medium
// one.
struct ListBag {
    const char* code;
    const char* emojis;
    // Must be a word that emojiBagSkinToneHandlingFrom() knows, because bags() dereferences the
    // result; the lists here use "none" and "randomize".
    const char* skinToneHandling = "none";
    bool ordered = false;
};

// The fixed bags the lettering modes use, and themes across subgroups.
const std::vector<ListBag>& listBags() {
    // Within one list each emoji may stand once and must be in the catalogue, or the generator
    // stops. Different lists may share emoji: 🌟 is in _foreground, signature and colored_yellow.
    static const std::vector<ListBag> bags = {
        // Letters in bright, solid emoji over a dark board.
        {"_foreground", "🌟,⭐,💛,🧡,❤️,💚,💙,💜,🟡,🟠,🔴,🟢,🔵,🟣,🔶,🔷,🌞,🍊,🍋,🌼"},
        {"_background", "⬛,🌑,🖤,🟫,🌚,🎱,♠️,🕳️"},
        {"signature", "⚽,🌎,🌟,🌼,🎁,🎉,🐞,🐼,🤓,👩🏽‍🚀,👻,💖,💠,🚀,🤒,🦁,🦄,🪅,🦤,☄️,🫣", "none", true},
        {"colored_blue", "💙,🔵,🟦,🔷,🔹,🧊,🐳,🐋,🌀,🫐,👖,🩵,🌊,💎,🧿,🐟"},
        {"colored_green", "💚,🟢,🟩,🍏,🥦,🥬,🥒,🐢,🐸,🌲,🍀,🦎,🥝,🌿,🌵,🐊"},
        {"colored_yellow", "💛,🟡,🟨,🌟,⭐,🌞,🍋,🍌,🌻,🐥,🧀,🌽,⚡,🐤,🌕,🔆"},
        {"colored_red", "❤️,🔴,🟥,🍎,🍓,🌹,🍒,🍅,🌶️,🎈,🧨,🦀,🚒,♥️,🍉,🐞"},
        {"space", "🌍,🌎,🌏,🪐,⭐,🌟,🌠,☄️,🌑,🌓,🌕,🌗,🌞,🚀,🛸,🛰️,👽,👾,🌌,🔭,👩🏽‍🚀"},
        {"halloween", "🎃,👻,💀,☠️,🦇,🕷️,🕸️,🧙🏽,🧛🏽,🧟,🍬,🍭,🌕,🐈‍⬛,🔮,🕯️,⚰️,🪦", "randomize"},
        {"christmas", "🎄,🎅🏽,🤶🏽,⛄,☃️,❄️,🎁,🔔,🦌,🕯️,⭐,🍪,🥛,🧦,🛷,🎀,🌟", "randomize"},
        {"party", "🎉,🎊,🥳,🎈,🎂,🍾,🥂,🪅,🎁,🎶,🪩,🍰,🧁,🎆,🎇,💃🏽,🕺🏽", "randomize"},
        {"ocean", "🌊,🐳,🐋,🐬,🦭,🐟,🐠,🐡,🦈,🐙,🦑,🦀,🦞,🦐,🐚,🪸,🪼,🏝️,⛵,🤿"},
        {"love", "❤️,🧡,💛,💚,💙,💜,💖,💗,💓,💞,💕,💘,💝,💌,😍,🥰,😘,💋,🌹,💐,💟"},
        {"night", "🌃,🌉,🌌,🌙,🌛,🌜,⭐,🌟,🦉,🦇,🌠,🏙️,🛌🏽,😴,💤,🕯️", "randomize"},
    };
    return bags;
}

// Walks the subgroups in the design's order and each subgroup in the catalogue's order. Every
// untoned emoji gives one entry: itself, or in a toned bag its medium variant where the catalogue
// has one.
std::vector<Emoji> bagEmojisFromSubgroups(const EmojiInfoManager& eim, const BagDesign& design) {
    // Finds the medium variant by name, as the loop below starts from the neutral entry. Where two
    // entries share a name, emplace keeps the first.
    std::map<std::string, const EmojiInfo3*> byName;
    for (const auto& e : eim.all()) byName.emplace(e.unicodeName(), &e);
    std::vector<Emoji> out;
    for (const auto& subgroup : design.subgroups) {
        const EmojiGroup* group = eim.subgroup(subgroup);
        if (!group) throw Failure("no subgroup " + subgroup);
        for (const auto& emoji : group->emojis) {
            // Toned variants in the subgroup are passed over, so a person or hand enters the bag
            // once and not again for each tone. The medium one comes in through its neutral entry
            // below.
            if (emoji.containsSkinToneScalar()) continue;
            const EmojiInfo3& entry = eim.forced(emoji);
            const std::string suffix = " - Neutral";
            const std::string& name = entry.unicodeName();
            // Bags that are not toned keep the neutral emoji even if it has variants. The size
            // test asks for at least one character before the suffix.
            if (design.toned && name.size() > suffix.size() && name.ends_with(suffix)) {
                // The ten characters of the suffix are cut off and the other ending is put on:
                // "hand - Neutral" has 14, so "hand" remains and "hand - Medium" is looked up.
                const auto toned = byName.find(name.substr(0, name.size() - suffix.size()) + " - Medium");
                if (toned != byName.end()) {
                    out.push_back(toned->second->emoji());
                    continue;
                }
            }
            // Reached by emoji without tones, by all emoji of an untoned bag, and by a neutral one
            // whose medium variant is not in the catalogue.
            out.push_back(emoji);
        }
    }
    return out;
}

// The common check for bags and dramas; where goes in front of the message to say which design is
// wrong. It throws at the first bad emoji, so several mistakes show up one run at a time. An empty
// list passes.
void requireKnown(const EmojiInfoManager& eim, const std::string& where, const std::vector<Emoji>& emojis) {
    std::set<UInt32s> seen;
    for (const auto& e : emojis) {
        if (!eim.isAvailable(e.eid())) throw Failure(where + ": " + e.desc() + " is not in the catalogue");
        // Repeats are found by comparing whole scalar sequences, since one emoji can consist of
        // several scalars. insert() returns false in second when the sequence was there before.
        if (!seen.insert(e.uint32s()).second) throw Failure(where + ": " + e.desc() + " twice");
    }
}

// Builds all bag records in memory, themed bags first and then the fixed lists, checking each
// before it is added. Nothing reaches the disk here, so a throw leaves the existing files as they
// were.
std::vector<EmojiBagDto> bags(const EmojiInfoManager& eim) {
    std::vector<EmojiBagDto> out;
    for (const auto& design : subgroupBags()) {
        auto emojis = bagEmojisFromSubgroups(eim, design);
        requireKnown(eim, design.code, emojis);
        // The toned flag does two jobs that belong together: it put the medium variants into the
        // list above, and here it asks for them to be randomised. The emoji are moved away, so the
        // check has to come first.
        out.emplace_back(EmojiBagCode(design.code), std::move(emojis), std::nullopt,
                         design.toned ? EmojiBagSkinToneHandling::randomize : EmojiBagSkinToneHandling::nune, design.ordered);
    }
    for (const auto& bag : listBags()) {
        auto emojis = EmojiHelper::emojisFromCommaSeparated(bag.emojis);
        requireKnown(eim, bag.code, emojis);
        out.emplace_back(EmojiBagCode(bag.code), std::move(emojis), std::nullopt,
                         *emojiBagSkinToneHandlingFrom(bag.skinToneHandling), bag.ordered);
    }
    return out;
}

// Dramas.

std::vector<EmojiDrama> dramas() {
    using S = EmojiDrama::Speed;
    // The code names the drama's JSON file as well, so no two dramas may share one. The actors'
    // text is handed to EmojiDrama whole; its emoji are checked later in main(), where the
    // catalogue is at hand.
    auto drama = [](const char* code, const char* actors, S speed, std::optional<std::int64_t> repetitions) {
        return EmojiDrama(EmojiDramaCode(code), actors, speed, repetitions);
    };
    std::vector<EmojiDrama> out;
    // Small creatures walking and crawling about: the first preset, on small tiles.
    out.push_back(drama("animalrow", "[🐘|🐪|🐫|🦒|🐎|🐄|🦙|🐐],→,→", S::everyHalf, 30));
    // The setters act on the drama pushed last. Each such line must stay directly below its own
    // push_back, or the setting moves to another drama.
    out.back().setFinishWhenMovedOffOfScreen(true);
    out.push_back(drama("falling_stars", "🌟,↓,⭐,↓,✨,↓,💫,↓", S::everyQuarter, 20));
    out.back().setFinishWhenMovedOffOfScreen(true);
    out.push_back(drama("roaming_counterclockwise", "[🐞|🐜|🐛|🐌|🦗|🪲],↺", S::everyHalf, 40));
    out.push_back(drama("roaming", "[🐕|🐈|🐇|🐿️|🦔|🐁|🐓],x", S::everyHalf, 40));
    out.push_back(drama("savanna", "[🦁|🐘|🦒|🦓|🦏|🐆|🦛|🐃],x,_", S::every1, 20));
    out.push_back(drama("right_snail", "🐌,_,→", S::every1, 30));
    out.back().setFinishWhenMovedOffOfScreen(true);
    out.push_back(drama("snake", "🐍,↻", S::everyQuarter, 60));
    // Scenes in one place: the second preset, on large tiles.
    out.push_back(drama("bomb", "💣,💣,💣,💥,💨", S::every1, 1));
    out.push_back(drama("cats", "😺,😸,😹,😻,😼,😽,🙀,😿,😾", S::every1, 2));
    out.back().setRandomizeActors(true);
    out.push_back(drama("earth", "🌍,🌎,🌏", S::every1, 5));
    out.push_back(drama("grrrr", "😐,😑,😠,😡,🤬,😤", S::everyHalf, 3));
    out.push_back(drama("happy", "🙂,😊,😀,😃,😄,😁,😆,😂,🤣", S::everyQuarter, 4));
    out.push_back(drama("magic", "🎩,🪄,✨,[🐇|🕊️|💐|🃏]", S::every1, 3));
    out.push_back(drama("mailbox", "📪,📫,📬,📭", S::every1, 4));
    out.push_back(drama("moon_phases", "🌑,🌒,🌓,🌔,🌕,🌖,🌗,🌘", S::everyHalf, 3));
    out.push_back(drama("speaker", "🔈,🔉,🔊,🔉", S::everyHalf, 6));
    out.push_back(drama("spock", "🖖🏽,_,🙂,🖖🏽", S::every1, 3));
    out.back().setRandomizeSkinTones(true);
    out.push_back(drama("suits", "♠️,♥️,♦️,♣️", S::every1, 4));
    out.back().setRandomizeActors(true);
    out.push_back(drama("three_monkeys", "🙈,🙉,🙊", S::every1, 5));
    out.push_back(drama("thunder", "⛈️,🌩️", S::everyQuarter, 10));
    return out;
}

// The font: capitals, digits, punctuation and the substitute letter 0x1A, seven rows
// high, with two-pixel stems. Each design is a heading (the letter, or U+ and its
// hexadecimal value) and seven rows of "X" (lit) and "." (unlit).
constexpr const char* fontDesign = R"(
A
.XXXX.
XX..XX
XX..XX
XXXXXX
XX..XX
XX..XX
XX..XX
B
XXXXX.
XX..XX
XX..XX
XXXXX.
XX..XX
XX..XX
XXXXX.
C
.XXXX.
XX..XX
XX....
XX....
XX....
XX..XX
.XXXX.
D
XXXX..
XX.XX.
XX..XX
XX..XX
XX..XX
XX.XX.
XXXX..
E
XXXXXX
XX....
XX....
XXXXX.
XX....
XX....
XXXXXX
F
XXXXXX
XX....
XX....
XXXXX.
XX....
XX....
XX....
G
.XXXX.
XX..XX
XX....
XX.XXX
XX..XX
XX..XX
.XXXXX
H
XX..XX
XX..XX
XX..XX
XXXXXX
XX..XX
XX..XX
XX..XX
I
XXXX
.XX.
.XX.
.XX.
.XX.
.XX.
XXXX
J
...XXX
....XX
....XX
....XX
....XX
XX..XX
.XXXX.
K
XX..XX
XX.XX.
XXXX..
XXX...
XXXX..
XX.XX.
XX..XX
L
XX....
XX....
XX....
XX....
XX....
XX....
XXXXXX
M
XX...XX
XXX.XXX
XXXXXXX
XX.X.XX
XX...XX
XX...XX
XX...XX
N
XX..XX
XXX.XX
XXXXXX
XX.XXX
XX..XX
XX..XX
XX..XX
O
.XXXX.
XX..XX
XX..XX
XX..XX
XX..XX
XX..XX
.XXXX.
P
XXXXX.
XX..XX
XX..XX
XXXXX.
XX....
XX....
XX....
Q
.XXXX.
XX..XX
XX..XX
XX..XX
XX.XXX
.XXXX.
....XX
R
XXXXX.
XX..XX
XX..XX
XXXXX.
XXXX..
XX.XX.
XX..XX
S
.XXXX.
XX..XX
XX....
.XXXX.
....XX
XX..XX
.XXXX.
T
XXXXXX
..XX..
..XX..
..XX..
..XX..
..XX..
..XX..
U
XX..XX
XX..XX
XX..XX
XX..XX
XX..XX
XX..XX
.XXXX.
V
XX..XX
XX..XX
XX..XX
XX..XX
XX..XX
.XXXX.
..XX..
W
XX...XX
XX...XX
XX...XX
XX.X.XX
XXXXXXX
XXX.XXX
XX...XX
X
XX..XX
XX..XX
.XXXX.
..XX..
.XXXX.
XX..XX
XX..XX
Y
XX..XX
XX..XX
.XXXX.
..XX..
..XX..
..XX..
..XX..
Z
XXXXXX
....XX
...XX.
..XX..
.XX...
XX....
XXXXXX
0
.XXXX.
XX..XX
XX.XXX
XXXXXX
XXX.XX
XX..XX
.XXXX.
1
.XX.
XXX.
.XX.
.XX.
.XX.
.XX.
XXXX
2
.XXXX.
XX..XX
....XX
..XXX.
.XX...
XX....
XXXXXX
3
.XXXX.
XX..XX
....XX
..XXX.
....XX
XX..XX
.XXXX.
4
...XX.
..XXX.
.XXXX.
XX.XX.
XXXXXX
...XX.
...XX.
5
XXXXXX
XX....
XXXXX.
....XX
....XX
XX..XX
.XXXX.
6
..XXX.
.XX...
XX....
XXXXX.
XX..XX
XX..XX
.XXXX.
7
XXXXXX
....XX
...XX.
..XX..
.XX...
.XX...
.XX...
8
.XXXX.
XX..XX
XX..XX
.XXXX.
XX..XX
XX..XX
.XXXX.
9
.XXXX.
XX..XX
XX..XX
.XXXXX
....XX
...XX.
.XXX..
U+20
...
...
...
...
...
...
...
!
XX
XX
XX
XX
XX
..
XX
"
XX.XX
XX.XX
.....
.....
.....
.....
.....
#
.X..X.
.X..X.
XXXXXX
.X..X.
XXXXXX
.X..X.
.X..X.
$
..XX..
.XXXXX
XXXX..
.XXXX.
..XXXX
XXXXX.
..XX..
%
XX...X
XX..XX
...XX.
..XX..
.XX...
XX..XX
X...XX
&
.XXX..
XX.XX.
XX.XX.
.XXX..
XX.XXX
XX..X.
.XXX.X
'
XX
XX
..
..
..
..
..
(
.XX
XX.
XX.
XX.
XX.
XX.
.XX
)
XX.
.XX
.XX
.XX
.XX
.XX
XX.
*
......
XX..XX
.XXXX.
XXXXXX
.XXXX.
XX..XX
......
+
......
..XX..
..XX..
XXXXXX
..XX..
..XX..
......
,
...
...
...
...
.XX
.XX
XX.
-
.....
.....
.....
XXXXX
.....
.....
.....
.
..
..
..
..
..
XX
XX
/
....XX
....XX
...XX.
..XX..
.XX...
XX....
XX....
:
..
XX
XX
..
XX
XX
..
;
...
.XX
.XX
...
.XX
.XX
XX.
<
...XX
..XX.
.XX..
XX...
.XX..
..XX.
...XX
=
......
......
XXXXXX
......
XXXXXX
......
......
>
XX...
.XX..
..XX.
...XX
..XX.
.XX..
XX...
?
.XXXX.
XX..XX
....XX
...XX.
..XX..
......
..XX..
@
.XXXX.
XX..XX
XX.XXX
XX.XXX
XX.XX.
XX....
.XXXX.
[
XXX
XX.
XX.
XX.
XX.
XX.
XXX
\
XX....
XX....
.XX...
..XX..
...XX.
....XX
....XX
]
XXX
.XX
.XX
.XX
.XX
.XX
XXX
^
..XX..
.XXXX.
XX..XX
......
......
......
......
_
......
......
......
......
......
......
XXXXXX
`
XX.
.XX
...
...
...
...
...
{
..XX
.XX.
.XX.
XX..
.XX.
.XX.
..XX
|
XX
XX
XX
XX
XX
XX
XX
}
XX..
.XX.
.XX.
..XX
.XX.
.XX.
XX..
~
......
......
.XX..X
XXXXXX
X..XX.
......
......
U+2010
.....
.....
.....
XXXXX
.....
.....
.....
U+2019
XX
XX
.X
..
..
..
..
U+1A
XXXXXX
XX..XX
X.XX.X
X.XX.X
X.XX.X
XX..XX
XXXXXX
Ä
XX..XX
......
.XXXX.
XX..XX
XXXXXX
XX..XX
XX..XX
Ö
XX..XX
......
.XXXX.
XX..XX
XX..XX
XX..XX
.XXXX.
Ü
XX..XX
......
XX..XX
XX..XX
XX..XX
XX..XX
.XXXX.
É
...XX.
..XX..
XXXXXX
XX....
XXXX..
XX....
XXXXXX
È
.XX...
..XX..
XXXXXX
XX....
XXXX..
XX....
XXXXXX
À
.XX...
..XX..
.XXXX.
XX..XX
XXXXXX
XX..XX
XX..XX
Ñ
.XX.XX
XX.XX.
......
XXX.XX
XXXXXX
XX.XXX
XX..XX
)";

// Reads fontDesign as a run of blocks, each a heading line followed by exactly seven rows, and
// turns every block into a bitmap filed under its scalar value. A block that breaks the form
// throws, so a slip in the drawing stops the generator before any file changes.
BitmapFont font() {
    // This many lines are read after each heading, so another height means redrawing all letters.
    constexpr qm::Int height = 7;
    std::map<std::uint32_t, BitmapFont::Bitmap> letters;
    std::istringstream lines(fontDesign);
    std::string heading;
    while (std::getline(lines, heading)) {
        // The raw string starts with a line end, which gives an empty first line. Empty lines are
        // allowed between letters only; inside one they would count as a row.
        if (heading.empty()) continue;
        std::uint32_t scalar;
        // Needed for characters that cannot be seen or told apart as a heading, such as the space:
        // "U+20" gives 0x20, which is 32. The heading of the letter U has no plus sign and takes
        // the other branch.
        if (heading.starts_with("U+")) scalar = std::uint32_t(std::stoul(heading.substr(2), nullptr, 16));
        else {
            const auto scalars = text::scalars(heading);
            // An accented letter must be typed as one composed scalar; A followed by a combining
            // diaeresis makes two and is refused. The test also catches a surplus row: an eighth
            // "XX..XX" is read as the next heading and has six scalars.
            if (scalars.size() != 1) throw Failure("font heading " + heading);
            scalar = std::uint32_t(scalars[0]);
        }
        std::vector<std::string> rows(height);
        // Running out of lines can happen only in the last letter. A row missing earlier pulls in
        // the next heading instead: A with six rows would take "B" as its seventh, and the width
        // check below refuses it, 1 against 6.
        for (auto& row : rows)
            if (!std::getline(lines, row)) throw Failure("font letter " + heading + " lacks rows");
        BitmapFont::Bitmap bitmap(qm::Int(rows[0].size()), height, false);
        for (qm::Int y = 0; y < height; ++y) {
            // Has to come before the inner loop, which indexes every row up to the first row's
            // width.
            if (rows[std::size_t(y)].size() != rows[0].size()) throw Failure("font letter " + heading + " has uneven rows");
            for (qm::Int x = 0; x < qm::Int(rows[0].size()); ++x) bitmap.set({x, y}, rows[std::size_t(y)][std::size_t(x)] == 'X');
        }
        // The same character can be written in two ways, so "A" and "U+41" would meet here; the
        // second one is refused rather than dropped unseen.
        if (!letters.emplace(scalar, std::move(bitmap)).second) throw Failure("font letter " + heading + " twice");
    }
    return BitmapFont("BaseFontBold", height, 1, 2, false, std::move(letters));
}

// Artworks.

qm::Matrix<bool> picture(const std::vector<std::string>& rows) {
    // The first row gives the width, so there must be at least one row and none may be longer than
    // it. Only lit cells are set afterwards; the others keep the value the matrix starts with.
    qm::Matrix<bool> matrix(qm::Int(rows[0].size()), qm::Int(rows.size()));
    for (qm::Int y = 0; y < qm::Int(rows.size()); ++y)
        for (qm::Int x = 0; x < qm::Int(rows[std::size_t(y)].size()); ++x)
            if (rows[std::size_t(y)][std::size_t(x)] == 'X') matrix.set({x, y}, true);
    return matrix;
}

// The product's name in the font, under a row of blinking eyes.
qm::Matrix<bool> logo(const BitmapFont& font) {
    const std::string name = "BLINKVISTA";
    qm::Int width = 0;
    // Adds up the letters' own widths, here 56 columns for the ten letters, with a spacing after
    // each. Every letter of the name needs a design in the font.
    for (char c : name) width += font[std::uint32_t(c)]->size().width + font.letterSpacing();
    // The loop also counted a spacing after the last letter; without this the picture would have
    // blank columns at its right edge and the eyes would sit off centre.
    width -= font.letterSpacing();
    const qm::Int eyesHeight = 5, gap = 2;
    // The rows are 5 for the eyes, 2 for the gap and 7 for the letters, 14 in all.
    qm::Matrix<bool> matrix(width, eyesHeight + gap + font.height());
    const auto eye = picture({
        ".XXXX.",
        "X....X",
        "X.XX.X",
        "X....X",
        ".XXXX.",
    });
    // Must keep the open eye's size of 6 by 5, because the placing below uses the same numbers for
    // both.
    const auto closed = picture({
        "......",
        "......",
        "XXXXXX",
        ".X..X.",
        "......",
    });
    // Two eyes of six columns with three between them, 15 in all. In a picture 65 wide, left is 25
    // and the closed eye starts at 34, leaving 25 columns free on either side. The sixes repeat
    // the eyes' drawn width, so a wider eye needs them changed too.
    const qm::Int eyesWidth = 6 * 2 + 3;
    const qm::Int left = (width - eyesWidth) / 2;
    draw(matrix, eye, {left, 0}, true);
    draw(matrix, closed, {left + 6 + 3, 0}, true);
    // The text starts below the eyes and the gap, at row 7. The last argument has one entry for
    // each cell of the text's area, all true, so its length must follow the width and the font's
    // height.
    renderAsciiString(matrix, name, font, {0, eyesHeight + gap}, std::vector<bool>(size_t(width * font.height()), true));
    return matrix;
}

// The keys become file names with their case kept, such as HEART.json and HeartSmall.json. The map
// also settles the order of writing, by name and not by the order of the lines here.
std::map<std::string, qm::Matrix<bool>> artworks(const BitmapFont& font) {
    std::map<std::string, qm::Matrix<bool>> out;
    out.emplace("HEART", picture({
                             "..XXX...XXX..",
                             ".XXXXX.XXXXX.",
                             "XXXXXXXXXXXXX",
                             "XXXXXXXXXXXXX",
                             "XXXXXXXXXXXXX",
                             ".XXXXXXXXXXX.",
                             "..XXXXXXXXX..",
                             "...XXXXXXX...",
                             "....XXXXX....",
                             ".....XXX.....",
                             "......X......",
                         }));
    out.emplace("HeartSmall", picture({
                                  ".XX.XX.",
                                  "XXXXXXX",
                                  "XXXXXXX",
                                  ".XXXXX.",
                                  "..XXX..",
                                  "...X...",
                              }));
    // Drawn with the font made in the same run, so changing one of the name's letters in
    // fontDesign changes this artwork as well.
    out.emplace("Blinkvista", logo(font));
    return out;
}

void writeJson(const nlohmann::json& json, const std::filesystem::path& file) {
    qm::quilEncode(json, qm::QuilEncodableStyle::nice, file);
    // Printed after the encoding has returned, so the last path shown is the last file that got
    // through.
    std::cout << "  " << file.string() << "\n";
}

// Removes what an earlier run wrote, so that a bag, drama or artwork taken out of the designs does
// not live on as an old file. Files with other endings and those in subfolders stay. A folder that
// does not exist yet is made, which the writing afterwards relies on.
void clearJsonFiles(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".json") std::filesystem::remove(entry.path());
}

}  // namespace

int main(int argc, char** argv) {
    ns::startProgram(argc, argv);
    if (argc > 2 || (argc > 1 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::cerr << "usage: emoji-resources-generator [jsons folder]\n";
        return 2;
    }
    const std::filesystem::path jsons = argc > 1 ? argv[1] : "resources/bundle/Emojis_Emojis.bundle/jsons";
    try {
        const EmojiInfoManager eim(decodeCatalogue(base64EmojiProtoBuff));
        // From here to the pictures everything is built and checked in memory. Keep new checks in
        // this part, ahead of the first clearJsonFiles(), so that a wrong design leaves the old
        // resources whole.
        const auto bagRecords = bags(eim);
        const auto dramaList = dramas();
        for (const auto& d : dramaList) {
            std::vector<Emoji> emojis;
            // The check refuses repeats, while a drama may show an actor again, as bomb does with
            // 💣. This works because the gathering yields each emoji once, and it must go on doing
            // so.
            for (const auto& e : d.utilizer_gatherAll_rawUnskintonized()) emojis.push_back(e);
            requireKnown(eim, d.code().value(), emojis);
        }
        // Comes before the artworks, because the logo is set in this font.
        const BitmapFont baseFont = font();
        const auto pictures = artworks(baseFont);

        // The first change on disk. Each folder is emptied just before it is filled again, so an
        // error while writing one leaves the folders after it untouched.
        clearJsonFiles(jsons / "bags");
        for (const auto& bag : bagRecords) writeJson(bag.toJson(), jsons / "bags" / (bag.code().value() + ".json"));
        clearJsonFiles(jsons / "dramas");
        for (const auto& d : dramaList) writeJson(d.toJson(), jsons / "dramas" / (d.code().value() + ".json"));
        clearJsonFiles(jsons / "fonts");
        // The file name is fixed and in lower case, unlike the font's own name BaseFontBold, so
        // renaming the font does not rename the file.
        writeJson(baseFont.jsonRepresentation(), jsons / "fonts" / "basefontbold.json");
        clearJsonFiles(jsons / "artworks");
        for (const auto& [name, matrix] : pictures) writeJson(jsonRepresentation(matrix), jsons / "artworks" / (name + ".json"));
    } catch (const std::exception& e) {
        // Besides Failure this takes the file system's errors and those of std::stoul for a
        // heading whose digits are not hexadecimal.
        std::cerr << "☢️ " << e.what() << "\n";
        return 1;
    }
    return 0;
}
