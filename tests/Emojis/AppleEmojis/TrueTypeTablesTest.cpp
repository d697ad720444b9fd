/*
 * Builds small TrueType tables in memory and checks what the head, name, maxp, post and sbix
 * parsers make of them. The table tests get their bytes from a bvtest builder or a byte list, in
 * places damage them at fixed offsets, then compare the parsed values, the captured log lines or
 * the text of the thrown FontTableError. Those offsets follow the big-endian layout of each table,
 * so a change to a builder's layout moves them. parseSbixTable also takes the glyph count as an
 * argument, and the tests use it to set a table against a count it cannot hold.
 */
#include "Emojis/AppleEmojis/AppleEmojiFontParsers.h"
#include "Emojis/AppleEmojis/TrueTypeTables.h"

#include "foundation/OSLog.h"
#include "tests/Emojis/support/SbixFontBuilder.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

namespace P = emojis::AppleEmojiFontParsers;
using bvtest::Bytes;
using bvtest::NameRecord;
using emojis::FontTableError;

// The message of the FontTableError the call throws, or "no error".
template <typename F>
std::string refusal(F&& call) {
    // Only FontTableError becomes text. An exception of another type leaves the helper and fails
    // the test, while a call that returns normally yields "no error", so a missing refusal shows
    // up as a readable mismatch.
    try {
        call();
    } catch (const FontTableError& e) {
        return e.what();
    }
    return "no error";
}

TEST(TrueTypeTablesTest, headDatesCountFrom1904) {
    // From 1904 to 2001 there are 97 years with 25 leap days: 97 * 365 + 25 = 35430 days, times
    // 86400 is 3061152000 seconds. That is the zero of timeIntervalSinceReferenceDate, which
    // counts from 2001, so the two epochs are checked against each other.
    const auto head = P::parseHeadTable(bvtest::headTable(0, 3061152000));
    EXPECT_EQ(head.creationDate.iso8601(), "1904-01-01T00:00:00Z");
    EXPECT_EQ(head.modificationDate.timeIntervalSinceReferenceDate(), 0.0);
    // The count is signed, so -1 is the second before the epoch and not a date in the far future.
    EXPECT_EQ(P::dateFromLongDateTime(-1).iso8601(), "1903-12-31T23:59:59Z");
    // Any 64-bit count reads; beyond the calendar the date has no text.
    for (auto seconds : {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}) {
        const auto extreme = P::parseHeadTable(bvtest::headTable(seconds, seconds));
        EXPECT_EQ(extreme.modificationDate.iso8601(), "invalid");
    }
}

TEST(TrueTypeTablesTest, headRefusesShortTablesAndWrongMagic) {
    Bytes head = bvtest::headTable(0, 0);
    // The creation date fills bytes 20 to 27, so 28 bytes still hold it and the refusal has to
    // come from the field after it.
    head.resize(28);  // the modified field would end at byte 36
    EXPECT_EQ(refusal([&] { P::parseHeadTable(head); }), "head: 28 bytes are too short for the field at offset 28");
    EXPECT_EQ(refusal([] { P::parseHeadTable(bvtest::headTable(0, 0, 0x12345678)); }), "head: missing 0x5F0F_3CF5");
    // The magic number starts at offset 12, exactly where these bytes end. The length is checked
    // before the value is compared, so the message is about the size and not about the magic.
    EXPECT_EQ(refusal([] { P::parseHeadTable(Bytes(12, 0)); }),
              "head: 12 bytes are too short for the field at offset 12");
}

TEST(TrueTypeTablesTest, nameTakesLanguageZeroRecordsOfTheKnownIDs) {
    // Each entry gives platform, encoding, language, name ID and the string's bytes. Platform 1
    // strings are read as Mac OS Roman, where 0x8E is é, and platform 0 strings as UTF-16BE.
    const Bytes table = bvtest::nameTable({
        {1, 0, 0, 5, bvtest::bytesOf("first version")},
        {3, 1, 1033, 1, bvtest::utf16be("Windows family")},  // another language
        {1, 0, 0, 10, bvtest::bytesOf("description")},       // an ID past 9
        {1, 0, 0, 1, Bytes{'.', '.', 'C', 0x8E}},             // Mac OS Roman, two full stops
        {0, 3, 0, 4, bvtest::utf16be("Unicode full name")},
        {1, 0, 0, 5, bvtest::bytesOf("second version")},
    }, 7);  // a gap between the records and the strings, as the stored offset says
    const auto name = P::parseNameTable(table);
    // The two entries with ID 5 show that a later record replaces an earlier one. Of the two
    // leading full stops in the family name one is dropped and one stays. The language 1033 and ID
    // 10 records leave no key behind.
    const std::map<std::string, std::string> expected = {
        {"Font Family", ".C\u00E9"},
        {"Full name of the font", "Unicode full name"},
        {"Version", "second version"},
    };
    EXPECT_EQ(name.dict, expected);
}

TEST(TrueTypeTablesTest, nameRefusesRecordsAndStringsOutsideTheTable) {
    Bytes fewRecords = bvtest::nameTable({{1, 0, 0, 1, bvtest::bytesOf("x")}});
    // The record count is a big-endian 16-bit value at bytes 2 and 3, so writing the low byte
    // alone turns 1 into 9.
    fewRecords[3] = 9;  // nine records declared, one present
    EXPECT_EQ(refusal([&] { P::parseNameTable(fewRecords); }), "name: 9 name records do not fit");
    Bytes longString = bvtest::nameTable({{1, 0, 0, 1, bvtest::bytesOf("abc")}});
    // The header takes 6 bytes and the length is at bytes 8 and 9 of the 12-byte record, so this
    // is its low byte. The string starts at 6 + 12 = 18 and four bytes would end at 22, one past
    // the table's 21.
    longString[6 + 9] = 4;  // a length of four for three stored bytes
    EXPECT_EQ(refusal([&] { P::parseNameTable(longString); }), "name: 4 bytes at offset 18 run past the end of its 21 bytes");
}

TEST(TrueTypeTablesTest, dateVersionTextFromTheNameTable) {
    struct Case { std::map<std::string, std::string> dict; std::string expected; };
    // The date is what follows the last "; " of the unique identification, or the whole text if
    // there is no separator. An absent entry is replaced by a placeholder, but an entry ending in
    // "; " gives an empty date, and the result then starts with the underscore.
    const Case cases[] = {
        {{}, "1800-01-01_V_UNKNOWN"},
        {{{"Version", "V"}, {"Unique subfamily identification", "A; B; C"}}, "C_V"},
        {{{"Unique subfamily identification", "Whole"}}, "Whole_V_UNKNOWN"},
        {{{"Unique subfamily identification", "A; "}}, "_V_UNKNOWN"},
    };
    for (const auto& c : cases) EXPECT_EQ(emojis::TtfNameTable{c.dict}.string_date_version(), c.expected);
}

TEST(TrueTypeTablesTest, maxpGlyphCount) {
    EXPECT_EQ(P::parseMaxpTable(bvtest::maxpTable(3633)).numGlyphs, 3633);
    // The glyph count needs bytes 4 and 5. Five bytes hold only the first of them, so the read is
    // refused instead of returning half a number.
    EXPECT_EQ(refusal([] { P::parseMaxpTable(Bytes{0, 0, 0x50, 0, 1}); }),
              "maxp: 5 bytes are too short for the field at offset 4");
}

TEST(TrueTypeTablesTest, postNamesGlyphsByStandardAndStoredNames) {
    oslog::Capture capture;
    // Indexes below 258 select a standard name, and higher ones select stored name number index -
    // 258. So 3 is "space", 258 is stored name 0, and 300 asks for stored name 42 although just
    // one exists.
    const auto post = P::parsePostTable(bvtest::postTable({3, 258, 300}, {"u1F600"}));
    ASSERT_EQ(post.numberOfGlyphs(), 3);
    EXPECT_EQ(post.names(), std::vector<std::string>{"u1F600"});
    EXPECT_EQ(post.nameForGlyphNumber(0), "space");
    EXPECT_EQ(post.nameForGlyphNumber(1), "u1F600");
    // Glyph 2 has not been asked for yet, so this message comes from parsing, which already
    // resolves the glyph names.
    EXPECT_TRUE(capture.contains("shifted name index out of bounds: 42"));
    EXPECT_TRUE(capture.contains("POST table for 3 numberOfGlyphs and 1 in this table defined names."));
    // A glyph whose index leads nowhere can still be found by number under a made-up name,
    // "_noname_" plus its glyph number. The forward lookup below gives no name for the same glyph
    // and logs the bad index again.
    EXPECT_EQ(post.glyphNumberForName("_noname_2"), 2);
    EXPECT_EQ(post.glyphNumberForName("space"), 0);
    EXPECT_EQ(post.glyphNumberForName("u1F601"), std::nullopt);
    capture.clear();
    EXPECT_EQ(post.nameForGlyphNumber(2), std::nullopt);
    EXPECT_TRUE(capture.contains("shifted name index out of bounds: 42"));
    // 257 is the last standard index, one below the first stored name.
    EXPECT_EQ(post.nameForNameIndex(257), "dcroat");
    EXPECT_EQ(emojis::ttfPostscriptNames().size(), 258u);
    // A glyph number past the count stops the process, unlike a bad name index, which only gives
    // nullopt. EXPECT_DEATH runs the call in a child process, so the test itself goes on.
    EXPECT_DEATH(post.nameForGlyphNumber(3), "Glyph number out of range");
}

// Stored names are a length byte followed by that many bytes, with no count in front, so the
// reader needs its own stopping rules. Byte 0xE9 becomes U+00E9 here, a different mapping from the
// Mac OS Roman of the name table.
TEST(TrueTypeTablesTest, postStoredNamesStopAtTheTableEndOrAnEmptyName) {
    // The names end exactly at the table's end.
    EXPECT_EQ(P::parsePostTable(bvtest::postTable({258, 259}, {"ab", "c\xE9"})).names(),
              (std::vector<std::string>{"ab", "c\u00E9"}));
    // A length byte promising more than is left ends the list.
    Bytes truncated = bvtest::postTable({258}, {"abc", "de"});
    // The second entry now has length byte 2 but a single byte after it. The incomplete name is
    // dropped whole, not shortened to "d", and the names before it stay.
    truncated.pop_back();
    EXPECT_EQ(P::parsePostTable(truncated).names(), std::vector<std::string>{"abc"});
    // A zero length ends it too.
    Bytes zero = bvtest::postTable({258}, {"abc"});
    // The well-formed entry "xy" after the zero must not appear, which shows that reading ends
    // there and does not merely skip an empty name.
    zero.insert(zero.end(), {0, 2, 'x', 'y'});
    EXPECT_EQ(P::parsePostTable(zero).names(), std::vector<std::string>{"abc"});
    // Two glyphs of one name: the first keeps it.
    EXPECT_EQ(P::parsePostTable(bvtest::postTable({258, 258}, {"twin"})).glyphNumberForName("twin"), 0);
}

TEST(TrueTypeTablesTest, postRefusesIndexesOutsideTheTable) {
    Bytes shortIndex = bvtest::postTable({1, 2}, {});
    // The header takes 32 bytes, the count 2 and two indexes 4, together 38. Without the last byte
    // the index list from offset 34 no longer fits.
    shortIndex.pop_back();
    EXPECT_EQ(refusal([&] { P::parsePostTable(shortIndex); }), "post: 4 bytes at offset 34 run past the end of its 37 bytes");
    Bytes tooMany = bvtest::postTable({}, {});
    // Bytes 32 and 33 hold the glyph count, and 0x7FEF is 32751. The resize below supplies room
    // for all those indexes, so the refusal is about the count and not about a short table.
    tooMany[32] = 0x7F;
    tooMany[33] = 0xEF;
    tooMany.resize(34 + 2 * 32751);
    EXPECT_EQ(refusal([&] { P::parsePostTable(tooMany); }), "post: 32751 glyphs, more than a post table can index");
}

// A glyph record is an 8-byte header followed by the image bytes. An empty Bytes in a strike
// stands for no record at all, which differs from record(0), a header without an image.
Bytes record(std::size_t imageBytes) { return bvtest::glyphRecord(Bytes(imageBytes, 0xAB)); }

TEST(TrueTypeTablesTest, sbixStrikesAndGlyphPointers) {
    const Bytes table = bvtest::sbixTable({
        {20, 72, {{}, record(5), {}, record(0)}},
        {40, 144, {record(3), record(1), {}, {}}},
    });
    oslog::Capture capture;
    const auto sbix = P::parseSbixTable(table, 4);
    EXPECT_EQ(sbix.version, 1);
    EXPECT_EQ(sbix.numStrikes, 2u);
    EXPECT_EQ(sbix.ppems(), (std::vector<std::int64_t>{20, 40}));
    ASSERT_EQ(sbix.strikes.size(), 2u);
    const auto& s = sbix.strikes[0];
    // The table header takes 8 bytes and the two strike offsets 4 each, so the first strike starts
    // at 16.
    EXPECT_EQ(s.strikeOffset, 16u);
    EXPECT_EQ(s.resolution, 72);
    EXPECT_EQ(s.numGlyphs(), 4);
    EXPECT_FALSE(s.hasGlyph(0));
    EXPECT_TRUE(s.hasGlyph(1));
    // The glyph number is signed, and numbers outside the strike are answered with false or
    // nullopt rather than a stop.
    EXPECT_FALSE(s.hasGlyph(-1));
    EXPECT_FALSE(s.hasGlyph(4));
    EXPECT_EQ(s.glyphPointerForGlyphNumber(-1), std::nullopt);
    EXPECT_EQ(s.glyphPointerForGlyphNumber(4), std::nullopt);
    // The header (4), the five offsets (20), then glyph 1's record of 8 + 5 bytes.
    const auto p = *s.glyphPointerForGlyphNumber(1);
    EXPECT_EQ(p, (emojis::TtfSbixTable::Strike::GlyphPointer{1, 16 + 24, 13}));
    // The image starts after the 8-byte header, 40 + 8 = 48, and ends with the record at 40 + 13 =
    // 53. The four-character code fills the second half of the header, from 44.
    EXPECT_EQ(p.rangeInt().lowerBound(), 48);
    EXPECT_EQ(p.rangeInt().upperBound(), 53);
    EXPECT_EQ(p.rangeInt_fourCharCode().lowerBound(), 44);
    // A record of exactly its header has an empty image range.
    EXPECT_TRUE(s.glyphPointerForGlyphNumber(3)->rangeInt().isEmpty());
    EXPECT_FALSE(s.glyphPointerForGlyphNumber(3)->hasImageBytes());
    // Non-zero length refers to the record, not the image, so glyph 3 with its bare header counts.
    // The total of 13 + 8 bytes likewise includes the headers.
    EXPECT_EQ(s.glyphPointers_nonZeroLength().size(), 2u);
    EXPECT_EQ(s.totalBytes(), 13 + 8);
    EXPECT_EQ(s.description(), "Strike(strikeOffset:16, ppem:20, resolution:72, glyphPositions.count=4)");
    EXPECT_EQ(p.description(), "GlyphPointer(glyphNumber:1, 13 bytes @ offset 40)");
    EXPECT_TRUE(capture.contains("Ppems: [20, 40]"));
    EXPECT_TRUE(capture.contains("Parsing Sbix Table of Version 1 for 4 number of glyphs."));
    EXPECT_TRUE(capture.contains("    PPEM 40: 2 of 4 are non-zero-length pngs."));
    EXPECT_TRUE(capture.contains("Sbix Data Size: " + std::to_string(table.size()) + " bytes"));
}

TEST(TrueTypeTablesTest, sbixLogsEmptySlotsOnlyPastGlyph75) {
    std::vector<Bytes> records(80, record(1));
    records[10] = {};
    records[76] = {};
    oslog::Capture capture;
    const auto sbix = P::parseSbixTable(bvtest::sbixTable({{20, 72, records}}), 80);
    EXPECT_FALSE(sbix.strikes[0].hasGlyph(10));
    EXPECT_FALSE(sbix.strikes[0].hasGlyph(76));
    // Both slots read as having no glyph, and only the log tells them apart: the gap at 10 passes
    // silently, the one at 76 is reported.
    EXPECT_FALSE(capture.contains("glyphNumber=10"));
    EXPECT_TRUE(capture.contains("ppem 20: glyphNumber=76: no glyph length"));
}

TEST(TrueTypeTablesTest, sbixWithoutGlyphsHasEmptyStrikes) {
    Bytes table = bvtest::sbixTable({{20, 72, {}}, {40, 72, {}}});
    table.resize(table.size() - 4);  // not even the one closing offset is read
    const auto sbix = P::parseSbixTable(table, 0);
    ASSERT_EQ(sbix.strikes.size(), 2u);
    EXPECT_EQ(sbix.strikes[1].numGlyphs(), 0);
}

TEST(TrueTypeTablesTest, sbixRefusesMalformedTables) {
    // The offsets patched below follow from this layout: strike count at 4, the single strike
    // offset at 8, the strike at 12 and its three glyph offsets at 16, 20 and 24.
    const Bytes good = bvtest::sbixTable({{20, 72, {record(1), record(2)}}});
    Bytes strikeOutside = good;
    bvtest::setU32(strikeOutside, 8, 1000);
    Bytes manyStrikes = good;
    bvtest::setU32(manyStrikes, 4, 0x10000000);
    Bytes overlapping = bvtest::sbixTable({{20, 72, {record(1), record(2)}}});
    bvtest::setU32(overlapping, 4, 4);  // four strikes, all over the one
    // Each of the four offsets is in bounds when looked at alone. Four strikes need 4 * (4 + 3 *
    // 4) = 64 bytes for their headers and glyph offsets, though, which is more than the table
    // holds.
    overlapping.insert(overlapping.begin() + 12, {0, 0, 0, 12, 0, 0, 0, 12, 0, 0, 0, 12});
    Bytes decreasing = good;
    bvtest::setU32(decreasing, 12 + 4 + 4, 3);  // glyph 0 ends before it starts
    // Offsets relative to the strike that pass 32 bits once the strike's offset is added.
    Bytes wrapping = good;
    // The three values rise, so the check for decreasing offsets lets them pass. Adding the
    // strike's 12 gives 0xFFFFFFF8 + 12 = 0x100000004, which in 32 bits would wrap round to 4 and
    // point back into the table.
    bvtest::setU32(wrapping, 12 + 4, 0xFFFFFFF8);
    bvtest::setU32(wrapping, 12 + 8, 0xFFFFFFFC);
    bvtest::setU32(wrapping, 12 + 12, 0xFFFFFFFF);

    struct Case { const char* what; Bytes bytes; std::uint16_t numGlyphs; std::string message; };
    // A strike stores one offset more than it has glyphs, so that the last record has an end. For
    // 65535 glyphs that makes 65536, which a 16-bit count cannot hold, hence a refusal of its own.
    const Case cases[] = {
        {"empty", {}, 2, "sbix: 0 bytes are too short for the field at offset 0"},
        {"strike outside", strikeOutside, 2, "sbix: the strike at offset 1000 does not lie within the table"},
        {"strike count", manyStrikes, 2, "sbix: the offsets of 268435456 strikes do not fit"},
        {"overlapping strikes", overlapping, 2, "sbix: 4 strikes of 2 glyphs do not fit"},
        {"more glyphs than offsets", good, 40, "sbix: 1 strikes of 40 glyphs do not fit"},
        {"decreasing", decreasing, 2, "sbix: ppem 20: the glyph data offsets of glyph 0 decrease"},
        {"32-bit offsets", wrapping, 2, "sbix: ppem 20: the record of glyph 0 lies beyond 32-bit offsets"},
        {"65535 glyphs", good, 65535, "sbix: 65535 glyphs need 65536 glyph data offsets per strike"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the start of the message is compared, so a message may go on with further detail.
        // The expected text must still be its exact beginning.
        EXPECT_EQ(refusal([&] { P::parseSbixTable(c.bytes, c.numGlyphs); }).substr(0, c.message.size()), c.message);
    }
}

TEST(TrueTypeTablesTest, rangeOfARecordShorterThanItsHeaderStops) {
    // The image would start at 100 + 8 = 108 but the record ends at 105. Callers have to ask
    // hasImageBytes() before rangeInt(), because a record this short stops the process instead of
    // giving an empty range.
    const emojis::TtfSbixTable::Strike::GlyphPointer p{0, 100, 5};
    EXPECT_FALSE(p.hasImageBytes());
    EXPECT_DEATH(p.rangeInt(), "Range requires lowerBound <= upperBound");
}

TEST(TrueTypeTablesTest, byteCountsInFileStyle) {
    struct Case { std::uint64_t bytes; const char* text; };
    // Units step by 1000, not 1024. KB shows no decimals, MB up to one and GB up to two, with
    // trailing zeros dropped: 1500 becomes 2 KB, 2000000 becomes 2 MB and 182456789012 becomes
    // 182.46 GB. From 1 KB on the exact count follows in brackets.
    const Case cases[] = {
        {0, "Zero KB"},
        {1, "1 byte"},
        {824, "824 bytes"},
        {1000, "1 KB (1,000 bytes)"},
        {1500, "2 KB (1,500 bytes)"},
        {40318512, "40.3 MB (40,318,512 bytes)"},
        {2000000, "2 MB (2,000,000 bytes)"},
        {182456789012, "182.46 GB (182,456,789,012 bytes)"},
    };
    for (const auto& c : cases) EXPECT_EQ(P::byteCountText(c.bytes), c.text);
}

}  // namespace
