/*
 * Exercises BitmapFont, a pixel font read from JSON, and EmojiFontManager, which holds the fonts
 * of one folder. Parsing has two depths, the head alone or the head with its letter bitmaps. The
 * manager lists its fonts with the heads only and loads a font's letters into its own entry on
 * first use. Bad font data is logged and refused, whereas a missing folder, a missing default font
 * or an unknown code in the forced calls stops the process.
 */
#include "Emojis/BitmapFont.h"
#include "Emojis/EmojiFontManager.h"

#include "foundation/OSLog.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace emojis;

namespace {

// Goes through real JSON text, so each test takes the same path as a font file. With load false
// the letters are not turned into bitmaps.
std::optional<BitmapFont> parse(const nlohmann::json& json, bool load) {
    const std::string text = json.dump();
    return BitmapFont::from(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), load);
}

nlohmann::json fontJson(const std::string& name, int height, nlohmann::json letters) {
    return {{"name", name}, {"height", height}, {"letters", std::move(letters)}};
}

// Draws a bitmap as text, with X for a set pixel, a full stop for a clear one and a slash after
// each row. The rows end up visible in a failed comparison, and a bitmap of height 0 gives an
// empty text.
std::string rowsOf(const BitmapFont::Bitmap& b) {
    std::string out;
    for (qm::Int y = 0; y < b.size().height; ++y) {
        for (qm::Int x = 0; x < b.size().width; ++x) out += b[{x, y}].value() ? 'X' : '.';
        out += '/';
    }
    return out;
}

}  // namespace

TEST(BitmapFontTest, readsTheHeadWithItsDefaults) {
    // Numbers are cut to whole ones, 7.9 to 7, and even true is taken as 1. An optional field of
    // the wrong type, such as "yes" for a flag, falls back to its default instead of refusing the
    // font.
    auto font = parse({{"name", "BaseFontBold"}, {"height", 7.9}, {"letters", nlohmann::json::object()}, {"hasLowercaseLetters", "yes"}}, false);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->code(), "basefontbold");
    EXPECT_EQ(font->height(), 7);
    EXPECT_EQ(font->letterSpacing(), 1);
    EXPECT_EQ(font->lineSpacing(), 1);
    EXPECT_FALSE(font->hasLowercaseLetters());
    EXPECT_FALSE(font->fontLoaded());
    // Widths come from the bitmaps, so they read -1 until the letters are loaded.
    EXPECT_EQ(font->maxWidth(), -1);
    EXPECT_EQ(font->minWidth(), -1);
    EXPECT_FALSE(font->hasLettersAtoZinLowercase());
    EXPECT_EQ(parse({{"name", "b"}, {"height", true}, {"letters", nlohmann::json::object()}}, false)->height(), 1);

    // The name must be text, the height a number and not a text with digits, the letters an
    // object, and the whole document an object too. Here a wrong type refuses the font, as no
    // default exists.
    const nlohmann::json heads[] = {
        {{"height", 7}, {"letters", nlohmann::json::object()}},
        {{"name", 5}, {"height", 7}, {"letters", nlohmann::json::object()}},
        {{"name", "n"}, {"height", "7"}, {"letters", nlohmann::json::object()}},
        {{"name", "n"}, {"height", 7}, {"letters", nlohmann::json::array()}},
        nlohmann::json::array(),
    };
    for (const auto& head : heads) {
        SCOPED_TRACE(head.dump());
        EXPECT_FALSE(parse(head, false));
    }
}

TEST(BitmapFontTest, readsLetterRows) {
    // line1 sets the letter's width, and the height sets how many lines are read, so line3 is
    // ignored at height 2. A space is a clear pixel, and both X and F are set ones. A row shorter
    // than line1 is filled up with clear pixels.
    auto font = parse(fontJson("f", 2, {{"0x0041", {{"line1", "X X"}, {"line2", "XX"}, {"char", "A"}}},
                                        {"0x42", {{"line1", "F"}, {"line2", " "}, {"line3", "ignored"}}}}),
                      true);
    ASSERT_TRUE(font);
    ASSERT_NE((*font)[0x41], nullptr);
    EXPECT_EQ(rowsOf(*(*font)[0x41]), "X.X/XX./");
    EXPECT_EQ(rowsOf(*(*font)[0x42]), "X/./");
    EXPECT_EQ((*font)[0x43], nullptr);
    EXPECT_EQ(font->maxWidth(), 3);
    EXPECT_EQ(font->minWidth(), 1);

    auto flat = parse(fontJson("f", 0, {{"0x41", {{"line1", "XXXX"}}}}), true);
    ASSERT_TRUE(flat);
    // With height 0 the width is still taken from line1, giving a bitmap 4 wide with no rows.
    EXPECT_EQ((*flat)[0x41]->size(), qm::MatrixSize(4, 0));
}

TEST(BitmapFontTest, letterKeysMustBeLowerCase0xHex) {
    // Only the prefix must be in lower case, the digits may be in either. The value has to fit 32
    // bits, so 0xffffffff is the largest key and 0x100000000 is refused.
    EXPECT_EQ(from0xHex("0x0041"), 0x41u);
    EXPECT_EQ(from0xHex("0xFfFf"), 0xFFFFu);
    EXPECT_EQ(from0xHex("0xffffffff"), 0xFFFFFFFFu);
    for (const char* bad : {"0X41", "41", "0x", "0x1g", "0x100000000", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(from0xHex(bad));
    }
    // A bad key fails the whole font with letters; the head alone still parses.
    const auto json = fontJson("f", 1, {{"0X41", {{"line1", "X"}}}});
    EXPECT_FALSE(parse(json, true));
    EXPECT_TRUE(parse(json, false));
}

TEST(BitmapFontTest, malformedLettersAreRefusedWithALogLine) {
    struct Case {
        const char* what;
        nlohmann::json json;
        const char* logged;
    };
    // Each entry breaks one rule, and the log text shows which check refused it. The two size
    // limits are checked before large bitmaps could be built, and the excessive height is refused
    // even though that font has no letters.
    const Case cases[] = {
        {"no line1", fontJson("f", 2, {{"0x41", {{"line2", "X"}}}}), "has no line1"},
        {"missing row", fontJson("f", 2, {{"0x41", {{"line1", "X"}}}}), "has no text line2"},
        {"row no text", fontJson("f", 2, {{"0x41", {{"line1", "X"}, {"line2", 5}}}}), "has no text line2"},
        {"row too long", fontJson("f", 2, {{"0x41", {{"line1", "X"}, {"line2", "XX"}}}}), "longer than line1"},
        {"letter no object", fontJson("f", 1, {{"0x41", "X"}}), "no object under a 0x key"},
        {"negative height", fontJson("f", -1, {{"0x41", {{"line1", "X"}}}}), "height -1"},
        {"huge height", fontJson("f", 100000000, nlohmann::json::object()), "height 100000000"},
        {"huge width", fontJson("f", 1, {{"0x41", {{"line1", std::string(100000, 'X')}}}}), "pixels wide"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture for each case keeps the log line of an earlier one from satisfying this
        // check.
        oslog::Capture capture;
        EXPECT_FALSE(parse(c.json, true));
        EXPECT_TRUE(capture.contains(c.logged));
    }
}

TEST(BitmapFontTest, writesTheFileFormat) {
    std::map<std::uint32_t, BitmapFont::Bitmap> letters;
    BitmapFont::Bitmap t(3, 3, false);
    for (qm::Int x = 0; x < 3; ++x) t.set({x, 0}, true);
    t.set({1, 1}, true);
    t.set({1, 2}, true);
    letters.emplace(0x54, t);
    letters.emplace(0xE9, BitmapFont::Bitmap(1, 3, false));
    letters.emplace(0x20, BitmapFont::Bitmap(2, 3, false));
    letters.emplace(0x2010, BitmapFont::Bitmap(1, 3, true));
    const BitmapFont font("Written", 3, 1, 2, true, letters);
    const auto json = font.jsonRepresentation();
    EXPECT_EQ(json["lineSpacing"], 2);
    // A letter spacing of 1 equals the default that parsing fills in, so it is not written, while
    // the line spacing of 2 is.
    EXPECT_FALSE(json.contains("letterSpacing"));
    EXPECT_EQ(json["hasLowercaseLetters"], true);
    // Keys are padded to four hex digits in lower case and set pixels are written as F. Clear
    // pixels at the end of a row are written as spaces, so the rows keep their full width.
    EXPECT_EQ(json["letters"]["0x0054"], (nlohmann::json{{"char", "T"}, {"line1", "FFF"}, {"line2", " F "}, {"line3", " F "}}));
    // "char" is the character itself for T, the space and U+2010, but for U+00E9 it is the hex
    // code.
    EXPECT_EQ(json["letters"]["0x00e9"]["char"], "0xe9");
    EXPECT_EQ(json["letters"]["0x0020"]["char"], " ");
    EXPECT_EQ(json["letters"]["0x2010"]["char"], "\u2010");
    EXPECT_EQ(font.description(), "BitmapFont(characterCount=4, height=3, name=\"Written\")");

    const auto back = parse(json, true);
    ASSERT_TRUE(back);
    // The round trip relies on "char" being there for readers only: the letter's code is taken
    // from the key.
    EXPECT_EQ(back->letters2Bitmaps(), font.letters2Bitmaps());
    EXPECT_EQ(back->lineSpacing(), 2);
    EXPECT_EQ(back->letterSpacing(), 1);
}

TEST(EmojiFontManagerTest, readsHeadsAndLoadsOnFirstUse) {
    bvtest::TempDir dir;
    bvtest::writeFile(dir / "bold.json", fontJson("BaseFontBold", 1, {{"0x41", {{"line1", "XX"}}}}).dump());
    bvtest::writeFile(dir / "thin.json", fontJson("Thin", 1, {{"0x41", {{"line1", "X"}}}}).dump());
    // Height 2 with just line1 passes as a head, as letterKeysMustBeLowerCase0xHex shows for
    // another bad letter. That the file is skipped means the listing checks the letters too,
    // although the listed fonts do not keep them.
    bvtest::writeFile(dir / "broken.json", fontJson("Broken", 2, {{"0x41", {{"line1", "X"}}}}).dump());
    bvtest::writeFile(dir / "notes.txt", "no font");
    oslog::Capture capture;
    EmojiFontManager fm(dir.path());
    EXPECT_TRUE(capture.contains("The font file " + (dir / "broken.json").string() + " is no valid font, skipped"));
    ASSERT_EQ(fm.all().size(), 2u);
    for (const auto& f : fm.all()) {
        EXPECT_FALSE(f.fontLoaded());
        EXPECT_TRUE(f.dataUrl());
    }
    EXPECT_EQ(fm.defaultFont().code(), "basefontbold");

    EXPECT_FALSE(fm["BASEFONTBOLD"]->fontLoaded());
    // Codes are looked up without regard to case. setup() reads the file and fills the manager's
    // own entry, so later lookups see the loaded font. Copies taken from it, like the default
    // font, stay unloaded.
    const auto loaded = fm.setup("BASEFONTBOLD");
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->fontLoaded());
    EXPECT_TRUE(fm["basefontbold"]->fontLoaded()) << "loaded in place";
    EXPECT_FALSE(fm.defaultFont().fontLoaded()) << "the default is a copy";

    capture.clear();
    // A second setup finds the letters in place and only logs that.
    fm.setup("basefontbold");
    EXPECT_TRUE(capture.contains("Data of font basefontbold already setup"));
    // An unknown code gives an empty result here. forced() and forcedSetup() are for codes that
    // must exist and stop the process instead.
    EXPECT_FALSE(fm.setup("none"));
    EXPECT_FALSE(fm["none"]);

    fm.loadFontDataAll();
    EXPECT_TRUE(fm["thin"]->fontLoaded());
    EXPECT_EQ(fm.forcedSetup("Thin").maxWidth(), 1);
    EXPECT_EQ(fm.forced("thin").code(), "thin");
}

TEST(EmojiFontManagerTest, loadFontDataMatchesCodesExactly) {
    bvtest::TempDir dir;
    bvtest::writeFile(dir / "bold.json", fontJson("BaseFontBold", 1, {{"0x41", {{"line1", "XX"}}}}).dump());
    EmojiFontManager fm(dir.path());
    const BitmapFont other("BASEFONTBOLD-x", 1, 1, 1, false, {});
    testing::internal::CaptureStdout();
    // The argument serves only to find the entry with the same code. A code that merely begins
    // like a known one doesn't match and leads to the printed warning.
    fm.loadFontData(other);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: loadFontData(of:basefontbold-x) not found.\n");
    // The argument is a copy, yet the entry inside the manager is the one that gets loaded.
    fm.loadFontData(fm.defaultFont());
    EXPECT_TRUE(fm["basefontbold"]->fontLoaded());
}

TEST(EmojiFontManagerTest, aFileThatBreaksAfterListingIsLoggedNotFatal) {
    bvtest::TempDir dir;
    bvtest::writeFile(dir / "bold.json", fontJson("BaseFontBold", 1, {{"0x41", {{"line1", "XX"}}}}).dump());
    EmojiFontManager fm(dir.path());
    // The constructor has already accepted the file, so the broken text is met only when setup()
    // reads it again. The font is still returned, without letters, so callers have to check
    // fontLoaded().
    bvtest::writeFile(dir / "bold.json", "{ broken");
    oslog::Capture capture;
    const auto font = fm.setup("basefontbold");
    ASSERT_TRUE(font);
    EXPECT_FALSE(font->fontLoaded());
    EXPECT_TRUE(capture.contains("FontData corrupted at " + (dir / "bold.json").string()));
}

TEST(EmojiFontManagerDeathTest, stopsWithoutItsOwnFonts) {
    bvtest::TempDir dir;
    bvtest::writeFile(dir / "thin.json", fontJson("Thin", 1, {{"0x41", {{"line1", "X"}}}}).dump());
    // The folder holds a valid font, but the manager needs basefontbold as its default and does
    // not fall back to another.
    EXPECT_DEATH(EmojiFontManager{dir.path()}, "No font with code basefontbold");
    EXPECT_DEATH(EmojiFontManager{dir / "missing"}, "Cannot list the fonts folder");
    // The default font is added so that the constructor succeeds and the stops below come from the
    // lookups.
    bvtest::writeFile(dir / "bold.json", fontJson("BaseFontBold", 1, {{"0x41", {{"line1", "XX"}}}}).dump());
    EmojiFontManager fm(dir.path());
    EXPECT_DEATH(fm.forcedSetup("Nope"), "Cannot find font with code \"Nope\"");
    EXPECT_DEATH(fm.forced("Nope"), "Cannot find font with code \"Nope\"");
    BitmapFont loose("Loose", 1, 1, 1, false, {});
    // A font made in code has no file behind it, so there is nothing to load its letters from.
    EXPECT_DEATH(loose.setupFontData(), "font.dataUrl not set");
}
