/*
 * Pins down how Kerray, an ordered collection with keyed elements, changes its content and reports
 * each change. Most of the single and batch changes are table rows: expectEach builds a Kerray
 * from the start letters, attaches a Recorder, applies the change, then compares the resulting
 * order and the recorded calls. Separate tests cover refused keys, which throw, and bad positions,
 * which end the process. The rest deal with observer lifetime, descriptions, logging and changes
 * made during iteration.
 */
#include "QuillmarkAll/collections/Kerray.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/OSLog.h"

namespace {

// Letters are elements, digits their keys; a letter's default key is its own code.
struct Letter {
    using KeyType = int;
    char name;
    int id;
    // Left implicit so that lists such as {'a', 'b'} turn into letters. The key is then the
    // character code, for example 98 for 'b'.
    Letter(char n) : name(n), id(n) {}
    Letter(char n, int k) : name(n), id(k) {}
    int key() const { return id; }
    std::string description() const { return std::string(1, name); }
};

// Has a key but no description(), which brings out the fallback texts in describesItself.
struct Bare {
    using KeyType = int;
    int id;
    int key() const { return id; }
};

using Letters = qm::Kerray<Letter>;

// Joins the names in stored order, so one string shows content, order and duplicates alike.
std::string names(const Letters& k) {
    std::string out;
    for (const auto& l : k) out += l.name;
    return out;
}

// The brackets keep an empty batch visible in the log, as "[]".
std::string letters(const std::vector<Letter>& elements) {
    std::string out = "[";
    for (const auto& l : elements) out += l.name;
    return out + "]";
}

// Keeps the order of the list rather than sorting it, since the order in which positions are
// reported is part of what the tests check.
std::string positions(const std::vector<qm::Int>& list) {
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + std::to_string(list[i]);
    return out + "]";
}

// Records every callback with its arguments, one line each.
struct Recorder {
    // Owns the registration: once the recorder and this pointer are gone, its callbacks must not
    // run. They capture this, so a recorder must not be moved while attached.
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    std::vector<std::string> calls;

    explicit Recorder(Letters& kerray) {
        kerray.observers.createNew(owner, [this](Letters::Observer& o) {
            o.replacedContent = [this](Letters& k) { calls.push_back("replacedContent " + names(k)); };
            o.removedAll = [this](Letters&) { calls.push_back("removedAll"); };
            o.inserted = [this](Letters& k, qm::Int i, const Letter& e) {
                // Reads the element back through the Kerray, which proves that it is in place
                // before observers are told.
                calls.push_back("inserted " + std::to_string(i) + " " + e.name + " now " + k[i].name);
            };
            o.removed = [this](Letters&, qm::Int i, const Letter& e) { calls.push_back("removed " + std::to_string(i) + " " + e.name); };
            o.updated = [this](Letters&, qm::Int i, const Letter& e) { calls.push_back("updated " + std::to_string(i) + " " + e.name); };
            o.moved = [this](Letters&, qm::Int f, qm::Int t, const Letter& e) {
                calls.push_back("moved " + std::to_string(f) + " " + std::to_string(t) + " " + e.name);
            };
            o.insertedMultipleContinuous = [this](Letters&, qm::Int i, const std::vector<Letter>& e) {
                calls.push_back("insertedMultipleContinuous " + std::to_string(i) + " " + letters(e));
            };
            o.insertedMultipleDistributed = [this](Letters&, const std::vector<qm::Int>& p, const std::vector<Letter>& e) {
                calls.push_back("insertedMultipleDistributed " + positions(p) + " " + letters(e));
            };
            o.removedMultiple = [this](Letters&, const std::vector<qm::Int>& p, const std::vector<Letter>& e) {
                calls.push_back("removedMultiple " + positions(p) + " " + letters(e));
            };
            o.updatedMultiple = [this](Letters&, const std::vector<qm::Int>& p, const std::vector<Letter>& e) {
                calls.push_back("updatedMultiple " + positions(p) + " " + letters(e));
            };
            o.movedMultiple = [this](Letters&, const std::vector<qm::Int>& p, qm::Int t, const std::vector<Letter>& e) {
                calls.push_back("movedMultiple " + positions(p) + " " + std::to_string(t) + " " + letters(e));
            };
        });
    }
};

// A change made to a fresh Kerray, what it then holds and what was reported.
struct ChangeCase {
    const char* name;
    std::vector<Letter> start;
    std::function<void(Letters&)> change;
    // The names expected in order once the change is done.
    std::string after;
    // The exact log expected, in order; an empty list means the change must go unreported.
    std::vector<std::string> calls;
};

void expectEach(const std::vector<ChangeCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Letters kerray(c.start);
        // Attached after the start content is in, so the log holds only what the change itself
        // causes.
        Recorder recorder(kerray);
        c.change(kerray);
        EXPECT_EQ(names(kerray), c.after);
        EXPECT_EQ(recorder.calls, c.calls);
    }
}

}  // namespace

TEST(KerrayTest, reportsEachChangeWithItsCallback) {
    // The target of a move counts in the finished list: moving 0 to 2 in "abc" takes out a and
    // puts it behind c, giving "bca". Elements are matched by key, so removing a z that has b's
    // key takes out b. An absent key, a position past the end or a move onto itself reports
    // nothing, whereas removeAll reports even on an empty Kerray.
    const std::vector<ChangeCase> cases = {
        {"insert at 0, visible inside the callback", {'a', 'b'}, [](Letters& k) { k.insert('e', 0); }, "eab", {"inserted 0 e now e"}},
        {"append", {'a'}, [](Letters& k) { k.append('b'); }, "ab", {"inserted 1 b now b"}},
        {"update by key", {'a', 'b', {'c', 7}}, [](Letters& k) { EXPECT_EQ(k.update(Letter('x', 7))->name, 'x'); }, "abx", {"updated 2 x"}},
        {"update of an absent key", {'a'}, [](Letters& k) { EXPECT_EQ(k.update(Letter('x', 7)), std::nullopt); }, "a", {}},
        {"update at a position", {'a', {'b', 5}}, [](Letters& k) { k.update(Letter('y', 5), 1); }, "ay", {"updated 1 y"}},
        {"move 0 to 2", {'a', 'b', 'c'}, [](Letters& k) { k.move(0, 2); }, "bca", {"moved 0 2 a"}},
        {"move 1 to 1", {'a', 'b', 'c'}, [](Letters& k) { k.move(1, 1); }, "abc", {}},
        {"remove at 1", {'a', 'b', 'c'}, [](Letters& k) { EXPECT_EQ(k.removeAtIndex(1)->name, 'b'); }, "ac", {"removed 1 b"}},
        {"remove past the end", {'a', 'b', 'c'}, [](Letters& k) { EXPECT_EQ(k.removeAtIndex(5), std::nullopt); }, "abc", {}},
        {"remove by element", {'a', 'b'}, [](Letters& k) { EXPECT_EQ(k.remove(Letter('z', 'b'))->name, 'b'); }, "a", {"removed 1 b"}},
        {"remove an absent element", {'a'}, [](Letters& k) { EXPECT_EQ(k.remove('q'), std::nullopt); }, "a", {}},
        {"remove by key", {'a', 'b'}, [](Letters& k) { EXPECT_EQ(k.removeElementWithKey('a')->name, 'a'); }, "b", {"removed 0 a"}},
        {"remove all", {'a', 'b'}, [](Letters& k) { k.removeAll(); }, "", {"removedAll"}},
        {"remove all when empty", {}, [](Letters& k) { k.removeAll(); }, "", {"removedAll"}},
        {"replace content", {'a'}, [](Letters& k) { k.replaceContent({'p', 'q'}); }, "pq", {"replacedContent pq"}},
    };
    expectEach(cases);
}

TEST(KerrayTest, refusesAPresentKeyAndCallsNothing) {
    Letters kerray{'a', 'b'};
    Recorder recorder(kerray);
    try {
        // The new letter z carries the key of a, which is enough for refusal whatever its name.
        kerray.append(Letter('z', 'a'));
        FAIL() << "no throw";
    } catch (const qm::KerrayLrror& e) {
        EXPECT_EQ(e.which(), qm::KerrayLrror::Case::elementAlreadyPresent);
        // The text describes the refused element, not the stored one that has its key.
        EXPECT_EQ(e.text(), "z");
        EXPECT_STREQ(e.what(), "Lrror.elementAlreadyPresent(\"z\")");
    }
    EXPECT_THROW(kerray.insert('b', 0), qm::KerrayLrror);
    EXPECT_EQ(names(kerray), "ab");
    EXPECT_TRUE(recorder.calls.empty());
}

TEST(KerrayTest, uncheckedContentKeepsDuplicateKeys) {
    Letters kerray;
    Recorder recorder(kerray);
    // replaceContent does not check keys, so both letters with key 1 stay. A lookup by that key
    // then finds the first one, which is why indexOf gives 0 even when asked for b.
    kerray.replaceContent({Letter('a', 1), Letter('b', 1)});
    EXPECT_EQ(names(kerray), "ab");
    EXPECT_EQ(recorder.calls.size(), 1u);
    EXPECT_TRUE(kerray.containsWith(1));
    EXPECT_EQ(kerray.indexOf(Letter('b', 1)), 0);
}

TEST(KerrayTest, stopsOnBadPositionsBeforeChanging) {
    Letters kerray{'a', 'b', 'c'};
    // EXPECT_DEATH runs its statement in a child process, so the Kerray here keeps its three
    // letters for the next check. The pattern is a regular expression, hence the escaped full
    // stop.
    EXPECT_DEATH(kerray.move(3, 0), "from index 3 out of bounds\\.");
    EXPECT_DEATH(kerray.move(0, 3), "to index 3 out of bounds\\.");
    // With three letters, 3 would be the append position and 4 lies beyond it.
    EXPECT_DEATH(kerray.insert('d', 4), "out of range");
    EXPECT_DEATH(kerray.removeAtIndex(-1), "out of range");
    // The key of a is present, but the position given decides, and 5 does not exist.
    EXPECT_DEATH(kerray.update('a', 5), "out of range");
}

TEST(KerrayTest, updateAtAPositionStopsOnAnotherKey) {
    Letters kerray{'a', 'b'};
    // An update at a position may replace an element only by one with the same key. Position 1
    // holds b, whose key is its code 98, so key 9 is refused.
    EXPECT_DEATH(kerray.update(Letter('x', 9), 1), "update at index 1 with key 9 over the stored key 98");
}

TEST(KerrayTest, deadObserversFallSilent) {
    Letters kerray;
    auto recorder = std::make_unique<Recorder>(kerray);
    auto& calls = recorder->calls;
    kerray.append('a');
    EXPECT_EQ(calls.size(), 1u);
    // calls refers to a member of the recorder, so the log is moved out before the reset ends that
    // member's life.
    auto keep = std::move(calls);
    recorder.reset();
    // The callbacks captured the destroyed recorder, so this append must go through without
    // reaching them.
    kerray.append('b');
    EXPECT_EQ(keep.size(), 1u);
    EXPECT_EQ(names(kerray), "ab");
}

TEST(KerrayTest, describesItself) {
    EXPECT_EQ(Letters().description(), "OrderedSet(count: 0, elements: <none>)");
    // The element type has no description(), so the count is still given but a fixed note stands
    // in for the elements.
    EXPECT_EQ(qm::Kerray<Bare>({Bare{1}}).description(), "OrderedSet(count: 1, elements: <not CustomStringConvertible>)");
    EXPECT_EQ(Letters().description2(), "OrderedSet(count: 0, elements: <none>)");
    EXPECT_EQ(Letters({'a', 'b'}).description2(), "OrderedSet(count: 2, elements: a, b)");
    // At most five elements are listed before the dots, while the count still gives all seven.
    EXPECT_EQ(Letters({'a', 'b', 'c', 'd', 'e', 'f', 'g'}).description2(), "OrderedSet(count: 7, elements: a, b, c, d, e, ...)");
    qm::Kerray<Bare> bare{Bare{1}};
    try {
        bare.append(Bare{1});
    } catch (const qm::KerrayLrror& e) {
        // Without a description the error names the element by its key.
        EXPECT_EQ(e.text(), "element with key 1");
    }
}

TEST(KerrayTest, reportsEachBatchChangeOnce) {
    // The key check looks at what was held before the batch, so two new letters sharing key 5 both
    // go in. Distributed positions count as the list grows: a at 0 turns "xy" into "axy", then b
    // at 2 gives "axby". A multiple move takes its elements out first: 0 and 2 leave "bd", and the
    // block goes in at 1 as "bacd". Moved and removed elements are reported last position first,
    // hence "[ca]". Empty updates, moves and removals still call their observers.
    const std::vector<ChangeCase> cases = {
        {"two new elements of one key are both taken", {'a'},
         [](Letters& k) { k.insertMultiple({Letter('p', 5), Letter('q', 5)}, 0, true); }, "pqa",
         {"insertedMultipleContinuous 0 [pq]"}},
        {"unchecked block insertion", {'a', 'b'}, [](Letters& k) { k.insertMultiple({'a', 'c'}, 1, false); }, "aacb",
         {"insertedMultipleContinuous 1 [ac]"}},
        {"distributed insertion", {'x', 'y'}, [](Letters& k) { k.insertMultipleDistributed({'a', 'b'}, {0, 2}, false); },
         "axby", {"insertedMultipleDistributed [0,2] [ab]"}},
        {"distributed insertion with lists of different lengths", {'x', 'y'},
         [](Letters& k) { k.insertMultipleDistributed({'a', 'b'}, {0}, false); }, "xy", {}},
        {"batch update", {'a', 'b', 'c', {'v', 7}},
         [](Letters& k) {
             // Key 6 is absent, so u is skipped without an error. The result holds only what was
             // stored, here w in place of v.
             const auto done = k.update(std::vector<Letter>{Letter('u', 6), Letter('w', 7)});
             ASSERT_EQ(done.size(), 1u);
             EXPECT_EQ(done[0].name, 'w');
         },
         "abcw", {"updatedMultiple [3] [w]"}},
        {"empty batch update", {'a'}, [](Letters& k) { k.update(std::vector<Letter>{}); }, "a", {"updatedMultiple [] []"}},
        {"multiple move", {'a', 'b', 'c', 'd'}, [](Letters& k) { k.move(std::vector<qm::Int>{0, 2}, 1); }, "bacd",
         {"movedMultiple [0,2] 1 [ca]"}},
        {"empty multiple move", {'a', 'b'}, [](Letters& k) { k.move(std::vector<qm::Int>{}, 0); }, "ab",
         {"movedMultiple [] 0 []"}},
        {"removal by positions", {'a', 'b', 'c'},
         [](Letters& k) { EXPECT_EQ(letters(k.removeAtIndexes({2, 0})), "[ca]"); }, "b", {"removedMultiple [2,0] [ca]"}},
        {"removal by elements", {'a', 'b', 'c'},
         [](Letters& k) { EXPECT_EQ(letters(k.remove(std::vector<Letter>{'a', 'c'})), "[ca]"); }, "b",
         {"removedMultiple [2,0] [ca]"}},
        {"empty removal", {'a'}, [](Letters& k) { k.removeAtIndexes({}); }, "a", {"removedMultiple [] []"}},
    };
    expectEach(cases);
}

TEST(KerrayTest, batchInsertionThrowsTheRefusedAfterInsertingTheRest) {
    Letters kerray{Letter('k', 1)};
    Recorder recorder(kerray);
    try {
        // Key 1 is taken, so a is refused, but x still goes in and is reported before the
        // exception leaves. A caller that catches it must not assume that nothing changed.
        kerray.appendMultiple({Letter('a', 1), Letter('x', 9)});
        FAIL() << "no throw";
    } catch (const qm::KerrayLrror& e) {
        EXPECT_EQ(e.which(), qm::KerrayLrror::Case::elementsAlreadyPresent);
        EXPECT_EQ(e.count(), 1);
        EXPECT_EQ(e.text(), "a");
    }
    EXPECT_EQ(names(kerray), "kx");
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"insertedMultipleContinuous 1 [x]"});
    // The lookup by key has to follow the list, so it holds k and x and has no entry for the
    // refused letter.
    EXPECT_EQ(kerray.dictionary().size(), 2u);

    recorder.calls.clear();
    try {
        // Keys 9 and 1 are taken, so b and c drop out together with their positions. Only d
        // remains, with its own position 1, and "kx" becomes "kdx".
        kerray.insertMultipleDistributed({Letter('b', 9), Letter('c', 1), 'd'}, {0, 0, 1}, true);
        FAIL() << "no throw";
    } catch (const qm::KerrayLrror& e) {
        EXPECT_EQ(e.count(), 2);
        EXPECT_EQ(e.text(), "b,c");
    }
    EXPECT_EQ(names(kerray), "kdx");
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"insertedMultipleDistributed [1] [d]"});

    recorder.calls.clear();
    // When the whole batch is refused there is nothing to report, so the exception comes without a
    // callback.
    EXPECT_THROW(kerray.insertMultiple({Letter('z', 1)}, 0, true), qm::KerrayLrror);
    EXPECT_TRUE(recorder.calls.empty());
}

TEST(KerrayTest, distributedInsertionOfUnequalListsLogsBothCounts) {
    Letters kerray{'x'};
    // Must exist before the call so that the message is caught. Unequal lists insert nothing and
    // are logged rather than thrown, even with the key check on.
    oslog::Capture log;
    kerray.insertMultipleDistributed({'a', 'b'}, {0}, true);
    EXPECT_TRUE(log.contains("2 elements for 1 positions"));
    EXPECT_EQ(names(kerray), "x");
}

TEST(KerrayTest, batchChangesStopOnBadPositionsBeforeChanging) {
    Letters kerray{'a', 'b', 'c', 'd'};
    // Positions for a multiple move must ascend, whereas removeAtIndexes also takes them in
    // descending order.
    EXPECT_DEATH(kerray.move(std::vector<qm::Int>{2, 0}, 0), "\\[2, 0\\] not in ascending order!");
    // Taking out two of four letters leaves two, and 3 lies past the end of those.
    EXPECT_DEATH(kerray.move(std::vector<qm::Int>{0, 1}, 3), "to index 3 out of bounds\\.");
    EXPECT_DEATH(kerray.move(std::vector<qm::Int>{1, 1}, 0), "index 1 given twice\\.");
    EXPECT_DEATH(kerray.move(std::vector<qm::Int>{4}, 0), "index 4 out of bounds\\.");
    EXPECT_DEATH(kerray.removeAtIndexes({0, 0}), "index 0 given twice\\.");
    EXPECT_DEATH(kerray.removeAtIndexes({1, 4}), "index 4 out of bounds\\.");
    // Both letters resolve to position 0, so the repeat is caught as a duplicate position.
    EXPECT_DEATH(kerray.remove(std::vector<Letter>{'a', 'a'}), "index 0 given twice\\.");
    // A batch removal demands that its elements are present; removing a single absent element just
    // returns nullopt.
    EXPECT_DEATH(kerray.remove(std::vector<Letter>{'a', 'q'}), "null");
    EXPECT_DEATH(kerray.insertMultiple({'x'}, 5, true), "insertion index 5 out of bounds\\.");
    // Even after x has gone in at 0 there are only five letters, so 6 is out of reach for y.
    EXPECT_DEATH(kerray.insertMultipleDistributed({'x', 'y'}, {0, 6}, true), "insertion index 6 out of bounds\\.");
    EXPECT_EQ(names(kerray), "abcd");
}

TEST(KerrayTest, iterationSeesChangesMadeDuringIt) {
    Letters kerray{'a', 'b', 'c'};
    std::string seen;
    // Removing position 2 during the visit to a takes c away before the loop gets there. Appending
    // z during the visit to b fills position 2 again, so the loop goes on to z and gives "abz".
    for (const auto& letter : kerray) {
        seen += letter.name;
        if (letter.name == 'a') kerray.removeAtIndex(2);
        if (letter.name == 'b') kerray.append('z');
    }
    EXPECT_EQ(seen, "abz");
}
