/*
 * Tests the generic helpers for sorted search, filtering, membership, dictionaries, chained
 * sorting and offset ranges. The searches expect input that is already ordered to suit their
 * predicate and return positions or views into it. The dictionary tests settle what happens to
 * duplicate keys and to a dictionary when a callback throws.
 */
#include "QuillmarkAll/text/Array+Quillmark.h"
#include "QuillmarkAll/text/Collection+Quillmark.h"
#include "QuillmarkAll/text/Dictionary+Extensions.h"
#include "QuillmarkAll/text/RandomAccessCollection+Quillmark.h"
#include "QuillmarkAll/text/Range+Quillmark.h"
#include "QuillmarkAll/text/Sequence+Filters.h"
#include "QuillmarkAll/text/String+Slicing.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <variant>

using Ints = std::vector<int>;
using Strings = std::vector<std::string>;

TEST(SortedSearchTest, findsPartitionEnds) {
    const Ints v{1, 3, 3, 3, 5};
    const auto less = [](int a, int b) { return a < b; };
    struct Case { int value; qm::Int block, of; };
    // For a value that is present, the first search gives the start of its run and the second the
    // place after it: the 3s occupy 1 to 3, so the results are 1 and 4. For an absent value both
    // agree.
    for (const Case c : {Case{3, 1, 4}, Case{0, 0, 0}, Case{9, 5, 5}, Case{4, 4, 4}}) {
        EXPECT_EQ(qm::insertionIndexBySortBlock(v, less, c.value), c.block) << c.value;
        EXPECT_EQ(qm::insertionIndexOf(v, c.value), c.of) << c.value;
    }
    int calls = 0;
    // An empty input must give 0 without calling the predicate, as there is no element to pass to
    // it.
    EXPECT_EQ(qm::insertionIndexFor(Ints{}, [&](int) { return ++calls, true; }), 0);
    EXPECT_EQ(calls, 0);
    std::set<int> seen;
    qm::insertionIndexFor(Ints(100, 0), [&](int) { ++calls; return true; });
    // A binary search of 100 elements needs about 7 calls, since 2^7 = 128; a linear scan would
    // make 100 here.
    EXPECT_LE(calls, 8);
    // The older array search stays as it was next to these.
    EXPECT_EQ(qm::insertionIndex(v, 0, less), 0);
}

TEST(SortedSearchTest, findsRunsOfEqualElements) {
    const Ints v{1, 3, 3, 3, 5};
    // The array element comes first and the sought value second. Swapping them would reverse the
    // direction of the search.
    const auto cmp = [](int e, int s) {
        return e < s ? qm::ComparisonResult::orderedAscending
                     : (e == s ? qm::ComparisonResult::orderedSame : qm::ComparisonResult::orderedDescending);
    };
    // The result is a view whose iterators point into v, so v must outlive it. Subtracting
    // v.begin() gives the position.
    const auto run = qm::subsequenceBySortComparator(v, cmp, 3);
    EXPECT_EQ(run.begin() - v.begin(), 1);
    EXPECT_EQ(run.size(), 3u);
    // With no match, the empty view still marks where 4 would go, just before the 5 at index 4.
    const auto none = qm::subsequenceBySortComparator(v, cmp, 4);
    EXPECT_EQ(none.begin() - v.begin(), 4);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(qm::subsequenceBySortComparator(Ints{}, cmp, 4).empty());
    const Ints w{1, 3, 5};
    // No element equals 2, yet the view holds 3, the first element that is not below 2. It is
    // empty only if the first predicate accepts everything, as with e < 9 below.
    const auto next = qm::subsequenceBySortPredicate(w, [](int e) { return e < 2; }, [](int e) { return e == 2; });
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next.front(), 3);
    EXPECT_TRUE(qm::subsequenceBySortPredicate(w, [](int e) { return e < 9; }, [](int) { return true; }).empty());
    const std::vector<std::optional<int>> props{std::nullopt, 2, std::nullopt, 4};
    // Elements without the property are passed over but still counted, so the 4 is found at index
    // 3.
    EXPECT_EQ(qm::firstIndexForProperty(props, [](const auto& p) { return p; }, 4), 3);
    EXPECT_EQ(qm::firstIndexForProperty(props, [](const auto& p) { return p; }, 5), std::nullopt);
}

TEST(SequenceFiltersTest, splitsAndSearchesByType) {
    const auto [even, odd] = qm::filterAndNotFilter(Ints{1, 2, 3, 4}, [](int i) { return i % 2 == 0; });
    EXPECT_EQ(even, (Ints{2, 4}));
    EXPECT_EQ(odd, (Ints{1, 3}));
    EXPECT_EQ(qm::divide(Ints{}, [](int) { return true; }).first, Ints{});
    EXPECT_EQ(qm::notFilter(Ints{1, 2, 3}, [](int i) { return i == 2; }), (Ints{1, 3}));
    using V = std::variant<std::string, int>;
    const std::vector<V> mixed{std::string("s"), 7, 8};
    EXPECT_EQ(qm::qmFirstElement<int>(mixed), 7);
    // The predicate sees only elements of the requested type: the string is skipped, 7 is rejected
    // and 8 is returned.
    EXPECT_EQ(qm::qmFirstElement2<int>(mixed, [](int i) { return i % 2 == 0; }), 8);
    EXPECT_EQ(qm::qmFirstElement<double>(std::vector<V>{}), std::nullopt);
}

TEST(SequenceFiltersTest, testsMembership) {
    EXPECT_FALSE(qm::allEqual(Ints{2, 2, 3}));
    EXPECT_TRUE(qm::allEqual(Ints{}));
    EXPECT_TRUE(qm::allEqual(Strings{"\xC3\xA9", "e\xCC\x81"}));  // canonically equal
    struct Case { Ints receiver; std::set<int> set; bool all; };
    // Asks whether the receiver holds everything in the set. An empty set is satisfied by {5}, but
    // an empty receiver gives false even for an empty set.
    const Case cases[] = {{{1, 2, 3}, {1, 3}, true}, {{1, 2}, {1, 3}, false}, {{}, {}, false}, {{5}, {}, true}};
    for (const auto& c : cases) EXPECT_EQ(qm::containsAllIn(c.receiver, c.set), c.all);
    EXPECT_TRUE(qm::containsAnyIn(Ints{1, 2}, std::set<int>{2}));
    EXPECT_FALSE(qm::containsAnyIn(Ints{}, std::set<int>{2}));
    EXPECT_TRUE(qm::caseInsensitiveContains(Strings{"hello"}, "Hello"));
    // With no candidates to look for, the answer is false.
    EXPECT_FALSE(qm::caseInsensitiveContainsAnyOf(Strings{"hello"}, {}));
    EXPECT_TRUE(qm::caseInsensitiveContainsAnyOf(Strings{"hello"}, {"x", "HELLO"}));
    EXPECT_EQ(qm::withoutEmptyStrings(Strings{"a", "", "b"}), (Strings{"a", "b"}));
    // Lengths count characters, not bytes: three emoji of four UTF-8 bytes each count as 3, not
    // 12.
    EXPECT_EQ(qm::maximumLength(Strings{"ab", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"}), 3);
    EXPECT_EQ(qm::maximumLength(Strings{}), 0);
    EXPECT_EQ(qm::minimumLength(Strings{"abc", "\xF0\x9F\x98\x80", "de"}), 1);
    EXPECT_EQ(qm::minimumLength(Strings{"abc", ""}), 0);
    // No strings at all gives 0, the same as a list with an empty string, so the result can't tell
    // the two apart.
    EXPECT_EQ(qm::minimumLength(Strings{}), 0);
    EXPECT_EQ(qm::atLeastOne(std::set<int>{}), std::nullopt);
    EXPECT_EQ(qm::atLeastOne(std::set<int>{1}), (std::set<int>{1}));
}

TEST(DictionaryExtensionsTest, buildsAndMerges) {
    using D = std::map<std::string, int>;
    const std::vector<std::pair<std::string, int>> pairs{{"a", 1}, {"b", 2}, {"a", 3}};
    // The key "a" appears twice and the later value, 3, wins. Merging into an existing dictionary
    // follows the same rule.
    EXPECT_EQ(qm::makeDictionary<D>(pairs), (D{{"a", 3}, {"b", 2}}));
    D merged;
    qm::merge(merged, pairs);
    EXPECT_EQ(merged, (D{{"a", 3}, {"b", 2}}));
}

TEST(DictionaryExtensionsTest, throwsBeforeOverwritingADuplicate) {
    std::map<std::string, int> d{{"a", 1}, {"b", 2}};
    // Pairs are applied in order until the clash at "b". By then "c" is in and stays in, "b" keeps
    // its old value, and "d" is never reached, so a failed merge is not rolled back.
    const std::vector<std::pair<std::string, int>> pairs{{"c", 3}, {"b", 5}, {"d", 4}};
    try {
        qm::merge_throwOnDuplicate(d, pairs);
        FAIL() << "no error";
    } catch (const qm::SimpleError& e) {
        EXPECT_EQ(e.message(), "Key b already present. Existing value: 2, newValue: 5");
    }
    EXPECT_EQ(d, (std::map<std::string, int>{{"a", 1}, {"b", 2}, {"c", 3}}));
    qm::merge_throwOnDuplicate(d, std::vector<std::pair<std::string, int>>{{"e", 9}});
    EXPECT_EQ(d.at("e"), 9);
}

TEST(DictionaryExtensionsTest, transformsAndInverts) {
    const qm::HashMap<std::string, int> d{{"a", 1}, {"b", 2}};
    EXPECT_EQ(qm::mapValues(d, [](int v) { return v * 10; }).at("b"), 20);
    // The values must be distinct for the inverse to keep every entry; here 1 and 2 are.
    const auto swapped = qm::qmSwapValuesAndKeys(d);
    EXPECT_EQ(swapped.at(1), "a");
    EXPECT_EQ(swapped.at(2), "b");
    // Both pairs are mapped to the key "k", so they collapse into a single entry.
    EXPECT_EQ(qm::mapPairs(d, [](const auto& p) { return std::pair{std::string("k"), p.second}; }).size(), 1u);
    EXPECT_EQ(qm::filterPairs(d, [](const auto& p) { return p.second > 1; }).size(), 1u);
    EXPECT_TRUE(qm::keysForValue(d, 7).empty());
    EXPECT_EQ(qm::keysForValue(d, 2), Strings{"b"});
    const std::map<std::string, int> c{{"c", 3}, {"a", 1}, {"b", 2}};
    // The values follow the order of their keys, not the order in which the pairs were written.
    EXPECT_EQ(qm::values_sortedByKey(c), (Ints{1, 2, 3}));
    auto f = d;
    // The dictionary must be unchanged when the predicate throws, as the comparison with d
    // confirms.
    EXPECT_THROW(qm::filtering(f, [](const auto&) -> bool { throw std::runtime_error("x"); }), std::runtime_error);
    EXPECT_EQ(f, d);
    qm::filtering(f, [](const auto& p) { return p.first == "a"; });
    EXPECT_EQ(f.size(), 1u);
}

TEST(CollectionHelpersTest, safeElementsAndChainedSort) {
    const Ints v{10, 20, 30};
    EXPECT_EQ(qm::safe(v, 0), 10);
    EXPECT_EQ(qm::safe(v, 2), 30);
    EXPECT_EQ(qm::safe(v, 3), std::nullopt);
    EXPECT_EQ(qm::safe(v, -1), std::nullopt);
    EXPECT_TRUE(qm::isNotEmpty(v));
    EXPECT_FALSE(qm::isNotEmpty(Ints{}));
    const Strings fruit{"pear", "fig", "apple", "kiwi"};
    // A comparator returns nullopt to pass a tie on to the next one. "pear" and "kiwi" both have
    // length 4, so the alphabetical comparator decides. The last one must always give an answer.
    const std::vector<qm::PartialComparator<std::string>> chain{
        [](const std::string& a, const std::string& b) -> std::optional<bool> {
            if (a.size() == b.size()) return std::nullopt;
            return a.size() < b.size();
        },
        [](const std::string& a, const std::string& b) -> std::optional<bool> { return a < b; },
    };
    EXPECT_EQ(qm::sort_TwentyNine(fruit, chain), (Strings{"fig", "kiwi", "pear", "apple"}));
    // The sort returns a new vector, so the input still begins with "pear".
    EXPECT_EQ(fruit[0], "pear");
}

TEST(CollectionHelpersDeathTest, stopsWhenNoComparatorDecides) {
    // Two elements need comparing and the empty chain can't decide, so the process stops instead
    // of picking an order.
    EXPECT_DEATH(qm::sort_TwentyNine(Ints{2, 1}, {}), "");
}

TEST(RangeHelpersTest, mergesOnlyTouchingRangesInOrder) {
    using R = qm::offsets::HalfOpen;
    using Rs = std::vector<R>;
    struct Case { Rs in, out; };
    // Ranges merge only if one ends exactly where the next in the list starts. {2, 5} followed by
    // {0, 2} is not reordered to make it fit, and the overlapping {0, 3} and {2, 5} stay apart.
    const Case cases[] = {
        {{{0, 2}, {2, 5}, {7, 9}}, {{0, 5}, {7, 9}}},
        {{{2, 5}, {0, 2}}, {{2, 5}, {0, 2}}},
        {{{0, 3}, {2, 5}}, {{0, 3}, {2, 5}}},
        {{{1, 4}}, {{1, 4}}},
        {{}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(qm::mergeAdjacentRanges(c.in), c.out);
    EXPECT_EQ(qm::offset(R{1, 4}, 3), (R{4, 7}));
    EXPECT_EQ(qm::offset(R{1, 4}, -1), (R{0, 3}));
}
