/*
 * Tests sequences that cycle, draw at random or repeat one value, and a comparator that treats two
 * sequences as sets. The endless ones are read through firstOf, which cuts them to a fixed length,
 * or by calling next on an iterator.
 */
#include "QuillmarkAll/text/Sequence+Infinite.h"

#include <gtest/gtest.h>

#include <ranges>

using Strings = std::vector<std::string>;

namespace {
// Without take(n) the loop would never end on a cycling sequence. It may also return fewer than n
// elements, as an empty RandomSequence does.
template <typename S>
auto firstOf(const S& sequence, std::size_t n) {
    std::vector<std::decay_t<decltype(*sequence.begin())>> out;
    for (const auto& e : sequence | std::views::take(n)) out.push_back(e);
    return out;
}
}  // namespace

TEST(SequenceInfiniteTest, cyclesFromTheStart) {
    // Starting at index 2 gives "c" first, then wraps to "a".
    const qm::InfiniteSequence<std::string> abc({"a", "b", "c"}, 2);
    EXPECT_EQ(firstOf(abc, 5), (Strings{"c", "a", "b", "c", "a"}));
    auto it = abc.makeIterator();
    EXPECT_EQ(it.next(), "c");
    EXPECT_EQ(it.next(), "a");
    // The copy keeps its own position, so advancing it does not move the original and both give
    // "b".
    auto copy = it;
    EXPECT_EQ(copy.next(), "b");
    EXPECT_EQ(it.next(), "b");
    EXPECT_EQ(firstOf(qm::InfiniteSequence<int>({9}), 3), (std::vector<int>{9, 9, 9}));
    EXPECT_EQ(abc.underestimatedCount(), 0);
}

TEST(SequenceInfiniteDeathTest, stopsOnAStartOutsideTheElements) {
    // A start equal to the element count is already outside, and an empty list has no valid start,
    // not even 0.
    EXPECT_DEATH(qm::InfiniteSequence<int>({1, 2}, 2).makeIterator(), "startIndex out of range");
    EXPECT_DEATH(qm::InfiniteSequence<int>({}, 0).makeIterator(), "startIndex out of range");
    EXPECT_DEATH(qm::InfiniteSequence<int>({1}, -1).makeIterator().next(), "Index out of range");
}

TEST(SequenceInfiniteTest, yieldsRandomAndConstantElements) {
    EXPECT_TRUE(firstOf(qm::RandomSequence<int>({}), 3).empty());
    EXPECT_EQ(firstOf(qm::RandomSequence<int>({4}), 3), (std::vector<int>{4, 4, 4}));
    for (int v : firstOf(qm::RandomSequence<int>({1, 2, 3}), 50)) EXPECT_TRUE(v >= 1 && v <= 3);
    EXPECT_EQ(firstOf(qm::ConstantSequence<std::string>("x"), 5), Strings(5, "x"));
    auto it = qm::ConstantSequence<int>(7).makeIterator();
    EXPECT_EQ(it.next(), 7);
    EXPECT_EQ(it.next(), 7);
}

TEST(SequenceInfiniteTest, comparesSequencesAsSets) {
    // The repeated 2 counts once, so left() holds three elements although four went in.
    const qm::SequenceComparator<int> c(std::vector<int>{1, 2, 2, 3}, "left", std::vector<int>{3, 4}, std::nullopt);
    EXPECT_EQ(c.onlyLeft(), (qm::HashSet<int>{1, 2}));
    EXPECT_EQ(c.onlyRight(), (qm::HashSet<int>{4}));
    EXPECT_EQ(c.intersection(), (qm::HashSet<int>{3}));
    EXPECT_EQ(c.union_(), (qm::HashSet<int>{1, 2, 3, 4}));
    EXPECT_EQ(&c.union_(), &c.union_());  // computed once and kept
    EXPECT_EQ(c.nameLeft(), "left");
    EXPECT_EQ(c.nameRight(), std::nullopt);
    EXPECT_EQ(c.left().size(), 3u);
}
