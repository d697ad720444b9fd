/*
 * Translates the font's glyph names into emoji identifiers. A name is split at underscores and
 * dots, and its parts are read from left to right into a growing list of scalars, where tones and
 * person groups change what is already there. Beside the parser stand two fixed tables for the
 * bridge: names to leave out before parsing, and emoji that borrow another emoji's glyph. Both are
 * built on first use and handed out by reference.
 */
#include "Emojis/AppleEmojis/AppleGlyphNames.h"

#include "QuillmarkAll/text/String+Scalars.h"
#include "foundation/OSLog.h"

#include <algorithm>
#include <array>

namespace emojis {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.quillmark.emojis", "AppleColorEmojiFontBridge");
    return instance;
}

// The first digit is the tone of the first person, the second that of the last. The declared size
// must match the entries: a larger one would leave empty views, which would match an empty
// component.
constexpr std::array<std::string_view, 26> digitPairs = {
    "11", "12", "13", "14", "15", "21", "22", "23", "24", "25", "31", "32", "33",
    "34", "35", "41", "42", "43", "44", "45", "51", "52", "53", "54", "55", "66",
};

// Letters must stand in exactly these orders. MGB is a group, while MBG is not and would fail to
// parse.
constexpr std::array<std::string_view, 28> personGroups = {
    "MM",  "WM",  "WW",   "MB",   "MBB",  "MG",   "MGB",  "MGG",  "MMB",  "MMBB", "MMG",  "MMGB", "MMGG", "MWB",
    "MWBB", "MWG", "MWGB", "MWGG", "WB",   "WBB",  "WG",   "WGB",  "WGG",  "WWB",  "WWBB", "WWG",  "WWGB", "WWGG",
};

template <std::size_t N>
bool oneOf(const std::array<std::string_view, N>& list, std::string_view text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

// The loop runs one step past the end so that the last part is stored too: "u1F468.1.L" gives
// u1F468, 1 and L. An empty name gives one empty part, which the parser refuses. The parts are
// views into the name and must not outlive it.
std::vector<std::string_view> components(std::string_view name) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '_' || name[i] == '.') {
            out.push_back(name.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

std::uint32_t modifierOf(SkinTone tone) { return tone.uint32().value_or(0); }

void logUnparsable(std::string_view component, std::string_view name) {
    logger().error("Cannot parse component %{public}s of glyphName %{public}s", "\"" + std::string(component) + "\"",
                   "\"" + std::string(name) + "\"");
}

}  // namespace

// The font counts tones from 1 to 5 while the types begin with a joint 1 and 2, so the numbers are
// off by one: "3" is type4. 0 and 6 give nothing, and the parser skips both before it dereferences
// the result.
std::optional<SkinTone> skinToneFromAppleFilenameNumber(std::string_view text) {
    if (text == "1") return SkinTone::type12;
    if (text == "2") return SkinTone::type3;
    if (text == "3") return SkinTone::type4;
    if (text == "4") return SkinTone::type5;
    if (text == "5") return SkinTone::type6;
    return std::nullopt;
}

// Reads every part or gives up: one that cannot be read makes the whole name empty, never a
// partial identifier. Parts without a tone or a group append to the scalars, so their order in the
// name is kept.
std::optional<EmojiIdentifier> parseAppleGlyphName(std::string_view glyphName) {
    UInt32s scalars;
    for (const std::string_view c : components(glyphName)) {
        if (c.starts_with("u")) {
            // The longer prefix is tested first; otherwise uni2764 would be read from "ni2764",
            // which is not hexadecimal.
            auto value = qm::hexDigitsValue32(c.substr(c.starts_with("uni") ? 3 : 1));
            if (!value) return std::nullopt;
            scalars.push_back(*value);
        } else if (c == "M") {
            // The gender signs, male here and female below, are appended to the base: u1F6B6.2.M
            // gives 1F6B6, the tone and 2642.
            scalars.push_back(0x2642);
        } else if (c == "W") {
            scalars.push_back(0x2640);
        } else if (c.size() == 1 && c[0] >= '0' && c[0] <= '5') {
            if (c == "0") continue;
            // A tone needs the scalar it follows; a name that starts with one is no emoji.
            if (scalars.empty()) {
                logUnparsable(c, glyphName);
                return std::nullopt;
            }
            // The tone belongs to the first scalar even when others follow it already:
            // u1F468_u1F33E.3 gives 1F468, the tone, 1F33E. Appending it would tone the wrong
            // scalar.
            scalars.insert(scalars.begin() + 1, modifierOf(*skinToneFromAppleFilenameNumber(c)));
        } else if (oneOf(digitPairs, c)) {
            // 66 stands for a pair without tones. It has to be skipped here, since 6 has no tone
            // to dereference.
            if (c == "66") continue;
            if (scalars.empty()) {
                logUnparsable(c, glyphName);
                return std::nullopt;
            }
            // One tone goes behind the first scalar and one to the end: u1F469_u1F91D_u1F468.25
            // gives 1F469, tone 2, 1F91D, 1F468, tone 5.
            scalars.insert(scalars.begin() + 1, modifierOf(*skinToneFromAppleFilenameNumber(c.substr(0, 1))));
            scalars.push_back(modifierOf(*skinToneFromAppleFilenameNumber(c.substr(1, 1))));
        } else if (oneOf(personGroups, c)) {
            // The group replaces the base scalar: u1F46A.MWGB becomes 1F468, 1F469, 1F467, 1F466,
            // and 1F46A is gone.
            scalars.clear();
            for (char letter : c) {
                switch (letter) {
                    case 'M': scalars.push_back(0x1F468); break;
                    case 'W': scalars.push_back(0x1F469); break;
                    case 'G': scalars.push_back(0x1F467); break;
                    default: scalars.push_back(0x1F466); break;  // 'B'
                }
            }
        } else {
            logUnparsable(c, glyphName);
            return std::nullopt;
        }
    }
    return EmojiIdentifier(std::move(scalars));
}

// Names of partial drawings and groups that the parser would refuse. The match is exact, so a name
// that differs in a single part is parsed as usual.
const std::unordered_set<std::string>& ignoredAppleColorEmoji14_0() {
    static const std::unordered_set<std::string> names = [] {
        std::unordered_set<std::string> s = {"hiddenglyph", "silhouette.u1FAF1.L", "silhouette.u1FAF2.R",
                                             "silhouette.ML", "silhouette.MR", "silhouette.WL", "silhouette.WR",
                                             "u1F46A.MBG", "u1F46A.MMBG", "u1F46A.MWBG", "u1F46A.WBG", "u1F46A.WWBG"};
        for (int d = 0; d <= 5; ++d) {
            s.insert("u1FAF1." + std::to_string(d) + ".L");
            s.insert("u1FAF2." + std::to_string(d) + ".R");
        }
        // Starts at 1, unlike the loop above: the untoned u1F468.0.L is not in the set.
        for (int d = 1; d <= 5; ++d) {
            const std::string digit = std::to_string(d);
            for (const char* suffix : {".L", ".R", ".RA"}) s.insert("u1F468." + digit + suffix);
            for (const char* suffix : {".L", ".R"}) s.insert("u1F469." + digit + suffix);
        }
        // Each person, mark and side gives one silhouette and six toned names, such as
        // u1F468.3.u2764.L, which makes 12 times 7 = 84 names.
        for (const char* person : {"u1F468", "u1F469", "u1F9D1"}) {
            for (const char* mark : {"u2764", "u1F48B"}) {
                for (const char* side : {"L", "R"}) {
                    s.insert(std::string("silhouette.") + person + "." + mark + "." + side);
                    for (int d = 0; d <= 5; ++d)
                        s.insert(std::string(person) + "." + std::to_string(d) + "." + mark + "." + side);
                }
            }
        }
        return s;
    }();
    return names;
}

// Each row holds the needed emoji first and the one whose glyph it borrows second. The bridge logs
// a row whose substitute the font lacks and adds nothing for it.
const std::vector<std::pair<EmojiIdentifier, EmojiIdentifier>>& additionalMappings_Unicode13_1() {
    static const std::vector<std::pair<EmojiIdentifier, EmojiIdentifier>> rows = [] {
        std::vector<std::pair<EmojiIdentifier, EmojiIdentifier>> r;
        auto add = [&](UInt32s needed, UInt32s substitute) {
            r.emplace_back(EmojiIdentifier(std::move(needed)), EmojiIdentifier(std::move(substitute)));
        };
        // Flags of territories that share another flag's design.
        add({0x1F1E6, 0x1F1E8}, {0x1F1F8, 0x1F1ED});
        // Regional indicators count from A at 0x1F1E6, so this row gives TA the flag of SH.
        add({0x1F1F9, 0x1F1E6}, {0x1F1F8, 0x1F1ED});
        add({0x1F1ED, 0x1F1F2}, {0x1F1E6, 0x1F1FA});
        add({0x1F1E7, 0x1F1FB}, {0x1F1F3, 0x1F1F4});
        add({0x1F1F8, 0x1F1EF}, {0x1F1F3, 0x1F1F4});
        add({0x1F1E8, 0x1F1F5}, {0x1F1EB, 0x1F1F7});
        add({0x1F1F2, 0x1F1EB}, {0x1F1EB, 0x1F1F7});
        add({0x1F1E9, 0x1F1EC}, {0x1F1EE, 0x1F1F4});
        add({0x1F1EA, 0x1F1E6}, {0x1F1EA, 0x1F1F8});
        add({0x1F1FA, 0x1F1F2}, {0x1F1FA, 0x1F1F8});
        // Toned forms drawn without the tone, and couples drawn as people holding hands.
        for (std::uint32_t t = 0x1F3FB; t <= 0x1F3FF; ++t) add({0x1F3C2, t}, {0x1F3C2});
        for (std::uint32_t t = 0x1F3FB; t <= 0x1F3FF; ++t) add({0x1F6CC, t}, {0x1F6CC});
        // Both people get the same tone. The substitute's scalars stand in the order that
        // parseAppleGlyphName gives for a pair of equal digits such as 33; in another order the
        // bridge might not find the glyph.
        for (std::uint32_t t = 0x1F3FB; t <= 0x1F3FF; ++t) add({0x1F46B, t}, {0x1F469, t, 0x1F91D, 0x1F468, t});
        for (std::uint32_t t = 0x1F3FB; t <= 0x1F3FF; ++t) add({0x1F46C, t}, {0x1F468, t, 0x1F91D, 0x1F468, t});
        for (std::uint32_t t = 0x1F3FB; t <= 0x1F3FF; ++t) add({0x1F46D, t}, {0x1F469, t, 0x1F91D, 0x1F469, t});
        return r;
    }();
    return rows;
}

}  // namespace emojis
