/*
 * Checks helpers on byte buffers: reading integers at byte offsets, viewing bytes as typed
 * elements, converting to and from text, and splitting, swapping and comparing. Bad input is
 * answered in different ways, and the tests keep them apart: unreadable data gives an empty
 * optional, the throwing variant raises an EasyError, and impossible arguments stop the process.
 * The expected values of the plain loads and typed views hold on a little-endian machine.
 */
#include "QuillmarkAll/grids/Data+Quillmark.h"

#include "QuillmarkAll/os/errors/ErrorTypes.h"

#include <gtest/gtest.h>

using qm::Data;

// Load offsets count bytes, while element ranges count elements. At byte 2 lie 00 02, which read
// as 2 in big-endian and as 0x0200 = 512 in little-endian order; at byte 3 just one byte is left,
// too few for 16 bits.
TEST(DataQuillmarkTest, loadsAndArrayViews) {
    const Data bytes = {0x00, 0x01, 0x00, 0x02};
    EXPECT_EQ(qm::tryLoad_unaligned_bigEndian<std::uint16_t>(bytes, 2), 2);
    EXPECT_EQ(qm::tryLoad_unaligned<std::uint16_t>(bytes, 2), 512);
    EXPECT_EQ(qm::tryLoad_unaligned<std::uint16_t>(bytes, 3), std::nullopt);
    const Data ten(10, 1);
    // Ten bytes hold two whole 4-byte elements; the two bytes left over are dropped.
    EXPECT_EQ(qm::makeArray<std::uint32_t>(ten).size(), 2u);
    EXPECT_EQ(qm::makeArray<std::uint8_t>(ten, qm::ElementRange::upTo(2)).size(), 2u);
    EXPECT_EQ(qm::makeArray_copyBytes<std::uint8_t>(ten, qm::ElementRange::upTo(2)).size(), 2u);
    EXPECT_EQ(qm::makeArray<std::uint8_t>(ten, qm::ElementRange::through(2)).size(), 3u);
    EXPECT_EQ(qm::makeArray_copyBytes<std::uint8_t>(ten, qm::ElementRange::through(2)).size(), 3u);
    // Starting at element 1 skips two bytes, leaving 00 02, which is 512.
    EXPECT_EQ(qm::makeArray<std::uint16_t>(bytes, qm::ElementRange::from(1)), (std::vector<std::uint16_t>{512}));
    EXPECT_EQ(qm::makeArray<std::uint16_t>(bytes, qm::ElementRange::closed(0, 1)).size(), 2u);
    EXPECT_TRUE(qm::makeArray<std::uint16_t>(Data{}).empty());
    // A start past the end without a count gives an empty array. With an explicit count, running
    // past the end stops the process, as the next test shows.
    EXPECT_TRUE(qm::makeArray<std::uint16_t>(bytes, 5).empty());
}

TEST(DataQuillmarkTest, faultyViewsChunksAndLengthsStop) {
    const Data bytes(8, 0);
    EXPECT_DEATH(qm::makeArray<std::uint8_t>(bytes, -1), "makeArray: negative offset -1");
    EXPECT_DEATH(qm::makeArray<std::uint8_t>(bytes, 0, -2), "makeArray: negative count -2");
    // Eight bytes are two 4-byte elements, so elements 1 to 3 do not exist.
    EXPECT_DEATH(qm::makeArray<std::uint32_t>(bytes, 1, 2), "makeArray: elements 1 to 3 lie past the end of 2");
    EXPECT_DEATH(qm::makeArray<std::uint8_t>(bytes, qm::ElementRange::halfOpen(5, 2)), "makeArray: negative count");
    EXPECT_DEATH(qm::chunk(bytes, 0), "chunk: chunk size 0 is below 1");
    EXPECT_DEATH(qm::randomData(-1), "randomData: negative length -1");
}

TEST(DataQuillmarkTest, hexadecimalAndBase64url) {
    struct Case { const char* text; std::optional<Data> expected; };
    // Hexadecimal digits are read in pairs and an odd last digit is dropped: "abc" gives AB, and
    // "a" gives an empty buffer, not a failure. A character that is no digit fails the whole text.
    const Case cases[] = {{"abc", Data{0xAB}}, {"zz", std::nullopt}, {"a", Data{}}, {"", Data{}},
                          {"00ff10", Data{0x00, 0xFF, 0x10}}, {"0g", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(qm::dataFromHexString(c.text), c.expected) << c.text;
    EXPECT_EQ(qm::makeHexString(Data{0x00, 0xAB}), "00ab");
    // The bits of FB FF split into 62, 63 and 60, which are "-", "_" and "8" in the URL alphabet;
    // no padding is written.
    EXPECT_EQ(qm::base64urlEncodedString(Data{0xFB, 0xFF}), "-_8");
    EXPECT_EQ(qm::dataFromBase64urlEncodedString("-_8"), (Data{0xFB, 0xFF}));
    // Five characters leave one over after a group of four, and its six bits cannot make a byte.
    EXPECT_EQ(qm::dataFromBase64urlEncodedString("abcde"), std::nullopt);
    EXPECT_EQ(qm::dataFromBase64urlEncodedString(""), Data{});
    EXPECT_EQ(qm::dataFromBase64urlEncodedString("ä"), std::nullopt);
    EXPECT_THROW(qm::dataFromBase64urlEncodedString_throwing("a"), qm::EasyError);
    // This variant adds missing padding but knows just the standard alphabet with "+" and "/".
    EXPECT_EQ(qm::dataFromBase64Encoded_fill("-_8"), std::nullopt);
    EXPECT_EQ(qm::dataFromBase64Encoded_fill("+/8"), (Data{0xFB, 0xFF}));
    EXPECT_EQ(qm::makeShortHashData(Data(20, 7)).size(), 12u);
    // Bytes that are not valid UTF-8 come back as hexadecimal text, so the caller gets a string
    // either way.
    EXPECT_EQ(qm::makeString_safe(Data{0xFF, 0x41}), "ff41");
    EXPECT_EQ(qm::makeString_safe(qm::makeData("héllo")), "héllo");
}

TEST(DataQuillmarkTest, makeStringTakesOnlyWellFormedUtf8) {
    struct Case { Data bytes; bool wellFormed; };
    const Case cases[] = {
        {{0x41, 0xC3, 0xA9}, true},               // é
        {{0xF0, 0x9F, 0x98, 0x80}, true},         // U+1F600
        {{0xC0, 0xAF}, false},                    // overlong "/"
        {{0xED, 0xA0, 0x80}, false},              // a surrogate
        {{0xF4, 0x90, 0x80, 0x80}, false},        // past U+10FFFF
        {{0xE2, 0x82}, false},                    // cut short
        {{0x80}, false},                          // a lone continuation byte
    };
    for (const auto& c : cases) EXPECT_EQ(qm::makeString(c.bytes).has_value(), c.wellFormed);
}

TEST(DataQuillmarkTest, reshapingAndOrder) {
    EXPECT_EQ(qm::removeTrailingHexFFBeforeNl(Data{0x41, 0xFF, 0xFF, 0x0A}), (Data{0x41, 0x0A}));
    // If nothing but FF bytes stands before the newline, the buffer stays as it is.
    EXPECT_EQ(qm::removeTrailingHexFFBeforeNl(Data{0xFF, 0xFF, 0x0A}), (Data{0xFF, 0xFF, 0x0A}));
    EXPECT_EQ(qm::swapUInt16Data(Data{1, 2, 3, 4}), (Data{2, 1, 4, 3}));
    // Capturing has to begin before the call, because the warning for an odd length goes to
    // standard output. The bytes themselves come back unswapped.
    testing::internal::CaptureStdout();
    EXPECT_EQ(qm::swapUInt16Data(Data{1, 2, 3}), (Data{1, 2, 3}));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("WARNING! tried to swap an uneven number of bytes: 3 bytes"),
              std::string::npos);
    // Length decides first, so one byte FF sorts before two zero bytes; content counts only
    // between equal lengths. Equal buffers are not less than each other, as a strict ordering
    // requires.
    EXPECT_TRUE(qm::dataLess(Data{0xFF}, Data{0, 0}));
    EXPECT_TRUE(qm::dataLess(Data{1, 2}, Data{1, 3}));
    EXPECT_FALSE(qm::dataLess(Data{1, 2}, Data{1, 2}));
    const auto pieces = qm::chunk(Data(10, 1), 4);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[2].size(), 2u);
    EXPECT_TRUE(qm::chunk(Data{}, 4).empty());
    EXPECT_EQ(qm::randomData(33).size(), 33u);
    EXPECT_EQ(qm::dataFrom(std::vector<std::uint16_t>{0x0102}), (Data{0x02, 0x01}));
}
