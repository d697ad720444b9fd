/*
 * Checks an observable set by the callbacks it fires, the content it ends with, the errors it
 * throws and the text it prints. A recorder turns callbacks into strings, and the tests compare
 * that list, order included. Single and batch insertions differ: a single one throws on a present
 * element before any callback, while a batch stores what is new, notifies and only then throws. An
 * empty batch insertion and a batch removal that finds nothing still notify.
 */
#include "QuillmarkAll/collections/ObservableSet.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SetsTestSupport.h"

namespace {

using settest::Item;
using settest::sorted;
using Items = qm::ObservableSet<Item>;

// Turns the callbacks of one set into text lines. They capture this, so a recorder must stay where
// it was built while its set can still fire, and the list it writes to must outlive it.
struct Recorder {
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    // A reference, so that two recorders can share one list and show the order of calls across
    // observers.
    std::vector<std::string>& calls;

    Recorder(Items& set, std::vector<std::string>& sink, const std::string& tag = "") : calls(sink) {
        set.observers.createNew(owner, [this, tag](Items::Observer& o) {
            o.replacedContent = [this, tag](Items& s) { calls.push_back(tag + "replacedContent " + sorted(s.elements())); };
            o.replacedContentOldContent = [this, tag](Items&, const Items::Set& old) {
                calls.push_back(tag + "replacedContentOldContent " + sorted(old));
            };
            o.removedAll = [this, tag](Items&) { calls.push_back(tag + "removedAll"); };
            o.inserted = [this, tag](Items&, const Item& e) { calls.push_back(tag + "inserted " + e.name); };
            o.insertedMultiple = [this, tag](Items&, const std::vector<Item>& l) {
                // Names stay in the order and number in which the callback delivers them,
                // duplicates included, as in [xx].
                std::string names;
                for (const auto& e : l) names += e.name;
                calls.push_back(tag + "insertedMultiple [" + names + "]");
            };
            o.updated = [this, tag](Items&, const Item& e) { calls.push_back(tag + "updated " + e.name); };
            o.updatedMultiple = [this, tag](Items&, const Items::Set& s) { calls.push_back(tag + "updatedMultiple " + sorted(s)); };
            o.removed = [this, tag](Items&, const Item& e) { calls.push_back(tag + "removed " + e.name); };
            o.removedMultiple = [this, tag](Items&, const Items::Set& s) { calls.push_back(tag + "removedMultiple " + sorted(s)); };
        });
    }
};

}  // namespace

TEST(ObservableSetTest, reportsEachChange) {
    struct Case {
        const char* name;
        std::vector<Item> start;
        std::function<void(Items&)> change;
        std::string after;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"insert", {}, [](Items& s) { s.insert("a"); }, "{a}", {"inserted a"}},
        {"insert multiple of nothing", {"a"}, [](Items& s) { s.insertMultiple({}); }, "{a}", {"insertedMultiple []"}},
        {"update of a stored element", {Item("a", 1)},
         [](Items& s) {
             // The return value is the element that was replaced, version 1, while the set already
             // holds version 2.
             EXPECT_EQ(s.update(Item("a", 2))->version, 1);
             EXPECT_EQ(s[Item("a")]->version, 2);
         },
         "{a}", {"updated a"}},
        {"update of an absent element inserts it", {}, [](Items& s) { EXPECT_EQ(s.update("z"), std::nullopt); }, "{z}",
         {"inserted z"}},
        {"update multiple", {Item("a", 1)},
         [](Items& s) {
             // One result per given element, in order: the old a, and nothing for z, which was
             // absent. z is reported as inserted first and then again as part of the batch update.
             const auto olds = s.updateMultiple({Item("a", 2), Item("z", 0)});
             ASSERT_EQ(olds.size(), 2u);
             EXPECT_EQ(olds[0]->version, 1);
             EXPECT_EQ(olds[1], std::nullopt);
         },
         "{az}", {"inserted z", "updatedMultiple {az}"}},
        {"remove", {"a", "b"}, [](Items& s) { EXPECT_EQ(s.remove("a")->name, "a"); }, "{b}", {"removed a"}},
        {"remove of an absent element", {"a"}, [](Items& s) { EXPECT_EQ(s.remove("q"), std::nullopt); }, "{a}", {}},
        {"remove of absent elements", {"a"}, [](Items& s) { EXPECT_TRUE(s.remove(std::vector<Item>{"q"}).empty()); }, "{a}",
         {"removedMultiple {}"}},
        {"remove of several", {"a", "b", "c"}, [](Items& s) { EXPECT_EQ(s.remove(std::vector<Item>{"a", "c", "q"}).size(), 2u); },
         "{b}", {"removedMultiple {ac}"}},
        {"remove all when empty", {}, [](Items& s) { s.removeAll(); }, "{}", {"removedAll"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Items set(c.start);
        std::vector<std::string> calls;
        Recorder recorder(set, calls);
        c.change(set);
        EXPECT_EQ(sorted(set.elements()), c.after);
        EXPECT_EQ(calls, c.calls);
    }
}

TEST(ObservableSetTest, insertionsThrowThePresentOnes) {
    Items set{"a"};
    std::vector<std::string> calls;
    Recorder recorder(set, calls);
    try {
        // a is already stored, yet b goes in and observers hear of both before the exception
        // leaves, so a caller who catches it must not insert b again.
        set.insertMultiple({"a", "b"});
        FAIL() << "no throw";
    } catch (const qm::SetLrror& e) {
        EXPECT_EQ(e.which(), qm::SetLrror::Case::elementsAlreadyPresent);
        EXPECT_EQ(e.text(), "a");
    }
    EXPECT_EQ(sorted(set.elements()), "{ab}");
    EXPECT_EQ(calls, std::vector<std::string>{"insertedMultiple [ab]"});

    calls.clear();
    Items empty;
    Recorder second(empty, calls);
    try {
        // The second x meets the first one, so a repeat inside the batch counts as already present
        // even in an empty set.
        empty.insertMultiple({"x", "x"});
        FAIL() << "no throw";
    } catch (const qm::SetLrror& e) {
        EXPECT_EQ(e.text(), "x");
    }
    EXPECT_EQ(calls, std::vector<std::string>{"insertedMultiple [xx]"});

    calls.clear();
    try {
        set.insert("b");
        FAIL() << "no throw";
    } catch (const qm::SetLrror& e) {
        EXPECT_EQ(e.which(), qm::SetLrror::Case::elementAlreadyPresent);
        EXPECT_STREQ(e.what(), "Lrror.elementAlreadyPresent(\"b\")");
    }
    EXPECT_TRUE(calls.empty());
}

TEST(ObservableSetTest, everyObserverHearsTheNewContentBeforeTheOld) {
    Items set{"a"};
    std::vector<std::string> calls;
    Recorder first(set, calls, "1 ");
    Recorder second(set, calls, "2 ");
    set.replaceContent({"b", "c"});
    EXPECT_EQ(calls, (std::vector<std::string>{"1 replacedContent {bc}", "2 replacedContent {bc}",
                                               "1 replacedContentOldContent {a}", "2 replacedContentOldContent {a}"}));
}

TEST(ObservableSetTest, tracesOnlyWhenAsked) {
    Items set{"a"};
    testing::internal::CaptureStdout();
    // Inserting stays silent; the two expected lines come from the absent q and z and appear even
    // without logDelegateCalls.
    set.insert("b");
    set.remove("q");
    set.updateMultiple({"z"});
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WARNING! Element to remove not present: q\nwarning: could not find old element\n");
    set.logDelegateCalls = true;
    testing::internal::CaptureStdout();
    set.insert("c");
    set.update("c");
    set.remove("c");
    try {
        // a makes this throw, and the exception is dropped because only the output counts here:
        // the whole batch is traced first, then the part already present.
        set.insertMultiple({"a", "d"});
    } catch (const qm::SetLrror&) {
    }
    set.removeAll();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "🍌 inserted c\n🍌 updated c\n🍌 remove c\n🍌 inserted [a, d]\n🍌 alreadyExisting [a]\n🍌 removedAll\n");
    EXPECT_EQ(set.description(), "ObservableSet(count=0)");
}

TEST(ObservableSetTest, iterationWalksTheElementsAsTheyWereWhenItStarted) {
    Items set{"a", "b", "c"};
    int seen = 0;
    for (const auto& item : set) {
        ++seen;
        // The body still reads item after removing it from the set, and the elements inserted here
        // are not visited; both need the loop to run over its own copy.
        set.remove(item);
        set.insert(Item(item.name + "x", 0));
    }
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(sorted(set.elements()), "{axbxcx}");
}
