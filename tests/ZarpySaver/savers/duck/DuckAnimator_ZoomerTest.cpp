// Zoomer: the spawn interval and the time line of one zoom.
#include "ZarpySaver/classes/savers/duck/DuckAnimator_Zoomer.h"

#include "tests/ZarpySaver/savers/duck/DuckTestSupport.h"

#include "QuillmarkAll/grids/RandomSource.h"

#include <gtest/gtest.h>

#include <cmath>

namespace saver {
namespace {

using ducktest::ModeRun;

// The pair 30 to 40 is the turn in degrees, and the size counts in screen heights, so 2 means
// 1080.
DuckAnimator_Zoomer::Settings zoom(Int duration, ClosedFloatRange size = {2, 3}) { return {duration, {30, 40}, size}; }

// One list per kind of action keeps the two fades in order and lets the test see a missing or
// doubled action.
struct Ranges {
    std::vector<std::pair<Int, Int>> alpha, scale, position, rotation;
};

Ranges rangesOf(const DuckInstance& duck) {
    Ranges r;
    const auto add = [&](const std::shared_ptr<DuckAction>& a) {
        const std::pair range{a->startFrame(), a->endFrame()};
        if (dynamic_cast<DuckAction_KeyFrameAnimation_Alpha*>(a.get())) r.alpha.push_back(range);
        if (dynamic_cast<DuckAction_KeyFrameAnimation_Scale*>(a.get())) r.scale.push_back(range);
        if (dynamic_cast<DuckAction_KeyFrameAnimation_Position*>(a.get())) r.position.push_back(range);
        if (dynamic_cast<DuckAction_KeyFrameAnimation_Rotation*>(a.get())) r.rotation.push_back(range);
    };
    // Only waiting actions are read, so the duck must not have been played yet; a played one has
    // moved actions to its running list.
    for (const auto& a : duck.waitingActions) add(a);
    return r;
}

// The times are fixed shares of the duration, rounded down: fade in until 10%, turn from 30% to
// 70%, fade out from 60%. The next zoom also starts at 60%, so it appears as the old one begins to
// fade. For 2 frames, 1.2 becomes 1 and 0.2 becomes 0.
TEST(DuckZoomerTest, timingTable) {
    struct Case {
        Int duration, interval;
        std::pair<Int, Int> fadeIn, fadeOut, turn;
    };
    const Case cases[] = {
        {480, 288, {0, 48}, {288, 480}, {144, 336}},
        {30, 18, {0, 3}, {18, 30}, {9, 21}},
        {3600, 2160, {0, 360}, {2160, 3600}, {1080, 2520}},
        {2, 1, {0, 0}, {1, 2}, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        DuckAnimator_Zoomer animator(zoom(c.duration));
        EXPECT_EQ(animator.spawnInterval(), c.interval);
        ModeRun run(animator);
        std::vector<Int> starts;
        for (Int f = 0; f < 3 * c.interval; ++f)
            if (run.addedAt(f) > 0) starts.push_back(f);
        EXPECT_EQ(starts, (std::vector<Int>{0, c.interval, 2 * c.interval}));
        // The first duck is still in the bucket after three intervals because addedAt doesn't
        // retire anything. It was made in frame 0, so its ranges need no offset.
        const auto& duck = *run.realm.ducks[0][0];
        EXPECT_EQ(duck.durationInFrames, c.duration);
        const Ranges r = rangesOf(duck);
        EXPECT_EQ(r.alpha, (std::vector<std::pair<Int, Int>>{c.fadeIn, c.fadeOut}));
        EXPECT_EQ(r.scale, (std::vector<std::pair<Int, Int>>{{0, c.duration}}));
        EXPECT_EQ(r.position, (std::vector<std::pair<Int, Int>>{{0, c.duration}}));
        EXPECT_EQ(r.rotation, (std::vector<std::pair<Int, Int>>{c.turn}));
    }
}

TEST(DuckZoomerTest, startsCircleTheCentreOnceIn600Frames) {
    DuckAnimator_Zoomer animator(zoom(500));
    ModeRun run(animator);
    // Making the ducks directly allows frames at which no zoom is due, such as 150 with an
    // interval of 300. The start depends on the frame alone: at the top for 0, at the right for
    // 150 and at the bottom for 300, 33.75 from the centre.
    const auto first = animator._createDuck(0, {{}, 1}, run.realm);
    const auto quarter = animator._createDuck(150, {{}, 1}, run.realm);
    const auto opposite = animator._createDuck(300, {{}, 1}, run.realm);
    const float r = 270 * 0.125f;
    EXPECT_NEAR(first->poscroal.position.y, r, 1e-4f);
    EXPECT_NEAR(quarter->poscroal.position.x, r, 1e-3f);
    EXPECT_NEAR(opposite->poscroal.position.x, -first->poscroal.position.x, 1e-3f);
    EXPECT_NEAR(opposite->poscroal.position.y, -first->poscroal.position.y, 1e-3f);
}

TEST(DuckZoomerTest, growsToTheDrawnSizeAndDriftsFromItsStart) {
    qm::ScopedRandomSource seeded(12);
    DuckAnimator_Zoomer animator(zoom(480, {10, 10}));
    ModeRun run(animator);
    run.frame(0);
    const auto duck = run.realm.ducks[0][0];
    // Frame 0 has been played, so the scale and position actions that start there are found in the
    // running list.
    for (const auto& a : duck->runningActions) {
        if (auto* s = dynamic_cast<DuckAction_KeyFrameAnimation_Scale*>(a.get())) {
            // Ten screen heights of 540 make 5400, and the zoom grows to that from a size of 1.
            EXPECT_EQ(s->toValue, 5400.0f);
            EXPECT_EQ(*s->fromValue, 1.0f);
        }
        if (auto* p = dynamic_cast<DuckAction_KeyFrameAnimation_Position*>(a.get())) {
            // Frame 0 starts at the top of its circle round the centre.
            EXPECT_EQ(p->fromValue->x, 0.0f);
            EXPECT_EQ(p->fromValue->y, 270 * 0.125f);
            // The drift ends within 0.7 of half the screen diagonal, about 385.5 from the centre.
            EXPECT_LE(std::hypot(p->toValue.x, p->toValue.y), 0.7f * std::hypot(960.0f, 540.0f) / 2 + 1e-3f);
        }
    }
    // For 480 frames the turn runs from 144 to 336, so at 336 the full angle of 30 to 40 degrees,
    // in either direction, has been reached.
    run.frames(1, 336);
    EXPECT_LE(std::abs(duck->poscroal.rotation), 40 * 3.1415925f / 180 + 1e-5f);
    EXPECT_GE(std::abs(duck->poscroal.rotation), 30 * 3.1415925f / 180 - 1e-5f);
    run.frames(337, 480);
    // A newer zoom started at 288; the first one is gone.
    ASSERT_EQ(run.realm.ducks[0].size(), 1u);
    EXPECT_NE(run.realm.ducks[0][0], duck);
}

TEST(DuckZoomerTest, durationBelowTwoStops) {
    DuckAnimator_Zoomer animator(zoom(1));
    ModeRun run(animator);
    // Setting up with a duration of 1 goes through; the stop comes when frame 0 makes the first
    // duck. The death test runs that in a child process and matches the message it prints.
    EXPECT_DEATH(run.frame(0), "at least 2 frames");
}

}  // namespace
}  // namespace saver
