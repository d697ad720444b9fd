/*
 * Checks a set that sorts its items into an in side and an out side by a filter and reports
 * changes on either side to observers. A recorder writes the callbacks down in order as text, and
 * the table-driven test compares that list and both sides after one change. For a single item the
 * side callbacks come first and the callback for the whole set last. Items are matched by name, so
 * the same name with another version is an update.
 */
#include "QuillmarkAll/collections/FilterSet.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SetsTestSupport.h"

namespace {

using settest::Item;
using settest::sorted;
using Items = qm::FilterSet<Item>;

// Passes the items of an even version.
bool even(const Item& i) { return i.version % 2 == 0; }

// The callbacks capture this, so a recorder has to stay where it was built for as long as the set
// can still report to it. It registers itself on construction and records nothing that happened
// earlier.
struct Recorder {
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    std::vector<std::string> calls;

    explicit Recorder(Items& set) {
        set.observers.createNew(owner, [this](Items::Observer& o) {
            auto element = [this](const char* name) {
                return [this, name](const Items&, const Item& e) { calls.push_back(std::string(name) + " " + e.name); };
            };
            // Reads both sides inside the callback, so the recorded text also proves that the
            // sides were already rebuilt when the observer was told.
            auto whole = [this](const char* name) {
                return [this, name](const Items& s) {
                    calls.push_back(std::string(name) + " in " + sorted(s.inElements()) + " out " + sorted(s.outElements()));
                };
            };
            o.filterBlockChanged = whole("filterBlockChanged");
            o.replacedContent = whole("replacedContent");
            o.removedAll = whole("removedAll");
            o.inserted = element("inserted");
            o.updated = element("updated");
            o.removed = element("removed");
            o.inSetInserted = element("inSetInserted");
            o.inSetUpdated = element("inSetUpdated");
            o.inSetRemoved = element("inSetRemoved");
            o.outSetInserted = element("outSetInserted");
            o.outSetUpdated = element("outSetUpdated");
            o.outSetRemoved = element("outSetRemoved");
        });
    }
};

}  // namespace

TEST(FilterSetTest, reportsEachChangeOnItsSide) {
    struct Case {
        const char* name;
        std::vector<Item> start;
        std::function<void(Items&)> change;
        std::string in, out;
        std::vector<std::string> calls;
    };
    // An item that crosses over gives a removal on one side, an insertion on the other and one
    // updated for the set, not removed plus inserted. So a going from version 0 to 1 reads
    // inSetRemoved, outSetInserted, updated. Changes of the whole set give one callback and none
    // for the items.
    const std::vector<Case> cases = {
        {"insert that passes", {}, [](Items& s) { s.insert(Item("a", 0)); }, "{a}", "{}", {"inSetInserted a", "inserted a"}},
        {"insert that fails", {}, [](Items& s) { s.insert(Item("a", 1)); }, "{}", "{a}", {"outSetInserted a", "inserted a"}},
        {"update in to in", {Item("a", 0)}, [](Items& s) { s.update(Item("a", 2)); }, "{a}", "{}", {"inSetUpdated a", "updated a"}},
        {"update out to out", {Item("a", 1)}, [](Items& s) { s.update(Item("a", 3)); }, "{}", "{a}", {"outSetUpdated a", "updated a"}},
        {"update that stops passing", {Item("a", 0)}, [](Items& s) { EXPECT_EQ(s.update(Item("a", 1))->version, 0); }, "{}", "{a}",
         {"inSetRemoved a", "outSetInserted a", "updated a"}},
        {"update that starts passing", {Item("a", 1)}, [](Items& s) { s.update(Item("a", 2)); }, "{a}", "{}",
         {"outSetRemoved a", "inSetInserted a", "updated a"}},
        {"update of an absent element", {}, [](Items& s) { EXPECT_EQ(s.update(Item("z", 1)), std::nullopt); }, "{}", "{z}",
         {"outSetInserted z", "inserted z"}},
        {"remove from the out side", {Item("a", 1)}, [](Items& s) { EXPECT_EQ(s.remove("a")->version, 1); }, "{}", "{}",
         {"outSetRemoved a", "removed a"}},
        {"remove of an absent element", {Item("a", 0)}, [](Items& s) { EXPECT_EQ(s.remove("q"), std::nullopt); }, "{a}", "{}", {}},
        {"a filter that rejects everything", {Item("a", 0), Item("b", 2), Item("c", 1)},
         [](Items& s) { s.setFilterBlock([](const Item&) { return false; }); }, "{}", "{abc}", {"filterBlockChanged in {} out {abc}"}},
        {"no filter lets all pass", {Item("a", 0), Item("c", 1)}, [](Items& s) { s.setFilterBlock({}); }, "{ac}", "{}",
         {"filterBlockChanged in {ac} out {}"}},
        {"replace content", {Item("a", 0)}, [](Items& s) { s.replaceContent(std::vector<Item>{Item("p", 1), Item("q", 2)}); },
         "{q}", "{p}", {"replacedContent in {q} out {p}"}},
        {"remove all", {Item("a", 0), Item("b", 1)}, [](Items& s) { s.removeAll(); }, "{}", "{}", {"removedAll in {} out {}"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Items set(c.start, even);
        Recorder recorder(set);
        // Removing an absent item prints a warning; capturing keeps it out of the test output, and
        // the text is dropped.
        testing::internal::CaptureStdout();
        c.change(set);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(sorted(set.inElements()), c.in);
        EXPECT_EQ(sorted(set.outElements()), c.out);
        EXPECT_EQ(recorder.calls, c.calls);
    }
}

TEST(FilterSetTest, insertionStopsAtThePresentElement) {
    Items set;
    Recorder recorder(set);
    try {
        // The second a throws in the middle of the vector: a and b stay in, c is not reached. Two
        // items with two calls each make the 4 recorded calls.
        set.insert(std::vector<Item>{"a", "b", "a", "c"});
        FAIL() << "no throw";
    } catch (const qm::SetLrror& e) {
        EXPECT_EQ(e.which(), qm::SetLrror::Case::elementAlreadyPresent);
        EXPECT_EQ(e.text(), "a");
    }
    EXPECT_EQ(sorted(set.inElements()), "{ab}");
    EXPECT_EQ(set.outElements().size(), 0u);
    EXPECT_EQ(recorder.calls.size(), 4u);
}

TEST(FilterSetTest, copiesShareObserversAndDescribeTheirSides) {
    Items set(std::vector<Item>{Item("a", 0), Item("b", 2), Item("c", 1), Item("d", 3), Item("e", 5)}, even);
    EXPECT_EQ(set.description(), "FilterSet(in 2, out 3)");
    EXPECT_EQ(set.count(), 5);
    Recorder recorder(set);
    Items copy = set;
    // The copy has its own items but tells the observers of the original, so the recorder hears a
    // removal that leaves set at 5.
    copy.remove("a");
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"inSetRemoved a", "removed a"}));
    EXPECT_EQ(set.count(), 5);
    EXPECT_EQ(copy[Item("d")]->version, 3);
    EXPECT_EQ(copy.allElements().size(), 4u);
}

TEST(FilterSetTest, picksRandomlyOnlyAmongThePassingElements) {
    Items none(std::vector<Item>{Item("c", 1)}, even);
    // An item on the out side does not count: with nothing passing, the pick is empty.
    EXPECT_EQ(none.randomInElement(), std::nullopt);
    Items some(std::vector<Item>{Item("a", 0), Item("b", 2), Item("c", 1)}, even);
    for (int i = 0; i < 20; ++i) EXPECT_NE(some.randomInElement()->name, "c");
}

TEST(FilterSetTest, warnsOfAnAbsentRemoval) {
    Items set;
    testing::internal::CaptureStdout();
    set.remove("q");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING! Element to remove not present: q\n");
}
