/*
 * Exercises free functions on vectors: random picks, removal by value, replacement by identity,
 * index access, repetition, sorting by custom orders and comparison. Some functions return a new
 * vector and others change their argument, so several tests look at the argument again after the
 * call. Absent results are mostly reported as nullopt, whereas misuse ends the process and is
 * covered by the death test.
 */
#include "QuillmarkAll/text/Array+Conveniences.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace qm;
using Strings = std::vector<std::string>;

TEST(ArrayConveniencesTest, randomChoiceExcludingAnIndex) {
    EXPECT_EQ(randomElement(Strings{}, 0), std::nullopt);
    // With a single element the exclusion is dropped: index 0 is excluded, yet "a" comes back, as
    // there is nothing else to pick.
    EXPECT_EQ(randomElement(Strings{"a"}, 0), "a");
    // The only other element is the only possible answer, whatever the draw.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(randomElement(Strings{"a", "b"}, 0), "b");
    for (int i = 0; i < 50; ++i) EXPECT_NE(randomElement(Strings{"a", "b", "c"}, 1), "b");

    std::vector<int> v{7, 7, 7};
    swapTwoRandomElements(v);
    EXPECT_EQ(v, (std::vector<int>{7, 7, 7}));
    std::vector<int> w{1, 2, 3, 4};
    swapTwoRandomElements(w);
    // The swap is random, so the order can't be predicted. Sorting first leaves only the claim
    // that no element is lost or doubled.
    std::sort(w.begin(), w.end());
    EXPECT_EQ(w, (std::vector<int>{1, 2, 3, 4}));
}

TEST(ArrayConveniencesTest, removesByValue) {
    Strings s{"a", "b", "a", "c"};
    // Works on a copy and drops only the first match. The removal at index 0 below still finds
    // both "a"s in s, which shows that s was not changed here.
    EXPECT_EQ(arrayRemoving(s, std::string("a")), (Strings{"b", "a", "c"}));
    EXPECT_EQ(qm::remove(s, std::string("x")), std::nullopt);
    EXPECT_EQ(qm::remove(s, std::string("a")), "a");
    EXPECT_EQ(s, (Strings{"b", "a", "c"}));
    // The result is the index the element had, 2 in {b, a, c}. The second call finds no "c" any
    // more and gives nullopt.
    EXPECT_EQ(qmRemoveObject_firstMatch(s, std::string("c")), 2);
    EXPECT_EQ(qmRemoveObject_firstMatch(s, std::string("c")), std::nullopt);

    Strings t{"a", "b", "a", "c", "d"};
    // Takes out each match and returns how many went: "a" twice and "c" once make 3.
    EXPECT_EQ(qmRemoveObjects(t, Strings{"a", "c"}), 3);
    EXPECT_EQ(t, (Strings{"b", "d"}));
    Strings u{"a", "b", "a", "c"};
    // Takes one match per given object: "a" at 0 and "c" at 3. The second "a" stays, and "x",
    // which is absent, adds nothing to the count.
    EXPECT_EQ(qmRemoveObjects_firstMatchesOnly(u, Strings{"a", "c", "x"}), 2);
    EXPECT_EQ(u, (Strings{"b", "a"}));
}

// Giving an object twice once collected its index twice and so removed its neighbour.
TEST(ArrayConveniencesTest, anObjectGivenTwiceRemovesNoNeighbour) {
    Strings first{"a", "b", "c"};
    EXPECT_EQ(qmRemoveObjects_firstMatchesOnly(first, Strings{"a", "a"}), 1);
    EXPECT_EQ(first, (Strings{"b", "c"}));
    Strings every{"a", "b", "a", "c"};
    EXPECT_EQ(qmRemoveObjects(every, Strings{"a", "a"}), 2);
    EXPECT_EQ(every, (Strings{"b", "c"}));
}

TEST(ArrayConveniencesTest, neighboursInsertionsAndDuplicates) {
    // The last element wraps round to the first. A value that isn't in the array has no neighbour
    // and gives nullopt.
    EXPECT_EQ(elementAfterWithRotation(Strings{"a", "b", "c"}, std::string("c")), "a");
    EXPECT_EQ(elementAfterWithRotation(Strings{"a", "b", "c"}, std::string("a")), "b");
    EXPECT_EQ(elementAfterWithRotation(Strings{"a"}, std::string("x")), std::nullopt);

    // Indexes are positions in the second array: "b" sits at 1 and "d" at 3 there. Elements that
    // are only in the first array are not reported.
    const auto [indexes, elements] = insertions(Strings{"a", "c"}, Strings{"a", "b", "c", "d"});
    EXPECT_EQ(indexes, (std::vector<Int>{1, 3}));
    EXPECT_EQ(elements, (Strings{"b", "d"}));
    const auto none = insertions(Strings{"a"}, Strings{});
    EXPECT_TRUE(none.first.empty() && none.second.empty());

    // Each occurrence after the first is listed, so three 1s give two entries. Without repeats the
    // result is nullopt, not an empty vector.
    EXPECT_EQ(duplicateElements(std::vector<int>{1, 2, 1, 1}), (std::vector<int>{1, 1}));
    EXPECT_EQ(duplicateElements(std::vector<int>{1, 2}), std::nullopt);
}

namespace {
// Equality covers both fields, while the identity functions look at id() alone. The tests rely on
// that difference to tell a replaced item from one that merely has the same id.
struct Item {
    int id_;
    std::string name;
    int id() const { return id_; }
    bool operator==(const Item&) const = default;
};
}  // namespace

TEST(ArrayConveniencesTest, replacesOrAppends) {
    std::vector<Item> items{{1, "a"}, {2, "b"}};
    replaceOrAppendFirstMatchingID(items, Item{2, "B"});
    replaceOrAppendFirstMatchingID(items, Item{3, "c"});
    EXPECT_EQ(items, (std::vector<Item>{{1, "a"}, {2, "B"}, {3, "c"}}));
    // The key here is the name, so the item named "a" is replaced although its id changes from 1
    // to 9.
    replaceOrAppend(items, Item{9, "a"}, &Item::name);
    EXPECT_EQ(items[0], (Item{9, "a"}));
    // No id exceeds 100, so the predicate matches nothing and the item is appended as the fourth.
    replaceOrAppend(items, Item{4, "d"}, [](const Item& i) { return i.id_ > 100; });
    EXPECT_EQ(items.size(), 4u);
    // The names all differ but the ids agree in order, and that is enough. The shorter list below
    // fails even though its one id matches.
    EXPECT_TRUE(hasEqualIdentities(items, std::vector<Item>{{9, "x"}, {2, "y"}, {3, "z"}, {4, "w"}}));
    EXPECT_FALSE(hasEqualIdentities(items, std::vector<Item>{{9, "x"}}));
}

TEST(ArrayConveniencesTest, rangesAndAccess) {
    // The numbers are range starts. Each range ends where the next one starts and the last ends at
    // the total, so 5 is paired with 8.
    EXPECT_EQ(makeRangesWithTotalCount(std::vector<int>{0, 3, 5}, 8),
              (std::vector<std::pair<int, int>>{{0, 3}, {3, 5}, {5, 8}}));
    EXPECT_TRUE(makeRangesWithTotalCount(std::vector<int>{}, 8).empty());

    Strings abc{"a", "b", "c"};
    // The index is taken modulo the size: 4 % 3 = 1 gives "b", and 5 % 3 = 2 below selects "c".
    // The result is a reference, so assigning to it writes into the array.
    EXPECT_EQ(moduloed(abc, 4), "b");
    moduloed(abc, 5) = "C";
    EXPECT_EQ(abc[2], "C");
    EXPECT_EQ(safe(Strings{"a", "b"}, 2), std::nullopt);
    EXPECT_EQ(safe(Strings{"a", "b"}, -1), std::nullopt);
    EXPECT_EQ(safe(Strings{"a", "b"}, 1), "b");

    // These return the array itself when the count condition holds and nullopt otherwise, so a
    // caller can test and use it in one step.
    EXPECT_EQ(qmAtLeastCount(abc, 3), abc);
    EXPECT_EQ(qmAtLeastCount(abc, 4), std::nullopt);
    EXPECT_EQ(qmCountEquals(abc, 2), std::nullopt);
    EXPECT_EQ(atLeastOne(Strings{}), std::nullopt);
    EXPECT_EQ(nilArrayIfEmpty(abc), abc);
    EXPECT_GE(arrayWithCapacity<int>(10).capacity(), 10u);
}

TEST(ArrayConveniencesDeathTest, misuseStops) {
    Strings abc{"a", "b", "c"};
    // A negative index is not wrapped to the end; only indexes past the end are. An empty array
    // has no valid modulus at all.
    EXPECT_DEATH(moduloed(abc, -1), "Index out of range");
    EXPECT_DEATH(moduloed(Strings{}, 0), "Division by zero");
    EXPECT_DEATH(multiply(abc, -1), "count < 0");
    // The last range would run from 5 to 3, so a start beyond the total stops instead of giving an
    // inverted range.
    EXPECT_DEATH(makeRangesWithTotalCount(std::vector<int>{0, 5}, 3), "lowerBound <= upperBound");
    // The order list acts as a table from text to position, and a repeated entry would give one
    // text two positions.
    EXPECT_DEATH(sortWithCustomOrder(abc, Strings{"a", "a"}), "Duplicate values for key");
}

TEST(ArrayConveniencesTest, repeatsAndInterweaves) {
    const Strings ab{"a", "b"};
    EXPECT_EQ(multiply(ab, 2), (Strings{"a", "b", "a", "b"}));
    EXPECT_EQ(multiplyBy(ab, 2), (Strings{"a", "b", "a", "b"}));
    EXPECT_TRUE(multiply(ab, 0).empty());
    EXPECT_TRUE(multiplyBy(Strings{}, 3).empty());
    // Repeats each element in place, whereas multiply repeats the whole sequence.
    EXPECT_EQ(arrayThicknessed(ab, 2), (Strings{"a", "a", "b", "b"}));
    // The separator goes between elements only: three elements take two separators, and one or
    // none take no separator.
    EXPECT_EQ(arrayInterweaving(Strings{"a", "b", "c"}, std::string("x")), (Strings{"a", "x", "b", "x", "c"}));
    EXPECT_TRUE(arrayInterweaving(Strings{}, std::string("x")).empty());
    EXPECT_EQ(arrayInterweaving(Strings{"a"}, std::string("x")), Strings{"a"});
}

TEST(ArrayConveniencesTest, filteringKeepsTheArrayWhenThePredicateThrows) {
    std::vector<int> v{1, 2, 3, 4};
    filtering(v, [](int x) { return x % 2 == 0; });
    EXPECT_EQ(v, (std::vector<int>{2, 4}));
    // The predicate rejects 2 and then throws at 4. The array must still hold both, so no partial
    // result may reach it.
    EXPECT_THROW(filtering(v, [](int x) -> bool {
                     if (x == 4) throw std::runtime_error("no");
                     return false;
                 }),
                 std::runtime_error);
    EXPECT_EQ(v, (std::vector<int>{2, 4}));
}

// The negated predicate is handed to the sort in its strict form, so equal elements
// are no problem and < still gives descending order.
TEST(ArrayConveniencesTest, negatedSortsAreDescendingAndWellDefined) {
    std::vector<int> v{3, 1, 2, 3, 1, 2, 2};
    EXPECT_EQ(sorted_not2(v, std::less<int>()), (std::vector<int>{3, 3, 2, 2, 2, 1, 1}));
    std::vector<std::pair<int, char>> tagged{{1, 'a'}, {2, 'b'}, {1, 'c'}, {2, 'd'}};
    // Only the number is compared, so the letters show that equal elements keep their input order:
    // b before d, and a before c.
    sort_not2(tagged, [](const auto& x, const auto& y) { return x.first < y.first; });
    EXPECT_EQ(tagged, (std::vector<std::pair<int, char>>{{2, 'b'}, {2, 'd'}, {1, 'a'}, {1, 'c'}}));
}

TEST(ArrayConveniencesTest, customStringOrders) {
    // Listed texts come first in the order of the list; "b" is not listed and follows them. With
    // an empty order, as below, the input order is kept.
    EXPECT_EQ(sortWithCustomOrder(Strings{"a", "b", "c"}, Strings{"c", "a"}), (Strings{"c", "a", "b"}));
    EXPECT_EQ(sortWithCustomOrder(Strings{"b", "z", "a"}, std::map<std::string, Int>{}), (Strings{"b", "z", "a"}));
    // Ranked texts come first, lowest rank first, and the rest follow alphabetically. That order
    // is case-sensitive, so "Z" comes before "a" in the next check.
    EXPECT_EQ(sortWithCustomOrderAndAlphabetical(Strings{"b", "z", "a"}, {{"z", 1}}), (Strings{"z", "a", "b"}));
    EXPECT_EQ(sortWithCustomOrderAndAlphabetical(Strings{"b", "Z", "a"}, {}), (Strings{"Z", "a", "b"}));
    EXPECT_EQ(sortWithCustomOrderAndAlphabetical(Strings{"y", "b", "x"}, {{"x", 2}, {"y", 1}}), (Strings{"y", "x", "b"}));
    // Plain string order compares the normalised texts: a decomposed é sorts as U+00E9,
    // after f, where its bytes alone would put it before.
    EXPECT_EQ(sortWithCustomOrderAndAlphabetical(Strings{"f", "e\u0301", "e"}, {}), (Strings{"e", "f", "e\u0301"}));
}

TEST(ArrayConveniencesTest, buildsTextListsAndCompares) {
    Strings s;
    append(s, "k", "v");
    append(s, "n", 42);
    // An empty string and a missing one are both skipped, so neither leaves a blank entry in the
    // list.
    appendOptionalStringWithMinimumLengthOfOne(s, std::string());
    appendOptionalStringWithMinimumLengthOfOne(s, std::nullopt);
    appendOptionalStringWithMinimumLengthOfOne(s, std::string("x"));
    appendOptional(s, std::optional<std::string>());
    appendOptional(s, std::optional<std::string>("y"));
    EXPECT_EQ(s, (Strings{"k=v", "n=42", "x", "y"}));

    struct Case { std::vector<int> a, b; ComparisonResult expected; };
    // The first difference decides, so {2} is after {1, 9} despite being shorter. If one array is
    // a prefix of the other, the shorter one comes first.
    const Case cases[] = {
        {{1, 2}, {1, 2}, ComparisonResult::orderedSame},       {{1, 2}, {1, 3}, ComparisonResult::orderedAscending},
        {{2}, {1, 9}, ComparisonResult::orderedDescending},    {{1}, {1, 0}, ComparisonResult::orderedAscending},
        {{}, {}, ComparisonResult::orderedSame},               {{1, 0}, {1}, ComparisonResult::orderedDescending},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compareTo(c.a, c.b), c.expected);
        // Ties the three-way result to the vector's own < so that the two orders can't drift
        // apart.
        EXPECT_EQ(compareTo(c.a, c.b) == ComparisonResult::orderedAscending, c.a < c.b);
    }
}
