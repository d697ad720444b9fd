/*
 * Checks conversions between text and its Unicode numbers: hex, HTML entities, integers in a
 * radix, scalar names and a debug listing. Writers take prefix, separator and padding template as
 * plain strings, and the readers need the same prefix and separator to undo them. The round-trip
 * test sends real emoji through both directions. Values that cannot be scalars are treated
 * differently by each function, which the tables and death tests record.
 */
#include "QuillmarkAll/text/String+Scalars.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {
const std::string grinning = "\U0001F600";
// One visible character made of two scalars, so a function that works per character would give
// different results from one that works per scalar.
const std::string grinningToned = "\U0001F600\U0001F3FB";
}  // namespace

TEST(StringScalarsTest, writesScalarsAndUnits) {
    // With three arguments the last string is the separator; with four, the prefix comes first and
    // the separator second.
    EXPECT_EQ(qm::scalarsHexRepresentation(grinningToned, false, "-"), "1f600-1f3fb");
    EXPECT_EQ(qm::scalarsHexRepresentation("A", true, "-"), "41");
    EXPECT_EQ(qm::scalarsHexRepresentation("AB", true, "U+", " "), "U+41 U+42");
    // The template sets a minimum width, not a fixed one: "41" becomes "0041", while the five
    // digits of "1F600" stay as they are.
    EXPECT_EQ(qm::scalarsHexRepresentation("A", true, "U+", " ", "0000"), "U+0041");
    EXPECT_EQ(qm::scalarsHexRepresentation(grinning, true, "U+", " ", "0000"), "U+1F600");
    EXPECT_EQ(qm::utf8HexStringRepresentation("\u00E9", true, "0x", " "), "0xC3 0xA9");
    // A byte is padded to two digits here, whereas makeHexString below writes the same byte as
    // "0xa".
    EXPECT_EQ(qm::utf8HexStringRepresentation("\n", false, "", ""), "0a");
    EXPECT_EQ(qm::utf16HexStringRepresentation("A", false, "\\u", ""), "\\u0041");
    // Scalars above FFFF take two units: 1F600 - 10000 = F600, whose upper bits 3D give D83D and
    // whose lower ten bits 200 give DE00.
    EXPECT_EQ(qm::utf16HexStringRepresentation(grinning, true, "", " "), "D83D DE00");
    EXPECT_EQ(qm::makeHexString(qm::utf8("\n")), "0xa");
    EXPECT_EQ(qm::makeHexString(qm::utf8("\u00E9")), "0xc3 0xa9");
    EXPECT_EQ(qm::scalarsHtmlEntitiesRepresentation("A", ""), "&#65;");
    EXPECT_EQ(qm::scalarsHtmlEntitiesRepresentation("A" + grinning, " "), "&#65; &#128512;");
    EXPECT_EQ(qm::makePlainString(qm::unicodeScalars("A" + grinning)), "\\u{41}\\u{1f600}");
    EXPECT_EQ(qm::fromUint32s({0x41, 0x1F600}, false, "U+", ",", "0000"), "U+0041,U+1f600");
    // D800 is a surrogate and no valid scalar, yet it is written out, because the numbers are
    // formatted without being turned into text.
    EXPECT_EQ(qm::fromUint32s({0x41, 0xD800}, true, "", "-"), "41-D800");
}

TEST(StringScalarsTest, readsHexBack) {
    struct Case { const char* text; const char* prefix; const char* separator; std::optional<std::string> expected; };
    // Two kinds of bad input differ. A piece that cannot be read, such as a missing prefix, an
    // empty piece, a non-hex letter or a number beyond 32 bits, fails the whole text. A number
    // that reads well but is no scalar, such as D800 or 110000, is dropped and the rest is kept.
    const Case cases[] = {
        {"1F600-1F3FB", "", "-", grinningToned},
        {"U+41 U+42", "U+", " ", std::string("AB")},
        {"U+41 42", "U+", " ", std::nullopt},
        {"41--42", "", "-", std::nullopt},
        {"D800-41", "", "-", std::string("A")},
        {"", "", "-", std::nullopt},
        {"110000-41", "", "-", std::string("A")},
        {"1g", "", "-", std::nullopt},
        {"100000000", "", "-", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(qm::stringFromScalarsHexString(c.text, c.prefix, c.separator), c.expected);
    }
    // The numeric reader keeps D800, since it makes no text from the numbers.
    EXPECT_EQ(qm::uint32sFromHexString("D800,41", "", ","), (std::vector<std::uint32_t>{0xD800, 0x41}));
    EXPECT_EQ(qm::uint32sFromHexString("41,zz", "", ","), std::nullopt);
    EXPECT_EQ(qm::uint32sFromHexString("FFFFFFFF", "", ","), (std::vector<std::uint32_t>{0xFFFFFFFF}));
}

// Every fully-qualified line of Unicode's emoji-test.txt: its code-point column reads
// back to the emoji and writes out again unchanged.
TEST(StringScalarsTest, emojiCodePointsRoundTripThroughHex) {
    // The test depends on this system file being installed and stops at the assertion if it is
    // not.
    std::ifstream in("/usr/share/unicode/emoji/emoji-test.txt");
    ASSERT_TRUE(in) << "missing emoji-test.txt";
    int emoji = 0;
    for (std::string line; std::getline(in, line);) {
        const auto semicolon = line.find(';');
        if (line.empty() || line[0] == '#' || line.find("; fully-qualified") == std::string::npos) continue;
        std::string column = line.substr(0, semicolon);
        // The column is padded with blanks up to the semicolon; left in, they would read as empty
        // pieces and fail the parse.
        column.erase(column.find_last_not_of(' ') + 1);
        const auto hash = line.find("# ");
        // The emoji stands between "# " and the version tag that begins with " E".
        const std::string shown = line.substr(hash + 2, line.find(" E", hash + 2) - (hash + 2));
        SCOPED_TRACE(line);
        const auto text = qm::stringFromScalarsHexString(column, "", " ");
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, shown);
        // The file writes at least four digits per code point.
        EXPECT_EQ(qm::scalarsHexRepresentation(*text, true, "", " ", "0000"), column);
        ++emoji;
    }
    // Guards against a changed file layout: if no line matched, the loop would check nothing and
    // still pass.
    EXPECT_GT(emoji, 3000);
}

TEST(StringScalarsTest, writesIntegersInAnyRadix) {
    EXPECT_EQ(qm::stringFromInteger(255, 16, true, 4), "00FF");
    // The minus sign counts towards the width and the zeros go in front of it: "-5" has two
    // characters, so two zeros are added.
    EXPECT_EQ(qm::stringFromInteger(-5, 10, false, 4), "00-5");
    EXPECT_EQ(qm::stringFromInteger(255, 16), "ff");
    EXPECT_EQ(qm::stringFromInteger(0, 2), "0");
    EXPECT_EQ(qm::stringFromInteger(5, 2, false, 2), "101");
    // The magnitude 2^63 does not fit a signed 64-bit integer, so negating the value before
    // writing digits would overflow.
    EXPECT_EQ(qm::stringFromInteger(std::numeric_limits<std::int64_t>::min(), 16), "-8000000000000000");
    EXPECT_EQ(qm::stringFromInteger(std::uint64_t(0xFFFFFFFFFFFFFFFF), 36), "3w5e11264sgsf");
    EXPECT_EQ(qm::stringFromAscii(65), "A");
    EXPECT_EQ(qm::stringFromLatin1(0xE9), "\u00E9");
}

TEST(StringScalarsDeathTest, stopsOnValuesThatAreNoScalars) {
    EXPECT_DEATH(qm::stringFromAscii(-1), "Unexpectedly found nil");
    // D800 is a surrogate, so no scalar can be made from it even though it lies below 110000.
    EXPECT_DEATH(qm::stringFromLatin1(0xD800), "Unexpectedly found nil");
    EXPECT_DEATH(qm::stringFromAscii(0x110000), "Unexpectedly found nil");
    EXPECT_DEATH(qm::stringFromInteger(5, 1), "Radix must be between 2 and 36");
}

TEST(StringScalarsTest, namesScalars) {
    EXPECT_EQ(qm::unicodeName(char32_t(0x1F600)), "GRINNING FACE");
    EXPECT_EQ(qm::unicodeName("A" + grinning), "LATIN CAPITAL LETTER A,GRINNING FACE");
    const std::string womanTechnologist = "\U0001F469\u200D\U0001F4BB";
    // The zero-width joiner between the two emoji is filtered out of the names; the regional
    // indicators of a flag are too, which leaves that list empty.
    EXPECT_EQ(qm::unicodeNamesEmojiFiltered(womanTechnologist), (std::vector<std::string>{"WOMAN", "PERSONAL COMPUTER"}));
    EXPECT_TRUE(qm::unicodeNamesEmojiFiltered("\U0001F1E9\U0001F1EA").empty());
    EXPECT_EQ(qm::unicodeNames("\U0001F44D\U0001F3FD", {}, {}).size(), 2u);
    // Names in the second argument are left out of the result, here the selector that asks for
    // emoji display.
    EXPECT_EQ(qm::unicodeNames("\u2764\uFE0F", {"VARIATION SELECTOR-16"}, {}), (std::vector<std::string>{"HEAVY BLACK HEART"}));
}

TEST(StringScalarsTest, printsTheViews) {
    // Output is held back from here until GetCapturedStdout, so the call under test must stand
    // between the two.
    testing::internal::CaptureStdout();
    qm::debug_print("a\u00E9");
    const std::string out = testing::internal::GetCapturedStdout();
    // The listed indexes count characters and include the end position: two characters give 0, 1
    // and 2, although the text has three UTF-8 bytes.
    EXPECT_EQ(out,
              "Debug Printing String \"a\u00E9\": 2\n"
              "\t.utf8: [97, 195, 169]\n"
              "\t.utf16: [97, 233]\n"
              "\t.unicodeScalars: [\"a\", \"\u00E9\"]\n"
              "\tChar 0: a with scalars [\"a\"]\n"
              "\tChar 1: \u00E9 with scalars [\"\u00E9\"]\n"
              "\t3 indexes: [0, 1, 2]\n"
              "eo 0: a [\"a\"]\n"
              "eo 1: \u00E9 [\"\u00E9\"]\n"
              "indexes.last! = 2\n");
}
