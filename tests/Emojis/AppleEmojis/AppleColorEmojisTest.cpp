/*
 * Parses fixture fonts into AppleColorEmojis and checks the tables, the image lookup by strike and
 * glyph, and the reasons given when a font is refused. Data runs from the builder's bytes through
 * a file and a font descriptor to process, which either returns the parsed tables or throws
 * FontTableError. Lookups that miss do not throw: they return nothing and log why. The later tests
 * also go through AppleColorEmojiFontBridge::make, which turns the same refusals into an empty
 * result and a log line.
 */
#include "Emojis/AppleEmojis/AppleColorEmojis.h"

#include "Emojis/AppleEmojis/AppleColorEmojiFontBridge.h"
#include "Emojis/AppleEmojis/CTFontDescriptor+AppleColorEmoji.h"
#include "foundation/OSLog.h"
#include "tests/Emojis/support/SbixFontBuilder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using bvtest::BrokenVariant;
using bvtest::Bytes;
using bvtest::SbixFontBuilder;
using emojis::AppleColorEmojis;
using emojis::FontTableError;

// The first face of a font file written from the bytes.
ct::FontDescriptor descriptorOf(const bvtest::TempDir& dir, const Bytes& font, const std::string& name = "font.ttf") {
    bvtest::writeBytes(dir / name, font);
    auto descriptors = ct::FontDescriptor::createFontDescriptorsFromURL(dir / name);
    if (!descriptors) throw std::runtime_error("the fixture is no font");
    return descriptors->front();
}

// The folder and the descriptor end with this call, while the tests go on reading images from the
// returned value.
AppleColorEmojis processed(const SbixFontBuilder& builder) {
    bvtest::TempDir dir;
    return emojis::AppleEmojiFontParsers::process(descriptorOf(dir, builder.font()));
}

// Turns the refusal into text that can be compared. Only FontTableError is caught, so another
// exception still fails the test, and a font that is accepted shows up as "no error" in the failed
// comparison.
std::string refusal(const ct::FontDescriptor& descriptor) {
    try {
        emojis::AppleEmojiFontParsers::process(descriptor);
    } catch (const FontTableError& e) {
        return e.what();
    }
    return "no error";
}

// Glyph index and ppem pick the picture, so a match proves that the right record of the right
// strike was read.
Bytes solid(int glyph, std::uint16_t ppem) { return bvtest::solidPng(ppem, SbixFontBuilder::seedFor(glyph, ppem)); }

TEST(AppleColorEmojisTest, processReadsTheFiveTables) {
    const auto ace = processed(bvtest::standardFixture());
    // Zero on this scale is the start of 2001 in UTC.
    EXPECT_EQ(ace.modificationDate().timeIntervalSinceReferenceDate(), 0.0);
    EXPECT_EQ(ace.numGlyphs(), 16);
    EXPECT_EQ(ace.nameTable().dict.at("Font Family"), "Apple Color Emoji");
    EXPECT_EQ(ace.nameTable().string_date_version(), "2024-10-21_18.4d1e1");
    EXPECT_EQ(ace.ppems(), (std::vector<std::int64_t>{20, 40}));
    // Of the 16 glyphs, .notdef and space use standard names, which the post table does not store;
    // the other 14 are stored.
    EXPECT_EQ(ace.post_names().size(), 14u);
    EXPECT_EQ(ace.sbixData_count(), std::int64_t(bvtest::standardFixture().sbix().size()));
    // Stored names with a pointer in the first strike: not u2764, whose image is in strike 40 only.
    const std::vector<std::string> withImage = {"u1F600",   "uni00A9",      "u1F44B.3",      "u1F9D1_u1F91D_u1F9D1.15",
                                                "u1F46A.MWG", "u1F1F8_u1F1ED", "hiddenglyph",   "silhouette.ML",
                                                "u1F46E.M", "strange.name", "u1F600.0",      "u1F60A",
                                                "u1F60D"};
    EXPECT_EQ(ace.post_names_thatHaveImage(), withImage);
    // The 14 stored names less u2764. u1F60A counts although its record in strike 20 is a bare
    // header: a pointer is enough here, image bytes are not needed.
    EXPECT_EQ(ace.numGlyphs_withImage(), 13);
}

TEST(AppleColorEmojisTest, glyphImagesComeBackWithoutTheirHeader) {
    const auto ace = processed(bvtest::standardFixture());
    // The same glyph is read from both strikes, and the expected pictures differ by ppem, so a
    // mix-up of strikes would show.
    EXPECT_EQ(ace.dataFor(20, 2), solid(2, 20));
    EXPECT_EQ(ace.dataFor(40, 2), solid(2, 40));
    EXPECT_EQ(ace.dataFor(40, "u2764"), solid(13, 40));
    // A standard name finds its glyph through the lookup too.
    EXPECT_EQ(ace.dataFor(20, "space"), solid(1, 20));
    // A header without image bytes is an empty image.
    EXPECT_EQ(ace.dataFor(20, 14), Bytes{});
}

TEST(AppleColorEmojisTest, missesGiveNothingAndOneLine) {
    const auto ace = processed(bvtest::standardFixture());
    struct Case { const char* what; std::function<std::optional<Bytes>()> call; const char* line; };
    // Valid indexes run from 0 to 15, so 16 is the first one out of bounds. Glyph 13 is u2764,
    // which has its image in strike 40 and an empty slot in strike 20. Glyph 15 has 5 bytes in
    // strike 40, fewer than the 8 of a record's header.
    const Case cases[] = {
        {"no such strike", [&] { return ace.dataFor(30, 2); }, "No strike with ppem 30 found."},
        {"past the slots", [&] { return ace.dataFor(20, 16); }, "Index 16 out of bounds."},
        {"negative", [&] { return ace.dataFor(20, -1); }, "Index -1 out of bounds."},
        {"empty slot", [&] { return ace.dataFor(20, 13); }, "Index 13 in 20: Glyph empty."},
        {".notdef", [&] { return ace.dataFor(40, 0); }, "Index 0 in 40: Glyph empty."},
        {"record shorter than its header", [&] { return ace.dataFor(40, 15); },
         "Index 15 in 40: Glyph record of 5 bytes has no image."},
        {"unknown name", [&] { return ace.dataFor(20, "u1F4A9"); }, "Cannot lookup index for name \"u1F4A9\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so that a line logged by an earlier case cannot satisfy
        // this one.
        oslog::Capture capture;
        EXPECT_EQ(c.call(), std::nullopt);
        EXPECT_TRUE(capture.contains(c.line));
    }
}

// The pointer holds glyph number, offset and length, and is made by hand here to reach past what
// parsing would produce.
TEST(AppleColorEmojisTest, aPointerOutsideTheBytesHasNoImage) {
    const auto ace = processed(bvtest::standardFixture());
    const auto size = ace.sbixData_count();
    // Starts inside the data but ends at size + 5, so it is refused as a whole and not cut short.
    EXPECT_EQ(ace.dataFor(AppleColorEmojis::GlyphPointer{1, size - 4, 9}), std::nullopt);
    // Ends exactly at size, which is allowed; the 8 bytes are all header, so the image is empty
    // but present.
    EXPECT_EQ(ace.dataFor(AppleColorEmojis::GlyphPointer{1, size - 8, 8}), Bytes{});
    EXPECT_EQ(ace.dataFor(AppleColorEmojis::GlyphPointer{1, size + 1, 8}), std::nullopt);
}

TEST(AppleColorEmojisTest, otherGraphicTypesAreReturnedAsTheyAre) {
    SbixFontBuilder b;
    b.addStrike(20);
    const int g = b.addGlyph("u1F600");
    // The three bytes are no real picture and come back unchanged: the graphic type is not used to
    // check or decode them. The tag is padded with a space because sbix types are four characters
    // long.
    b.setImage(g, 20, Bytes{1, 2, 3}, "jpg ");
    EXPECT_EQ(processed(b).dataFor(20, g), (Bytes{1, 2, 3}));
}

TEST(AppleColorEmojisTest, theFirstStrikeOfAPpemAnswers) {
    SbixFontBuilder b;
    b.addStrike(20);
    // Two strikes now share ppem 20. A lookup that took the last match would find the glyph's slot
    // empty and return nothing.
    b.addStrike(20, 144);
    const int g = b.addGlyph("u1F600");
    b.setSolidImage(g, 20);  // lands in the first strike of ppem 20
    const auto ace = processed(b);
    EXPECT_EQ(ace.dataFor(20, g), solid(g, 20));
    EXPECT_FALSE(ace.sbix().strikes[1].hasGlyph(g));
}

TEST(AppleColorEmojisTest, aFontWithoutStoredNamesHasNoNamedImages) {
    SbixFontBuilder b;
    b.addStrike(20);
    // The glyph gets index 1, after .notdef, and the standard name "space".
    b.setSolidImage(b.addStandardGlyph(3), 20);
    const auto ace = processed(b);
    // Zero although glyph 1 has an image, because the count goes by stored names. The lookup by
    // name still finds the standard one.
    EXPECT_EQ(ace.numGlyphs_withImage(), 0);
    EXPECT_EQ(ace.dataFor(20, "space"), solid(1, 20));
}

TEST(AppleColorEmojisTest, printAnalysisListsTheLargestStrike) {
    const auto ace = processed(bvtest::standardFixture());
    testing::internal::CaptureStdout();
    ace.printAnalysis();
    // Ends the capture before the checks, since googletest prints its own failures to standard
    // output too.
    const std::string out = testing::internal::GetCapturedStdout();
    // A framed table: the rule, the header box, the rule and the titles.
    EXPECT_EQ(out.rfind("+-", 0), 0u);
    EXPECT_NE(out.find("\n| List of 16 Glyphs "), std::string::npos);
    EXPECT_NE(out.find("\n| #Glyph | Name Index | Name"), std::string::npos);
    EXPECT_NE(out.find("+16\n"), std::string::npos);  // the row count under the rows
    EXPECT_NE(out.find("u2764"), std::string::npos);
    // Glyph 13 has no pointer in strike 20, so this text can only come from the 40 strike.
    EXPECT_NE(out.find("GlyphPointer(glyphNumber:13, "), std::string::npos);  // strike 40 has it
    EXPECT_NE(out.find("space"), std::string::npos);
}

TEST(AppleColorEmojisTest, brokenFontsAreRefusedWithTheirReason) {
    const BrokenVariant variants[] = {BrokenVariant::shortHead,         BrokenVariant::badMagic,
                                      BrokenVariant::decreasingOffsets, BrokenVariant::tooManyGlyphs,
                                      BrokenVariant::postTooManyGlyphs, BrokenVariant::noSbix,
                                      BrokenVariant::nameOutside};
    bvtest::TempDir dir;
    for (auto v : variants) {
        SCOPED_TRACE(bvtest::brokenFontName(v));
        // The variants share one folder, so each gets a file name of its own.
        const auto descriptor = descriptorOf(dir, bvtest::brokenFont(v), bvtest::brokenFontName(v) + ".ttf");
        const std::string expected = bvtest::brokenFontMessage(v);
        // Compares the start of the message only; the parser may add details after the expected
        // reason.
        EXPECT_EQ(refusal(descriptor).substr(0, expected.size()), expected);
        // Opened after refusal has parsed the font once, so the lines checked below come from
        // make.
        oslog::Capture capture;
        EXPECT_FALSE(emojis::AppleColorEmojiFontBridge::make(descriptor));
        EXPECT_TRUE(capture.contains("☢️ No colour-emoji font bridge for FontDescriptor("));
        EXPECT_TRUE(capture.contains(expected));
    }
}

TEST(AppleColorEmojisTest, aMissingTableIsNamed) {
    // sbix is left out here; its absence is the noSbix variant of the test above.
    for (const char* tag : {"head", "name", "maxp", "post"}) {
        SCOPED_TRACE(tag);
        SbixFontBuilder b = bvtest::standardFixture();
        b.removeTable(tag);
        bvtest::TempDir dir;
        EXPECT_EQ(refusal(descriptorOf(dir, b.font())), std::string(tag) + ": the font has no such table");
    }
}

TEST(AppleColorEmojisTest, theSecondFaceOfACollectionIsRead) {
    bvtest::TempDir dir;
    bvtest::writeBytes(dir / "Apple Color Emoji.ttc", bvtest::standardFixture().collectionWithThisSecond());
    // Face indexes count from 0, so the second font of the collection is face 1.
    auto descriptor = emojis::fontDescriptorFrom(dir / "Apple Color Emoji.ttc");
    ASSERT_TRUE(descriptor);
    EXPECT_EQ(descriptor->faceIndex(), 1u);
    const auto ace = emojis::AppleEmojiFontParsers::process(*descriptor);
    EXPECT_EQ(ace.ppems(), (std::vector<std::int64_t>{20, 40}));
    EXPECT_EQ(ace.dataFor(40, 2), solid(2, 40));
}

TEST(AppleColorEmojisTest, aFontOfAnotherFamilyOrKindIsRefused) {
    // No Apple Color Emoji on this machine: fontconfig's substitute must not be taken for it.
    if (!ct::locateInstalledFamily("Apple Color Emoji")) {
        // rfind with position 0 asks whether the text starts with these words; what follows them
        // is left open.
        EXPECT_EQ(refusal(emojis::appleColorEmojiFontDescriptor()).rfind("font: cannot open", 0), 0u);
        // Where the font is not installed, as on every machine but Apple's, that is said
        // once per process, at the default level: no error.
        oslog::Capture capture;
        // Both ways of having no font, an empty optional and a descriptor that cannot be opened,
        // share one notice. As it comes once per process, the count of 1 below holds only if
        // nothing earlier in the process has already caused it.
        EXPECT_FALSE(emojis::AppleColorEmojiFontBridge::make(std::nullopt));
        EXPECT_FALSE(emojis::AppleColorEmojiFontBridge::make(emojis::appleColorEmojiFontDescriptor()));
        const auto records = capture.records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].level, oslog::Level::defaultLevel);
        EXPECT_EQ(records[0].message, "The font \"Apple Color Emoji\" is not installed; its brand has no emoji here");
    }
    // Skips just the rest: the checks for the absent Apple font have already run by now.
    if (!ct::locateInstalledFamily("Noto Color Emoji")) GTEST_SKIP() << "Noto Color Emoji is not installed";
    const auto noto = ct::FontDescriptor::createWithNameAndSize("Noto Color Emoji", 40);
    // A colour font that opens properly but keeps its images in another format must be refused for
    // that reason, not for a failure to open.
    EXPECT_EQ(refusal(noto), "sbix: not an sbix font");
    oslog::Capture capture;
    EXPECT_FALSE(emojis::AppleColorEmojiFontBridge::make(noto));
    EXPECT_TRUE(capture.contains("is not an sbix font"));
}

}  // namespace
