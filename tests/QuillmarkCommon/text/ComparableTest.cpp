/*
 * Checks three-way comparison of values, optionals and texts, and then a sort built on it. The
 * sort asks each comparison in turn until one gives something other than the same, so a comparison
 * ignoring case also decides what counts as a tie.
 */
#include "QuillmarkAll/text/Comparable+Quillmark.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qm;
using R = ComparisonResult;

TEST(ComparableTest, comparesValuesOptionalsAndTexts) {
    EXPECT_EQ(triCompare(3, 5), R::orderedAscending);
    EXPECT_EQ(triCompare(5, 5), R::orderedSame);
    EXPECT_EQ(triCompare(7, 5), R::orderedDescending);
    EXPECT_EQ(triCompare_nil(3, 5), R::orderedAscending);

    const std::optional<int> none, one = 1;
    // A missing value sorts before a present one, and two missing values are the same.
    EXPECT_EQ(triCompare(none, one), R::orderedAscending);
    EXPECT_EQ(triCompare(one, none), R::orderedDescending);
    EXPECT_EQ(triCompare(none, none), R::orderedSame);
    EXPECT_EQ(triCompare_nil(one, std::optional<int>(2)), R::orderedAscending);

    // Letter case is ignored, so these two are the same. By raw bytes "apple" would come after
    // "Banana" in the next check, as capitals have lower codes.
    EXPECT_EQ(triCompare("apple", "Apple"), R::orderedSame);
    EXPECT_EQ(triCompare(std::string("apple"), std::string("Banana")), R::orderedAscending);
    EXPECT_EQ(triCompare_nil("b", "A"), R::orderedDescending);
    EXPECT_EQ(triCompare(std::optional<std::string>(), std::optional<std::string>("a")), R::orderedAscending);
    EXPECT_EQ(triCompare(std::optional<std::string>("Z"), std::optional<std::string>("z")), R::orderedSame);
}

namespace {
struct Person {
    std::string last, first;
    // Holds the input position, so the expected results can show where each person ended up.
    int tag;
};
std::vector<int> tags(const std::vector<Person>& people) {
    std::vector<int> out;
    for (const auto& p : people) out.push_back(p.tag);
    return out;
}
}  // namespace

TEST(ComparableTest, sortsByAChainOfComparisons) {
    const std::vector<Person> people{{"Smith", "Zoe", 0}, {"Adams", "Bob", 1}, {"Smith", "Anna", 2},
                                     {"Adams", "Bob", 3}, {"smith", "anna", 4}};
    const TriComparison<Person> byLast = [](const Person& a, const Person& b) { return triCompare(a.last, b.last); };
    const TriComparison<Person> byFirst = [](const Person& a, const Person& b) { return triCompare(a.first, b.first); };

    // Identical people (1 and 3, and 2 and 4 without regard to case) keep their input order.
    EXPECT_EQ(tags(sorted(people, std::vector{byLast, byFirst})), (std::vector<int>{1, 3, 2, 4, 0}));
    // By last name alone, "Smith" and "smith" tie, so 0, 2 and 4 keep their input order.
    EXPECT_EQ(tags(sorted(people, byLast)), (std::vector<int>{1, 3, 0, 2, 4}));
    // With no comparisons everybody ties, and the input order must survive.
    EXPECT_EQ(tags(sorted(people, std::vector<TriComparison<Person>>{})), (std::vector<int>{0, 1, 2, 3, 4}));
}
