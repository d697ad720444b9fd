#include "text/LegacyEncodings.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(LegacyEncodingsTest, decodesMacRomanHighHalf) {
    // Values from Apple's ROMAN.TXT mapping.
    EXPECT_EQ(text::fromMacRoman(Bytes{'A', 0x80, 0x8E, 0xA5}), "A\u00C4\u00E9\u2022");
    EXPECT_EQ(text::fromMacRoman(Bytes{0xDB, 0xF0, 0xFF, 0xCA}), "\u20AC\uF8FF\u02C7\u00A0");
    EXPECT_EQ(text::fromMacRoman(Bytes{}), "");
}

TEST(LegacyEncodingsTest, decodesLatin1ByteForByte) {
    EXPECT_EQ(text::fromLatin1(Bytes{'u', 0xE9, 0xFF}), "u\u00E9\u00FF");
}

TEST(LegacyEncodingsTest, decodesUtf16BigEndian) {
    struct Case { Bytes bytes; std::string expected; };
    const Case cases[] = {
        {{0x00, 'A', 0x00, 0xE9}, "A\u00E9"},
        {{0xD8, 0x3D, 0xDE, 0x00}, "\U0001F600"},   // a surrogate pair
        {{0xD8, 0x3D, 0x00, 'x'}, "\uFFFDx"},       // a lead without its trail
        {{0xDE, 0x00}, "\uFFFD"},                   // a lone trail
        {{0x00, 'A', 0x00}, "A"},                   // the odd last byte is dropped
    };
    for (const auto& c : cases) EXPECT_EQ(text::fromUtf16BigEndian(c.bytes), c.expected);
}

}  // namespace
