/*
 * Checks that a named scalar carries a code point together with a name, prints both, and ends the
 * process when it is built from a number outside the Unicode scalar range.
 */
#include "Emojis/extensions/NamedUnicodeScalar.h"

#include <gtest/gtest.h>

using emojis::NamedUnicodeScalar;

TEST(NamedUnicodeScalarTest, carriesItsNameAndValue) {
    EXPECT_EQ(NamedUnicodeScalar::skinToneMediumLight().name(), "skinToneMediumLight");
    EXPECT_EQ(NamedUnicodeScalar::skinToneMediumLight().value(), U'\U0001F3FC');
    EXPECT_EQ(NamedUnicodeScalar::zeroWidthJoiner().description(), "NamedUnicodeScalar(\"zeroWidthJoiner\", 200d)");
    EXPECT_TRUE(NamedUnicodeScalar::combiningEnclosingKeycap().description().ends_with("20e3)"));
    EXPECT_EQ(NamedUnicodeScalar::personAdult().value(), emojis::UnicodeScalar::personAdult);
    EXPECT_EQ(emojis::UnicodeScalar::handshake, U'\U0001F91D');
}

TEST(NamedUnicodeScalarTest, stopsOnValuesThatAreNoScalars) {
    // 0xD800 is the first surrogate and 0x110000 is one past the last code point, 0x10FFFF, so
    // both cases sit right on an edge of the valid ranges.
    EXPECT_DEATH(NamedUnicodeScalar(0xD800, "surrogate"), "no Unicode scalar");
    EXPECT_DEATH(NamedUnicodeScalar(0x110000, "beyond"), "no Unicode scalar");
}
