// Once a duck mode has reached its usual number of instances, its frames take no memory
// from the heap: new instances, actions and action lists come from the realm's pool.
// Counted on this thread only, with the modes' own randomness kept to settings whose
// number of live instances repeats.
#include "ZarpySaver/classes/savers/duck/DuckAnimator_Drops.h"
#include "ZarpySaver/classes/savers/duck/DuckAnimator_Rollingmojis.h"
#include "ZarpySaver/classes/savers/duck/DuckAnimator_Sinus.h"
#include "ZarpySaver/classes/savers/duck/DuckAnimator_Starfield.h"
#include "ZarpySaver/classes/savers/duck/DuckAnimator_Zoomer.h"

#include "tests/ZarpySaver/savers/duck/DuckTestSupport.h"
#include "tests/ZarpySaver/support/HeapCounter.h"
#include "tests/ZarpySaver/support/HeapCounting.h"

#include <gtest/gtest.h>

#include <memory>

namespace saver {
namespace {

using ducktest::ModeRun;

using savertest::countingHere;
using savertest::heapAllocations;

long allocationsOver(ModeRun& run, Int from, Int to) {
    return savertest::allocationsDuring([&] { run.frames(from, to); });
}

TEST(DuckAllocationTest, framesAfterWarmingUpTakeNothingFromTheHeap) {
    DuckAnimator_Drops drops(DuckAnimator_Drops::Settings::make(200, {0.8f, 2}, true, true, {4, 4}, 180));
    DuckAnimator_Rollingmojis rolling({30, true, 0.9f, {60, 300}, 30});
    DuckAnimator_Starfield stars(DuckAnimator_Starfield::Settings::make(2000, 1, 240, 1, true));
    DuckAnimator_Zoomer zoomer({120, {30, 40}, {2, 3}});
    DuckAnimator_Sinus atoms({{3, 3}, {1, 1}, {1, 1}, {60, 600}, {60, 600},
                              DuckAnimator_Sinus::ScaleFactorType::random, 300, 10, 2});
    struct Case { const char* name; DuckAnimator& animator; };
    for (const Case& c : {Case{"drops", drops}, Case{"rolling rows", rolling}, Case{"starfield", stars},
                          Case{"zoomer", zoomer}, Case{"sine waves", atoms}}) {
        SCOPED_TRACE(c.name);
        ModeRun run(c.animator);
        run.frames(0, 1999);
        ASSERT_GT(run.realm.totalCount, 0);
        EXPECT_EQ(allocationsOver(run, 2000, 2999), 0);
    }
}

TEST(DuckAllocationTest, theCounterSeesHeapAllocations) {
    savertest::startCountingHeapAllocations();
    auto p = std::make_unique<int>(3);
    EXPECT_EQ(savertest::stopCountingHeapAllocations(), 1);
}

}  // namespace
}  // namespace saver
