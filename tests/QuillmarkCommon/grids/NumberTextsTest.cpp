/*
 * Pins down the exact texts and values of the number helpers: decimal and hexadecimal formatting,
 * rounding, grid cell counts, unaligned byte reads, parsing of numeric texts, padding and time
 * spans. The tests do not depend on one another and mostly compare one call with a literal, some
 * of them through small tables. Bad input falls into two groups: some calls answer std::nullopt,
 * while others stop the process, which death tests check by a fragment of the message. The process
 * locale is the one piece of global state changed here, and it is put back.
 */
#include "QuillmarkAll/grids/GeometryExtensions.h"
#include "QuillmarkAll/grids/NumberTexts.h"
#include "QuillmarkAll/grids/UnalignedReads.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using qm::Int;

TEST(NumberTextsTest, fixedDecimals) {
    struct Case { std::string got; const char* expected; };
    // Exact ties go to the even digit: 2.25 is stored exactly and gives 2.2, 0.5 gives 0 and 1.5
    // gives 2. The double for 2.35 lies slightly above 2.35, so it is no tie and gives 2.4.
    const Case cases[] = {
        {qm::qNice1(2.25), "2.2"},  // the exact binary value rounds
        {qm::qNice1(2.35), "2.4"},
        {qm::qNice3(1), "1.000"},
        {qm::qNice0(0.5), "0"},
        {qm::qNice0(1.5), "2"},
        {qm::qNice(3.14159), "3.14"},
        {qm::qNice2(-0.005), "-0.01"},
        {qm::qNice10(1.0 / 3), "0.3333333333"},
        {qm::qNice1(std::numeric_limits<double>::infinity()), "inf"},
        {qm::qNice1(std::numeric_limits<double>::quiet_NaN()), "nan"},
        {qm::qNice1(double(2.25f)), "2.2"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
    // The largest double has 309 digits before the point; the point and 10 decimals bring the text
    // to 320 characters, so a small fixed buffer would not hold it.
    EXPECT_EQ(qm::qNice10(std::numeric_limits<double>::max()).size(), 320u);
    // A process locale with a decimal comma does not change the texts.
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string because a later setlocale call may overwrite the text that the returned
    // pointer refers to.
    const std::string saved = before ? before : "C";
    // setlocale returns null when the machine lacks this locale; the check is then skipped and
    // there is nothing to restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        EXPECT_EQ(qm::qNice1(2.35), "2.4");
        std::setlocale(LC_NUMERIC, saved.c_str());
    }
}

TEST(NumberTextsTest, decimalRounding) {
    EXPECT_EQ(qm::roundedTo2f(1.005), 1.0);  // 1.005 × 100 is 100.49999...
    // In double arithmetic 2.675 × 100 comes out as exactly 267.5, and the half goes away from
    // zero to 268. Compare 1.005 above, whose product stays below the half.
    EXPECT_EQ(qm::roundedTo2f(2.675), 2.68);
    EXPECT_EQ(qm::roundedTo2f(-1.555), -1.56);
    EXPECT_EQ(qm::roundedTo3f(1.23456), 1.235);
    EXPECT_EQ(qm::roundedToPlaces(2.5, 0), 3);
    // Halves move away from zero on both sides, unlike the ties to even of the qNice texts.
    EXPECT_EQ(qm::roundedToPlaces(-2.5, 0), -3);
    // Negative places round to the left of the point: 1234.5 becomes 12.345 hundreds, then 12,
    // then 1200.
    EXPECT_EQ(qm::roundedToPlaces(1234.5, -2), 1200);
    double x = 2.675;
    qm::roundTo2f(x);
    EXPECT_EQ(x, 2.68);
    x = 1.23456;
    qm::roundTo3f(x);
    EXPECT_EQ(x, 1.235);
    x = 9.87;
    qm::roundToPlaces(x, 1);
    EXPECT_EQ(x, 9.9);
}

TEST(GeometryExtensionsTest, cellCountsAndConversions) {
    struct Case { double total; Int expected; };
    // The expected counts equal floor((total + 5) / (10 + 5)), since the last cell needs no gap
    // after it: 100 gives 105 / 15 = 7, 99 gives 104 / 15 and so 6. For -10 the quotient is -5 /
    // 15, which floors to -1 where truncation would give 0.
    const Case cases[] = {{100, 7}, {99, 6}, {0, 0}, {-10, -1}, {10, 1}, {9.99, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        EXPECT_EQ(qm::divide2(c.total, 10.0, 5.0), c.expected);
    }
    // Size and gap cancel out here, so the divisor is 5 + -5 = 0 and the quotient is infinite,
    // which has no integer value.
    EXPECT_DEATH(qm::divide2(10.0, 5.0, -5.0), "not finite");
    EXPECT_DEATH(qm::divide2(std::numeric_limits<double>::infinity(), 5.0, 1.0), "not finite");
    EXPECT_EQ(qm::cgFloat(std::uint8_t(200)), 200.0);
    EXPECT_EQ(qm::cgFloat(Int(-3)), -3.0);
    // A double holds 53 significant bits, so 2^64 - 1 rounds up to 2^64.
    EXPECT_EQ(qm::cgFloat(std::numeric_limits<std::uint64_t>::max()), 18446744073709551616.0);
    EXPECT_EQ(qm::cg(0.5f), 0.5);
}

TEST(UnalignedReadsTest, littleAndBigEndianAtAnyOffset) {
    const std::vector<std::uint8_t> bytes{0x12, 0x34, 0x56, 0x78};
    // Offset 1 covers the bytes 0x34 and 0x56. The plain read takes the first as the low byte, the
    // bigEndian read takes it as the high byte.
    EXPECT_EQ(qm::load_unaligned<std::uint16_t>(bytes, 1), 0x5634);
    EXPECT_EQ(qm::load_unaligned_bigEndian<std::uint16_t>(bytes, 1), 0x3456);
    EXPECT_EQ(qm::load_unaligned_bigEndian<std::uint32_t>(bytes, 0), 0x12345678u);
    EXPECT_EQ(qm::load_unaligned<std::uint32_t>(bytes, 0), 0x78563412u);
    const std::vector<std::uint8_t> ff{0xFF, 0x80, 0x00};
    EXPECT_EQ(qm::load_unaligned_bigEndian<std::int8_t>(ff, 0), -1);
    EXPECT_EQ(qm::load_unaligned_bigEndian<std::int16_t>(ff, 1), std::int16_t(-32768));
    // Nine bytes, so that an eight-byte read at offset 1 ends exactly at the last one.
    const std::vector<std::uint8_t> eight{1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(qm::load_unaligned_bigEndian<std::uint64_t>(eight, 1), 0x0203040506070809ULL);
    EXPECT_EQ(qm::load_unaligned<std::int64_t>(eight, 1), 0x0908070605040302LL);
}

TEST(UnalignedReadsTest, everyReadIsBoundsChecked) {
    const std::vector<std::uint8_t> bytes{0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(qm::tryLoad_unaligned_bigEndian<std::uint16_t>(bytes, 2), 0x5678);
    // One byte is left at offset 3, so a two-byte read must fail although the offset itself is
    // valid.
    EXPECT_EQ(qm::tryLoad_unaligned_bigEndian<std::uint16_t>(bytes, 3), std::nullopt);
    EXPECT_EQ(qm::tryLoad_unaligned<std::uint32_t>(bytes, 1), std::nullopt);
    EXPECT_EQ(qm::tryLoad_unaligned<std::uint8_t>(bytes, 4), std::nullopt);
    // Offset plus size would wrap around to 0 here, so a bounds check that simply adds the two
    // would let this read through.
    EXPECT_EQ(qm::tryLoad_unaligned<std::uint8_t>(bytes, std::numeric_limits<std::size_t>::max()), std::nullopt);
    EXPECT_EQ(qm::tryLoad_unaligned<std::uint8_t>(qm::ByteSpan(), 0), std::nullopt);
    EXPECT_DEATH(qm::load_unaligned_bigEndian<std::uint16_t>(bytes, 3),
                 "byte read out of bounds: 2 bytes at offset 3 of 4");
    EXPECT_DEATH(qm::load_unaligned<std::uint64_t>(bytes, 0), "byte read out of bounds");
    EXPECT_DEATH(qm::makeHexString(bytes, 5), "byte read out of bounds");
}

TEST(UnalignedReadsTest, hexDump) {
    const std::vector<std::uint8_t> bytes{0x0A, 0x0B, 0x0C};
    EXPECT_EQ(qm::makeHexString(bytes, 3, 2, true), "0A0B0C");
    EXPECT_EQ(qm::makeHexString(bytes, 2), "0a0b");
    EXPECT_EQ(qm::makeHexString(bytes, 0), "");
    EXPECT_EQ(qm::makeHexString(qm::ByteSpan(), 0), "");
}

TEST(UnalignedReadsTest, scalarConversions) {
    // The letter is the distance from 0x1F1E6 counted from A: 0x1F1E9 is 3 further on and gives D.
    EXPECT_EQ(qm::regionalIndicatorLetter(0x1F1E9), "D");
    EXPECT_EQ(qm::regionalIndicatorLetter(0x1F1E6), "A");
    EXPECT_EQ(qm::regionalIndicatorLetter(0x1F1FF), "Z");
    EXPECT_EQ(qm::regionalIndicatorLetter(U'D'), std::nullopt);
    EXPECT_EQ(qm::regionalIndicatorLetter(0x1F200), std::nullopt);

    struct Case { const char* text; int base; std::optional<char32_t> expected; };
    // Leading spaces are skipped and parsing ends at the first character that is no digit, so "
    // 42xyz" gives 42 and "xyz" gives 0 rather than nullopt. Refused are values that are no
    // Unicode scalar: the surrogate D800, numbers above 10FFFF, negative ones and those too large
    // to parse.
    const Case cases[] = {
        {"1F600", 16, 0x1F600}, {"0x1F600", 16, 0x1F600}, {"D800", 16, std::nullopt},
        {"110000", 16, std::nullopt}, {"10FFFF", 16, 0x10FFFF}, {"65", 10, U'A'},
        {"  42xyz", 10, 42}, {"", 16, 0}, {"xyz", 16, 0}, {"-1", 10, std::nullopt},
        {"99999999999999999999999", 10, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(qm::fromNumericString(c.text, c.base), c.expected);
    }
    // A text view that is not terminated is read only up to its end.
    const std::string_view part = std::string_view("4142").substr(0, 2);
    // Reading on to the terminator of the underlying literal would give 0x4142 instead.
    EXPECT_EQ(qm::fromNumericString(part, 16), char32_t(0x41));
}

}  // namespace

namespace {

TEST(NumberTextsTest, writesIntegers) {
    EXPECT_EQ(qm::hex(255), "0xff");
    EXPECT_EQ(qm::hex(0), "0x0");
    // hex writes sign and magnitude, with the sign after the prefix, rather than the two's
    // complement pattern.
    EXPECT_EQ(qm::hex(-255), "0x-ff");
    // The magnitude 2^63 does not fit in a signed 64-bit integer, so it cannot be obtained by
    // negating the value in its own type.
    EXPECT_EQ(qm::hex(INT64_MIN), "0x-8000000000000000");
    EXPECT_EQ(qm::hex(std::int8_t(-128)), "0x-80");
    EXPECT_EQ(qm::hex(UINT64_MAX), "0xffffffffffffffff");
    EXPECT_EQ(qm::makeHexString(255), "FF");
    // In contrast to hex, a negative number shows its bit pattern here.
    EXPECT_EQ(qm::makeHexString(std::int8_t(-1)), "FF");
    EXPECT_EQ(qm::makeString(qm::Int(-12)), "-12");
    // The minus sign counts as a digit place, so the result matches the length of the text "-12".
    EXPECT_EQ(qm::numberOfDigits(-12), 3);
    EXPECT_EQ(qm::numberOfDigits(0), 1);
    const std::string cap = "\xEF\xB8\x8F\xE2\x83\xA3";
    // The cap bytes follow each digit. makeEmojiString2 also puts a space between digits,
    // makeEmojiString does not.
    EXPECT_EQ(qm::makeEmojiString2(105), "1" + cap + " 0" + cap + " 5" + cap);
    EXPECT_EQ(qm::makeEmojiString(0), "0" + cap);
    EXPECT_EQ(qm::makeEmojiString(12u), "1" + cap + "2" + cap);
}

TEST(NumberTextsTest, writesBitsAndBytes) {
    // 258 is 1 × 256 + 2; the high byte is written first.
    EXPECT_EQ(qm::makeBinaryString(std::uint16_t(258), " "), "00000001 00000010");
    EXPECT_EQ(qm::makeBinaryString(std::uint8_t(5), std::pair<std::string, std::string>{".", "#"}), ".....#.#");
    // The first text's own "1"s are replaced too, as replacing in two steps does.
    EXPECT_EQ(qm::makeBinaryString(std::uint8_t(1), std::pair<std::string, std::string>{"1", "x"}), "xxxxxxxx");
    EXPECT_EQ(qm::reversedBits(std::uint8_t(1)), 128);
    // The mirror spans the width of the type: 6 is 00000110 in eight bits and becomes 01100000,
    // which is 96.
    EXPECT_EQ(qm::reversedBits(std::uint8_t(6)), 96);
    EXPECT_EQ(qm::reversedBits(std::int8_t(1)), std::int8_t(-128));
    EXPECT_EQ(qm::reversedBits(std::uint32_t(1)), 0x80000000u);
    // Bytes appear in little-endian memory order, so the low byte 0x34 comes first. The float
    // below follows the same order: 1.0f has the pattern 0x3F800000.
    EXPECT_EQ(qm::makeHexString(std::uint16_t(0x1234), std::nullopt, std::nullopt, false), "3412");
    EXPECT_EQ(qm::makeHexString(1.0f), "0000803f");
}

TEST(NumberTextsTest, readsHexLiteralsAndSwapsWords) {
    // The 0x prefix, spaces and underscores are dropped before the digits are paired into bytes.
    EXPECT_EQ(qm::HexStringLiteral("0x12 34_ab").data(), (qm::Data{0x12, 0x34, 0xAB}));
    EXPECT_EQ(qm::HexStringLiteral("").data(), qm::Data{});
    EXPECT_EQ(qm::HexStringLiteral(std::string(64, 'a')).data32()[31], 0xAA);
    // The output holds the most significant byte of each word first, while the words keep their
    // order.
    EXPECT_EQ(qm::from_byteSwapped(std::vector<std::uint32_t>{0x01020304, 0x0A0B0C0D}),
              (qm::Data{1, 2, 3, 4, 10, 11, 12, 13}));
    EXPECT_EQ(qm::from_byteSwapped(std::vector<std::uint64_t>{0x0102030405060708}), (qm::Data{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(qm::from_byteSwapped(std::vector<std::uint64_t>{}), qm::Data{});
}

TEST(NumberTextsDeathTest, stopsOnBadInput) {
    EXPECT_DEATH(qm::HexStringLiteral("zz"), "no hexadecimal");
    EXPECT_DEATH(qm::HexStringLiteral("12").data32(), "not 32");
    EXPECT_DEATH(qm::makeEmojiString(-1), "negative");
    EXPECT_DEATH(qm::makeHexString(std::uint8_t(1), std::nullopt, qm::Int(0), false), "limit");
    // A year is 31536000 seconds, far beyond the 32767 that std::int16_t holds; the argument's
    // type limits the product even though the result is a floating-point number.
    EXPECT_DEATH(qm::TimeIntervals::years(std::int16_t(1)), "overflow");
}

TEST(NumberTextsTest, writesBooleansPaddingAndSpans) {
    EXPECT_EQ(qm::makeString(true), "true");
    EXPECT_EQ(qm::makeString2(true), "truue");
    EXPECT_EQ(qm::makeString3(false), "F");
    EXPECT_EQ(qm::makeString4(false), "0");
    EXPECT_EQ(qm::makeString5(false), "_");
    EXPECT_EQ(qm::makeString(false, "y", std::nullopt), "");
    EXPECT_EQ(qm::makeString(false, "y", std::optional<std::string>("n")), "n");
    // With two flags the third argument is the text for equal flags and the fourth the text for
    // different ones.
    EXPECT_EQ(qm::makeString(false, false, "same", std::nullopt), "same");
    EXPECT_EQ(qm::makeString(true, false, "same", std::optional<std::string>("other")), "other");
    EXPECT_TRUE(qm::boolFrom("TRUE"));
    EXPECT_FALSE(qm::boolFrom("yes"));
    EXPECT_EQ(qm::paddedLeft(42, 5, "0"), "00042");
    EXPECT_EQ(qm::paddedLeft(true, 6, " "), "  true");
    // Five fill characters are needed for width 7; the odd one goes to the right, giving 2 and 3.
    EXPECT_EQ(qm::paddedBoth(std::string_view("ab"), 7, "*"), "**ab***");
    // A text longer than the width is returned whole, not cut.
    EXPECT_EQ(qm::paddedRight(std::string_view("abcd"), 3, "-"), "abcd");
    EXPECT_EQ(qm::TimeIntervals::minutes(2), 120.0);
    EXPECT_EQ(qm::TimeIntervals::hours(1), 3600.0);
    // The product 0 fits in std::uint8_t, although the factor 86400 would not.
    EXPECT_EQ(qm::TimeIntervals::days(std::uint8_t(0)), 0.0);
    EXPECT_EQ(qm::TimeIntervals::years(1), 31536000.0);
}

}  // namespace
