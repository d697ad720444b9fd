/*
 * Checks the sorted, key-unique Serray, the hand-ordered Urray and, briefly,
 * OptionallySortedUrray. In the change tests, observers append one line of text per call to a
 * list, and that list is compared along with the contents, so the number, order and positions of
 * the reports are all fixed. State carries over from step to step within a test, so moving one
 * call shifts the positions expected later. Tiles have a key that says which tile is meant, and a
 * value that can decide its place.
 */
#include "QuillmarkAll/collections/OptionallySortedUrray.h"
#include "QuillmarkAll/collections/Serray.h"
#include "QuillmarkAll/collections/Urray.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KerrayViewsTestSupport.h"

namespace {

using viewtest::Tile;
using Tiles = qm::Serray<Tile>;

// Turns the observer calls of one serray into text lines. The callbacks hold `this`, so a recorder
// has to stay where it was built; a copy's own list would get no lines. The registration is tied
// to `owner`, which lives as long as the recorder.
struct SerrayRecorder {
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    std::vector<std::string> calls;
    explicit SerrayRecorder(Tiles& serray) {
        serray.observers.createNew(owner, [this](Tiles::Observer& o) {
            o.sortingChanged = [this](Tiles&, const std::string& code) { calls.push_back("sortingChanged " + code); };
            o.replacedContent = [this](Tiles&) { calls.push_back("replacedContent"); };
            o.removedAll = [this](Tiles&) { calls.push_back("removedAll"); };
            o.inserted = [this](Tiles&, qm::Int p, const Tile& e) { calls.push_back("inserted " + std::to_string(p) + " " + e.description()); };
            o.removed = [this](Tiles&, qm::Int p, const Tile& e) { calls.push_back("removed " + std::to_string(p) + " " + e.description()); };
            o.updated = [this](Tiles&, qm::Int p, const Tile& e) { calls.push_back("updated " + std::to_string(p) + " " + e.description()); };
            o.moved = [this](Tiles&, qm::Int f, qm::Int t, const Tile& e) {
                calls.push_back("moved " + std::to_string(f) + " " + std::to_string(t) + " " + e.description());
            };
        });
    }
};

}  // namespace

TEST(SerrayTest, keepsItsOrderAndReportsPositions) {
    Tiles serray;
    EXPECT_EQ(serray.sortBlock().code(), "default");
    EXPECT_EQ(serray.description(), "Serray(count: 0, elements: <none>)");
    SerrayRecorder recorder(serray);
    // Values run against the keys (5:5, 1:9, 3:7), so the order by key here and the order by value
    // below differ.
    for (const int key : {5, 1, 3}) serray.insert(Tile(key, 10 - key, false));
    EXPECT_EQ(viewtest::keys(serray.array()), "1,3,5");
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"inserted 0 5", "inserted 0 1", "inserted 1 3"}));

    recorder.calls.clear();
    // update returns the tile it replaced, hence the old flag. The order is by key at this point,
    // so the new value 0 moves nothing.
    EXPECT_EQ(serray.update(Tile(3, 0, true))->flag, false);
    serray.setSortBlock(viewtest::byValue());
    EXPECT_EQ(viewtest::keys(serray.array()), "3,5,1");
    // Value 0 becomes 7, which puts key 3 behind 5:5 and before 1:9. That gives one "moved 0 1 3"
    // and no "updated" beside it.
    EXPECT_EQ(serray.update(Tile(3, 7, false))->value, 0);
    // No tile has key 4, so update inserts it and returns none. Value 6 lands between 5 and 7, at
    // position 1.
    EXPECT_EQ(serray.update(Tile(4, 6, false)), std::nullopt);
    EXPECT_EQ(viewtest::keys(serray.array()), "5,4,3,1");
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"updated 1 3", "sortingChanged byValue", "moved 0 1 3", "inserted 1 4"}));

    recorder.calls.clear();
    try {
        // The batch goes in one by one: 8 is already in at position 0 when 4 fails as a duplicate.
        // It stays in, and 9 is not reached.
        serray.insert(std::vector<Tile>{Tile(8, 1, false), Tile(4, 0, false), Tile(9, 0, false)});
        FAIL() << "no throw";
    } catch (const qm::SortedArrayLrror& e) {
        EXPECT_EQ(e.which(), qm::SortedArrayLrror::Case::elementAlreadyPresent);
        EXPECT_EQ(e.errorDescription(), "Element already present:4");
    }
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"inserted 0 8"});
    EXPECT_FALSE(serray.containsWith(9));
    recorder.calls.clear();
    EXPECT_EQ(serray.removeWith(42), std::nullopt);
    // Removal goes by key alone: value 99 and the flag play no part, and the stored tile with
    // value 6 comes back.
    EXPECT_EQ(serray.remove(Tile(4, 99, true))->value, 6);
    // Setting the block that is already in use is still reported.
    serray.setSortBlock(viewtest::byValue());
    EXPECT_EQ(serray.elementAt(serray.count()), std::nullopt);
    EXPECT_EQ(serray.elementAt(-1), std::nullopt);
    EXPECT_EQ(serray.elementWith(5)->value, 5);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"removed 2 4", "sortingChanged byValue"}));
    EXPECT_EQ(serray.description(), "Serray(count: 4, elements: 8, 5, 3, 1)");
}

TEST(SerrayTest, buildsFromASequenceKeepingTheFirstOfAKey) {
    // "First" counts in sort order, not input order: by value the tiles are 1:0, 2:1, 2:9, so 2:1
    // stays although 2:9 was given earlier.
    Tiles serray(std::vector<Tile>{Tile(2, 9, false), Tile(1, 0, false), Tile(2, 1, false)}, viewtest::byValue());
    EXPECT_EQ(viewtest::full(serray.array()), "1:0- 2:1- ");
    SerrayRecorder recorder(serray);
    // A replacement is reported once as a whole, with no line per tile, and emptying an already
    // empty serray is reported too.
    serray.replaceContent(std::vector<Tile>{Tile(7, 3, false), Tile(7, 2, true)});
    serray.removeAll();
    serray.removeAll();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"replacedContent", "removedAll", "removedAll"}));

    Tiles walked(std::vector<Tile>{Tile(1, 0, false), Tile(2, 0, false), Tile(3, 0, false)});
    std::string seen;
    for (const auto& t : walked) {
        seen += t.description();
        // Removing key 3 while the loop stands on key 1 makes the walk end after 2, so iteration
        // has to follow the current content, not a snapshot.
        if (t.id == 1) walked.removeWith(3);
    }
    EXPECT_EQ(seen, "12");
}

TEST(UrrayTest, reportsChangesAndDescribesItself) {
    qm::Urray<int> urray;
    EXPECT_EQ(urray.description(), "OrderedSet(count: 0, elements: <none>)");
    std::vector<std::string> calls;
    auto owner = std::make_shared<int>(0);
    urray.observers.createNew(owner, [&](qm::Urray<int>::Observer& o) {
        o.inserted = [&](const qm::Urray<int>&, qm::Int p, const int& e) { calls.push_back("inserted " + std::to_string(p) + " " + std::to_string(e)); };
        // The description is taken inside the callback to show that the urray already holds the
        // new order when observers are told.
        o.moved = [&](const qm::Urray<int>& u, qm::Int f, qm::Int t, const int& e) {
            calls.push_back("moved " + std::to_string(f) + " " + std::to_string(t) + " " + std::to_string(e) + " now " + u.description());
        };
        o.removedAll = [&](const qm::Urray<int>&) { calls.push_back("removedAll"); };
        o.removed = [&](const qm::Urray<int>&, qm::Int p, const int& e) { calls.push_back("removed " + std::to_string(p) + " " + std::to_string(e)); };
        o.updated = [&](const qm::Urray<int>&, qm::Int p, const int& e) { calls.push_back("updated " + std::to_string(p) + " " + std::to_string(e)); };
    });
    try {
        // 1 and 2 are in at positions 0 and 1 when the second 1 throws, and they stay. That is why
        // the append below reports position 2.
        urray.insert(std::vector<int>{1, 2, 1}, 0);
        FAIL() << "no throw";
    } catch (const qm::OrderedSetErrors& e) {
        EXPECT_EQ(e.text(), "1");
        EXPECT_STREQ(e.what(), "OrderedSetErrors.elementAlreadyPresent(\"1\")");
    }
    urray.append(3);
    urray.move(2, 0);
    // Unlike Serray, updating an absent element neither inserts nor reports.
    EXPECT_EQ(urray.update(9), std::nullopt);
    EXPECT_EQ(urray.update(2), 2);
    EXPECT_EQ(urray.remove(7), std::nullopt);
    EXPECT_EQ(urray.removeElementAtIndex(3), std::nullopt);
    EXPECT_EQ(urray.removeElementAtIndex(0), 3);
    urray.removeAll();
    urray.removeAll();
    EXPECT_EQ(calls, (std::vector<std::string>{"inserted 0 1", "inserted 1 2", "inserted 2 3",
                                               "moved 2 0 3 now OrderedSet(count: 3, elements: 3, 1, 2)", "updated 2 2",
                                               "removed 0 3", "removedAll", "removedAll"}));
    // A bad source index ends the process here, while removeElementAtIndex answers none for one.
    EXPECT_DEATH(urray.move(3, 0), "from index 3 out of bounds\\.");
    EXPECT_EQ(qm::Urray<int>({1, 2, 3}).description(), "OrderedSet(count: 3, elements: 1, 2, 3)");
    EXPECT_EQ(qm::Urray<int>({1, 2, 3, 4, 5, 6, 7}).description(), "OrderedSet(count: 7, elements: 1, 2, 3, 4, 5, ...)");
    // Building from a vector keeps duplicates, while insert refuses them.
    EXPECT_EQ(qm::Urray<int>(std::vector<int>{4, 4}).count(), 2);
}

// A reversed block answers true for ties; the re-sorts still keep tied elements in their
// order instead of handing the sort an order that is no strict weak order.
TEST(SerrayTest, reSortsStablyUnderAReversedBlock) {
    const auto byValueOnly =
        qm::NamedSortBlock<Tile>("value", std::nullopt, false, [](const Tile& a, const Tile& b) { return a.value < b.value; });
    std::vector<Tile> tiles;
    for (int i = 0; i < 40; ++i) tiles.emplace_back(i, i % 2, false);
    // Odd keys have value 1 and come first, with input order kept inside each group: 1, 3, ... 39,
    // then 0, 2, ... 38.
    Tiles serray(tiles, byValueOnly.reversed());
    EXPECT_EQ(viewtest::keys(serray.array()).substr(0, 9), "1,3,5,7,9");
    serray.setSortBlock(byValueOnly.reversed());
    // Only the flag changes, so key 0 has to stay ahead of the other tiles with value 0.
    serray.update(Tile(0, 0, true));
    const auto& array = serray.array();
    for (std::size_t i = 1; i < array.size(); ++i) {
        ASSERT_GE(array[i - 1].value, array[i].value);
        if (array[i - 1].value == array[i].value) {
            ASSERT_LT(array[i - 1].id, array[i].id);
        }
    }
    qm::OptionallySortedUrray<Tile> urray(tiles, byValueOnly.reversed());
    EXPECT_EQ(viewtest::keys(urray.sortedArray()).substr(0, 9), "1,3,5,7,9");
}
