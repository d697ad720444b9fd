/*
 * Checks a bit set of fixed size, stored in 64-bit words with bit 0 lowest in word 0: its text
 * forms, parsing, whole-set and shift operators, single-bit access and JSON form. The rule running
 * through it is that bits above the size stay clear, since a stray bit there would spoil counts
 * and comparisons. Equality ignores the size, so tests that care about the size compare it
 * separately.
 */
#include "QuillmarkAll/collections/BitSet.h"

#include <string>

#include <gtest/gtest.h>

#include "foundation/JSONCoding.h"
#include "foundation/OSLog.h"

using qm::BitSet;

namespace {
BitSet withBits(qm::Int size, std::initializer_list<qm::Int> bits) {
    BitSet set(size);
    for (const auto b : bits) set.set(b);
    return set;
}
}  // namespace

TEST(BitSetTest, writesItsTextForms) {
    const BitSet five = BitSet::fromValue(std::uint8_t{5});
    EXPECT_EQ(five.size(), 8);
    EXPECT_EQ(five.makeBitCodeString(), "00000101");
    EXPECT_EQ(five.description(), "00000101");
    EXPECT_EQ(five.makeHexCodeString(), "05");
    EXPECT_EQ(five.hexDescription(), "BitSet(8 bits: 05)");

    const BitSet one = BitSet::fromValue(std::uint64_t{1});
    EXPECT_EQ(one.description(), std::string(63, '0') + "1");
    EXPECT_EQ(one.makeBitCodeString(), std::string(63, '0') + "1");
    EXPECT_EQ(one.makeHexCodeString(), std::string(15, '0') + "1");

    // Bit 64 is the lowest bit of word 1, whose part of the text is 70 - 64 = 6 digits. The bit
    // code puts that word first, while the description starts with word 0. In hex the 6 bits take
    // two digits.
    const BitSet wide = withBits(70, {0, 64});
    EXPECT_EQ(wide.makeBitCodeString(), "000001" + std::string(63, '0') + "1");
    EXPECT_EQ(wide.description(), std::string(63, '0') + "1" + "000001");
    EXPECT_EQ(wide.makeHexCodeString(), "01" + std::string(15, '0') + "1");

    // Groups are counted from the right, so the short one comes first, and a text of exactly one
    // group gets no separator.
    EXPECT_EQ(qm::splitJoined_bs("110101", 4, " "), "11 0101");
    EXPECT_EQ(qm::splitJoined_bs("1101", 4, " "), "1101");
    EXPECT_EQ(qm::bitsToString(6, 4), "0110");
}

TEST(BitSetTest, readsBinaryAndHexCodes) {
    const auto bits = BitSet::fromBitCoded("101");
    EXPECT_EQ(bits.size(), 3);
    EXPECT_TRUE(bits[0] && !bits[1] && bits[2]);
    const auto hex = BitSet::fromHexCoded("fF");
    EXPECT_EQ(hex.size(), 8);
    EXPECT_EQ(hex.cardinality(), 8);

    // A wide set keeps its words: the value goes into word 0 and the rest become 0.
    BitSet wide = withBits(130, {1, 70, 129});
    wide.setToHexCoded("a");
    EXPECT_EQ(wide.words(), (std::vector<std::uint64_t>{10, 0, 0}));
    EXPECT_EQ(wide.size(), 130);
    wide.setToBitCoded("11");
    EXPECT_EQ(wide.words(), (std::vector<std::uint64_t>{3, 0, 0}));
    // A digit other than 0 or 1 leaves the words as they were, still 3.
    wide.setToBitCoded("12");
    EXPECT_EQ(wide.words(), (std::vector<std::uint64_t>{3, 0, 0}));
    BitSet small = BitSet::fromValue(std::uint8_t{0});
    // Three hex digits carry 9 set bits here; the one above size 8 is dropped, leaving 0xff.
    small.setToHexCoded("1ff");
    EXPECT_EQ(small.words(), std::vector<std::uint64_t>{0xff});
}

TEST(BitSetTest, wholeSetOperationsKeepBitsAboveTheSizeClear) {
    BitSet full(70);
    full.setAll();
    EXPECT_EQ(full.cardinality(), 70);
    EXPECT_TRUE(full.all1());
    EXPECT_EQ(~BitSet(70), full);
    EXPECT_TRUE(BitSet(70).all0());
    EXPECT_FALSE(BitSet(70).any1());
    // Bit 7 would become bit 8, outside the size, so nothing is left.
    EXPECT_EQ(withBits(8, {7}) << 1, BitSet(8));
    EXPECT_EQ(withBits(70, {69}) >> 65, withBits(70, {4}));
    EXPECT_EQ(withBits(70, {3}) << 66, withBits(70, {69}));
    EXPECT_EQ(withBits(70, {1}) << -1, withBits(70, {0}));

    struct Case {
        const char* name;
        BitSet result;
        qm::Int size;
    };
    BitSet hundred(100);
    hundred.setAll();
    // The result takes the size of the right operand: 10 | 100 gives 100, but 100 | 70 gives 70
    // and loses the 30 upper bits.
    const Case cases[] = {
        {"10 | 100", BitSet(10) | hundred, 100},
        {"10 & 100", BitSet(10) & hundred, 100},
        {"100 | 70", hundred | BitSet(70), 70},
        {"100 ^ 70", hundred ^ BitSet(70), 70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result.size(), c.size);
        // Counts the bits in use in the last word: 100 - 64 = 36 or 70 - 64 = 6. Shifting the word
        // right by that leaves what lies above the size, which has to be 0.
        const qm::Int valid = c.size - 64 * (static_cast<qm::Int>(c.result.words().size()) - 1);
        EXPECT_EQ(c.result.words().back() >> valid, valid == 64 ? c.result.words().back() >> 63 >> 1 : 0u);
    }
    EXPECT_EQ((hundred | BitSet(70)).cardinality(), 70);
    EXPECT_EQ(BitSet(10), BitSet(20));
    EXPECT_EQ(std::hash<BitSet>{}(BitSet(10)), std::hash<BitSet>{}(BitSet(20)));
}

TEST(BitSetTest, singleBitsAndRuns) {
    BitSet set = BitSet::fromValue(std::uint8_t{6});
    // 6 is 00000110, so bits 1 and 2 form the set run. Both ends of a run are inclusive.
    EXPECT_EQ(set.continuousRanges(),
              (std::vector<BitSet::Run>{{false, 0, 0}, {true, 1, 2}, {false, 3, 7}}));
    EXPECT_EQ(BitSet(1).continuousRanges(), (std::vector<BitSet::Run>{{false, 0, 0}}));
    // flip returns the bit's new value, so two flips of a clear bit give true, then false.
    EXPECT_TRUE(set.flip(0));
    EXPECT_FALSE(set.flip(0));
    set.clear(1);
    EXPECT_FALSE(set.isSet(1));
    EXPECT_EQ(BitSet::allZeros().size(), 64);
    EXPECT_DEATH(set.isSet(8), "");
    EXPECT_DEATH(BitSet(0), "");
}

TEST(BitSetTest, codedFormRoundTripsAndRefusesWhatDoesNotFit) {
    const BitSet wide = withBits(70, {0, 64, 69});
    const auto json = wide.toJson();
    // Bits 64 and 69 are bits 0 and 5 of the second word: 1 + 32 = 33.
    EXPECT_EQ(json.dump(), R"({"size":70,"words":[1,33]})");
    const auto back = BitSet::fromJson(json);
    EXPECT_EQ(back.size(), 70);
    EXPECT_EQ(back, wide);

    struct Case {
        const char* name;
        const char* json;
    };
    const Case refused[] = {
        {"too few words", R"({"size":70,"words":[1]})"},
        {"too many words", R"({"size":8,"words":[1,2]})"},
        {"size zero", R"({"size":0,"words":[]})"},
        {"negative size", R"({"size":-5,"words":[1]})"},
        {"no words", R"({"size":8})"},
        {"a word that is text", R"({"size":8,"words":["1"]})"},
        {"a negative word", R"({"size":8,"words":[-1]})"},
        {"no object", R"([8])"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(BitSet::fromJson(nlohmann::json::parse(c.json)), ns::DecodingError);
    }
    oslog::Capture log;
    EXPECT_THROW(BitSet::fromJson(nlohmann::json::parse(R"({"size":70,"words":[1]})")), ns::DecodingError);
    EXPECT_TRUE(log.contains("size 70 with 1 words"));

    // Surplus bits inside a word are masked, not refused: 255 in a set of size 4 keeps 4 bits. A
    // wrong number of words is refused instead.
    const auto masked = BitSet::fromJson(nlohmann::json::parse(R"({"size":4,"words":[255]})"));
    EXPECT_EQ(masked.cardinality(), 4);
}
