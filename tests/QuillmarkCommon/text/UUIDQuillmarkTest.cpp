/*
 * Checks UUID conversion to bytes, Base64 and two 64-bit halves, and filling a UUID from a smaller
 * integer. Throughout, the most significant byte comes first, so order, halves and byte arrays
 * agree. Readers that get too few bytes return nothing, while a bad literal stops the program.
 */
#include "QuillmarkAll/text/UUID+Quillmark.h"

#include <gtest/gtest.h>

TEST(UUIDQuillmarkTest, convertsToDataAndBase64) {
    const std::string base64 = qm::makeBase64String(qm::uuidZero());
    // Sixteen bytes are 128 bits, which need 22 characters of six bits each, plus two padding
    // signs to reach a multiple of four.
    EXPECT_EQ(base64, std::string(22, 'A') + "==");
    EXPECT_EQ(qm::makeBase64String_trimmed(qm::uuidZero()), std::string(22, 'A'));
    EXPECT_EQ(qm::makeUuidFromBase64String(base64), qm::uuidZero());
    // The trimmed form cannot be read back without its padding.
    EXPECT_FALSE(qm::makeUuidFromBase64String(std::string(22, 'A')));
    EXPECT_FALSE(qm::makeUuidFromBase64String("AAAA"));  // three bytes only
    const ns::UUID id = qm::uuidLiteral("00112233-4455-6677-8899-AABBCCDDEEFF");
    const auto data = qm::makeData(id);
    EXPECT_EQ(data.front(), 0x00);
    EXPECT_EQ(data.back(), 0xFF);
    std::vector<std::uint8_t> twenty = data;
    // The four extra bytes must be ignored, as only the first sixteen count.
    twenty.resize(20, 7);
    EXPECT_EQ(qm::uuidFrom(twenty), id);
    EXPECT_FALSE(qm::makeUuidFromFirst16Bytes(std::span(data).first(15)));
    EXPECT_EQ(qm::upper(id), 0x0011223344556677ull);
    EXPECT_EQ(qm::lower(id), 0x8899AABBCCDDEEFFull);
}

TEST(UUIDQuillmarkTest, ordersBytewiseAndSetsHalves) {
    ns::UUID a = qm::uuidZero(), b = qm::uuidZero();
    qm::setUpper(a, 0x01FFFFFFFFFFFFFFull);
    qm::setLower(a, ~0ull);
    qm::setUpper(b, 0x0200000000000000ull);
    // The first byte decides, 01 against 02, although all later bytes of the other value are
    // larger.
    EXPECT_LT(a, b);
    EXPECT_FALSE(a < a);
    ns::UUID one = qm::uuidZero();
    qm::setUpper(one, 1);
    // The value 1 sits in the last byte of the upper half, index 7, and the seven before it stay
    // zero.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(one.uuid()[std::size_t(i)], 0);
    EXPECT_EQ(one.uuid()[7], 1);
}

TEST(UUIDQuillmarkTest, fillsFromIntegerBytes) {
    EXPECT_EQ(qm::makeArray<std::uint8_t>(std::uint16_t(0x1234)), (std::vector<std::uint8_t>{0x12, 0x34}));
    EXPECT_EQ(qm::makeArray<std::uint16_t>(std::uint32_t(0x11223344)), (std::vector<std::uint16_t>{0x1122, 0x3344}));
    ns::UUID::Bytes ab;
    ab.fill(0xAB);
    EXPECT_EQ(qm::hash_uuid(std::uint8_t(0xAB)).uuid(), ab);
    const auto repeated = qm::hash_uuid(std::uint32_t(0x01020304)).uuid();
    // The four bytes 1 to 4 repeat four times to fill all sixteen.
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(repeated[i], i % 4 + 1);
}

TEST(UUIDQuillmarkDeathTest, stopsOnABadLiteral) { EXPECT_DEATH(qm::uuidLiteral("nope"), "not a UUID literal"); }
