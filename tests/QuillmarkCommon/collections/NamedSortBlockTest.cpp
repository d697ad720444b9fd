/*
 * Checks sort blocks, sort orders and filters that carry a code and user info beside their
 * function. Reversing a block negates its answer, so equal values then compare true, and the
 * insertion and stable-sort helpers have to cope with such blocks as well. Equality between two
 * blocks or two filters leaves the function out.
 */
#include "QuillmarkAll/collections/NamedFilter.h"
#include "QuillmarkAll/collections/NamedSortBlock.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using qm::NamedSortBlock;

namespace {
NamedSortBlock<int> ascending(std::string code = "byValue") {
    return NamedSortBlock<int>(std::move(code), std::nullopt, false, [](int a, int b) { return a < b; });
}
}  // namespace

TEST(NamedSortBlockTest, reversingNamesTheOrderAndNegatesTheBlock) {
    const NamedSortBlock<int> byName("byName", qm::UserInfo{{"k", "v"}}, false, [](int a, int b) { return a < b; });
    const auto reversed = byName.reversed();
    EXPECT_EQ(reversed.code(), "byName_reversed");
    EXPECT_TRUE(reversed.reverse());
    EXPECT_TRUE(reversed.userInfo().empty());
    // Not (2 < 2) is true: a reversed block is no strict order, so it must not go straight into a
    // standard sort, which needs equal elements to compare false.
    EXPECT_TRUE(reversed(2, 2));
    const auto twice = reversed.reversed();
    EXPECT_EQ(twice.code(), "byName_reversed_reversed");
    EXPECT_FALSE(twice.reverse());
    for (const auto& [a, b] : std::vector<std::pair<int, int>>{{1, 2}, {2, 1}, {2, 2}}) EXPECT_EQ(twice(a, b), byName(a, b));

    const qm::NamedSortOrder<int> order("o", std::nullopt, false, [](int a, int b) { return a == b; },
                                        [](int a, int b) { return a < b; });
    EXPECT_EQ(order.reversed().code(), "o_reversed");
    // Reversal negates only the sorting half; the equality half still answers true for 3 and 3.
    EXPECT_TRUE(order.reversed().equalsBlock()(3, 3));
}

TEST(NamedSortBlockTest, equalityLooksAtCodeAndUserInfoOnly) {
    // Differs from ascending() in the reverse flag and in the comparison, and has empty user info
    // instead of none; it still counts as equal.
    const NamedSortBlock<int> other("byValue", qm::UserInfo{}, true, [](int a, int b) { return a > b; });
    EXPECT_EQ(ascending(), other);
    EXPECT_FALSE(ascending() == NamedSortBlock<int>("byValue", qm::UserInfo{{"a", "b"}}, false, other.sortBlock()));
    EXPECT_FALSE(ascending() == ascending("other"));
    using F = qm::NamedFilter<int>;
    EXPECT_EQ(F("even", std::nullopt, [](int v) { return v % 2 == 0; }), F("even", qm::UserInfo{}, [](int) { return true; }));
    EXPECT_TRUE(F("even", std::nullopt, [](int v) { return v % 2 == 0; })(4));
}

TEST(NamedSortBlockTest, searchesTheInsertionPosition) {
    struct Case {
        std::vector<int> elements;
        bool reversedBlock;
        int value;
        qm::Int position;
    };
    const Case cases[] = {
        {{}, false, 1, 0}, {{1, 2, 2, 3}, false, 2, 1}, {{3, 2, 2, 1}, true, 2, 3},
        {{1, 2, 3}, false, 9, 3}, {{1, 2, 3}, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const auto block = c.reversedBlock ? ascending().reversed() : ascending();
        // The position is the number of leading elements for which block(element, value) holds:
        // for 2 in 1,2,2,3 that is one, before the equals; for 2 in 3,2,2,1 with the reversed
        // block it is three, after them.
        EXPECT_EQ(qm::insertionIndex(c.elements, block, c.value), c.position);
        const qm::NamedSortOrder<int> order("o", std::nullopt, false, [](int a, int b) { return a == b; }, block.sortBlock());
        EXPECT_EQ(qm::insertionIndex(c.elements, order, c.value), c.position);
    }
}

TEST(NamedSortBlockTest, sortsStablyEvenWithAReversedBlock) {
    // Pairs ordered by their first half only; the second half shows the original order.
    using P = std::pair<int, int>;
    const NamedSortBlock<P> byFirst("byFirst", std::nullopt, false, [](const P& a, const P& b) { return a.first < b.first; });
    std::vector<P> elements;
    for (int i = 0; i < 40; ++i) elements.push_back({i % 3, i});
    auto down = elements;
    qm::sortStably(down, byFirst.reversed());
    for (std::size_t i = 1; i < down.size(); ++i) {
        ASSERT_GE(down[i - 1].first, down[i].first);
        if (down[i - 1].first == down[i].first) {
            ASSERT_LT(down[i - 1].second, down[i].second);
        }
    }
    // The reversed block answers true for these equal first halves; strictLess answers false, as a
    // strict order must.
    EXPECT_FALSE(byFirst.reversed().strictLess({1, 0}, {1, 5}));
}
