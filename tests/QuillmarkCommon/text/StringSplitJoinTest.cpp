/*
 * Checks the short-named split and join helpers for fixed separators, and the packing of four
 * characters into a 32-bit code. The components functions return strings and keep empty parts,
 * except the trimmed one; the split functions return slices of the input, so that text must
 * outlive them. Joins accept strings as well as slices, so a split result can be joined directly.
 */
#include "QuillmarkAll/text/String+ArraySequence+Quillmark.h"
#include "QuillmarkAll/text/String+FourCC.h"

#include <gtest/gtest.h>

using Strings = std::vector<std::string>;
using Views = std::vector<std::string_view>;

TEST(StringSplitJoinTest, splitsIntoStringsKeepingEmptyParts) {
    EXPECT_EQ(qm::componentsByC("a,,b,"), (Strings{"a", "", "b", ""}));
    // Empty text still has one part, the empty one; the trimmed form below drops it.
    EXPECT_EQ(qm::componentsByC(""), (Strings{""}));
    EXPECT_EQ(qm::componentsByD("a\u25CAb"), (Strings{"a", "b"}));
    EXPECT_EQ(qm::componentsByS("a b"), (Strings{"a", "b"}));
    EXPECT_EQ(qm::componentsByH("a-b"), (Strings{"a", "b"}));
    EXPECT_EQ(qm::componentsByU("a_b"), (Strings{"a", "b"}));
    // The separator is the comma together with the blank, so the bare comma in "b,c" stays.
    EXPECT_EQ(qm::componentsByCS("a, b,c"), (Strings{"a", "b,c"}));
    EXPECT_EQ(qm::componentsByNL("a\nb\n"), (Strings{"a", "b", ""}));
    // Parts are trimmed, newlines included, before empty ones are dropped, so the part holding
    // only a blank goes too.
    EXPECT_EQ(qm::componentsByC_trimmed(" a , ,b\n,"), (Strings{"a", "b"}));
    EXPECT_TRUE(qm::componentsByC_trimmed("").empty());
}

TEST(StringSplitJoinTest, splitsIntoSlicesDroppingEmptyParts) {
    EXPECT_EQ(qm::splitByC(",a,,b,"), (Views{"a", "b"}));
    EXPECT_TRUE(qm::splitByC("").empty());
    EXPECT_EQ(qm::splitByNL("x\r\ny"), (Views{"x\r\ny"}));  // carriage return plus line feed is one character
    EXPECT_EQ(qm::splitByNL("x\ny\n\n"), (Views{"x", "y"}));
    EXPECT_EQ(qm::splitByD("a\u25CAb"), (Views{"a", "b"}));
    EXPECT_EQ(qm::splitByS(" a  b "), (Views{"a", "b"}));
    EXPECT_EQ(qm::splitByH("-e\u0301-"), (Views{"e\u0301"}));
    EXPECT_EQ(qm::splitByU("a_b"), (Views{"a", "b"}));
    EXPECT_EQ(qm::splitByCS("a, b, "), (Views{"a", "b", ""}));
    EXPECT_EQ(qm::splitByCS("a,b"), (Views{"a,b"}));
    EXPECT_EQ(qm::splitByCS(""), (Views{""}));
    // Dropping empty parts spares the last one: the gap between "a" and "b" goes, but the empty
    // text after the final separator stays. A leading empty part is dropped as well.
    EXPECT_EQ(qm::split("a, , b, ", ", ", true), (Views{"a", "b", ""}));
    EXPECT_EQ(qm::split(", a", ", ", true), (Views{"a"}));
    EXPECT_EQ(qm::split("a, , b", ", ", false), (Views{"a", "", "b"}));
    // The slices point into the text they came from.
    const std::string text = "k,v";
    // The "v" lies two bytes in, after "k" and the comma; a copied part would have another
    // address.
    EXPECT_EQ(qm::splitByC(text)[1].data(), text.data() + 2);
}

TEST(StringSplitJoinTest, joins) {
    const Strings ab{"a", "b"};
    const Strings none;
    EXPECT_EQ(qm::joinedCS(ab), "a, b");
    EXPECT_EQ(qm::joinedD(ab), "a\u25CAb");
    EXPECT_EQ(qm::joinedC(ab), "a,b");
    EXPECT_EQ(qm::joinedS(ab), "a b");
    EXPECT_EQ(qm::joinedH(ab), "a-b");
    EXPECT_EQ(qm::joinedU(ab), "a_b");
    EXPECT_EQ(qm::joinedNL(ab), "a\nb");
    EXPECT_EQ(qm::joinedNLT(ab), "\ta\n\tb");
    // The first tab is written before any element, so an empty list still gives one.
    EXPECT_EQ(qm::joinedNLT(none), "\t");
    EXPECT_EQ(qm::nlAndJoinedNL(ab), "\na\nb");
    EXPECT_EQ(qm::nltAndJoinedNLT(none), "\n\t");
    EXPECT_EQ(qm::nlAndJoinedNL(Views{"a", "b"}, "  "), "\n  a\n  b");
    EXPECT_EQ(qm::joinedC(qm::splitByC("x,y")), "x,y");
}

TEST(StringSplitJoinTest, convertsFourCharacterCodes) {
    struct Case { const char* text; std::uint32_t code; };
    // The first character lands in the highest byte, missing ones are filled with blanks (20), and
    // characters past the fourth are ignored. Each scalar gives only its low byte: U+25CA becomes
    // CA.
    const Case cases[] = {
        {"sbix", 0x73626978}, {"head", 0x68656164}, {"ab", 0x61622020}, {"", 0x20202020},
        {"abcdef", 0x61626364}, {"\u00E9", 0xE9202020}, {"\u25CA", 0xCA202020},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(qm::fourCharCode(c.text), c.code);
    }
    EXPECT_EQ(qm::fourCharCodeString(0x68656164), "head");
    // The length is given because a plain literal would end at its first zero byte.
    EXPECT_EQ(qm::fourCharCodeString(0), std::string(4, '\0'));
    // Going back, each byte is read as a scalar, so E9 becomes a two-byte letter in UTF-8.
    EXPECT_EQ(qm::fourCharCodeString(0xE9202020), "\u00E9   ");
    // Four scalars in two characters: the characters there are, without failing.
    EXPECT_EQ(qm::fourCharCode("\U0001F44D\U0001F3FD\U0001F44D\U0001F3FD"), 0x4DFD4DFDu);
}
