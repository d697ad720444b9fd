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
    EXPECT_EQ(qm::qNice10(std::numeric_limits<double>::max()).size(), 320u);
    // A process locale with a decimal comma does not change the texts.
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = before ? before : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        EXPECT_EQ(qm::qNice1(2.35), "2.4");
        std::setlocale(LC_NUMERIC, saved.c_str());
    }
}

TEST(NumberTextsTest, decimalRounding) {
    EXPECT_EQ(qm::roundedTo2f(1.005), 1.0);  // 1.005 × 100 is 100.49999...
    EXPECT_EQ(qm::roundedTo2f(2.675), 2.68);
    EXPECT_EQ(qm::roundedTo2f(-1.555), -1.56);
    EXPECT_EQ(qm::roundedTo3f(1.23456), 1.235);
    EXPECT_EQ(qm::roundedToPlaces(2.5, 0), 3);
    EXPECT_EQ(qm::roundedToPlaces(-2.5, 0), -3);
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
    const Case cases[] = {{100, 7}, {99, 6}, {0, 0}, {-10, -1}, {10, 1}, {9.99, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        EXPECT_EQ(qm::divide2(c.total, 10.0, 5.0), c.expected);
    }
    EXPECT_DEATH(qm::divide2(10.0, 5.0, -5.0), "not finite");
    EXPECT_DEATH(qm::divide2(std::numeric_limits<double>::infinity(), 5.0, 1.0), "not finite");
    EXPECT_EQ(qm::cgFloat(std::uint8_t(200)), 200.0);
    EXPECT_EQ(qm::cgFloat(Int(-3)), -3.0);
    EXPECT_EQ(qm::cgFloat(std::numeric_limits<std::uint64_t>::max()), 18446744073709551616.0);
    EXPECT_EQ(qm::cg(0.5f), 0.5);
}

TEST(UnalignedReadsTest, littleAndBigEndianAtAnyOffset) {
    const std::vector<std::uint8_t> bytes{0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(qm::load_unaligned<std::uint16_t>(bytes, 1), 0x5634);
    EXPECT_EQ(qm::load_unaligned_bigEndian<std::uint16_t>(bytes, 1), 0x3456);
    EXPECT_EQ(qm::load_unaligned_bigEndian<std::uint32_t>(bytes, 0), 0x12345678u);
    EXPECT_EQ(qm::load_unaligned<std::uint32_t>(bytes, 0), 0x78563412u);
    const std::vector<std::uint8_t> ff{0xFF, 0x80, 0x00};
    EXPECT_EQ(qm::load_unaligned_bigEndian<std::int8_t>(ff, 0), -1);
    EXPECT_EQ(qm::load_unaligned_bigEndian<std::int16_t>(ff, 1), std::int16_t(-32768));
    const std::vector<std::uint8_t> eight{1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(qm::load_unaligned_bigEndian<std::uint64_t>(eight, 1), 0x0203040506070809ULL);
    EXPECT_EQ(qm::load_unaligned<std::int64_t>(eight, 1), 0x0908070605040302LL);
}

TEST(UnalignedReadsTest, everyReadIsBoundsChecked) {
    const std::vector<std::uint8_t> bytes{0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(qm::tryLoad_unaligned_bigEndian<std::uint16_t>(bytes, 2), 0x5678);
    EXPECT_EQ(qm::tryLoad_unaligned_bigEndian<std::uint16_t>(bytes, 3), std::nullopt);
    EXPECT_EQ(qm::tryLoad_unaligned<std::uint32_t>(bytes, 1), std::nullopt);
    EXPECT_EQ(qm::tryLoad_unaligned<std::uint8_t>(bytes, 4), std::nullopt);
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
    EXPECT_EQ(qm::regionalIndicatorLetter(0x1F1E9), "D");
    EXPECT_EQ(qm::regionalIndicatorLetter(0x1F1E6), "A");
    EXPECT_EQ(qm::regionalIndicatorLetter(0x1F1FF), "Z");
    EXPECT_EQ(qm::regionalIndicatorLetter(U'D'), std::nullopt);
    EXPECT_EQ(qm::regionalIndicatorLetter(0x1F200), std::nullopt);

    struct Case { const char* text; int base; std::optional<char32_t> expected; };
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
    EXPECT_EQ(qm::fromNumericString(part, 16), char32_t(0x41));
}

}  // namespace
