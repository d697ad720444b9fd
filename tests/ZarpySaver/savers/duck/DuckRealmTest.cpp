// The duck engine's time line: the order in which the realm starts, runs, drops and
// removes, the key-frame step, the custom actions, the world matrix and the pond.
#include "ZarpySaver/classes/savers/duck/DuckRealm.h"

#include "QuillmarkAll/grids/RandomSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace saver {
namespace {

using Log = std::vector<std::string>;

// An action that records each run as "name@f".
std::shared_ptr<CustomDuckActionC> recorder(Log& log, std::string name, Int from, Int duration) {
    // The log is captured by reference and must outlive the action, while the name is copied.
    // Frames are logged as the action receives them, counted from the duck's own start.
    return std::make_shared<CustomDuckActionC>(
        from, duration, [&log, name](CustomDuckActionC&, DuckInstance&, Int f) { log.push_back(name + "@" + std::to_string(f)); });
}

// A missing duration means the duck is not removed by age; it then leaves the realm only through a
// stop action.
std::shared_ptr<DuckInstance> instance(Int start, std::optional<Int> duration = std::nullopt) {
    return std::make_shared<DuckInstance>(std::int16_t(7), start, duration);
}

// Visits both end frames and each one between. Frames must not be skipped, because a waiting
// action whose start frame has already passed is dropped without running.
void step(DuckRealm& realm, Int from, Int to) {
    for (Int f = from; f <= to; ++f) realm.animateAndRemove(f);
}

TEST(DuckActionTest, rangesAndDescription) {
    const DuckAction a(10, 5);
    EXPECT_EQ(a.startFrame(), 10);
    // The end frame is part of the range, so a duration of 5 from frame 10 covers the six frames
    // 10 to 15.
    EXPECT_EQ(a.endFrame(), 15);
    EXPECT_EQ(a.duration(), 5);
    EXPECT_EQ(a.description(), "DuckAction(from:10, to:15)");
    const DuckAction_Stop stop(42);
    EXPECT_EQ(stop.range, qm::ClosedIntRange(42, 42));
    EXPECT_TRUE(stop.isStop());
    EXPECT_FALSE(a.isStop());
}

TEST(DuckActionTest, orderByStartThenEnd) {
    const DuckAction early(qm::ClosedIntRange(0, 9)), late(qm::ClosedIntRange(5, 6)), shortFirst(qm::ClosedIntRange(0, 3));
    EXPECT_TRUE(early < late);
    EXPECT_FALSE(late < early);
    // With equal starts the earlier end decides, so 0...3 comes before 0...9.
    EXPECT_TRUE(shortFirst < early);
    EXPECT_FALSE(early < shortFirst);
    EXPECT_TRUE(early == early);
    const DuckAction twin(qm::ClosedIntRange(0, 9));
    // Equality means the same object: a second action with an identical range is still a different
    // one. Ordering and equality therefore answer different questions, and neither can replace the
    // other.
    EXPECT_FALSE(early == twin);
}

TEST(DuckInstanceTest, startsAsTheCreatorExpects) {
    const auto duck = instance(12, 30);
    EXPECT_EQ(duck->varyables.localWorldMatrix, simd::float4x4::identity());
    EXPECT_EQ(duck->varyables.emojiNumber, 7);
    EXPECT_EQ(duck->varyables.alpha, 0.0f);
    EXPECT_TRUE(duck->isRendering);
    EXPECT_TRUE(duck->waitingActions.empty() && duck->runningActions.empty());
    duck->poscroal.position = {1.5f, -2, 0};
    EXPECT_EQ(duck->description(), "DuckInstance(startFrame:12,duration:30, poscroal.xy:SIMD2<Float>(1.5, -2))");
    EXPECT_EQ(instance(0)->description(), "DuckInstance(startFrame:0,duration:nil, poscroal.xy:SIMD2<Float>(0, 0))");
}

TEST(DuckInstanceTest, insertionKeepsTheWaitingListSorted) {
    auto duck = instance(0);
    const auto a = std::make_shared<DuckAction>(qm::ClosedIntRange(20, 30));
    const auto b = std::make_shared<DuckAction>(qm::ClosedIntRange(0, 50));
    const auto c = std::make_shared<DuckAction>(qm::ClosedIntRange(0, 10));
    const auto d = std::make_shared<DuckAction>(qm::ClosedIntRange(0, 10));
    const auto e = std::make_shared<DuckAction>(qm::ClosedIntRange(5, 5));
    duck->insertWatingActions({a, b, c});
    duck->insertWatingAction(d);
    duck->insertWatingActions({e});
    // Sorted by start, then by end. c and d have the same range and keep the order of their
    // insertion, which is why the check compares pointers and not ranges.
    const std::vector<DuckAction*> expected{c.get(), d.get(), b.get(), e.get(), a.get()};
    ASSERT_EQ(duck->waitingActions.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(duck->waitingActions[i].get(), expected[i]) << i;
}

TEST(DuckRealmTest, actionRunsInEveryFrameOfItsRangeAndIsGoneAfter) {
    DuckRealm realm;
    Log log;
    auto duck = instance(100);
    duck->insertWatingAction(recorder(log, "a", 2, 3));
    // The second argument is the bucket. The duck starts at realm frame 100, so the action's frame
    // 2 falls on realm frame 102 and its last frame, 5, on 105.
    realm.append(duck, 0);
    step(realm, 100, 101);
    EXPECT_TRUE(log.empty());
    step(realm, 102, 105);
    EXPECT_EQ(log, (Log{"a@2", "a@3", "a@4", "a@5"}));
    // After its last run the action still stands in the running list; the next visit takes it out
    // without calling it again.
    EXPECT_EQ(duck->runningActions.size(), 1u);
    EXPECT_TRUE(duck->waitingActions.empty());
    step(realm, 106, 106);
    EXPECT_TRUE(duck->runningActions.empty());
    EXPECT_EQ(log.size(), 4u);
}

TEST(DuckRealmTest, runningActionsComeFirstThenTheStartingOnesInListOrder) {
    DuckRealm realm;
    Log log;
    auto duck = instance(0);
    duck->insertWatingActions({recorder(log, "late", 1, 0), recorder(log, "long", 0, 5), recorder(log, "short", 0, 2),
                               recorder(log, "alsoLate", 1, 3)});
    realm.append(duck, 0);
    step(realm, 0, 1);
    // At frame 1 the two actions already running go first, although "late" has a range that ends
    // sooner than either. Sorting applies to the waiting list and does not reshuffle actions
    // across the two groups.
    EXPECT_EQ(log, (Log{"short@0", "long@0", "short@1", "long@1", "late@1", "alsoLate@1"}));
}

TEST(DuckRealmTest, durationZeroRemovesBeforeAnyActionRuns) {
    DuckRealm realm;
    Log log;
    // The age is checked against the duration before any action is handled, so at realm frame 5
    // the duck has age 0, has reached its duration of 0, and goes.
    auto duck = instance(5, 0);
    duck->insertWatingAction(recorder(log, "a", 0, 10));
    realm.append(duck, 0);
    EXPECT_EQ(realm.totalCount, 1);
    realm.animateAndRemove(5);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(realm.totalCount, 0);
    EXPECT_TRUE(realm.ducks[0].empty());
}

TEST(DuckRealmTest, durationAtTheLastActionsEndSkipsItsFinalStep) {
    DuckRealm realm;
    // The range 0...4 takes five steps of 0.2, so frame 3 leaves alpha at 0.8. At frame 4 the duck
    // is removed before the step to 1.0, so a duration must be greater than the last action's end
    // frame for the target to be reached.
    auto duck = instance(0, 4);
    duck->insertWatingAction(std::make_shared<DuckAction_KeyFrameAnimation_Alpha>(0, 4, 0.0f, 1.0f, CurveEnum::linear));
    realm.append(duck, 0);
    step(realm, 0, 3);
    EXPECT_FLOAT_EQ(duck->poscroal.alpha, 0.8f);
    realm.animateAndRemove(4);
    EXPECT_FLOAT_EQ(duck->poscroal.alpha, 0.8f);
    EXPECT_EQ(realm.totalCount, 0);
}

TEST(DuckRealmTest, stopEndsTheFrameAtOnce) {
    DuckRealm realm;
    Log log;
    auto duck = instance(0);
    // Waiting order at frame 3: before (3...3), stop (3...3), after (3...9).
    duck->insertWatingActions({recorder(log, "before", 3, 0), std::make_shared<DuckAction_Stop>(3),
                               recorder(log, "after", 3, 6), recorder(log, "running", 1, 5)});
    realm.append(duck, 0);
    step(realm, 0, 3);
    // "running" still gets frame 3 because running actions precede the starting ones. "before"
    // ties with the stop on range but was inserted first, so it runs; "after" is never reached,
    // and the duck leaves the realm in the same frame.
    EXPECT_EQ(log, (Log{"running@1", "running@2", "running@3", "before@3"}));
    EXPECT_EQ(realm.totalCount, 0);
}

TEST(DuckRealmTest, actionStartingInThePastNeverRuns) {
    DuckRealm realm;
    Log log;
    auto duck = instance(0);
    realm.append(duck, 0);
    step(realm, 0, 4);
    // The next visit is frame 5. "past" covers frames 2 to 12 and so includes it, but an action
    // begins only when the frame equals its start; it is discarded instead of joining halfway.
    duck->insertWatingActions({recorder(log, "past", 2, 10), recorder(log, "now", 5, 1)});
    step(realm, 5, 20);
    EXPECT_EQ(log, (Log{"now@5", "now@6"}));
    EXPECT_TRUE(duck->waitingActions.empty());
}

TEST(DuckRealmTest, removalKeepsTheOthersInOrder) {
    DuckRealm realm;
    std::vector<std::shared_ptr<DuckInstance>> all;
    // The ducks that expire include the first, the last and two neighbours, places where a loop
    // that removes while it walks the list could skip or reorder an entry.
    const std::optional<Int> durations[] = {3, std::nullopt, 3, 3, std::nullopt, std::nullopt, 3};
    for (const auto& d : durations) {
        all.push_back(instance(0, d));
        realm.append(all.back(), 0);
    }
    step(realm, 0, 3);
    ASSERT_EQ(realm.ducks[0].size(), 3u);
    EXPECT_EQ(realm.ducks[0][0], all[1]);
    EXPECT_EQ(realm.ducks[0][1], all[4]);
    EXPECT_EQ(realm.ducks[0][2], all[5]);
    EXPECT_EQ(realm.totalCount, 3);
}

TEST(DuckRealmTest, instancesAppendedDuringAVisitWaitForTheNextFrame) {
    DuckRealm realm;
    Log log;
    auto parent = instance(0);
    auto child = instance(1);
    child->insertWatingAction(recorder(log, "child", 0, 100));
    // The append happens while the realm is walking the same bucket. The child counts towards the
    // total at once, but its first visit is in frame 1, where its own frame is 0.
    parent->insertWatingAction(std::make_shared<CustomDuckActionC>(
        0, 0, [&realm, child](CustomDuckActionC&, DuckInstance&, Int) { realm.append(child, 0); }));
    realm.append(parent, 0);
    realm.animateAndRemove(0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(realm.totalCount, 2);
    realm.animateAndRemove(1);
    EXPECT_EQ(log, (Log{"child@0"}));
}

TEST(DuckRealmTest, bucketsAndSpace) {
    DuckRealm realm;
    EXPECT_EQ(realm.ducks.size(), 1u);
    EXPECT_EQ(realm.totalCount, 0);
    realm.ensureBucketCount(3);
    EXPECT_EQ(realm.ducks.size(), 3u);
    // Buckets are only added here; asking for fewer leaves the existing three in place.
    realm.ensureBucketCount(2);
    EXPECT_EQ(realm.ducks.size(), 3u);
    realm.append(instance(0), 2);
    EXPECT_EQ(realm.ducks[2].size(), 1u);
    // Appending does not create a bucket, so an index past the end terminates the process. The
    // death test runs the statement in a child process, which leaves this realm unchanged.
    EXPECT_DEATH(realm.append(instance(0), 3), "bucket 3");

    // The total is set by hand to reach the limit without creating ducks. The sum must stay below
    // 10000: 9990 + 9 fits, 9990 + 10 does not.
    realm.totalCount = 9990;
    EXPECT_TRUE(realm.hasSpaceFor(9));
    EXPECT_FALSE(realm.hasSpaceFor(10));
    EXPECT_TRUE(DuckRealm().hasSpaceFor(9999));
    EXPECT_FALSE(DuckRealm().hasSpaceFor(10000));
}

TEST(DuckKeyFrameTest, stepsFromTheFirstFrameToExactlyTheTarget) {
    DuckRealm realm;
    auto duck = instance(0);
    duck->poscroal.position = {0, 0, 5};
    duck->insertWatingAction(std::make_shared<DuckAction_KeyFrameAnimation_Position>(
        qm::ClosedIntRange(0, 3), simd::float2{0, 0}, simd::float2{8, -4}, CurveEnum::linear));
    realm.append(duck, 0);
    // Progress is (frame - start + 1) / (number of frames), so frame 0 already moves a quarter of
    // the way, to x = 2, and frame 3 lands exactly on 8. The start value itself is never written,
    // and z keeps its own value.
    const float expectedX[] = {2, 4, 6, 8};
    for (Int f = 0; f < 4; ++f) {
        realm.animateAndRemove(f);
        EXPECT_FLOAT_EQ(duck->poscroal.position.x, expectedX[f]) << f;
        EXPECT_FLOAT_EQ(duck->poscroal.position.y, -expectedX[f] / 2) << f;
        EXPECT_EQ(duck->poscroal.position.z, 5.0f);
    }
}

TEST(DuckKeyFrameTest, singleFrameRangeSetsTheTarget) {
    DuckRealm realm;
    auto duck = instance(0);
    duck->poscroal.scale = 3;
    duck->poscroal.rotation = 1;
    // With one frame the progress is 1 / 1, so both curves return their end value and the missing
    // start value has no effect on the result.
    duck->insertWatingActions({std::make_shared<DuckAction_KeyFrameAnimation_Scale>(qm::ClosedIntRange(2, 2), std::nullopt,
                                                                                    11.0f, CurveEnum::backEaseOut),
                               std::make_shared<DuckAction_KeyFrameAnimation_Rotation>(
                                   qm::ClosedIntRange(2, 2), 0.0f, -0.5f, CurveEnum::bounceEaseIn)});
    realm.append(duck, 0);
    step(realm, 0, 1);
    EXPECT_EQ(duck->poscroal.scale, 3.0f);
    realm.animateAndRemove(2);
    EXPECT_FLOAT_EQ(duck->poscroal.scale, 11.0f);
    EXPECT_FLOAT_EQ(duck->poscroal.rotation, -0.5f);
}

TEST(DuckKeyFrameTest, missingFromValueIsTakenAfterTheRunningActionsWrote) {
    DuckRealm realm;
    auto duck = instance(0);
    duck->poscroal.alpha = 0;
    auto fadeIn = std::make_shared<DuckAction_KeyFrameAnimation_Alpha>(0, 9, 0.0f, 1.0f, CurveEnum::linear);
    // Covers frames 4 to 8. Its missing start value is filled in on its first run and kept in the
    // action, and since it runs after the fade-in, its result is the one that stays: 0.5 less one
    // fifth, or 0.4.
    auto fadeOut = std::make_shared<DuckAction_KeyFrameAnimation_Alpha>(4, 4, std::nullopt, 0.0f, CurveEnum::linear);
    duck->insertWatingActions({fadeIn, fadeOut});
    realm.append(duck, 0);
    step(realm, 0, 4);
    // At frame 4 the fade-in wrote 0.5 first; the fade-out starts from there.
    ASSERT_TRUE(fadeOut->fromValue.has_value());
    EXPECT_FLOAT_EQ(*fadeOut->fromValue, 0.5f);
    EXPECT_FLOAT_EQ(duck->poscroal.alpha, 0.5f - 0.5f / 5);
}

TEST(DuckKeyFrameTest, easesThroughTheCurve) {
    DuckRealm realm;
    auto duck = instance(0);
    duck->insertWatingAction(
        std::make_shared<DuckAction_KeyFrameAnimation_Scale>(0, 1, 2.0f, 6.0f, CurveEnum::quadraticEaseIn));
    realm.append(duck, 0);
    realm.animateAndRemove(0);
    // The first of two frames has progress 0.5, which the quadratic curve turns into 0.25; a
    // quarter of the way from 2 to 6 gives 3.
    EXPECT_FLOAT_EQ(duck->poscroal.scale, 0.25f * 4 + 2);
}

TEST(DuckCustomActionTest, blowAlphaDownAndWobble) {
    DuckInstance duck(0, 0, std::nullopt);
    CustomDuckAction_Blow blow(0, 1000, 2.0f);
    blow.doAction(duck, 25);
    EXPECT_FLOAT_EQ(duck.poscroal.position.x, 2.0f);
    // x is 2 after this call as well, so the second displacement is not stacked on the first.
    blow.doAction(duck, 175);
    EXPECT_NEAR(duck.poscroal.position.x, 2.0f, 1e-6f);

    CustomDuckAction_AlphaDown down(0, 10);
    duck.poscroal.alpha = 0.5f;
    down.doAction(duck, 0);
    EXPECT_FLOAT_EQ(duck.poscroal.alpha, 0.485f);
    // One call took 0.5 down by 0.015, but a value as low as 0.099 drops straight to 0, so a fade
    // ends instead of lingering near zero.
    duck.poscroal.alpha = 0.099f;
    down.doAction(duck, 1);
    EXPECT_EQ(duck.poscroal.alpha, 0.0f);

    CustomDuckAction_Wobble wobble(0, 100, 40);
    // The rotation is set from the frame and not added up: it is a sixth of pi at frame 50 and
    // back to 0 at frame 40, one full percTotal. A percTotal of 0 is refused by the constructor.
    wobble.doAction(duck, 50);
    EXPECT_NEAR(duck.poscroal.rotation, 3.1415925f / 6, 1e-6f);
    wobble.doAction(duck, 40);
    EXPECT_NEAR(duck.poscroal.rotation, 0.0f, 1e-6f);
    EXPECT_DEATH(CustomDuckAction_Wobble(0, 10, 0), "percTotal");
}

TEST(DuckPoscroalTest, matrixScalesTurnsAboutTheCentreThenMovesAndShifts) {
    DuckPoscroal p;
    p.position = {10, 20, 99};
    p.scale = 4;
    p.rotation = 3.1415925f / 2;
    // The shift is added after scaling and turning. Turned along with the quad, (1, -1) would
    // become (1, 1) and put the centre at y = 21 instead of 19.
    p.localPositionShift = simd::float2{1, -1};
    const simd::float4x4 m = p.calculateEmojiMatrix(7);
    // The quad's right-hand corner (0.5, 0) turns to the top and lands 2 units above
    // the shifted centre; z comes from the argument.
    const simd::float4 v = m * simd::float4{0.5f, 0, 0, 1};
    EXPECT_NEAR(v.x, 11, 1e-5f);
    EXPECT_NEAR(v.y, 21, 1e-5f);
    EXPECT_EQ(v.z, 7.0f);
    const simd::float4 centre = m * simd::float4{0, 0, 0, 1};
    EXPECT_EQ(centre.x, 11.0f);
    EXPECT_EQ(centre.y, 19.0f);
}

TEST(DuckInstanceTest, writesItsRecordWithTheDepth) {
    DuckInstance duck(31, 0, std::nullopt);
    duck.poscroal.position = {3, 4, 0};
    duck.poscroal.alpha = 0.25f;
    DuuseInstanceVaryables record;
    // The depth passed in overwrites the position's z before the matrix is built, so both the duck
    // and the translation column of its record hold 12.
    duck.writeInstanceVaryable(record, 12);
    EXPECT_EQ(duck.poscroal.position.z, 12.0f);
    EXPECT_EQ(record.emojiNumber, 31);
    EXPECT_EQ(record.alpha, 0.25f);
    EXPECT_EQ(record.localWorldMatrix[3], (simd::float4{3, 4, 12, 1}));
}

TEST(PondTest, startsAt160By90AndDrawsInsideItsAreas) {
    qm::ScopedRandomSource seeded(17);
    const Pond pond;
    EXPECT_EQ(pond.screenSize, (simd::float2{160, 90}));
    EXPECT_EQ(pond.screenSize_half, (simd::float2{80, 45}));
    // The three duck sizes are the screen height divided by 32, 16 and 8.
    EXPECT_EQ(pond.duckHeidth_small, 2.8125f);
    EXPECT_EQ(pond.duckHeidth_medium, 5.625f);
    EXPECT_EQ(pond.duckHeidth_large, 11.25f);
    float outerMax = 0;
    for (int i = 0; i < 2000; ++i) {
        const auto s = pond.positionScreenAreaRandom();
        EXPECT_TRUE(std::abs(s.x) <= 80 && std::abs(s.y) <= 45);
        const auto inner = pond.positionCircleAreaRandom_inner();
        // The inner circle has half the screen height as its radius, so it fits on the screen; the
        // small allowance is for float rounding.
        EXPECT_LE(std::hypot(inner.x, inner.y), 45.0f + 1e-4f);
        const auto outer = pond.positionCircleAreaRandom_outer();
        outerMax = std::max(outerMax, std::hypot(outer.x, outer.y));
    }
    // The outer circle reaches half the screen diagonal, about 91.8. The largest draw must also
    // exceed 80, the half width, which shows that positions beyond the side edges do occur.
    EXPECT_LE(outerMax, std::hypot(160.0f, 90.0f) / 2 + 1e-3f);
    EXPECT_GT(outerMax, 80.0f);
    Pond flat;
    // A half size of zero or less gives 0 on that axis instead of a draw from an empty or reversed
    // range.
    flat.screenSize_half = {0, -1};
    EXPECT_EQ(flat.positionScreenAreaRandom(), (simd::float2{0, 0}));
}

TEST(DuckRealmTest, pooledInstancesOutliveTheirRealm) {
    std::shared_ptr<DuckInstance> kept;
    {
        DuckRealm realm;
        // Both the duck and its action are made by the realm, yet the shared pointer must keep
        // them usable once the realm is destroyed. The duck is then animated directly: frame 0 of
        // 0...5 is the first of six steps.
        kept = realm.makeInstance(3, 0, 10);
        kept->insertWatingAction(realm.makeAction<DuckAction_KeyFrameAnimation_Alpha>(0, 5, 0.0f, 1.0f, CurveEnum::linear));
        realm.append(kept, 0);
    }
    kept->animateDuckModel(0);
    EXPECT_FLOAT_EQ(kept->poscroal.alpha, 1.0f / 6);
}

}  // namespace
}  // namespace saver
