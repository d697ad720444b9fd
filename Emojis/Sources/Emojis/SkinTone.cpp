/*
 * Holds the data of the six skin tones in one table and answers the lookups on SkinTone from it. A
 * SkinTone carries only its case, whose index picks the row for its texts, modifier, emoji and
 * colour. The reverse lookups, by modifier or by code, go from a row position back to a tone
 * through a second array in the same order.
 */
#include "Emojis/SkinTone.h"

#include "Emojis/Emoji.h"

namespace emojis {

namespace {

struct ToneData {
    std::uint32_t modifier;  // 0 for neutral
    std::string_view code, suffix, shortName, caseName;
    std::uint32_t emojiScalar;
    std::array<std::uint8_t, 3> rgb;
};

// Row i must describe the Case of value i, since index() is the subscript; a new or moved case
// needs its row at the same place.
constexpr std::array<ToneData, 6> tones{{
    {0, "Neutral", "", "Neutral", "neutral", 0x1F7E8, {250, 200, 70}},
    {0x1F3FB, "Type-1-2", "LIGHT SKIN TONE", "Light", "type12", 0x1F3FB, {249, 219, 190}},
    {0x1F3FC, "Type-3", "MEDIUM-LIGHT SKIN TONE", "MediumLight", "type3", 0x1F3FC, {223, 186, 151}},
    {0x1F3FD, "Type-4", "MEDIUM SKIN TONE", "Medium", "type4", 0x1F3FD, {189, 143, 107}},
    {0x1F3FE, "Type-5", "MEDIUM-DARK SKIN TONE", "MediumDark", "type5", 0x1F3FE, {153, 100, 64}},
    {0x1F3FF, "Type-6", "DARK SKIN TONE", "Dark", "type6", 0x1F3FF, {88, 69, 58}},
}};

// Must keep the row order of tones: fromCode finds a row and returns the tone at the same position
// here.
constexpr std::array<SkinTone, 6> all{SkinTone::neutral, SkinTone::type12, SkinTone::type3,
                                      SkinTone::type4,   SkinTone::type5,  SkinTone::type6};

}  // namespace

std::optional<std::uint32_t> SkinTone::uint32() const {
    const auto m = tones[index()].modifier;
    if (m == 0) return std::nullopt;
    return m;
}

std::string_view SkinTone::code() const { return tones[index()].code; }
std::string_view SkinTone::unicodeNameSuffix() const { return tones[index()].suffix; }
std::string_view SkinTone::unicodeNameShort() const { return tones[index()].shortName; }
std::string_view SkinTone::caseName() const { return tones[index()].caseName; }
std::string SkinTone::qualifiedName() const { return "Emojis.SkinTone." + std::string(caseName()); }
cg::Color SkinTone::color() const {
    const auto& c = tones[index()].rgb;
    return cg::Color(c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, 1);
}

Emoji SkinTone::skinToneEmoji() const { return Emoji(UInt32s{tones[index()].emojiScalar}); }

std::optional<SkinTone> SkinTone::from(std::uint32_t modifier) {
    if (!UInt32Predicate::isSkinTone(modifier)) return std::nullopt;
    // Slot 0 is neutral, hence the 1: for U+1F3FD the difference is 2, so slot 3, type4. The check
    // above keeps the subscript in range.
    return all[1 + (modifier - 0x1F3FB)];
}

std::optional<SkinTone> SkinTone::fromCode(std::string_view code) {
    for (std::size_t i = 0; i < tones.size(); ++i)
        if (tones[i].code == code) return all[i];
    return std::nullopt;
}

std::span<const SkinTone> SkinTone::allCases() { return all; }
std::span<const SkinTone> SkinTone::allCases_withoutNeutral() { return std::span<const SkinTone>(all).subspan(1); }

std::string skinToneName(std::span<const SkinTone> list) {
    if (list.empty()) return "";
    // Two equal tones are named once: Light and Light give " - Light", while Light and Dark give "
    // - Light-Dark".
    if (list.size() == 1 || (list.size() == 2 && list[0] == list[1])) return " - " + std::string(list[0].unicodeNameShort());
    std::string out = " - ";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += '-';
        out += list[i].unicodeNameShort();
    }
    return out;
}

}  // namespace emojis
