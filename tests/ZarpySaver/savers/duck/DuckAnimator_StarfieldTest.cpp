// Starfield: the launch rate, the launch direction, a star's time line, the pulsar and
// the full realm.
#include "ZarpySaver/classes/savers/duck/DuckAnimator_Starfield.h"

#include "tests/ZarpySaver/savers/duck/DuckTestSupport.h"

#include "QuillmarkAll/grids/RandomSource.h"
#include "foundation/OSLog.h"

#include <gtest/gtest.h>

#include <cmath>

namespace saver {
namespace {

using ducktest::ModeRun;

// The launch rate is the star count over the lifetime, with the remainder spread out. 4000 stars
// of 120 frames are 33.3 per frame, so a frame launches 33 or 34, and any 120 frames in a row
// still add up to 4000.
TEST(DuckStarfieldTest, launchesTheStarCountInEveryStarLifetime) {
    struct Case { Int stars, duration, minPerFrame, maxPerFrame; };
    for (const auto& c : {Case{100, 240, 0, 1}, Case{4000, 120, 33, 34}, Case{300, 600, 0, 1}}) {
        SCOPED_TRACE(std::to_string(c.stars) + " stars of " + std::to_string(c.duration));
        DuckAnimator_Starfield animator(DuckAnimator_Starfield::Settings::make(c.stars, 1, c.duration, 0, false));
        ModeRun run(animator);
        std::vector<Int> perFrame;
        // Launching without playing frames never retires a star. The largest case piles up 8000 of
        // them in two lifetimes, which stays below the cap that would spoil the counts.
        for (Int f = 0; f < 2 * c.duration; ++f) perFrame.push_back(run.addedAt(f));
        for (Int start : {Int(0), Int(7), c.duration}) {
            Int sum = 0;
            for (Int f = start; f < start + c.duration; ++f) sum += perFrame[std::size_t(f)];
            EXPECT_EQ(sum, c.stars);
        }
        EXPECT_EQ(*std::min_element(perFrame.begin(), perFrame.end()), c.minPerFrame);
        EXPECT_EQ(*std::max_element(perFrame.begin(), perFrame.end()), c.maxPerFrame);
    }
}

// The star's start point: the position action's from value.
simd::float2 launchPoint(const DuckInstance& star) {
    // The position action is looked up among the waiting ones, so this works for a star that was
    // launched but has not been played yet.
    for (const auto& a : star.waitingActions)
        if (auto* p = dynamic_cast<const DuckAction_KeyFrameAnimation_Position*>(a.get())) return *p->fromValue;
    // The ASSERT macros return without a value and can't be used in a function that returns one,
    // so the failure is recorded and a zero point handed back.
    ADD_FAILURE() << "no position action";
    return {};
}

TEST(DuckStarfieldTest, launchDirectionTurnsOnceIn180Frames) {
    // 180 stars with a life of 180 frames make one launch per frame, so a star's index is also its
    // launch frame.
    DuckAnimator_Starfield animator(DuckAnimator_Starfield::Settings::make(180, 1, 180, 0, false));
    ModeRun run(animator);
    for (Int f = 0; f < 400; ++f) run.addedAt(f);
    const auto& stars = run.realm.ducks[0];
    ASSERT_EQ(stars.size(), 400u);
    const float reach = 0.05f * 270;
    // Frame 0 launches straight up at a distance of 13.5. Frame 45 is a quarter of the 180 and
    // launches to the right, so the direction turns clockwise.
    EXPECT_NEAR(launchPoint(*stars[0]).y, reach, 1e-4f);
    EXPECT_NEAR(launchPoint(*stars[45]).x, reach, 1e-3f);
    for (std::size_t f : {std::size_t(3), std::size_t(50), std::size_t(170)}) {
        // Half a turn is 90 frames and a full one 180. The highest index used is 170 + 180 = 350,
        // within the 400 stars launched.
        const auto a = launchPoint(*stars[f]), same = launchPoint(*stars[f + 180]), opposite = launchPoint(*stars[f + 90]);
        EXPECT_NEAR(a.x, same.x, 1e-4f);
        EXPECT_NEAR(a.y, same.y, 1e-4f);
        EXPECT_NEAR(a.x, -opposite.x, 1e-3f);
        EXPECT_NEAR(a.y, -opposite.y, 1e-3f);
    }
}

TEST(DuckStarfieldTest, aStarGrowsFadesAndStopsTurningBeforeItFades) {
    qm::ScopedRandomSource seeded(8);
    DuckAnimator_Starfield animator(DuckAnimator_Starfield::Settings::make(1, 2.0f, 240, 0, false));
    ModeRun run(animator);
    run.frame(0);
    const auto star = run.realm.ducks[0][0];
    EXPECT_EQ(star->durationInFrames, 240);
    struct Expected { Int start, end; };
    std::vector<Expected> ranges;
    // Frame 0 has already moved some actions from waiting to running, so both lists are needed to
    // find all five.
    for (const auto& a : star->runningActions) ranges.push_back({a->startFrame(), a->endFrame()});
    for (const auto& a : star->waitingActions) ranges.push_back({a->startFrame(), a->endFrame()});
    ASSERT_EQ(ranges.size(), 5u);
    run.frames(1, 60);
    EXPECT_FLOAT_EQ(star->poscroal.alpha, 1.0f);
    run.frames(61, 181);
    // The turn is over by frame 181 and is at most 40 degrees either way. The frames after it must
    // leave the angle exactly as it is while the star fades.
    const float turned = star->poscroal.rotation;
    EXPECT_LE(std::abs(turned), qm::asRadians(40.0f) + 1e-5f);
    run.frames(182, 239);
    EXPECT_EQ(star->poscroal.rotation, turned);
    // Growth is linear over frames 0...240, which is 241 frames. Frame 239 is the 240th, so the
    // star stands at 33.75 × 240 / 241, about 33.61.
    EXPECT_NEAR(star->poscroal.scale, 270 * 0.0625f * 2 * 240 / 241, 1e-3f);
    EXPECT_LT(star->poscroal.alpha, 0.01f);
    // The next star is launched as this one goes.
    run.frame(240);
    ASSERT_EQ(run.realm.ducks[0].size(), 1u);
    EXPECT_NE(run.realm.ducks[0][0], star);
}

TEST(DuckStarfieldTest, pulsarElementsTakeTheFeedInTurn) {
    qm::ScopedRandomSource seeded(6);
    DuckAnimator_Starfield animator(DuckAnimator_Starfield::Settings::make(1, 1, 600, 1, true));
    EXPECT_EQ(std::abs(*animator.rotationsPerTenMinutes()), 1);
    EXPECT_TRUE(animator.renderOrderFrontToBack());
    ModeRun run(animator);
    // Bucket 0 holds the stars and bucket 1 the six pulsar elements, which are there before the
    // first frame. They share one emoji read from the transmitter and have no duration, so they
    // don't expire.
    ASSERT_EQ(run.realm.ducks.size(), 2u);
    ASSERT_EQ(run.realm.ducks[1].size(), 6u);
    EXPECT_EQ(run.realm.totalCount, 6);
    EXPECT_EQ(run.transmitter.currents, 1);
    for (const auto& element : run.realm.ducks[1]) {
        EXPECT_EQ(element->varyables.emojiNumber, 1000);
        EXPECT_FALSE(element->durationInFrames.has_value());
    }
    // The first star takes emoji 1; element k takes the feed in frames 10k ... 10k + 9.
    const auto numbers = [&] {
        // The numbers are read afresh on each call, so the same lambda shows the state after
        // whichever frame was played last.
        std::vector<int> n;
        for (const auto& e : run.realm.ducks[1]) n.push_back(e->varyables.emojiNumber);
        return n;
    };
    run.frame(0);
    // The star is launched before the pulsar takes its turn, so it gets 1 and element 0 gets 2. No
    // other star is due for 600 frames, and from here frame f hands out emoji f + 2.
    EXPECT_EQ(numbers(), (std::vector<int>{2, 1000, 1000, 1000, 1000, 1000}));
    run.frames(1, 9);
    EXPECT_EQ(numbers()[0], 11);
    run.frame(10);
    EXPECT_EQ(numbers()[1], 12);
    EXPECT_EQ(numbers()[0], 11);
    run.frames(11, 60);
    // Six elements of ten frames make a cycle of 60, so frame 60 is element 0's turn again and
    // brings 62. Element 5 keeps 61 from frame 59.
    EXPECT_EQ(numbers()[0], 62);
    EXPECT_EQ(numbers()[5], 61);
    for (const auto& e : run.realm.ducks[1]) {
        const auto& p = e->poscroal;
        EXPECT_LE(std::hypot(p.position.x, p.position.y), 0.05f * 270 + 1e-4f);
        EXPECT_TRUE(p.alpha >= 0.3f && p.alpha <= 0.5f);
        // The size lies between 10.125 and 16.875, and the distance from the centre is at most
        // 13.5.
        EXPECT_TRUE(p.scale >= 0.6f * 270 * 0.0625f && p.scale <= 270 * 0.0625f);
        EXPECT_LE(std::abs(p.rotation), 3.1415925f);
    }
}

TEST(DuckStarfieldTest, withoutPulsarOneBucketAndAFullRealmLaunchesNothing) {
    DuckAnimator_Starfield animator(DuckAnimator_Starfield::Settings::make(4000, 1, 120, 0, false));
    ModeRun run(animator);
    EXPECT_EQ(run.realm.ducks.size(), 1u);
    EXPECT_EQ(run.transmitter.currents, 0);
    oslog::Capture capture;
    run.realm.totalCount = 9999;
    EXPECT_EQ(run.addedAt(0), 0);
    EXPECT_TRUE(capture.contains("FULL! ducks[0].count = 9999"));
    run.realm.totalCount = 9990;
    // 33 or 34 stars are due, but only 9 fit below the limit of 9999. The frame launches those and
    // drops the rest, unlike a ring of drops, which starts whole or not at all.
    EXPECT_EQ(run.addedAt(0), 9);
}

}  // namespace
}  // namespace saver
