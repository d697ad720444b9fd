/*
 * Checks two containers that hold their entries weakly: a fountain, which keeps listener blocks
 * tied to an owner object, and a collection of weak references. Both skip entries whose object is
 * gone, but they differ in when they drop them. The fountain keeps dead entries until a remove or
 * an add that asks for a purge; the collection drops them when its live contents are read.
 * storedCount reads the raw storage without purging, which lets the tests see dead entries.
 */
#include "QuillmarkAll/collections/Fountain.h"
#include "QuillmarkAll/collections/WeakCollection.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Returns one copy of the value per listener reached, so an empty result means that nobody heard
// it. The comma keeps both steps inside the loop.
std::vector<int> announce(const qm::Fountain<int>& fountain, int value) {
    std::vector<int> heard;
    for (const auto& listener : fountain) listener->block(value), heard.push_back(value);
    return heard;
}

}  // namespace

TEST(FountainTest, skipsDeadListenersAndPurgesOnRequest) {
    qm::Fountain<int> fountain;
    EXPECT_TRUE(announce(fountain, 1).empty());
    std::vector<std::string> calls;
    auto a = std::make_shared<int>(0);
    auto b = std::make_shared<int>(0);
    fountain.add(a, false, [&](const int& v) { calls.push_back("a1 " + std::to_string(v)); });
    fountain.add(a, false, [&](const int& v) { calls.push_back("a2 " + std::to_string(v)); });
    fountain.add(b, false, [&](const int& v) { calls.push_back("b " + std::to_string(v)); });
    announce(fountain, 7);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1 7", "a2 7", "b 7"}));

    b.reset();
    calls.clear();
    announce(fountain, 8);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1 8", "a2 8"}));
    // b's block is no longer called, but its entry still takes up a place.
    EXPECT_EQ(fountain.storedCount(), 3u);
    auto c = std::make_shared<int>(0);
    fountain.add(c, false, [](const int&) {});
    EXPECT_EQ(fountain.storedCount(), 4u);
    // The true asks for a purge: b's dead entry goes as the new one comes, so 4 stays 4.
    fountain.add(c, true, [](const int&) {});
    EXPECT_EQ(fountain.storedCount(), 4u);

    // Takes out both of a's blocks and leaves the two of c.
    fountain.remove(a);
    EXPECT_EQ(fountain.storedCount(), 2u);
    c.reset();
    // No block belongs to this owner, yet the call still purges: both entries of the released c
    // go, giving 0.
    fountain.remove(std::make_shared<int>(0));
    EXPECT_EQ(fountain.storedCount(), 0u);
}

TEST(FountainTest, aListenerAddedDuringAnAnnouncementHearsIt) {
    qm::Fountain<int> fountain;
    auto owner = std::make_shared<int>(0);
    std::vector<std::string> calls;
    fountain.add(owner, true, [&](const int& v) {
        calls.push_back("first");
        // The list grows while a loop is running over it, so the iteration has to survive that and
        // go on to the new entry. The late block adds nothing itself, which ends the chain.
        if (v == 1) fountain.add(owner, true, [&](const int&) { calls.push_back("late"); });
    });
    for (const auto& listener : fountain) listener->block(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST(WeakCollectionTest, dropsReleasedObjectsAtTheNextRead) {
    auto a = std::make_shared<std::string>("a");
    auto b = std::make_shared<std::string>("b");
    auto c = std::make_shared<std::string>("c");
    qm::WeakCollection<std::string> collection{a, b, c};
    EXPECT_EQ(collection.startIndex(), 0);
    EXPECT_EQ(collection.endIndex(), 3);
    b.reset();
    EXPECT_EQ(collection.storedCount(), 3u);
    // Reading the end index is what removes b's entry; the stored count just before it still says
    // 3.
    EXPECT_EQ(collection.endIndex(), 2);
    EXPECT_EQ(collection.storedCount(), 1u + 1u);
    EXPECT_EQ(*collection[1], "c");
    EXPECT_EQ(collection.indexAfter(0), 1);

    // The snapshot holds strong references, so the strings outlive a and c until it is cleared.
    auto snapshot = collection.liveElements();
    a.reset();
    c.reset();
    ASSERT_EQ(snapshot.size(), 2u);
    EXPECT_EQ(*snapshot[0] + *snapshot[1], "ac");
    snapshot.clear();
    EXPECT_EQ(collection.endIndex(), 0);
    EXPECT_EQ(collection.storedCount(), 0u);
    EXPECT_EQ(qm::WeakCollection<std::string>().startIndex(), 0);
    EXPECT_DEATH(collection[0], "out of range");
}

// A bad position stops as an array's would, before anything is stored or lost; a dead
// entry counts no more once the read before the change has removed it.
TEST(WeakCollectionDeathTest, positionsOutsideTheEntriesStop) {
    struct Case {
        const char* name;
        std::function<void(qm::WeakCollection<std::string>&, const std::shared_ptr<std::string>&)> change;
        const char* message;
    };
    // The positions are meant against one live entry, as the dead one is purged before the change:
    // removeAt(1) would be a valid position if both still counted.
    const Case cases[] = {
        {"removeAt past the end", [](auto& c, auto&) { c.removeAt(3); }, "Index out of range"},
        {"removeAt at the end", [](auto& c, auto&) { c.removeAt(1); }, "Index out of range"},
        {"removeAt negative", [](auto& c, auto&) { c.removeAt(-1); }, "Index out of range"},
        {"insert past the end", [](auto& c, auto& x) { c.insert(x, 2); }, "Array index is out of range"},
        {"insert negative", [](auto& c, auto& x) { c.insert(x, -1); }, "Array index is out of range"},
        {"replace past the end", [](auto& c, auto& x) { c.replaceSubrange(1, 3, {x}); }, "subrange extends past the end"},
        {"replace before the start", [](auto& c, auto& x) { c.replaceSubrange(-1, 0, {x}); }, "subrange start is negative"},
        {"replace a reversed range", [](auto& c, auto& x) { c.replaceSubrange(1, 0, {x}); }, "Range requires lowerBound <= upperBound"},
    };
    auto live = std::make_shared<std::string>("live");
    auto x = std::make_shared<std::string>("x");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto gone = std::make_shared<std::string>("gone");
        qm::WeakCollection<std::string> collection{gone, live};
        gone.reset();
        EXPECT_DEATH(c.change(collection, x), c.message);
        ASSERT_EQ(collection.count(), 1);
        EXPECT_EQ(*collection[0], "live");
    }
}

TEST(WeakCollectionTest, replacesRangesOfEntries) {
    auto a = std::make_shared<std::string>("a");
    auto b = std::make_shared<std::string>("b");
    auto x = std::make_shared<std::string>("x");
    qm::WeakCollection<std::string> collection{a, b};
    const auto text = [&] {
        std::string out;
        for (const auto& e : collection.liveElements()) out += *e;
        return out;
    };
    // The range is half-open: 2, 2 is empty and sits at the end, so x is added; 0, 2 then takes
    // out a and b.
    collection.replaceSubrange(2, 2, {x});
    EXPECT_EQ(text(), "abx");
    collection.replaceSubrange(0, 2, std::vector<std::shared_ptr<std::string>>{});
    EXPECT_EQ(text(), "x");
    collection.insert(a, 0);
    collection.append(b);
    EXPECT_EQ(text(), "axb");
    collection.removeAt(1);
    EXPECT_EQ(text(), "ab");
    collection.removeAll();
    EXPECT_TRUE(collection.isEmpty());
}
