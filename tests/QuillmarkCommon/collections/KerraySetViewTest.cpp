/*
 * Checks that a filtered set view keeps in step with the Kerray under it, both in its content and
 * in the callbacks it sends. A Mirror attached to a view logs those callbacks and builds its own
 * set of keys from them. The first test runs a fixed script and compares the log with exact
 * strings. The second makes seeded random changes and, after each step, compares the view with a
 * newly created one and the mirror's keys with the view's. A mirror has to be attached before the
 * changes it is to follow.
 */
#include "QuillmarkAll/collections/OptionallyFilteredSet_BasedOnKerray.h"

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KerrayViewsTestSupport.h"

namespace {

using viewtest::Tile;
using Base = qm::Kerray<Tile>;
using View = qm::OptionallyFilteredSet_BasedOnKerray<Tile>;

// An unordered_set has no fixed order, so the ids go through a std::set first: elements 3 and 1
// give "{1,3}", and an empty set gives "{}".
std::string keys(const std::unordered_set<Tile>& set) {
    std::set<int> sorted;
    for (const auto& t : set) sorted.insert(t.id);
    std::string out;
    for (const auto k : sorted) out += (out.empty() ? "" : ",") + std::to_string(k);
    return "{" + out + "}";
}

// Records the callbacks and replays them on a set of keys.
struct Mirror {
    // Handed to createNew as owner of the callbacks. They capture this, so a mirror must stay at
    // one address while the view can still call them.
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    std::vector<std::string> calls;
    // Filled once from the view and then changed by callbacks alone, so a missing or surplus
    // callback shows up as a difference from the view's set.
    std::set<int> copy;

    explicit Mirror(View& view) {
        for (const auto& t : view.inSet()) copy.insert(t.id);
        view.observers.createNew(owner, [this](View::Observer& o) {
            // These callbacks carry no elements, so the keys are read again from the view, which
            // must already hold its new content when it calls. The callback keeps the bare
            // pointer, so name has to outlive it, as the literals below do.
            const auto reread = [this](const char* name) {
                return [this, name](View& v) {
                    calls.push_back(name);
                    copy.clear();
                    for (const auto& t : v.inSet()) copy.insert(t.id);
                };
            };
            o.filterChanged = reread("filterChanged");
            o.replacedContent = reread("replacedContent");
            o.removedAll = reread("removedAll");
            o.inserted = [this](View&, const Tile& e) {
                calls.push_back("inserted " + e.description());
                // A single insertion must bring a key the mirror lacks; announcing an element that
                // is already shown fails here.
                EXPECT_TRUE(copy.insert(e.id).second);
            };
            o.insertedMultiple = [this](View&, const View::Set& s) {
                calls.push_back("insertedMultiple " + keys(s));
                // Unlike in the single insertion, keys already in the copy are accepted. The set
                // can also be empty.
                for (const auto& t : s) copy.insert(t.id);
            };
            o.removed = [this](View&, const Tile& e) {
                calls.push_back("removed " + e.description());
                EXPECT_EQ(copy.erase(e.id), 1u);
            };
            o.removedMultiple = [this](View&, const View::Set& s) {
                calls.push_back("removedMultiple " + keys(s));
                for (const auto& t : s) EXPECT_EQ(copy.erase(t.id), 1u);
            };
            o.updated = [this](View&, const Tile& e) {
                calls.push_back("updated " + e.description());
                // An update must not change membership, so the key has to be there already and the
                // copy stays as it is.
                EXPECT_TRUE(copy.contains(e.id));
            };
            o.updatedMultiple = [this](View&, const View::Set& s) {
                calls.push_back("updatedMultiple " + keys(s));
                for (const auto& t : s) EXPECT_TRUE(copy.contains(t.id));
            };
        });
    }
};

}  // namespace

TEST(KerraySetViewTest, followsTheFilterAndIgnoresMoves) {
    auto kerray = std::make_shared<Base>(std::vector<Tile>{{1, 0, true}, {2, 0, false}, {3, 0, true}});
    auto view = View::create(kerray, viewtest::flagged);
    EXPECT_EQ(keys(view->inSet()), "{1,3}");
    Mirror mirror(*view);
    kerray->append({4, 0, false});
    kerray->appendMultiple({{5, 0, false}, {6, 0, false}});
    kerray->update(Tile(1, 0, false));
    kerray->update(Tile(2, 0, true));
    kerray->update(Tile(3, 9, true));
    kerray->move(0, 3);
    kerray->move(std::vector<qm::Int>{0, 1}, 2);
    // Appending 4 is silent because the filter rejects it, but the batch of 5 and 6 is reported
    // with an empty set. Tile 1 loses its flag and leaves, 2 gains one and enters, 3 stays in and
    // counts as updated. Neither move adds a call.
    EXPECT_EQ(mirror.calls, (std::vector<std::string>{"insertedMultiple {}", "removed 1", "inserted 2", "updated 3"}));
    // The update to value 9 was reported, yet the set still holds 3 with the value 0 it came in
    // with.
    EXPECT_EQ(view->inSet().find(Tile(3, 0, true))->value, 0);

    mirror.calls.clear();
    kerray->update(std::vector<Tile>{Tile(2, 0, false), Tile(3, 1, true), Tile(4, 0, true), Tile(5, 0, false)});
    // One batch is split by its effect on the view, with removals reported first, then updates,
    // then insertions. Tile 5 was outside and stays outside, so it appears nowhere.
    EXPECT_EQ(mirror.calls, (std::vector<std::string>{"removedMultiple {2}", "updatedMultiple {3}", "insertedMultiple {4}"}));
    EXPECT_EQ(view->description(), "FilterSet(in 2 of total 6)");

    mirror.calls.clear();
    view->setFilterBlock({});
    view->setFilterBlock({});
    kerray->removeElementWithKey(2);
    // The second call changes nothing, as no filter is set by then, and is not reported. Without a
    // filter 2 is back in the set, so its removal is.
    EXPECT_EQ(mirror.calls, (std::vector<std::string>{"filterChanged", "removed 2"}));
    EXPECT_EQ(view->count(), 5);
    EXPECT_FALSE(view->contains(Tile(2, 0, false)));
    EXPECT_EQ(View::create(std::make_shared<Base>())->description(), "FilterSet(in 0 of total 0)");
}

TEST(KerraySetViewTest, followsSeededRandomChanges) {
    const std::vector<View::Filter> filters = {{}, viewtest::flagged, [](const Tile& t) { return t.value % 3 != 0; }};
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        viewtest::RandomTiles random(seed);
        auto kerray = std::make_shared<Base>();
        for (int i = 0; i < 8; ++i) kerray->append(random.fresh());
        // Seeds 1 to 6 give 1, 2, 0, 1, 2, 0, so each filter starts two of the runs.
        std::size_t filterChoice = seed % 3;
        auto view = View::create(kerray, filters[filterChoice]);
        Mirror mirror(*view);
        for (int step = 0; step < 300; ++step) {
            const qm::Int n = kerray->count();
            switch (random.below(11)) {
                // The bound n + 1 admits the position after the last element, so insertion at the
                // end is covered too.
                case 0: kerray->insert(random.fresh(), random.below(n + 1)); break;
                case 1: {
                    const auto block = random.block();
                    kerray->insertMultiple(block, random.below(n + 1), true);
                    break;
                }
                case 2: case 3: if (n) kerray->update(random.changed((*kerray)[random.below(n)])); break;
                case 4: {
                    std::vector<Tile> batch;
                    for (const auto p : random.distinct(1 + random.below(4), n)) batch.push_back(random.changed((*kerray)[p]));
                    kerray->update(batch);
                    break;
                }
                case 5: if (n) kerray->move(random.below(n), random.below(n)); break;
                case 6: if (n) kerray->removeAtIndex(random.below(n)); break;
                case 7: kerray->removeAtIndexes(random.distinct(random.below(4), n)); break;
                case 8: random.sometimesReplaceContent(*kerray, 3); break;
                // The choice is remembered because the comparison view below must be built with
                // the same filter.
                case 9: filterChoice = static_cast<std::size_t>(random.below(3)); view->setFilterBlock(filters[filterChoice]); break;
                default: {
                    std::vector<Tile> block;
                    std::vector<qm::Int> at;
                    // Counts down to 0 inclusive, so a draw of 2 gives three elements and a draw
                    // of 0 still gives one.
                    for (qm::Int i = random.below(3); i >= 0; --i) {
                        block.push_back(random.fresh());
                        at.push_back(random.below(n + 1));
                    }
                    kerray->insertMultipleDistributed(block, at, true);
                }
            }
            // A view built from scratch owes nothing to earlier callbacks, so it serves as the
            // expected result for the one updated step by step. Only keys are compared, not
            // values.
            const auto rebuilt = View::create(kerray, filters[filterChoice]);
            ASSERT_EQ(keys(view->inSet()), keys(rebuilt->inSet())) << "step " << step;
            std::set<int> shown;
            for (const auto& t : view->inSet()) shown.insert(t.id);
            ASSERT_EQ(mirror.copy, shown) << "step " << step;
        }
        // Guards against a run that passes because hardly anything was reported.
        EXPECT_GT(mirror.calls.size(), 100u);
    }
}
