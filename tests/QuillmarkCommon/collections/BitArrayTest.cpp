/*
 * Checks a growable bit array through its public calls: filling, changing single bits, inserting
 * and removing with a shift, clearing, and comparing. The bits sit in 64-bit words, and the
 * cardinality has to match them after each kind of change made here. How many words there are
 * depends on how an array was built, so equality and hash have to go by the bits alone.
 */
#include "QuillmarkAll/collections/BitArray.h"

#include <gtest/gtest.h>

using qm::BitArray;

TEST(BitArrayTest, repeatedValuesFillExactlyTheirCount) {
    struct Case {
        qm::Int count;
        bool value;
        qm::Int cardinality;
        std::size_t words;
    };
    // A repeated fill takes count / 64 + 1 words: 63 bits need one, but 64 already give two, the
    // second holding no bits yet.
    for (const auto& c : {Case{0, true, 0, 1}, Case{64, true, 64, 2}, Case{70, true, 70, 2}, Case{70, false, 0, 2},
                          Case{63, true, 63, 1}}) {
        SCOPED_TRACE(c.count);
        const BitArray bits(c.count, c.value);
        EXPECT_EQ(bits.count(), c.count);
        EXPECT_EQ(bits.cardinality(), c.cardinality);
        EXPECT_EQ(bits.wordCount(), c.words);
        qm::Int set = 0;
        for (qm::Int i = 0; i < bits.count(); ++i) set += bits[i];
        EXPECT_EQ(set, c.cardinality);
    }
    EXPECT_DEATH(BitArray(-1, true), "Can't construct BitArray with count < 0");
}

TEST(BitArrayTest, countsOnlyRealChanges) {
    BitArray bits(3, false);
    bits.set(1, true);
    bits.set(1, true);
    EXPECT_EQ(bits.cardinality(), 1);
    bits.set(1, false);
    bits.set(1, false);
    EXPECT_EQ(bits.cardinality(), 0);
    // Zero becomes false; 5 and -1 both become true.
    EXPECT_EQ(BitArray::fromIntRepresentation({0, 5, -1}), (BitArray{false, true, true}));
}

TEST(BitArrayTest, insertsAndRemovesShiftingTheRest) {
    BitArray bits;
    bits.insert(true, 0);
    bits.insert(false, 1);
    bits.insert(true, 0);
    EXPECT_EQ(bits.description(), "[true, true, false]");
    BitArray abc{true, false, true};
    EXPECT_TRUE(abc.removeAtIndex(0));
    EXPECT_EQ(abc.description(), "[false, true]");
    EXPECT_EQ(abc.cardinality(), 1);
    EXPECT_EQ(abc.removeLast(), true);
    EXPECT_EQ(abc.first(), false);
    EXPECT_EQ(abc.last(), false);
    EXPECT_EQ(abc.removeLast(), false);
    EXPECT_EQ(abc.removeLast(), std::nullopt);
    EXPECT_EQ(abc.first(), std::nullopt);
    EXPECT_EQ(BitArray().description(), "[]");

    BitArray long70(70, true);
    // The old bit 69 moves to index 70, so the shift has to carry a bit from the first word into
    // the second.
    long70.insert(false, 3);
    EXPECT_EQ(long70.count(), 71);
    EXPECT_EQ(long70.cardinality(), 70);
    EXPECT_FALSE(long70[3]);
    EXPECT_TRUE(long70[70]);
    // Inserting at the count itself appends, so with 71 bits 72 is the first refused index, while
    // reading already stops at 71.
    EXPECT_DEATH(long70.insert(true, 72), "Index out of range \\(72\\)");
    EXPECT_DEATH(long70[71], "Index out of range \\(71\\)");
    EXPECT_DEATH(long70.removeAtIndex(-1), "Index out of range \\(-1\\)");
}

TEST(BitArrayTest, removeAllKeepsOrReleasesTheWords) {
    BitArray kept(130, true);
    kept.removeAll(true);
    EXPECT_TRUE(kept.isEmpty());
    kept.append(true);
    EXPECT_EQ(kept.wordCount(), 1u);
    BitArray released(130, true);
    released.removeAll(false);
    EXPECT_EQ(released.wordCount(), 0u);
    released.append(true);
    EXPECT_EQ(released.wordCount(), 1u);
    EXPECT_EQ(released.cardinality(), 1);
}

TEST(BitArrayTest, equalBitsAreEqualWhateverTheWords) {
    BitArray appended;
    for (int i = 0; i < 64; ++i) appended.append(true);
    const BitArray repeated(64, true);
    // 64 single appends and one fill of 64 end with different word counts, which is what gives the
    // next two checks their point.
    EXPECT_NE(appended.wordCount(), repeated.wordCount());
    EXPECT_EQ(appended, repeated);
    EXPECT_EQ(std::hash<BitArray>{}(appended), std::hash<BitArray>{}(repeated));
    BitArray other = repeated;
    other.replaceRange(0, 2, {false, true});
    EXPECT_NE(other, repeated);
    EXPECT_EQ(other.cardinality(), 63);
}
