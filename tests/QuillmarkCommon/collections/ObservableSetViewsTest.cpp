/*
 * Checks two live views on an observable set of tiles: one presents them as an array that is kept
 * sorted, the other as a set, and both can take a filter. The base takes the change, and the view
 * turns it into callbacks of its own. Mirrors apply these callbacks to a copy, so a copy that
 * drifts from its view reveals a wrong or missing report. Fixed scenarios check exact calls; the
 * last test drives both views with seeded random changes and compares them with newly built ones.
 */
#include "QuillmarkAll/collections/OptionallyFilteredAlwaysSortedArray_BasedOnObservableSet.h"
#include "QuillmarkAll/collections/OptionallyFilteredSet_BasedOnObservableSet.h"

#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KerrayViewsTestSupport.h"

namespace {

using viewtest::positions;
using viewtest::Tile;
using Base = qm::ObservableSet<Tile>;
using SortedView = qm::OptionallyFilteredAlwaysSortedArray_BasedOnObservableSet<Tile>;
using SetView = qm::OptionallyFilteredSet_BasedOnObservableSet<Tile>;

std::set<int> keySet(const std::vector<Tile>& tiles) {
    std::set<int> out;
    for (const auto& t : tiles) out.insert(t.id);
    return out;
}

// Records the sorted view's callbacks and replays them on a copy.
struct SortedMirror {
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    std::vector<std::string> calls;
    // Starts as the view's content, so the mirror has to be built before the changes it is to
    // follow.
    std::vector<Tile> copy;

    explicit SortedMirror(SortedView& view) : copy(view.elements()) {
        view.observers.createNew(owner, [this](SortedView::Observer& o) {
            // Makes the callbacks that read the whole view anew instead of replaying single steps.
            // The trailing parameter pack swallows extra arguments, so one body fits callbacks of
            // different signatures.
            const auto reread = [this](const char* name) {
                return [this, name](SortedView& v, const auto&...) {
                    calls.push_back(name);
                    copy = v.elements();
                };
            };
            o.sortingChanged = reread("sortingChanged");
            o.filterChanged = reread("filterChanged");
            o.replacedContent = reread("replacedContent");
            o.removedAll = reread("removedAll");
            o.inserted = [this](SortedView&, qm::Int p, const Tile& e) {
                calls.push_back("inserted " + std::to_string(p) + " " + e.description());
                copy.insert(copy.begin() + p, e);
            };
            o.insertedMultiple = [this](SortedView&, const std::vector<qm::Int>& p, const std::vector<Tile>& l) {
                calls.push_back("insertedMultiple " + positions(p) + " " + viewtest::keys(l));
                // Each position counts in the array as already grown by the earlier insertions.
                // With 13 in the copy, positions [0,0] and tiles 12,11 give 12,13 and then
                // 11,12,13.
                for (std::size_t i = 0; i < p.size(); ++i) copy.insert(copy.begin() + p[i], l[i]);
            };
            o.removed = [this](SortedView&, qm::Int p, const Tile& e) {
                calls.push_back("removed " + std::to_string(p) + " " + e.description());
                copy.erase(copy.begin() + p);
            };
            o.removedMultiple = [this](SortedView&, const std::vector<qm::Int>& p, const std::vector<Tile>& l) {
                calls.push_back("removedMultiple " + positions(p) + " " + viewtest::keys(l));
                // Unlike insertions, these positions all refer to the array before the removal:
                // [0,2] on 1,3,2 leaves 3.
                qm::removeAtIndexes(copy, p);
            };
            o.updated = [this](SortedView&, qm::Int p, const Tile& e) {
                calls.push_back("updated " + std::to_string(p) + " " + e.description());
                // After a move this is the new position, so moved has to be replayed before
                // updated.
                copy[static_cast<std::size_t>(p)] = e;
            };
            o.moved = [this](SortedView&, qm::Int f, qm::Int t, const Tile& e) {
                calls.push_back("moved " + std::to_string(f) + " " + std::to_string(t) + " " + e.description());
                // The target counts after the element has been taken out: from 1 to 2 in 1,2,3
                // gives 1,3,2.
                qm::move(copy, f, t);
            };
        });
    }
};

// Records the set view's callbacks and replays them on a set of keys.
struct SetMirror {
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    std::vector<std::string> calls;
    std::set<int> copy;

    explicit SetMirror(SetView& view) : copy(keySet(view.elements())) {
        view.observers.createNew(owner, [this](SetView::Observer& o) {
            const auto reread = [this](const char* name) {
                return [this, name](SetView& v) {
                    calls.push_back(name);
                    copy = keySet(v.elements());
                };
            };
            o.filterChanged = reread("filterChanged");
            o.replacedContent = reread("replacedContent");
            o.removedAll = reread("removedAll");
            o.inserted = [this](SetView&, const Tile& e) {
                calls.push_back("inserted " + e.description());
                copy.insert(e.id);
            };
            o.insertedMultiple = [this](SetView&, const std::vector<Tile>& l) {
                calls.push_back("insertedMultiple " + viewtest::keys(l));
                for (const auto& t : l) copy.insert(t.id);
            };
            o.updated = [this](SetView&, const Tile& e) {
                calls.push_back("updated " + e.description());
                // An update leaves the key set as it is; the tile only has to be known already.
                EXPECT_TRUE(copy.contains(e.id));
            };
            o.removed = [this](SetView&, const Tile& e) {
                calls.push_back("removed " + e.description());
                copy.erase(e.id);
            };
            o.removedMultiple = [this](SetView&, const SetView::Set& s) {
                calls.push_back("removedMultiple " + std::to_string(s.size()));
                for (const auto& t : s) copy.erase(t.id);
            };
        });
    }
};

qm::NamedSortBlock<Tile> byKey() {
    return qm::NamedSortBlock<Tile>("byKey", std::nullopt, false, [](const Tile& a, const Tile& b) { return a.id < b.id; });
}

}  // namespace

TEST(ObservableSetViewsTest, sortedViewPlacesBatchesAndMovesUpdates) {
    auto base = std::make_shared<Base>(std::vector<Tile>{Tile(13, 0, false)});
    auto view = SortedView::create(base, {}, byKey());
    SortedMirror mirror(*view);
    base->insertMultiple({Tile(12, 0, false), Tile(11, 0, false)});
    EXPECT_EQ(mirror.calls, std::vector<std::string>{"insertedMultiple [0,0] 12,11"});
    EXPECT_EQ(viewtest::keys(view->elements()), "11,12,13");

    auto values = std::make_shared<Base>(std::vector<Tile>{Tile(1, 1, false), Tile(2, 2, false), Tile(3, 3, false)});
    auto sorted = SortedView::create(values, {}, viewtest::byValue());
    SortedMirror byValue(*sorted);
    // Value 2 stays between 1 and 3, so the tile is updated in place. Value 5 in the next step
    // puts it behind 3, which gives a move from 1 to 2 and then an update at 2.
    values->update(Tile(2, 2, true));
    values->update(Tile(2, 5, false));
    EXPECT_EQ(byValue.calls, (std::vector<std::string>{"updated 1 2", "moved 1 2 2", "updated 2 2"}));
    EXPECT_EQ(viewtest::keys(sorted->elements()), "1,3,2");

    byValue.calls.clear();
    testing::internal::CaptureStdout();
    // Removal goes by key: the tiles given here have value 0, the stored ones 1 and 5. They sit at
    // positions 0 and 2 and are taken from the back, so removing 2 does not shift position 0.
    values->remove(std::vector<Tile>{Tile(1, 0, false), Tile(2, 0, false)});
    // An absent key still brings a call, with empty lists; the expected text therefore ends in a
    // space.
    values->remove(std::vector<Tile>{Tile(7, 0, false)});
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("remove at index 2\nits 2\nremove at index 0\nits 1\nremove = [0, 2]\nelements = [1, 2]\n"), std::string::npos);
    EXPECT_NE(printed.find("remove = []\nelements = []\n"), std::string::npos);
    EXPECT_EQ(byValue.calls, (std::vector<std::string>{"removedMultiple [0,2] 1,2", "removedMultiple [] "}));
    // The last number is the key of the one tile left, not a second count.
    EXPECT_EQ(sorted->description(), "OptionallyFilteredAlwaysSortedArray_BasedOnObservableSet(sortBlock:byValue, count: 1, elements: 3)");
}

TEST(ObservableSetViewsTest, setViewTranslatesTheFilterAnswer) {
    auto base = std::make_shared<Base>(std::vector<Tile>{Tile(1, 0, false), Tile(2, 0, true), Tile(3, 0, false), Tile(4, 0, true)});
    auto view = SetView::create(base, viewtest::flagged);
    EXPECT_EQ(view->count(), 2);
    SetMirror mirror(*view);
    // With a filter, a base change is reported by what it does to the view: 5 and 6 fail the
    // filter and bring no call, 1 starts to pass and is inserted, 2 stops passing and is removed,
    // 4 passes before and after and is updated, and 3 stays out silently.
    base->insert(Tile(5, 0, false));
    base->insertMultiple({Tile(6, 0, false)});
    base->update(Tile(1, 0, true));
    base->update(Tile(2, 9, false));
    base->update(Tile(4, 9, true));
    base->update(Tile(3, 9, false));
    view->insert(Tile(7, 0, false));
    EXPECT_EQ(mirror.calls, (std::vector<std::string>{"inserted 1", "removed 2", "updated 4"}));
    // Found by key although the sample has no flag. The view still holds the tile with value 0
    // that it took in first, while the base was given value 9; the random test accordingly
    // compares the set view by keys only.
    EXPECT_EQ((*view)[Tile(4, 0, false)]->value, 0);
    try {
        // Tiles go in one after another: 8 is stored, 1 is already present and throws, and 9 is
        // not reached. A caller who catches this has part of the batch stored.
        view->insert(std::vector<Tile>{Tile(8, 0, true), Tile(1, 0, true), Tile(9, 0, true)});
        FAIL() << "no throw";
    } catch (const qm::SetLrror&) {
    }
    EXPECT_TRUE(base->elements().contains(Tile(8, 0, true)));
    EXPECT_FALSE(base->elements().contains(Tile(9, 0, true)));
    EXPECT_EQ(view->description(), "OptionallyFilteredSet_BasedOnObservableSet(in count 3, total count 8)");

    auto plain = SetView::create(base);
    EXPECT_FALSE(plain->inElements().has_value());
    SetMirror relayed(*plain);
    // Setting no filter where there was none still reports filterChanged. The empty batch below is
    // passed on too, whereas the filtered view above reported nothing for a batch without a
    // passing tile.
    plain->setFilterBlock({});
    base->insertMultiple({});
    base->removeAll();
    EXPECT_EQ(relayed.calls, (std::vector<std::string>{"filterChanged", "insertedMultiple ", "removedAll"}));
    EXPECT_TRUE(plain->inElements().has_value());
    EXPECT_EQ(plain->description(), "OptionallyFilteredSet_BasedOnObservableSet(NO FILTER, total count 0)");
}

// Seeded random base changes: both views equal views built afresh on the base, and
// mirrors that replay the reported changes hold what the views present.
TEST(ObservableSetViewsTest, followSeededRandomChanges) {
    const std::vector<SortedView::Filter> filters = {{}, viewtest::flagged, [](const Tile& t) { return t.value % 3 != 0; }};
    const std::vector<qm::NamedSortBlock<Tile>> sorts = {viewtest::byValue(), viewtest::byValue().reversed(), byKey()};
    testing::internal::CaptureStdout();
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        viewtest::RandomTiles random(seed);
        auto base = std::make_shared<Base>();
        for (int i = 0; i < 8; ++i) base->insert(random.fresh());
        // Start choices come from the seed: seed 2 gives filter 2 and sort 0 for the sorted view
        // and no filter for the set view. The two filter choices always differ at the start.
        std::size_t filterChoice = seed % 3, sortChoice = seed % 2, setFilterChoice = (seed + 1) % 3;
        auto sorted = SortedView::create(base, filters[filterChoice], sorts[sortChoice]);
        auto set = SetView::create(base, filters[setFilterChoice]);
        SortedMirror sortedMirror(*sorted);
        SetMirror setMirror(*set);
        for (int step = 0; step < 300; ++step) {
            std::vector<Tile> present(base->elements().begin(), base->elements().end());
            // Tiles are picked by position, so they need a fixed order; otherwise the base's
            // iteration order could make one seed give different runs.
            std::sort(present.begin(), present.end(), [](const Tile& a, const Tile& b) { return a.id < b.id; });
            const qm::Int n = static_cast<qm::Int>(present.size());
            // Up to k different tiles, fewer when the base is smaller and none when it is empty,
            // which is why each some(1)[0] is guarded by n.
            const auto some = [&](qm::Int k) {
                std::vector<Tile> out;
                for (const auto p : random.distinct(k, n)) out.push_back(present[static_cast<std::size_t>(p)]);
                return out;
            };
            switch (random.below(10)) {
                case 0: base->insert(random.fresh()); break;
                case 1: base->insertMultiple(random.block()); break;
                case 2: case 3: if (n) base->update(random.changed(some(1)[0])); break;
                case 4: {
                    std::vector<Tile> batch;
                    for (const auto& t : some(1 + random.below(4))) batch.push_back(random.changed(t));
                    base->updateMultiple(batch);
                    break;
                }
                case 5: if (n) base->remove(some(1)[0]); break;
                case 6: base->remove(some(random.below(4))); break;
                case 7: random.sometimesReplaceContent(*base, 3); break;
                case 8:
                    // The choice is kept because the fresh views below must be built with the same
                    // filter.
                    filterChoice = static_cast<std::size_t>(random.below(3));
                    sorted->setFilterBlock(filters[filterChoice]);
                    setFilterChoice = static_cast<std::size_t>(random.below(3));
                    set->setFilterBlock(filters[setFilterChoice]);
                    break;
                default: sortChoice = static_cast<std::size_t>(random.below(3)); sorted->setSortBlock(sorts[sortChoice]); break;
            }
            const auto freshSorted = SortedView::create(base, filters[filterChoice], sorts[sortChoice]);
            // Order, values and flags must match a view sorted from scratch. That works because
            // each sort used here goes by key or breaks ties by key, leaving one possible order.
            ASSERT_EQ(viewtest::full(sorted->elements()), viewtest::full(freshSorted->elements())) << "step " << step;
            ASSERT_EQ(viewtest::full(sortedMirror.copy), viewtest::full(sorted->elements())) << "step " << step;
            const auto freshSet = SetView::create(base, filters[setFilterChoice]);
            ASSERT_EQ(keySet(set->elements()), keySet(freshSet->elements())) << "step " << step;
            ASSERT_EQ(setMirror.copy, keySet(set->elements())) << "step " << step;
        }
        // Guards against a run that passes because hardly anything was reported.
        EXPECT_GT(sortedMirror.calls.size(), 100u);
        EXPECT_GT(setMirror.calls.size(), 100u);
    }
    testing::internal::GetCapturedStdout();
}
