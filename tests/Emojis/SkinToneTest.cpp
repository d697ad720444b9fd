/*
 * Pins the fixed data of the skin tones, the lookups back from a modifier or a code, and the label
 * built from several tones. One table serves both directions: the properties are read from a tone,
 * and then its code and modifier must lead back to that same tone. The neutral tone has no
 * modifier, so just its code is looked up.
 */
#include "Emojis/SkinTone.h"

#include "Emojis/Emoji.h"

#include <gtest/gtest.h>

using emojis::SkinTone;

TEST(SkinToneTest, holdsTheFixedDataOfEachTone) {
    struct Case {
        SkinTone tone;
        // Empty for neutral. The others use the five modifiers U+1F3FB to U+1F3FF, where the first
        // one covers skin types 1 and 2 together.
        std::optional<std::uint32_t> modifier;
        const char *code, *suffix, *shortName, *emoji;
        std::array<std::uint8_t, 3> rgb;
    };
    const Case cases[] = {
        {SkinTone::neutral, std::nullopt, "Neutral", "", "Neutral", "🟨", {250, 200, 70}},
        {SkinTone::type12, 0x1F3FB, "Type-1-2", "LIGHT SKIN TONE", "Light", "🏻", {249, 219, 190}},
        {SkinTone::type3, 0x1F3FC, "Type-3", "MEDIUM-LIGHT SKIN TONE", "MediumLight", "🏼", {223, 186, 151}},
        {SkinTone::type4, 0x1F3FD, "Type-4", "MEDIUM SKIN TONE", "Medium", "🏽", {189, 143, 107}},
        {SkinTone::type5, 0x1F3FE, "Type-5", "MEDIUM-DARK SKIN TONE", "MediumDark", "🏾", {153, 100, 64}},
        {SkinTone::type6, 0x1F3FF, "Type-6", "DARK SKIN TONE", "Dark", "🏿", {88, 69, 58}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.tone.uint32(), c.modifier);
        EXPECT_EQ(c.tone.code(), c.code);
        EXPECT_EQ(c.tone.unicodeNameSuffix(), c.suffix);
        EXPECT_EQ(c.tone.unicodeNameShort(), c.shortName);
        EXPECT_EQ(c.tone.skinToneEmoji().string(), c.emoji);
        // Dividing by 255.0 keeps the fractions; between whole numbers, any channel below 255
        // would become 0.
        EXPECT_EQ(c.tone.color(), cg::Color(c.rgb[0] / 255.0, c.rgb[1] / 255.0, c.rgb[2] / 255.0, 1));
        EXPECT_EQ(c.tone.color().alpha, 1);
        EXPECT_EQ(SkinTone::fromCode(c.code), c.tone);
        // An empty optional must not be dereferenced, so neutral skips this lookup.
        if (c.modifier) {
            EXPECT_EQ(SkinTone::from(*c.modifier), c.tone);
        }
    }
    // light and dark are second names for the two ends of the modifier range and add no cases to
    // the list of six.
    EXPECT_EQ(SkinTone::light, SkinTone::type12);
    EXPECT_EQ(SkinTone::dark, SkinTone::type6);
}

TEST(SkinToneTest, refusesOtherValuesAndCodes) {
    // 0x1F3FA is one below the first modifier and 0x1F400 is one above the last, 0x1F3FF.
    EXPECT_FALSE(SkinTone::from(0x1F3FA));
    EXPECT_FALSE(SkinTone::from(0x1F400));
    // A code must match whole and in case: "Type-1" is merely the start of "Type-1-2", and
    // "type-4" differs in its first letter.
    EXPECT_FALSE(SkinTone::fromCode("Type-1"));
    EXPECT_FALSE(SkinTone::fromCode("type-4"));
    EXPECT_FALSE(SkinTone::fromCode(""));
}

TEST(SkinToneTest, listsTheCasesInOrder) {
    const auto all = SkinTone::allCases();
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all.front(), SkinTone::neutral);
    EXPECT_EQ(all.back(), SkinTone::type6);
    const auto modifiers = SkinTone::allCases_withoutNeutral();
    ASSERT_EQ(modifiers.size(), 5u);
    EXPECT_EQ(modifiers.front(), SkinTone::type12);
}

TEST(SkinToneTest, namesSequencesOfTones) {
    using V = std::vector<SkinTone>;
    struct Case {
        V tones;
        const char* name;
    };
    // Two equal tones are shortened to one name, but three equal ones are written out in full, so
    // this is no general removal of duplicates. An empty list gives an empty text, without the
    // leading dash.
    const Case cases[] = {
        {{}, ""},
        {{SkinTone::neutral}, " - Neutral"},
        {{SkinTone::type12}, " - Light"},
        {{SkinTone::type4, SkinTone::type4}, " - Medium"},
        {{SkinTone::type12, SkinTone::type6}, " - Light-Dark"},
        {{SkinTone::type3, SkinTone::type3, SkinTone::type3}, " - MediumLight-MediumLight-MediumLight"},
    };
    for (const auto& c : cases) EXPECT_EQ(emojis::skinToneName(c.tones), c.name);
}
