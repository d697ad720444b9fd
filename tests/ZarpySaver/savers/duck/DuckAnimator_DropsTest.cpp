// Drops: how many drops start per frame, a drop's fall and splash over its life, the
// splash ring, the full realm and the camera.
#include "ZarpySaver/classes/savers/duck/DuckAnimator_Drops.h"

#include "tests/ZarpySaver/savers/duck/DuckTestSupport.h"

#include "QuillmarkAll/grids/RandomSource.h"
#include "foundation/OSLog.h"

#include <gtest/gtest.h>

#include <cmath>

namespace saver {
namespace {

using ducktest::ModeRun;

// Equal ends in a range pin a random draw: copies 1 to 1 gives one instance per drop, 3 to 5
// leaves the number to chance.
DuckAnimator_Drops::Settings settings(Int dropCount, Int splashDuration, Int copiesLow = 3, Int copiesHigh = 5,
                                      bool circle = true) {
    return DuckAnimator_Drops::Settings::make(dropCount, {0.8f, 2.0f}, circle, true, {copiesLow, copiesHigh},
                                              splashDuration);
}

// A drop lives for 180 frames of fall plus its splash, and the drops are dealt out over that many
// frames. With 15 drops and a splash of 180 the window is 360 frames, so a drop starts every 24
// frames on average.
TEST(DuckDropsTest, dropCountPerFrameSpreadsEvenlyOverADropsLife) {
    struct Case { Int drops, splash; };
    for (const auto& c : {Case{15, 180}, Case{25, 240}, Case{500, 1200}, Case{1, 60}, Case{360, 180}}) {
        SCOPED_TRACE(std::to_string(c.drops) + " drops, splash " + std::to_string(c.splash));
        DuckAnimator_Drops animator(settings(c.drops, c.splash));
        const Int window = c.splash + 180;
        EXPECT_EQ(animator.settings.bib.bucketCount(), window);
        EXPECT_EQ(animator.settings.t2_impact, 180);
        // The windows begin on, inside and well past the first cycle, because the sum has to hold
        // for a window at any offset and not just for one aligned to the cycle.
        for (Int start : {Int(0), Int(17), window * 3 + 5}) {
            Int sum = 0;
            for (Int f = start; f < start + window; ++f) sum += animator.settings.bib.countInBucketDistributed(f);
            EXPECT_EQ(sum, c.drops);
        }
    }
}

TEST(DuckDropsTest, oneDropEvery240FramesWithTheShortestSplash) {
    qm::ScopedRandomSource seeded(3);
    DuckAnimator_Drops animator(settings(1, 60, 1, 1));
    ModeRun run(animator);
    std::vector<Int> starts;
    // 240 frames is the 180 of the fall plus the splash of 60, so a lone drop starts as its
    // predecessor ends.
    for (Int f = 0; f < 1000; ++f)
        if (run.addedAt(f) > 0) starts.push_back(f);
    EXPECT_EQ(starts, (std::vector<Int>{0, 240, 480, 720, 960}));
}

TEST(DuckDropsTest, aDropFallsSplashesAndIsGoneAfterItsLife) {
    qm::ScopedRandomSource seeded(5);
    DuckAnimator_Drops animator(settings(1, 60, 1, 1));
    ModeRun run(animator);
    run.frame(0);
    ASSERT_EQ(run.realm.totalCount, 1);
    // Copying the pointer keeps the first drop alive after the realm lets it go, so the comparison
    // at the end can't be fooled by a reused address.
    const auto drop = run.realm.ducks[0][0];
    EXPECT_EQ(drop->durationInFrames, 240);
    EXPECT_EQ(drop->varyables.emojiNumber, 1);
    const float m = 540;
    EXPECT_NEAR(drop->poscroal.scale, run.realm.pond.duckHeidth_medium, 1.0f);
    run.frames(1, 150);
    EXPECT_FLOAT_EQ(drop->poscroal.alpha, 1.0f);
    run.frames(151, 179);
    const float medium = run.realm.pond.duckHeidth_medium;
    // The fall spans frames 0...180, which is 181 frames, and frame 179 is the 180th of them. The
    // eased progress is (180/181)^4, about 0.978, on the way from the medium size down to 540 /
    // 120 = 4.5.
    EXPECT_NEAR(drop->poscroal.scale, medium + Curve::quarticEaseIn(180.0f / 181) * (m / 120 - medium), 1e-3f);
    run.frame(180);
    // At impact the drop jumps down to about 0.4.
    EXPECT_NEAR(drop->poscroal.alpha, 0.4f, 0.02f);
    run.frames(181, 239);
    // The smallest splash factor in the settings is 0.8, so the splash grows to at least 540 / 5 ×
    // 0.8 = 86.4. The last 0.9 is slack for a frame just before the end.
    EXPECT_GT(drop->poscroal.scale, m / 5 * 0.8f * 0.9f);
    EXPECT_EQ(run.realm.totalCount, 1);
    // The next drop starts as this one goes.
    run.frame(240);
    ASSERT_EQ(run.realm.totalCount, 1);
    EXPECT_NE(run.realm.ducks[0][0], drop);
}

TEST(DuckDropsTest, splashRingSpreadsItsCopiesEvenly) {
    qm::ScopedRandomSource seeded(11);
    auto s = settings(1, 60, 4, 4);
    s.animateOnWater = false;
    DuckAnimator_Drops animator(std::move(s));
    ModeRun run(animator);
    run.frames(0, 180);
    // The copies are separate instances in the same bucket. The next drop isn't due before frame
    // 240, so all four belong to one drop.
    ASSERT_EQ(run.realm.ducks[0].size(), 4u);
    const auto& ring = run.realm.ducks[0];
    for (const auto& copy : ring) {
        EXPECT_EQ(copy->poscroal.position, ring[0]->poscroal.position);
        EXPECT_EQ(copy->varyables.emojiNumber, ring[0]->varyables.emojiNumber);
    }
    // Four copies stand a quarter turn apart, at 0, 1.571, 3.142 and 4.712 radians from copy 0, in
    // bucket order.
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_NEAR(ring[i]->poscroal.rotation - ring[0]->poscroal.rotation, float(i) * 6.283185f / 4, 1e-4f) << i;
    // The copies stay invisible until the splash.
    DuckAnimator_Drops again(settings(1, 60, 4, 4));
    ModeRun early(again);
    early.frames(0, 100);
    // Copy 0 is left out because it is the falling drop itself and is visible by now.
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(early.realm.ducks[0][i]->poscroal.alpha, 0.0f);
}

TEST(DuckDropsTest, placesDropsInTheCircleOrOnMostOfTheScreen) {
    qm::ScopedRandomSource seeded(2);
    for (bool circle : {true, false}) {
        SCOPED_TRACE(circle ? "circle" : "rectangle");
        DuckAnimator_Drops animator(settings(500, 60, 1, 1, circle));
        EXPECT_EQ(animator.rotationsPerTenMinutes().has_value(), circle);
        if (circle) {
            EXPECT_EQ(std::abs(*animator.rotationsPerTenMinutes()), 1);
        }
        EXPECT_FALSE(animator.renderOrderFrontToBack());
        ModeRun run(animator);
        // The life is 180 + 60 = 240 frames, so one pass over 240 frames starts exactly the 500
        // drops asked for, with one copy each.
        for (Int f = 0; f < 240; ++f) run.addedAt(f);
        ASSERT_EQ(run.realm.totalCount, 500);
        for (const auto& drop : run.realm.ducks[0]) {
            const auto& p = drop->poscroal.position;
            if (circle) {
                // The circle has radius 243, nine tenths of half the screen height; the rectangle
                // below reaches 465.6 sideways and 261.9 up and down.
                EXPECT_LE(std::hypot(p.x, p.y), 270 * 0.9f + 0.01f);
            } else {
                EXPECT_TRUE(std::abs(p.x) <= 480 * 0.97f + 0.01f && std::abs(p.y) <= 270 * 0.97f + 0.01f);
            }
        }
    }
}

// Room is judged by the largest ring the settings allow, before the number of copies is drawn.
// 9994 + 6 = 10000 is refused, while 9993 + 6 = 9999 still fits. The counter is set by hand over
// an empty bucket, and the log line reports that counter.
TEST(DuckDropsTest, aFullRealmStartsNoDrop) {
    DuckAnimator_Drops animator(settings(500, 60, 3, 5));
    ModeRun run(animator);
    oslog::Capture capture;
    // 5 + 1 more would reach 10000.
    run.realm.totalCount = 10000 - 6;
    EXPECT_EQ(run.addedAt(0), 0);
    EXPECT_TRUE(capture.contains("FULL! ducks[0].count = 9994"));
    run.realm.totalCount = 10000 - 7;
    // The ring has 3 to 5 copies by chance, so the test can't name an exact number.
    EXPECT_GT(run.addedAt(0), 0);
}

}  // namespace
}  // namespace saver
