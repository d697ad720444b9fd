/*
 * Checks how Apple's glyph names become emoji identifiers, and the two fixed tables that go with
 * that reading. A name is split at dots: the first part gives the scalars, and later parts add
 * skin tones or a gender sign, or replace the scalars with a family. Names that cannot be read
 * give nothing, and some of them also log a line. The tables hold the names of drawing parts to
 * ignore and the emoji that borrow another emoji's glyph.
 */
#include "Emojis/AppleEmojis/AppleGlyphNames.h"

#include "foundation/OSLog.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using emojis::EmojiIdentifier;
using emojis::UInt32s;

TEST(AppleGlyphNamesTest, readsGlyphNamesAsEids) {
    struct Case { const char* name; std::optional<UInt32s> eid; };
    // Suffixes apply from left to right, so in u1F46E.1.W the tone 1F3FB comes before the female
    // sign 2640. A single M or W adds a sign, while several letters name people: MWG drops 1F46A
    // and gives man, woman, girl. In a pair of digits 6 means no tone, as in .66, but a single 6
    // is refused; a single 0 is accepted and adds nothing.
    const Case cases[] = {
        {"u1F600", UInt32s{0x1F600}},
        {"uni00A9", UInt32s{0xA9}},
        {"u1F44B.3", UInt32s{0x1F44B, 0x1F3FD}},
        {"u1F44B.0", UInt32s{0x1F44B}},
        {"u1F91D.66", UInt32s{0x1F91D}},
        // The first digit's tone after the first scalar, the second's at the end.
        {"u1F9D1_u1F91D_u1F9D1.15", UInt32s{0x1F9D1, 0x1F3FB, 0x1F91D, 0x1F9D1, 0x1F3FF}},
        {"u1F9D1_u1F91D_u1F9D1.52", UInt32s{0x1F9D1, 0x1F3FF, 0x1F91D, 0x1F9D1, 0x1F3FC}},
        // Person letters replace what came before.
        {"u1F46A.MWG", UInt32s{0x1F468, 0x1F469, 0x1F467}},
        {"u1F46A.WWBB", UInt32s{0x1F469, 0x1F469, 0x1F466, 0x1F466}},
        {"u1F46E.M", UInt32s{0x1F46E, 0x2642}},
        {"u1F46E.W", UInt32s{0x1F46E, 0x2640}},
        {"u1F46E.1.W", UInt32s{0x1F46E, 0x1F3FB, 0x2640}},
        {"u1F1F8_u1F1ED", UInt32s{0x1F1F8, 0x1F1ED}},
        {"uFFFFFFFF", UInt32s{0xFFFFFFFF}},
        {"u", std::nullopt},
        {"uni", std::nullopt},
        {"uXYZ", std::nullopt},
        {"u100000000", std::nullopt},  // more than 32 bits
        {"u1F600.ZZ", std::nullopt},
        {"u1F600.6", std::nullopt},
        {".notdef", std::nullopt},
        {"u1F600.", std::nullopt},
        {"3.u1F600", std::nullopt},  // a tone before any scalar
        {"15", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto eid = emojis::parseAppleGlyphName(c.name);
        // Both sides become optional scalar lists, so a refused name and a wrong reading are
        // caught by the same comparison.
        EXPECT_EQ(eid ? std::optional(eid->uint32s()) : std::nullopt, c.eid);
    }
}

TEST(AppleGlyphNamesTest, logsUnknownComponentsButNotBadNumbers) {
    struct Case { const char* name; const char* line; };
    // A null line means that nothing at all may be logged. The name .notdef starts with a dot, so
    // its first component is the empty text quoted in the message.
    const Case cases[] = {
        {".notdef", "Cannot parse component \"\" of glyphName \".notdef\""},
        {"u1F600.ZZ", "Cannot parse component \"ZZ\" of glyphName \"u1F600.ZZ\""},
        {"u", nullptr},
        {"uni", nullptr},
        {"uXYZ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        oslog::Capture capture;
        emojis::parseAppleGlyphName(c.name);
        if (c.line) EXPECT_TRUE(capture.contains(c.line));
        else EXPECT_TRUE(capture.records().empty());
    }
}

TEST(AppleGlyphNamesTest, appleFilenameNumbersAreSkinTones) {
    // Digit 1 stands for the joined type 1-2, so from there the type is the digit plus one: 3
    // gives type 4 and 5 gives type 6.
    EXPECT_EQ(emojis::skinToneFromAppleFilenameNumber("1"), emojis::SkinTone::type12);
    EXPECT_EQ(emojis::skinToneFromAppleFilenameNumber("3"), emojis::SkinTone::type4);
    EXPECT_EQ(emojis::skinToneFromAppleFilenameNumber("5"), emojis::SkinTone::type6);
    // The parser accepts .0 as "no tone", but this function has no tone to give for it. A pair
    // such as 12 is refused as well, since one call reads one digit.
    EXPECT_EQ(emojis::skinToneFromAppleFilenameNumber("0"), std::nullopt);
    EXPECT_EQ(emojis::skinToneFromAppleFilenameNumber("6"), std::nullopt);
    EXPECT_EQ(emojis::skinToneFromAppleFilenameNumber("12"), std::nullopt);
}

TEST(AppleGlyphNamesTest, ignoredNamesOfDrawingParts) {
    // Names are matched whole, not by pattern: u1F468.0.u1F48B.L is in the set while u1F468.0.L is
    // not.
    const auto& ignored = emojis::ignoredAppleColorEmoji14_0();
    EXPECT_EQ(ignored.size(), 133u);
    for (const char* name : {"hiddenglyph", "u1FAF1.5.L", "u1FAF2.0.R", "silhouette.WR", "u1F468.3.RA", "u1F469.5.R",
                             "silhouette.u1F9D1.u1F48B.L", "u1F469.4.u2764.R", "u1F468.0.u1F48B.L", "u1F46A.WWBG"})
        EXPECT_TRUE(ignored.contains(name)) << name;
    for (const char* name : {"u1F469.1.RA", "u1F468.0.L", "u1FAF1.0.R", "u1F46A.MWG"})
        EXPECT_FALSE(ignored.contains(name)) << name;
}

TEST(AppleGlyphNamesTest, substitutesForEmojiDrawnWithAnothersGlyph) {
    const auto& rows = emojis::additionalMappings_Unicode13_1();
    ASSERT_EQ(rows.size(), 35u);
    // A set drops duplicates, so a size equal to the row count proves that no emoji is given two
    // substitutes.
    std::set<EmojiIdentifier> needed;
    for (const auto& [n, s] : rows) needed.insert(n);
    EXPECT_EQ(needed.size(), 35u);
    EXPECT_EQ(rows[0].first, EmojiIdentifier({0x1F1E6, 0x1F1E8}));
    EXPECT_EQ(rows[0].second, EmojiIdentifier({0x1F1F8, 0x1F1ED}));
    // The single couple glyph with tone 1F3FD is replaced by its long form: woman and man, both
    // with that tone, joined by the handshake. The fixed indexes also pin the order of the rows.
    EXPECT_EQ(rows[22].first, EmojiIdentifier({0x1F46B, 0x1F3FD}));
    EXPECT_EQ(rows[22].second, EmojiIdentifier({0x1F469, 0x1F3FD, 0x1F91D, 0x1F468, 0x1F3FD}));
    EXPECT_EQ(rows[34].second, EmojiIdentifier({0x1F469, 0x1F3FF, 0x1F91D, 0x1F469, 0x1F3FF}));
}

}  // namespace
