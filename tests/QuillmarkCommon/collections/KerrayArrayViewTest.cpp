/*
 * Checks a live view over a shared base array that can filter it, sort it, both or neither. A
 * change to the base reaches the view, which adjusts its elements and reports the change to
 * observers in its own positions. The Mirror replays those reports on a copy, so a wrong position
 * or a missing call shows up as a copy that differs from the view. Fixed cases pin down exact
 * calls, and seeded random runs compare the view with the mirror and, in one test, with a view
 * built afresh after each step.
 */
#include "QuillmarkAll/collections/OptionallyFilteredOptionallySortedArray_BasedOnKerray.h"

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
using Base = qm::Kerray<Tile>;
using View = qm::OptionallyFilteredOptionallySortedArray_BasedOnKerray<Tile>;

// Records the view's callbacks and replays them on a copy of its elements.
struct Mirror {
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    std::vector<std::string> calls;
    std::vector<Tile> copy;

    // The copy is taken before the observer is registered, so from then on the reports alone must
    // keep it equal. The callbacks capture this, so a mirror has to stay at its address.
    explicit Mirror(View& view) : copy(view.elements()) {
        view.observers.createNew(owner, [this](View::Observer& o) {
            // A new order carries no positions to replay, so the copy is read afresh from the
            // view. The same goes for filterChanged and replacedContent, which therefore need the
            // view to have finished its rebuild when it calls.
            o.sortingChanged = [this](View& v, const std::optional<std::string>& code) {
                calls.push_back("sortingChanged " + code.value_or("none"));
                copy = v.elements();
            };
            o.filterChanged = [this](View& v) {
                calls.push_back("filterChanged");
                copy = v.elements();
            };
            o.replacedContent = [this](View& v) {
                calls.push_back("replacedContent");
                copy = v.elements();
            };
            o.removedAll = [this](View& v) {
                calls.push_back("removedAll");
                copy.clear();
                EXPECT_TRUE(v.isEmpty());
            };
            o.inserted = [this](View&, qm::Int p, const Tile& e) {
                calls.push_back("inserted " + std::to_string(p) + " " + e.description());
                // p may equal the size, which appends. A failed ASSERT leaves this callback before
                // insert could be given an iterator past the end.
                ASSERT_LE(p, static_cast<qm::Int>(copy.size()));
                copy.insert(copy.begin() + p, e);
            };
            o.insertedMultipleContinuous = [this](View&, qm::Int p, const std::vector<Tile>& l) {
                calls.push_back("insertedMultipleContinuous " + std::to_string(p) + " " + viewtest::keys(l));
                copy.insert(copy.begin() + p, l.begin(), l.end());
            };
            o.insertedMultipleDistributed = [this](View&, const std::vector<qm::Int>& p, const std::vector<Tile>& l) {
                calls.push_back("insertedMultipleDistributed " + positions(p) + " " + viewtest::keys(l));
                ASSERT_EQ(p.size(), l.size());
                // Elements go in one after the other, each position counting in the copy as left
                // by the ones before. With 1,3 in the copy, 7,8,9 at [2,0,2] give 1,3,7, then
                // 8,1,3,7, then 8,1,9,3,7.
                for (std::size_t i = 0; i < p.size(); ++i) {
                    ASSERT_LE(p[i], static_cast<qm::Int>(copy.size())) << "position " << i << " of the batch";
                    copy.insert(copy.begin() + p[i], l[i]);
                }
            };
            o.removed = [this](View&, qm::Int p, const Tile& e) {
                calls.push_back("removed " + std::to_string(p) + " " + e.description());
                // Comparing the id first catches a position that points at a neighbour, which a
                // later comparison of contents would show without saying which call was wrong.
                ASSERT_EQ(copy[static_cast<std::size_t>(p)].id, e.id);
                copy.erase(copy.begin() + p);
            };
            o.removedMultiple = [this](View&, const std::vector<qm::Int>& p, const std::vector<Tile>& l) {
                calls.push_back("removedMultiple " + positions(p) + " " + viewtest::keys(l));
                qm::removeAtIndexes(copy, p);
            };
            o.updated = [this](View&, qm::Int p, const Tile& e) {
                calls.push_back("updated " + std::to_string(p) + " " + e.description());
                // An update keeps its place: the id at p has to match already, so a change of
                // place must have been reported by moved before it.
                ASSERT_EQ(copy[static_cast<std::size_t>(p)].id, e.id);
                copy[static_cast<std::size_t>(p)] = e;
            };
            // t is the index the element has after the move, as in moved 1 3 1, which turns
            // 0,1,2,3 into 0,2,3,1.
            o.moved = [this](View&, qm::Int f, qm::Int t, const Tile& e) {
                calls.push_back("moved " + std::to_string(f) + " " + std::to_string(t) + " " + e.description());
                qm::move(copy, f, t);
            };
            o.movedMultiple = [this](View&, const std::vector<qm::Int>& f, qm::Int t, const std::vector<Tile>& l) {
                calls.push_back("movedMultiple " + positions(f) + " " + std::to_string(t) + " " + viewtest::keys(l));
                qm::move(copy, f, t);
            };
        });
    }
};

std::shared_ptr<Base> base(std::vector<Tile> tiles) { return std::make_shared<Base>(tiles); }

// A view in each state it can be in: plain, filtered, sorted, filtered and sorted.
struct ViewState {
    const char* name;
    View::Filter filter;
    std::optional<qm::NamedSortBlock<Tile>> sort;
};

std::vector<ViewState> viewStates() {
    // An empty filter lets everything pass and no sort keeps the order of the base, so the first
    // state has neither and the others add one or both.
    return {{"plain", {}, std::nullopt},
            {"filtered", viewtest::flagged, std::nullopt},
            {"sorted", {}, viewtest::byValue()},
            {"filtered and sorted", viewtest::flagged, viewtest::byValue()}};
}

}  // namespace

TEST(KerrayArrayViewTest, plainViewReadsAndChangesTheBase) {
    auto kerray = base({{1, 0, false}, {2, 0, false}});
    auto view = View::create(kerray);
    EXPECT_TRUE(view->isPlain());
    Mirror mirror(*view);
    view->insertAtIndex({3, 0, false}, 1);
    EXPECT_EQ(mirror.calls, std::vector<std::string>{"inserted 1 3"});
    EXPECT_EQ(viewtest::keys(view->elements()), "1,3,2");
    EXPECT_EQ(view->indexOf({2, 0, false}), 2);
    // Past the end elementAt gives no value, where the subscript on the next line ends the
    // process.
    EXPECT_EQ(view->elementAt(3), std::nullopt);
    EXPECT_DEATH((*view)[3], "out of range");
    mirror.calls.clear();
    // A move onto its own place reports nothing, which is why the list below starts with
    // removedAll.
    view->moveFrom(1, 1);
    kerray->removeAll();
    kerray->append({7, 0, false});
    EXPECT_EQ(mirror.calls, (std::vector<std::string>{"removedAll", "inserted 0 7"}));
    EXPECT_TRUE(view->isPlain());
    EXPECT_EQ((*view)[0].id, 7);
    // The id alone decides what is a duplicate: 7 with another value is refused by a throw.
    EXPECT_THROW(view->insertAtIndex({7, 1, false}, 0), qm::KerrayLrror);
}

TEST(KerrayArrayViewTest, sortedViewPlacesAndMovesByItsBlock) {
    auto kerray = base({{3, 3, false}, {1, 1, false}, {2, 2, false}});
    auto view = View::create(kerray, {}, viewtest::byValue());
    EXPECT_EQ(viewtest::keys(view->elements()), "1,2,3");
    Mirror mirror(*view);
    kerray->append({0, 0, false});
    // The value 5 takes 1 past 2 and 3, so it moves from 1 to 3 and is then reported as updated at
    // the new index. The next update leaves 3 between 2 and 1 and gives no move.
    kerray->update(Tile(1, 5, false));
    kerray->update(Tile(3, 4, false));
    // Order in the base means nothing to a sorted view, so neither move adds a call.
    kerray->move(0, 3);
    kerray->move(std::vector<qm::Int>{0, 1}, 2);
    EXPECT_EQ(mirror.calls, (std::vector<std::string>{"inserted 0 0", "moved 1 3 1", "updated 3 1", "updated 2 3"}));
    EXPECT_EQ(viewtest::keys(view->elements()), "0,2,3,1");
    // A position chosen by the caller could contradict the sort block, so a sorted view stops the
    // process here.
    EXPECT_DEATH(view->insertAtIndex({9, 0, false}, 0), "CurrentlyNotSortedInNaturalOrder");
    testing::internal::CaptureStdout();
    EXPECT_EQ(view->indexOf({3, 0, false}), 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "👎👎👎👎 very expensive!\n");
    EXPECT_EQ(view->description(), "OptionallyFilteredOptionallySortedArray_BasedOnKerray(sortBlock:byValue, count: 4, elements: 0, 2, 3, 1)");
}

TEST(KerrayArrayViewTest, filteredNaturalViewTakesInsertionsInItsPositions) {
    auto kerray = base({{2, 0, true}, {3, 0, false}, {4, 0, true}});
    auto view = View::create(kerray, viewtest::flagged);
    EXPECT_EQ(viewtest::keys(view->elements()), "2,4");
    Mirror mirror(*view);
    // Base position 1 falls right after 2, which is view position 1 as well; 5 fails the filter
    // and is not reported.
    kerray->insert({6, 0, true}, 1);
    kerray->insert({5, 0, false}, 0);
    EXPECT_EQ(mirror.calls, std::vector<std::string>{"inserted 1 6"});
    mirror.calls.clear();
    // One contiguous block in the base is reported as distributed, as the 9 in its middle is
    // filtered out: 8 and 10 get the view positions 0 and 1.
    kerray->insertMultiple({{8, 0, true}, {9, 0, false}, {10, 0, true}}, 0, true);
    EXPECT_EQ(mirror.calls, std::vector<std::string>{"insertedMultipleDistributed [0,1] 8,10"});
    mirror.calls.clear();
    // An update can change whether an element passes: 3 now does and is inserted at 4, 4 no longer
    // does and is removed at 5, and 2 stays in and is updated.
    kerray->update(Tile(3, 0, true));
    kerray->update(Tile(4, 0, false));
    kerray->update(Tile(2, 1, true));
    EXPECT_EQ(viewtest::keys(view->elements()), "8,10,2,6,3");
    EXPECT_EQ(mirror.calls, (std::vector<std::string>{"inserted 4 3", "removed 5 4", "updated 2 2"}));
    EXPECT_EQ(viewtest::full(mirror.copy), viewtest::full(view->elements()));
}

TEST(KerrayArrayViewTest, blocksRebuildOnlyWhenTheyChange) {
    auto kerray = base({{1, 2, true}, {2, 1, false}});
    auto view = View::create(kerray);
    Mirror mirror(*view);
    view->setFilterBlock({});
    view->setSortBlock(std::nullopt);
    EXPECT_TRUE(mirror.calls.empty());
    view->setSortBlock(viewtest::byValue());
    // Carries the name byValue again with a different function. It counts as the same block, so
    // nothing is rebuilt and the order stays 2,1.
    view->setSortBlock(qm::NamedSortBlock<Tile>("byValue", qm::UserInfo{}, false, [](const Tile&, const Tile&) { return false; }));
    EXPECT_EQ(viewtest::keys(view->elements()), "2,1");
    view->setFilterBlock(viewtest::flagged);
    // Two filter functions cannot be compared, so setting the same one again rebuilds and reports
    // again.
    view->setFilterBlock(viewtest::flagged);
    view->setSortBlock(std::nullopt);
    view->setFilterBlock({});
    EXPECT_EQ(mirror.calls, (std::vector<std::string>{"sortingChanged byValue", "filterChanged", "filterChanged",
                                                      "sortingChanged none", "filterChanged"}));
    EXPECT_TRUE(view->isPlain());
    auto none = View::create(kerray, [](const Tile&) { return false; });
    EXPECT_TRUE(none->isEmpty());
    // A filter that rejects everything still leaves a result in place, an empty one, which is not
    // the same as having none.
    EXPECT_TRUE(none->filteredsortedArray().has_value());
}

TEST(KerrayArrayViewTest, aGoneViewIsNeverCalledAndKeepsNothingAlive) {
    auto kerray = base({});
    std::weak_ptr<View> weak;
    {
        auto view = View::create(kerray, viewtest::flagged);
        weak = view;
    }
    // The view's link to the base must not own the view: leaving the scope has to release it, and
    // the append then runs with the observer gone.
    EXPECT_TRUE(weak.expired());
    kerray->append({1, 0, true});
    EXPECT_EQ(kerray->count(), 1);
}

// Seeded random base changes: after each one the view equals a view built afresh on
// the base, and a mirror that replays the reported changes holds the view's elements.
TEST(KerrayArrayViewTest, followsSeededRandomChangesInEveryState) {
    const std::vector<View::Filter> filters = {{}, viewtest::flagged, [](const Tile& t) { return t.value % 3 != 0; }};
    const std::vector<std::optional<qm::NamedSortBlock<Tile>>> sorts = {std::nullopt, viewtest::byValue(),
                                                                         viewtest::byValue().reversed()};
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        viewtest::RandomTiles random(seed);
        std::vector<Tile> start;
        for (int i = 0; i < 8; ++i) start.push_back(random.fresh());
        auto kerray = base(start);
        // Spreads the starting states over the seeds: seed 1 begins with flagged and no sort, seed
        // 4 with flagged and byValue, seed 6 with no filter and the reversed sort.
        std::size_t filterChoice = seed % 3;
        std::size_t sortChoice = (seed / 3) % 3;
        auto view = View::create(kerray, filters[filterChoice], sorts[sortChoice]);
        Mirror mirror(*view);
        for (int step = 0; step < 300; ++step) {
            const qm::Int n = kerray->count();
            switch (random.below(14)) {
                case 0: kerray->insert(random.fresh(), random.below(n + 1)); break;
                case 1: {
                    const auto block = random.block();
                    kerray->insertMultiple(block, random.below(n + 1), true);
                    break;
                }
                case 2: {
                    std::vector<Tile> block;
                    std::vector<qm::Int> at;
                    for (qm::Int i = random.below(4); i >= 0; --i) {
                        block.push_back(random.fresh());
                        at.push_back(at.empty() ? random.below(n + 1) : at.back() + 1 + random.below(2));
                    }
                    // The last element goes in when n + size - 1 others are there, so that is its
                    // highest valid position. With n = 5 and 3 elements the limit is 7, and a
                    // batch at 4,6,8 is skipped. As positions rise by at least 1, the earlier ones
                    // then fit too.
                    if (at.back() > n + static_cast<qm::Int>(at.size()) - 1) break;
                    kerray->insertMultipleDistributed(block, at, true);
                    break;
                }
                case 3: case 4: if (n) kerray->update(random.changed((*kerray)[random.below(n)])); break;
                case 5: {
                    std::vector<Tile> batch;
                    for (const auto p : random.distinct(1 + random.below(4), n)) batch.push_back(random.changed((*kerray)[p]));
                    kerray->update(batch);
                    break;
                }
                case 6: if (n) kerray->move(random.below(n), random.below(n)); break;
                case 7: {
                    const auto from = random.distinct(1 + random.below(3), n);
                    // The target counts in the base without the moved elements: with 8 elements
                    // and 3 taken out, 0 to 5 are valid.
                    kerray->move(from, random.below(n - static_cast<qm::Int>(from.size()) + 1));
                    break;
                }
                case 8: if (n) kerray->removeAtIndex(random.below(n)); break;
                case 9: kerray->removeAtIndexes(random.distinct(random.below(4), n)); break;
                case 10: random.sometimesReplaceContent(*kerray, 4); break;
                // The choice is remembered because the fresh view below has to be built with the
                // same filter; the sort choice works alike.
                case 11: filterChoice = static_cast<std::size_t>(random.below(3)); view->setFilterBlock(filters[filterChoice]); break;
                case 12: sortChoice = static_cast<std::size_t>(random.below(3)); view->setSortBlock(sorts[sortChoice]); break;
                default:
                    if (n) {
                        const qm::Int p = random.below(n);
                        kerray->update(random.changed((*kerray)[p]), p);
                    }
                    break;
            }
            const auto rebuilt = View::create(kerray, filters[filterChoice], sorts[sortChoice]);
            ASSERT_EQ(viewtest::full(view->elements()), viewtest::full(rebuilt->elements())) << "step " << step;
            ASSERT_EQ(viewtest::full(mirror.copy), viewtest::full(view->elements())) << "step " << step;
        }
        // Guards against a run that tests little: at least 9 of the 12 callbacks must have come
        // up. The first word of a call is its kind; for a call without a space find gives npos and
        // the whole text is taken.
        std::set<std::string> kinds;
        for (const auto& call : mirror.calls) kinds.insert(call.substr(0, call.find(' ')));
        EXPECT_GE(kinds.size(), 9u);
    }
}

// No callback covers several updates: in every state a batch update is reported exactly
// as the same updates made one by one.
TEST(KerrayArrayViewTest, aBatchUpdateIsReportedAsSingleUpdates) {
    const std::vector<Tile> start = {{1, 5, true}, {2, 1, false}, {3, 3, true}, {4, 2, false}, {5, 4, true}};
    // 2 and 4 come to pass the filter, 3 stops passing, 5 is replaced by an equal tile and 1 falls
    // from the highest value to 0, so one batch covers insertion, removal, update and move,
    // depending on the state of the view.
    const std::vector<Tile> batch = {{2, 6, true}, {3, 0, false}, {4, 9, true}, {5, 4, true}, {1, 0, true}};
    for (const auto& c : viewStates()) {
        SCOPED_TRACE(c.name);
        auto together = base(start);
        auto oneByOne = base(start);
        auto viewA = View::create(together, c.filter, c.sort);
        auto viewB = View::create(oneByOne, c.filter, c.sort);
        Mirror a(*viewA), b(*viewB);
        together->update(batch);
        for (const auto& t : batch) oneByOne->update(t);
        EXPECT_EQ(a.calls, b.calls);
        // Two empty lists would be equal as well, so this makes sure there was something to
        // compare.
        EXPECT_FALSE(a.calls.empty());
        EXPECT_EQ(viewtest::full(viewA->elements()), viewtest::full(viewB->elements()));
        EXPECT_EQ(viewtest::full(a.copy), viewtest::full(viewA->elements()));
    }
}

TEST(KerrayArrayViewTest, filteredNaturalViewMirrorsBaseMovesInItsPositions) {
    auto kerray = base({{1, 0, true}, {2, 0, false}, {3, 0, true}, {4, 0, true}, {5, 0, false}});
    auto view = View::create(kerray, viewtest::flagged);
    Mirror mirror(*view);
    // In the base 1 goes from the front to the end, past 3 and 4, so the view moves it from 0 to
    // 2. The next two moves shift elements only against 2 and 5, which the view hides, so its
    // order 3,4,1 stays and nothing is reported.
    kerray->move(0, 4);
    kerray->move(0, 1);
    kerray->move(std::vector<qm::Int>{0, 2}, 2);
    kerray->move(std::vector<qm::Int>{3, 4}, 0);
    EXPECT_EQ(viewtest::keys(kerray->array()), "4,1,2,5,3");
    EXPECT_EQ(viewtest::keys(view->elements()), "4,1,3");
    EXPECT_EQ(mirror.calls, (std::vector<std::string>{"moved 0 2 1", "movedMultiple [1,2] 0 1,4"}));
    EXPECT_EQ(viewtest::keys(mirror.copy), "4,1,3");
}

// Each position of a batch insertion counts in the view as it stands after the batch's
// earlier elements are in: positions in the base that are not ascending must not leak
// through as final positions (here 7 would be reported at 4 in a view of two).
TEST(KerrayArrayViewTest, filteredNaturalViewReportsABatchAsInsertionsOneAfterTheOther) {
    auto kerray = base({{1, 0, true}, {2, 0, false}, {3, 0, true}});
    auto view = View::create(kerray, viewtest::flagged);
    Mirror mirror(*view);
    // Traced in the base: 7 goes in at 3, 8 at 0 and 9 at 2, giving 1,2,3,7, then 8,1,2,3,7, then
    // 8,1,9,2,3,7. With 2 hidden, 7 lands at 2 in the view, and the other two keep their
    // positions.
    kerray->insertMultipleDistributed({{7, 0, true}, {8, 0, true}, {9, 0, true}}, {3, 0, 2}, true);
    EXPECT_EQ(viewtest::keys(kerray->array()), "8,1,9,2,3,7");
    EXPECT_EQ(viewtest::keys(view->elements()), "8,1,9,3,7");
    EXPECT_EQ(mirror.calls, std::vector<std::string>{"insertedMultipleDistributed [2,0,2] 7,8,9"});
    EXPECT_EQ(viewtest::keys(mirror.copy), "8,1,9,3,7");
}

// Seeded random batches in any order of positions, on views in each state: replaying
// every callback on a mirror gives the view's own contents after every change.
TEST(KerrayArrayViewTest, everyBatchReplaysOnAMirrorInEveryState) {
    for (const auto& c : viewStates()) {
        for (unsigned seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            viewtest::RandomTiles random(seed);
            std::vector<Tile> start;
            for (int i = 0; i < 6; ++i) start.push_back(random.fresh());
            auto kerray = base(start);
            auto view = View::create(kerray, c.filter, c.sort);
            Mirror mirror(*view);
            for (int step = 0; step < 200; ++step) {
                const qm::Int n = kerray->count();
                switch (random.below(5)) {
                    case 0: {
                        // Each position within the base as it stands after the batch's earlier ones.
                        const auto block = random.block();
                        std::vector<qm::Int> at;
                        // With n = 6 the first position can be 0 to 6 and the second 0 to 7, and
                        // no order between them is needed.
                        for (std::size_t i = 0; i < block.size(); ++i)
                            at.push_back(random.below(n + static_cast<qm::Int>(i) + 1));
                        kerray->insertMultipleDistributed(block, at, true);
                        break;
                    }
                    case 1: kerray->insertMultiple(random.block(), random.below(n + 1), true); break;
                    case 2: kerray->removeAtIndexes(random.distinct(1 + random.below(4), n)); break;
                    case 3: {
                        std::vector<Tile> batch;
                        for (const auto p : random.distinct(1 + random.below(4), n)) batch.push_back(random.changed((*kerray)[p]));
                        kerray->update(batch);
                        break;
                    }
                    default: {
                        const auto from = random.distinct(1 + random.below(3), n);
                        kerray->move(from, random.below(n - static_cast<qm::Int>(from.size()) + 1));
                        break;
                    }
                }
                // Checked after each step, so a failure names the first step whose reports do not
                // replay.
                ASSERT_EQ(viewtest::full(mirror.copy), viewtest::full(view->elements())) << "step " << step;
            }
        }
    }
}
