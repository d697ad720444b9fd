/*
 * Builds small sbix fonts in memory, writes them to a file and opens them as a bridge, then asks
 * the bridge for emoji by identifier and pixel size. The pictures are generated from glyph index
 * and ppem, so the bytes that come back show which glyph and which strike answered. Names are
 * read, substitutes looked up and problems logged while the bridge is made, which is why a log
 * capture has to be open before bridgeOver runs. Most tests start from one shared fixture with
 * strikes 20 and 40; the others build a font of their own for a single case.
 */
#include "Emojis/AppleEmojis/AppleColorEmojiFontBridge.h"

#include "foundation/OSLog.h"
#include "tests/Emojis/support/SbixFontBuilder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

#include <ctime>

namespace {

using bvtest::Bytes;
using bvtest::SbixFontBuilder;
using emojis::AppleColorEmojiFontBridge;
using emojis::EmojiIdentifier;

// Throws when no bridge comes back, so a bad fixture fails the test by name and an empty optional
// is never dereferenced. The temporary folder goes out of scope on return, while the tests keep
// reading images from the returned copy.
AppleColorEmojiFontBridge bridgeOver(const SbixFontBuilder& builder) {
    bvtest::TempDir dir;
    bvtest::writeBytes(dir / "font.ttf", builder.font());
    auto bridge = AppleColorEmojiFontBridge::make(ct::FontDescriptor::createFontDescriptorsFromURL(dir / "font.ttf")->front());
    if (!bridge) throw std::runtime_error("the fixture gives no bridge");
    return *bridge;
}

// The glyph argument is the index in the font, counted from .notdef at 0. In the standard fixture
// u1F600 is glyph 2 and u1F600.0 is glyph 12, so their pictures differ although both names read as
// the same emoji.
Bytes solid(int glyph, std::uint16_t ppem) { return bvtest::solidPng(ppem, SbixFontBuilder::seedFor(glyph, ppem)); }

const EmojiIdentifier grinning({0x1F600});
const EmojiIdentifier saintHelena({0x1F1F8, 0x1F1ED});
const EmojiIdentifier ascension({0x1F1E6, 0x1F1E8});

// The fixture stores 14 names. Two drawing parts, strange.name and u2764 (no image in strike 20)
// drop out, and u1F600 and u1F600.0 fall together, which leaves 9. The two flags borrowed from
// Saint Helena make 11.
TEST(AppleColorEmojiFontBridgeTest, readsTheGlyphNamesAsSortedEids) {
    const auto bridge = bridgeOver(bvtest::standardFixture());
    const std::vector<EmojiIdentifier> expected = {
        EmojiIdentifier({0xA9}),
        ascension,
        saintHelena,
        EmojiIdentifier({0x1F1F9, 0x1F1E6}),  // Tristan da Cunha, drawn as Saint Helena too
        EmojiIdentifier({0x1F44B, 0x1F3FD}),
        EmojiIdentifier({0x1F468, 0x1F469, 0x1F467}),
        EmojiIdentifier({0x1F46E, 0x2642}),
        grinning,
        EmojiIdentifier({0x1F60A}),
        EmojiIdentifier({0x1F60D}),
        EmojiIdentifier({0x1F9D1, 0x1F3FB, 0x1F91D, 0x1F9D1, 0x1F3FF}),
    };
    EXPECT_EQ(bridge.eids(), expected);
    // The drawing parts are skipped without a word; the one unreadable name is kept.
    EXPECT_EQ(bridge.unhandledNames(), std::vector<std::string>{"strange.name"});
    // One unhandled name is enough to make verify fail, though the bridge still serves its images.
    EXPECT_FALSE(bridge.verify());
    EXPECT_TRUE(bridge.hasImageFor(ascension));
    EXPECT_FALSE(bridge.hasImageFor(EmojiIdentifier({0x2764})));  // an image in the second strike only
}

TEST(AppleColorEmojiFontBridgeTest, logsUnhandledNamesAndMissingSubstitutes) {
    oslog::Capture capture;
    // The result is dropped on purpose: the lines under test are logged while the bridge is being
    // made.
    bridgeOver(bvtest::standardFixture());
    EXPECT_TRUE(capture.contains("☢️ 1 unhandled glyph names:\nstrange.name"));
    EXPECT_TRUE(capture.contains("Cannot parse component \"strange\" of glyphName \"strange.name\""));
    EXPECT_TRUE(capture.contains("Cannot find name for EID[1F3C2] \U0001F3C2"));
    EXPECT_FALSE(capture.contains("Cannot find name for EID[1F1F8 1F1ED]"));
    int missing = 0;
    // Adds 1 for a matching record and 0 otherwise. Of the 35 substitute rows two find their
    // glyph, hence 33.
    for (const auto& r : capture.records()) missing += r.message.starts_with("Cannot find name for ");
    // Every substitute but Saint Helena's flag (rows 1 and 2) is missing from the fixture.
    EXPECT_EQ(missing, 33);
}

TEST(AppleColorEmojiFontBridgeTest, servesEachStrikesBytes) {
    const auto bridge = bridgeOver(bvtest::standardFixture());
    // "u1F600.0" comes after "u1F600" in the font and reads as the same eid: it is served.
    EXPECT_EQ(bridge.dataFor(grinning, 20), solid(12, 20));
    EXPECT_EQ(bridge.dataFor(grinning, 40), solid(12, 40));
    EXPECT_EQ(bridge.dataFor(EmojiIdentifier({0x1F44B, 0x1F3FD}), 40), solid(4, 40));
    for (std::int64_t ppem : {20, 40}) {
        // Ascension has no glyph of its own and answers with Saint Helena's bytes. Two empty
        // results would compare equal as well, so the next check makes sure there is an image at
        // all.
        EXPECT_EQ(bridge.dataFor(ascension, ppem), bridge.dataFor(saintHelena, ppem));
        EXPECT_TRUE(bridge.hasImageFor(ascension, ppem));
    }
    // A size without a strike gives nothing; the bridge does not fall back to the 20 or 40 strike.
    EXPECT_EQ(bridge.dataFor(grinning, 30), std::nullopt);
    EXPECT_FALSE(bridge.hasImageFor(grinning, 30));
    EXPECT_EQ(bridge.dataFor(EmojiIdentifier({0x1F4A9}), 20), std::nullopt);
    EXPECT_FALSE(bridge.hasImageFor(EmojiIdentifier({0x1F4A9})));
}

TEST(AppleColorEmojiFontBridgeTest, aRecordWithoutImageBytesIsNoImageInItsStrike) {
    const auto bridge = bridgeOver(bvtest::standardFixture());
    // Glyph 14 has a bare header in strike 20 and a picture in strike 40; glyph 15 has a picture
    // in strike 20 and a 5-byte record in strike 40. AppleColorEmojis returns empty bytes for the
    // bare header, but the bridge turns that into no image.
    const EmojiIdentifier headerOnly({0x1F60A}), tooShort({0x1F60D});
    EXPECT_FALSE(bridge.hasImageFor(headerOnly, 20));
    EXPECT_EQ(bridge.dataFor(headerOnly, 20), std::nullopt);
    EXPECT_EQ(bridge.dataFor(headerOnly, 40), solid(14, 40));
    EXPECT_TRUE(bridge.hasImageFor(tooShort, 20));
    EXPECT_FALSE(bridge.hasImageFor(tooShort, 40));
    EXPECT_EQ(bridge.dataFor(tooShort, 40), std::nullopt);
}

TEST(AppleColorEmojiFontBridgeTest, aGlyphMissingFromALaterStrikeIsOnlyAbsentThere) {
    SbixFontBuilder b;
    b.addStrike(20);
    b.addStrike(40);
    const int g = b.addGlyph("u1F600");
    b.setSolidImage(g, 20);
    const auto bridge = bridgeOver(b);
    EXPECT_TRUE(bridge.hasImageFor(grinning, 20));
    EXPECT_FALSE(bridge.hasImageFor(grinning, 40));
    // The strike keeps its key with an empty map; at() would throw if the ppem had been left out.
    EXPECT_EQ(bridge.ppem_2_eid_2_GlyphPosition().at(40).size(), 0u);
}

TEST(AppleColorEmojiFontBridgeTest, aFontWhoseNamesAreAllReadVerifies) {
    SbixFontBuilder b;
    b.addStrike(20);
    // hiddenglyph is among the ignored drawing parts, so it counts neither as an emoji nor as
    // unhandled.
    for (const char* name : {"u1F600", "hiddenglyph", "u1F1F8_u1F1ED"}) b.setSolidImage(b.addGlyph(name), 20);
    oslog::Capture capture;
    const auto bridge = bridgeOver(b);
    EXPECT_TRUE(bridge.verify());
    EXPECT_TRUE(bridge.unhandledNames().empty());
    EXPECT_FALSE(capture.contains("☢️"));
}

TEST(AppleColorEmojiFontBridgeTest, copiesShareTheFontBytes) {
    const auto bridge = bridgeOver(bvtest::standardFixture());
    const auto copy = bridge;
    // Compares addresses, not contents: equal bytes would also pass if the copy had duplicated the
    // whole table.
    EXPECT_EQ(copy.ace().sbixData().data(), bridge.ace().sbixData().data());
}

TEST(AppleColorEmojiFontBridgeTest, ppemsOutsideSixteenBitsStop) {
    const auto bridge = bridgeOver(bvtest::standardFixture());
    // 65536 is one past the largest 16-bit value. A plain narrowing would turn it into 0 and -1
    // into 65535, and the lookup would go on with a wrong size.
    EXPECT_DEATH(bridge.hasImageFor(grinning, 65536), "ppem out of range");
    EXPECT_DEATH(bridge.dataFor(grinning, -1), "ppem out of range");
}

TEST(AppleColorEmojiFontBridgeTest, versionTextOfTheFontOrNoApple) {
    EXPECT_EQ(emojis::appleColorEmojiFontVersionText(std::nullopt), "NOAPPLE");
    SbixFontBuilder b = bvtest::standardFixture();
    // The font counts seconds from 1904 and time_t from 1970, so the two base constants differ by
    // 2082844800 yet name the same moment. The added part is one day, one hour, one minute and one
    // second.
    b.modified = 3061152000 + 86400 + 3661;  // 2001-01-02 01:01:01 UTC
    const std::time_t t = 978307200 + 86400 + 3661;
    std::tm local{};
    // The version text is in local time, so the expected text is converted the same way and the
    // test does not depend on the machine's time zone.
    localtime_r(&t, &local);
    char expected[32];
    std::strftime(expected, sizeof expected, "%Y-%m-%d_%H-%M-%S", &local);
    EXPECT_EQ(emojis::appleColorEmojiFontVersionText(bridgeOver(b)), expected);

    // A modification date no calendar holds still gives a bridge, without a date.
    b.modified = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(emojis::appleColorEmojiFontVersionText(bridgeOver(b)), "NOAPPLE");
}

}  // namespace
