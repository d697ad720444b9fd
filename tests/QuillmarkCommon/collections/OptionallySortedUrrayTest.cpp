/*
 * Checks an array that keeps its tiles in natural order and, while a sort block is set, in a
 * sorted order as well. Insertion positions are given in the natural order, whereas callbacks give
 * sorted positions, and a removal gives both. Without a block the two orders are the same and
 * tiles may be moved by hand. Keys stay unique: appending a present key throws, and replacing the
 * content drops the later of two tiles with one key.
 */
#include "QuillmarkAll/collections/OptionallySortedUrray.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KerrayViewsTestSupport.h"

namespace {

using viewtest::Tile;
using Tiles = qm::OptionallySortedUrray<Tile>;

qm::NamedSortBlock<Tile> byKey() {
    return qm::NamedSortBlock<Tile>("byKey", std::nullopt, false, [](const Tile& a, const Tile& b) { return a.id < b.id; });
}

// The callbacks write through this, so the recorder must stay in place while the array can still
// fire.
struct Recorder {
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    std::vector<std::string> calls;
    explicit Recorder(Tiles& tiles) {
        tiles.observers.createNew(owner, [this](Tiles::Observer& o) {
            o.sortingChanged = [this](const Tiles&, const std::optional<std::string>& c) { calls.push_back("sortingChanged " + c.value_or("none")); };
            o.replacedContent = [this](const Tiles&) { calls.push_back("replacedContent"); };
            o.inserted = [this](const Tiles&, qm::Int p, const Tile& e) { calls.push_back("inserted " + std::to_string(p) + " " + e.description()); };
            o.removed = [this](const Tiles&, qm::Int p, qm::Int n, const Tile& e) {
                calls.push_back("removed " + std::to_string(p) + " " + std::to_string(n) + " " + e.description());
            };
            o.updated = [this](const Tiles&, qm::Int p, const Tile& e) { calls.push_back("updated " + std::to_string(p) + " " + e.description()); };
            o.moved = [this](const Tiles&, qm::Int f, qm::Int t, const Tile& e) {
                calls.push_back("moved " + std::to_string(f) + " " + std::to_string(t) + " " + e.description());
            };
        });
    }
};

}  // namespace

TEST(OptionallySortedUrrayTest, sortedKeepsTheNaturalOrderBeside) {
    Tiles tiles(std::vector<Tile>{}, byKey());
    Recorder recorder(tiles);
    // Tiles are placed one at a time: 5 goes to 0, 1 goes before it to 0, and 3 between them to 1.
    tiles.append(std::vector<Tile>{Tile(5, 0, false), Tile(1, 0, false), Tile(3, 0, false)});
    EXPECT_EQ(viewtest::keys(tiles.sortedArray()), "1,3,5");
    EXPECT_EQ(viewtest::keys(tiles.naturallySortedArray()), "5,1,3");
    EXPECT_EQ(tiles.remove(Tile(5, 0, false))->id, 5);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"inserted 0 5", "inserted 0 1", "inserted 1 3", "removed 2 0 5"}));

    recorder.calls.clear();
    // Index 0 is natural; by key the tile lands between 1 and 3, so position 1 is reported.
    tiles.insertAtIndex(Tile(2, 0, false), 0);
    EXPECT_EQ(viewtest::keys(tiles.naturallySortedArray()), "2,1,3");
    EXPECT_DEATH(tiles.moveFromIndex(0, 1), "move only allowed, when not sorted\\. Currently sorted by byKey");
    tiles.setSortBlock(viewtest::byValue());
    // Value 9 puts tile 1 behind 2 and 3. updated comes first and already names position 2, then
    // moved reports 0 to 2; the natural order stays 2,1,3.
    tiles.update(Tile(1, 9, false));
    // The same code without user info counts as the sorting already set, so no change is reported,
    // whatever the comparison does. Clearing the block twice below likewise reports once.
    tiles.setSortBlock(qm::NamedSortBlock<Tile>("byValue", std::nullopt, false, [](const Tile&, const Tile&) { return true; }));
    tiles.setSortBlock(std::nullopt);
    tiles.setSortBlock(std::nullopt);
    EXPECT_EQ(viewtest::keys(tiles.sortedArray()), "2,1,3");
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"inserted 1 2", "sortingChanged byValue", "updated 2 1", "moved 0 2 1",
                                                        "sortingChanged none"}));
    EXPECT_EQ(tiles.description(), "OptionallySortedUrray(sortBlock:n/a, count: 3, elements: 2, 1, 3)");
}

TEST(OptionallySortedUrrayTest, unsortedMovesAndRefusesBadPositions) {
    Tiles tiles;
    EXPECT_EQ(tiles.description(), "OptionallySortedUrray(sortBlock:n/a, count: 0, elements: <none>)");
    Recorder recorder(tiles);
    tiles.append(std::vector<Tile>{Tile(1, 0, false), Tile(2, 0, false), Tile(3, 0, false)});
    tiles.moveFromIndex(0, 2);
    // Moving a tile onto its own position reports nothing.
    tiles.moveFromIndex(1, 1);
    tiles.update(Tile(2, 7, false));
    EXPECT_EQ(viewtest::full(tiles.naturallySortedArray()), viewtest::full(tiles.sortedArray()));
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"inserted 0 1", "inserted 1 2", "inserted 2 3", "moved 0 2 1", "updated 0 2"}));
    try {
        // 3 equals the count, one past the last position. A bad index throws, while moving in a
        // sorted array ends the process.
        tiles.moveFromIndex(3, 0);
        FAIL() << "no throw";
    } catch (const qm::ArrayErrors& e) {
        EXPECT_EQ(e.which(), qm::ArrayErrors::Case::indexOutOfBounds);
        EXPECT_EQ(e.text(), "fromIndex 3");
    }
    EXPECT_THROW(tiles.append(Tile(3, 1, true)), qm::ArrayErrors);
    // The copy keeps its three tiles when the original gets new content.
    const Tiles copy = tiles;
    tiles.replaceContent(std::vector<Tile>{Tile(9, 0, false), Tile(8, 0, false), Tile(9, 1, false)});
    EXPECT_EQ(viewtest::full(tiles.sortedArray()), "9:0- 8:0- ");
    EXPECT_EQ(copy.count(), 3);
    EXPECT_EQ(recorder.calls.back(), "replacedContent");
}
