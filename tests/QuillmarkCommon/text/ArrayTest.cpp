/*
 * Covers index-based work on vectors: insertion points, removal and moving, chunking and order
 * checks. The main subtlety is the meaning of a target index. Plain move counts it after the moved
 * elements have been taken out, while the "as of now" form counts it in the array as it stands,
 * and the helper converts between the two.
 */
#include "QuillmarkAll/text/Array+Quillmark.h"

#include <gtest/gtest.h>

using Chars = std::vector<char>;
using Ints = std::vector<int>;

TEST(ArrayTest, picksRandomElements) {
    EXPECT_EQ(qm::randomElement(Ints{}), std::nullopt);
    EXPECT_EQ(qm::randomElement(Ints{7}), 7);
    bool seen[3] = {};
    // With even draws, the chance that 200 picks miss one of the three values is about 2 in 10^35,
    // so a failure here means a real fault in the picking.
    for (int i = 0; i < 200; ++i) seen[*qm::randomElement(Ints{0, 1, 2})] = true;
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST(ArrayTest, findsInsertionIndexes) {
    auto less = [](int a, int b) { return a < b; };
    EXPECT_EQ(qm::insertionIndex(Ints{}, 5, less), 0);
    EXPECT_EQ(qm::insertionIndex(Ints{1, 3, 7}, 5, less), 2);
    // An equal element is already present at 1, and the insertion point is before it, not after.
    EXPECT_EQ(qm::insertionIndex(Ints{1, 5, 9}, 5, less), 1);
    EXPECT_EQ(qm::insertionIndex(Ints{1, 5, 9}, 10, less), 3);
}

TEST(ArrayTest, removesAndMovesByIndex) {
    Chars a{'a', 'b', 'c', 'd'};
    EXPECT_EQ(qm::removeAtIndexes(a, {2, 0}), (Chars{'c', 'a'}));
    EXPECT_EQ(a, (Chars{'b', 'd'}));
    Chars b{'a', 'b', 'c'};
    // Indexes apply one after another, each to what the earlier removals left. Removing 1 takes
    // "b", then "c" has moved to 1 and goes too. Pass indexes in descending order if they are
    // meant as original positions.
    EXPECT_EQ(qm::removeAtIndexes(b, {1, 1}), (Chars{'b', 'c'}));
    EXPECT_EQ(b, (Chars{'a'}));

    Chars c{'a', 'b', 'c', 'd', 'e'};
    // The removed elements come back in the order of the indexes, but each is inserted at the same
    // target, so the later "b" ends up before "d" and the array order is kept.
    EXPECT_EQ(qm::move(c, std::vector<qm::Int>{3, 1}, 0), (Chars{'d', 'b'}));
    EXPECT_EQ(c, (Chars{'b', 'd', 'a', 'c', 'e'}));
    Chars d{'a', 'b', 'c', 'd'};
    // The target counts after removal: without "a" the array is {b, c, d}, and index 2 there is
    // before "d".
    EXPECT_EQ(qm::move(d, 0, 2), 'a');
    EXPECT_EQ(d, (Chars{'b', 'c', 'a', 'd'}));
    EXPECT_EQ(qm::move(d, 1, 1), 'c');
    Chars e{'a', 'b', 'c', 'd'};
    // Here 2 means before the present "c". Taking "a" out shifts that place to 1. Moving an
    // element to just behind itself, as in the next call, therefore changes nothing.
    qm::moveToIndexAsOfNow(e, 0, 2);
    EXPECT_EQ(e, (Chars{'b', 'a', 'c', 'd'}));
    qm::moveToIndexAsOfNow(e, 1, 2);
    EXPECT_EQ(e, (Chars{'b', 'a', 'c', 'd'}));
    qm::moveToIndexAsOfNow(e, 3, 0);
    EXPECT_EQ(e, (Chars{'d', 'b', 'a', 'c'}));
    Chars f{'a', 'b', 'c', 'd', 'e'};
    // Two elements leave from before the target, so 4 becomes 2 and both land in front of "e".
    EXPECT_EQ(qm::moveToIndexAsOfNow(f, std::vector<qm::Int>{0, 1}, 4), (Chars{'b', 'a'}));
    EXPECT_EQ(f, (Chars{'c', 'd', 'a', 'b', 'e'}));
}

TEST(ArrayDeathTest, stopsOnIndexesOutsideTheArray) {
    Chars a{'a', 'b'};
    EXPECT_DEATH(qm::removeAtIndexes(a, {2}), "Index out of range");
    // Once one of two elements is out, the highest valid insertion index is 1, so 2 is already too
    // far.
    EXPECT_DEATH(qm::move(a, 0, 2), "Array index is out of range");
    EXPECT_DEATH(qm::move(a, -1, 0), "Index out of range");
    EXPECT_DEATH(qm::chunk(Ints{1}, 0), "Stride size must not be zero");
}

TEST(ArrayTest, convertsTargetIndexes) {
    using H = qm::QmArrayMoveHelper;
    // Both moved elements lie before the target, so 2 after removal is 4 before it; the next line
    // is the inverse.
    EXPECT_EQ(H::asOfNowToIndex_From_ToIndex(2, std::vector<qm::Int>{0, 1}), 4);
    EXPECT_EQ(H::toIndex_From_AsOfNowToIndex(4, std::vector<qm::Int>{0, 1}), 2);
    EXPECT_EQ(H::toIndex_From_AsOfNowToIndex(3, 1), 2);
    // The source lies behind the target, so its removal shifts nothing and the index stays the
    // same.
    EXPECT_EQ(H::toIndex_From_AsOfNowToIndex(1, 3), 1);
    EXPECT_EQ(H::asOfNowToIndex_From_ToIndex(2, 1), 3);
    EXPECT_EQ(H::asOfNowToIndex_From_ToIndex(0, 1), 0);
}

TEST(ArrayTest, ordersChunksAndChecks) {
    EXPECT_TRUE((Ints{1, 2}) < (Ints{1, 2, 3}));
    EXPECT_FALSE((Ints{1, 2, 3}) < (Ints{1, 2}));
    EXPECT_FALSE((Ints{2}) < (Ints{1, 5}));
    EXPECT_FALSE((Ints{}) < (Ints{}));
    EXPECT_EQ(qm::chunk(Ints{1, 2, 3, 4, 5}, 2), (std::vector<Ints>{{1, 2}, {3, 4}, {5}}));
    // A negative size gives no chunks, unlike zero, which ends the process.
    EXPECT_TRUE(qm::chunk(Ints{1}, -2).empty());
    EXPECT_TRUE(qm::chunk(Ints{}, 2).empty());
    EXPECT_EQ(qm::appendingOptional(Ints{1}, std::optional(2)), (Ints{1, 2}));
    EXPECT_EQ(qm::appendingOptional(Ints{1}, std::optional<int>()), (Ints{1}));
    EXPECT_TRUE(qm::hasAscendingOrder(Ints{1, 1, 2}));
    EXPECT_FALSE(qm::hasAscendingOrder(Ints{2, 1}));
    EXPECT_TRUE(qm::hasAscendingOrder(Ints{}));
    auto less = [](int a, int b) { return a < b; };
    // Asks whether the value could stand at that index in place of the present element: 6 fits
    // between 1 and 9, but 10 does not. At either end only one neighbour counts.
    EXPECT_TRUE(qm::canElement(Ints{1, 5, 9}, 6, 1, less));
    EXPECT_FALSE(qm::canElement(Ints{1, 5, 9}, 10, 1, less));
    EXPECT_TRUE(qm::canElement(Ints{1, 5, 9}, 0, 0, less));
    EXPECT_TRUE(qm::canElement(Ints{1, 5, 9}, 9, 2, less));
    EXPECT_TRUE(qm::canElement(Ints{}, 1, 0, less));
}
