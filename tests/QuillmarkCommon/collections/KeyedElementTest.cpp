/*
 * Checks the lookup helpers that find elements by key, on vectors and on a hashed set, with one
 * small element type whose key alone decides equality. The sorted searches use an order that is
 * independent of the key: the order narrows the search to a run of equal elements, and the key
 * picks the element within it. Both comparator styles run against one table, so their answers have
 * to agree.
 */
#include "QuillmarkAll/collections/KeyedElement.h"

#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A letter for the element, a key, and a rank that the sorted searches order by.
struct Item : qm::HashableKeyedElement<Item> {
    using KeyType = int;
    char name;
    int id;
    int rank = 0;
    Item(char n, int k, int r = 0) : name(n), id(k), rank(r) {}
    int key() const { return id; }
};

// Answers orderedSame for equal ranks even when the keys differ, so a match in this order is only
// a candidate and the key still has to be compared.
qm::ComparisonResult byRank(const Item& a, const Item& b) {
    if (a.rank < b.rank) return qm::ComparisonResult::orderedAscending;
    if (b.rank < a.rank) return qm::ComparisonResult::orderedDescending;
    return qm::ComparisonResult::orderedSame;
}
// The two-way form of byRank; it must stay the same order, because both are tested against one
// expected position.
bool rankBefore(const Item& a, const Item& b) { return a.rank < b.rank; }

}  // namespace

static_assert(qm::KeyedElement<Item>);
static_assert(qm::EquatableKeyedElement<Item>);

TEST(KeyedElementTest, emptyCollectionsFindNothing) {
    const std::vector<Item> none;
    EXPECT_EQ(qm::firstIndexForKey(none, 1), std::nullopt);
    EXPECT_TRUE(qm::indicesForKey(none, 1).empty());
    EXPECT_TRUE(qm::makeLookupDictionary(none).empty());
    EXPECT_EQ(qm::indexOfKeyedElement(none, byRank, Item('a', 1)), std::nullopt);
    EXPECT_EQ(qm::indexOfKeyedElement(none, rankBefore, Item('a', 1)), std::nullopt);
}

TEST(KeyedElementTest, findsEveryPositionOfAKey) {
    const std::vector<Item> items{{'a', 1}, {'b', 2}, {'c', 1}};
    EXPECT_EQ(qm::indicesForKey(items, 1), (std::vector<qm::Int>{0, 2}));
    EXPECT_EQ(qm::firstIndexForKey(items, 1), 0);
    EXPECT_EQ(qm::firstIndexForKey(items, 2), 1);
    EXPECT_EQ(qm::firstIndexForKey(items, 3), std::nullopt);
}

TEST(KeyedElementTest, buildsLookupDictionaryAndStopsOnDuplicateKeys) {
    const std::vector<Item> items{{'a', 1}, {'b', 2}};
    const auto dictionary = qm::makeLookupDictionary(items);
    ASSERT_EQ(dictionary.size(), 2u);
    EXPECT_EQ(dictionary.at(2).name, 'b');
    // A repeated key ends the process instead of throwing, so the call runs in a death-test child
    // and the test itself goes on.
    EXPECT_DEATH(qm::makeLookupDictionary(std::vector<Item>{{'a', 1}, {'c', 1}}), "Duplicate values for key: '1'");
}

TEST(KeyedElementTest, hashableElementsAreOneEntryPerKey) {
    const Item a('a', 1, 5), b('b', 1, 9);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(std::hash<Item>{}(a), std::hash<Item>{}(b));
    std::unordered_set<Item> set{a, b, Item('c', 2)};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(qm::indicesForKey(set, 1).size(), 1u);
    auto found = qm::firstIndexForKey(set, 2);
    ASSERT_TRUE(found);
    EXPECT_EQ((*found)->name, 'c');
    EXPECT_EQ(qm::firstIndexForKey(set, 3), std::nullopt);
}

TEST(KeyedElementTest, sortedSearchesScanTheRunOfEqualElements) {
    // Sorted by rank, not by key; three elements share rank 2.
    const std::vector<Item> items{{'a', 10, 1}, {'b', 20, 2}, {'c', 30, 2}, {'d', 40, 2}, {'e', 50, 3}};
    // The letter 'x' occurs in no stored item, so a hit can only come from rank and key.
    struct Case { Item sample; std::optional<qm::Int> expected; };
    const Case cases[] = {
        {{'x', 40, 2}, 3},             // the third of three equal-ordered elements
        {{'x', 20, 2}, 1},
        {{'x', 50, 2}, std::nullopt},  // key stored, but past the equal run
        {{'x', 99, 2}, std::nullopt},  // key not stored
        {{'x', 10, 9}, std::nullopt},  // larger than every element
        {{'x', 10, 1}, 0},
    };
    for (const auto& c : cases) {
        // Labels a failure with key and rank in one number: key 40 with rank 2 shows as 4002.
        SCOPED_TRACE(c.sample.id * 100 + c.sample.rank);
        EXPECT_EQ(qm::indexOfKeyedElement(items, byRank, c.sample), c.expected);
        EXPECT_EQ(qm::indexOfKeyedElement(items, rankBefore, c.sample), c.expected);
    }
}
