/*
 * Checks the free functions that turn sequences into unique arrays, sets, dictionaries and groups.
 * The dictionary builders come in three forms that differ only in how they treat a repeated key:
 * the plain form stops the process, the throwing form raises SimpleError, and the firstWins form
 * keeps the earlier entry. Small lambdas supply the keys.
 */
#include "QuillmarkAll/text/Sequence+Indexing.h"

#include <gtest/gtest.h>

#include <list>

using Ints = std::vector<int>;
using Strings = std::vector<std::string>;

namespace {
// An empty text gives an empty key, since substr accepts a position equal to the size.
auto firstLetter = [](const std::string& s) { return s.substr(0, 1); };
}

TEST(SequenceIndexingTest, removesAndFindsRepeats) {
    const Ints v{3, 1, 3, 2, 1};
    EXPECT_EQ(qm::makeUniqArray(v), (Ints{3, 1, 2}));
    // Each occurrence after the first is reported, in order: the second 3 comes before the second
    // 1. Three fives therefore give two entries.
    EXPECT_EQ(qm::duplicates(v), (Ints{3, 1}));
    EXPECT_EQ(qm::duplicates(Ints{5, 5, 5}), (Ints{5, 5}));
    // The nil form answers nullopt where there are no repeats.
    EXPECT_EQ(qm::duplicates_nil(Ints{1, 2}), std::nullopt);
    Ints w = v;
    qm::formUniqArray(w);
    EXPECT_EQ(w, (Ints{3, 1, 2}));
    const Strings fruit{"Apple", "apple", "APPLE", "pear"};
    // The first spelling met is the one kept, so "Apple" stands for all three.
    EXPECT_EQ(qm::uniqArrayIncasesensitiveComparison(fruit), (Strings{"Apple", "pear"}));
    EXPECT_EQ(qm::uniqArray(fruit), fruit);
    EXPECT_EQ(qm::uniqSetIncasesensitiveComparison(fruit), (qm::HashSet<std::string>{"Apple", "pear"}));
    // Strings repeat by canonical equivalence.
    EXPECT_EQ(qm::makeUniqArray(Strings{"\u00E9", "e\u0301"}).size(), 1u);
}

TEST(SequenceIndexingTest, convertsToArraysAndSets) {
    const std::list<int> l{1, 2, 2};
    EXPECT_EQ(qm::makeArray(l), (Ints{1, 2, 2}));
    EXPECT_EQ(qm::makeSet(l), (qm::HashSet<int>{1, 2}));
    // A nullopt from the transform drops the element: 2 and 4 become 20 and 40, while 1 and 3
    // vanish.
    const auto evens = qm::createSet(Ints{1, 2, 3, 4}, [](int i) { return i % 2 ? std::nullopt : std::optional(i * 10); });
    EXPECT_EQ(evens, (qm::HashSet<int>{20, 40}));
    EXPECT_TRUE(qm::createSet(Ints{}, [](int i) { return std::optional(i); }).empty());
}

TEST(SequenceIndexingTest, indexesByKeyAndPosition) {
    const Strings words{"ab", "bc", "cd"};
    const auto byLetter = qm::dictionaryWithIndex(words, firstLetter);
    EXPECT_EQ(byLetter.at("b"), "bc");
    EXPECT_EQ(qm::dictionaryWithIndex_throwOnDuplicate(words, firstLetter), byLetter);
    const auto positions = qm::dictionaryWithPositionIndex(Strings{"a", "b", "c"});
    EXPECT_EQ(positions, (qm::HashMap<std::string, qm::Int>{{"a", 0}, {"b", 1}, {"c", 2}}));
    EXPECT_TRUE(qm::dictionaryWithIndex_throwOnDuplicate(Strings{}, firstLetter).empty());
}

TEST(SequenceIndexingTest, throwingFormsNameTheRepeatedKey) {
    try {
        // Both words have the key "a". FAIL leaves the test at once if nothing is thrown.
        qm::dictionaryWithIndex_throwOnDuplicate(Strings{"ab", "ax"}, firstLetter);
        FAIL() << "no throw";
    } catch (const qm::SimpleError& e) {
        EXPECT_EQ(e.message(), "Key a already present. Existing value: ab, newValue: ax");
    }
    try {
        // The values here are positions, so the message names 0, where "x" was stored, and 2,
        // where it came again.
        qm::dictionaryWithPositionIndex_throwOnDuplicate(Strings{"x", "y", "x"});
        FAIL() << "no throw";
    } catch (const qm::SimpleError& e) {
        EXPECT_EQ(e.message(), "Key x already present. Existing value: 0, newValue: 2");
    }
}

TEST(SequenceIndexingTest, firstWinsFormsKeepTheFirstElement) {
    const auto byLetter = qm::dictionaryWithIndex_firstWins(Strings{"ab", "ax", "b"}, firstLetter);
    EXPECT_EQ(byLetter, (qm::HashMap<std::string, std::string>{{"a", "ab"}, {"b", "b"}}));
    const auto positions = qm::dictionaryWithPositionIndex_firstWins(Strings{"x", "y", "x"});
    EXPECT_EQ(positions, (qm::HashMap<std::string, qm::Int>{{"x", 0}, {"y", 1}}));
}

TEST(SequenceIndexingDeathTest, plainFormsStopOnRepeatedKeys) {
    EXPECT_DEATH(qm::dictionaryWithIndex(Strings{"ab", "ax"}, firstLetter), "Duplicate values for key: 'a'");
    EXPECT_DEATH(qm::dictionaryWithPositionIndex(Ints{1, 1}), "Duplicate values for key: '1'");
}

TEST(SequenceIndexingTest, groups) {
    const Ints v{1, 2, 3, 4, 5, 6, 8};
    auto parity = [](int i) { return i % 2 ? std::string("odd") : std::string("even"); };
    const auto groups = qm::group(v, parity);
    EXPECT_EQ(groups.at("odd"), (Ints{1, 3, 5}));
    EXPECT_EQ(groups.at("even"), (Ints{2, 4, 6, 8}));
    // The number is the smallest group size kept: "odd" has three members and is dropped, "even"
    // has exactly four and stays.
    const auto big = qm::group(v, 4, parity);
    EXPECT_EQ(big.size(), 1u);
    EXPECT_TRUE(big.contains("even"));
    // The key is the last digit, so 2 and 12 share a group, while 1 and 3 stand alone and are left
    // out.
    const auto pairs = qm::group_doubletsAndMore(Ints{1, 2, 12, 3}, [](int i) { return i % 10; });
    EXPECT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs.at(2), (Ints{2, 12}));
    // The result is a list, so its order can be checked: "odd" leads because 1 is the first
    // element.
    const auto tuples = qm::groupAsTuple(Ints{1, 2, 3, 4, 5}, parity);
    ASSERT_EQ(tuples.size(), 2u);
    EXPECT_EQ(tuples[0], (std::pair<std::string, Ints>{"odd", {1, 3, 5}}));
    EXPECT_EQ(tuples[1], (std::pair<std::string, Ints>{"even", {2, 4}}));
    EXPECT_EQ(qm::oneEach(Strings{"ab", "ax", "b"}, firstLetter),
              (qm::HashMap<std::string, std::string>{{"a", "ab"}, {"b", "b"}}));
    EXPECT_TRUE(qm::group(Ints{}, parity).empty());
    EXPECT_TRUE(qm::groupAsTuple(Ints{}, parity).empty());
}
