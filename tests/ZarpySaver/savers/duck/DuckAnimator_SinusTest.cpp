// Sine waves: when atoms come, the cap, the electrons' paths and sizes, the spin flag
// and the scale-factor names.
#include "ZarpySaver/classes/savers/duck/DuckAnimator_Sinus.h"

#include "tests/ZarpySaver/savers/duck/DuckTestSupport.h"

#include "QuillmarkAll/grids/RandomSource.h"
#include "foundation/OSLog.h"

#include <gtest/gtest.h>

#include <cmath>

namespace saver {
namespace {

using ducktest::ModeRun;
using Type = DuckAnimator_Sinus::ScaleFactorType;

// The list is positional, so its order must match the fields of Settings. Equal electron limits
// fix the number per atom; 660 is the atom's life in frames, and count is the number of atoms born
// together at each interval.
DuckAnimator_Sinus::Settings atoms(Type type, Int electronsLow, Int electronsHigh, Int interval = 300, Int count = 1) {
    return {{electronsLow, electronsHigh}, {1, 1}, {0.3f, 1}, {600, 1800}, {600, 1800}, type, 660, interval, count};
}

TEST(DuckSinusTest, atomsComeEveryIntervalAndLiveTheirDuration) {
    qm::ScopedRandomSource seeded(1);
    DuckAnimator_Sinus animator(atoms(Type::constant, 3, 3, 300, 2));
    EXPECT_FALSE(animator.renderOrderFrontToBack());
    EXPECT_FALSE(animator.rotationsPerTenMinutes().has_value());
    ModeRun run(animator);
    std::vector<Int> added;
    // Calling addedAt alone creates electrons without playing their frames, which is why the
    // actions checked below are all still waiting.
    for (Int f = 0; f <= 900; ++f) added.push_back(run.addedAt(f));
    // Two atoms of three electrons make 6 new instances in frames 0, 300, 600 and 900, and none in
    // between.
    for (Int f = 0; f <= 900; ++f) EXPECT_EQ(added[std::size_t(f)], f % 300 == 0 ? 6 : 0) << f;
    const auto& electron = *run.realm.ducks[0][0];
    EXPECT_EQ(electron.durationInFrames, 660);
    ASSERT_EQ(electron.waitingActions.size(), 3u);
    EXPECT_EQ(electron.waitingActions[0]->range, qm::ClosedIntRange(0, 60));
    // The middle action has no end of its own and lasts as long as the electron does. The other
    // two cover the first 60 and the last 60 frames of the 660.
    EXPECT_EQ(electron.waitingActions[1]->range, qm::ClosedIntRange(0, std::numeric_limits<Int>::max()));
    EXPECT_EQ(electron.waitingActions[2]->range, qm::ClosedIntRange(600, 660));
}

TEST(DuckSinusTest, everyFrameAtomsStopAtTheCap) {
    qm::ScopedRandomSource seeded(2);
    DuckAnimator_Sinus animator(atoms(Type::sinus, 10, 20, 1, 10));
    ModeRun run(animator);
    oslog::Capture capture;
    // Ten atoms of 10 to 20 electrons add 100 to 200 instances a frame, so the cap is reached
    // within about 100 frames. No atom dies before frame 660, so nothing makes room again during
    // the run.
    run.frames(0, 400);
    EXPECT_LE(run.realm.totalCount, 9999);
    // The slack of 220 is one atom of 20 plus a full frame of 10 × 20.
    EXPECT_GT(run.realm.totalCount, 9999 - 20 - 200);
    EXPECT_TRUE(capture.contains("FULL! ducks[0].count = "));
}

TEST(DuckSinusTest, electronsFollowTheirWavesSpreadOverThePhase) {
    qm::ScopedRandomSource seeded(3);
    DuckAnimator_Sinus animator(atoms(Type::constant, 4, 4));
    ModeRun run(animator);
    run.frame(0);
    ASSERT_EQ(run.realm.totalCount, 4);
    // At t = 0 the four electrons sit a quarter turn apart on the ellipse around the
    // shared centre; the centre is the mean of opposite electrons.
    const auto& e = run.realm.ducks[0];
    // Electrons 0 and 2 are half a turn apart, as are 1 and 3, so each pair averages to the centre
    // whatever phase was drawn. This holds at frame 0 even if the x and y periods differ.
    const auto p = [&](std::size_t i) { return e[i]->poscroal.position; };
    EXPECT_NEAR((p(0).x + p(2).x) / 2, (p(1).x + p(3).x) / 2, 1e-2f);
    EXPECT_NEAR((p(0).y + p(2).y) / 2, (p(1).y + p(3).y) / 2, 1e-2f);
    for (const auto& electron : e) {
        EXPECT_LE(std::abs(electron->poscroal.position.x), 480.0f);
        EXPECT_LE(std::abs(electron->poscroal.position.y), 270.0f);
        // The size is a sixteenth of half the height: 270 × 0.0625 = 16.875.
        EXPECT_FLOAT_EQ(electron->poscroal.scale, 270 * 0.0625f);
    }
}

TEST(DuckSinusTest, oneElectronFollowsThePlainWave) {
    qm::ScopedRandomSource seeded(4);
    auto s = atoms(Type::constant, 1, 1);
    // Pinning both periods to 600 and the radius to its full value leaves a closed path that
    // repeats after 600 frames.
    s.rotationSpeedXRange = {600, 600};
    s.rotationSpeedYRange = {600, 600};
    s.ellipseRadiusRange = {1, 1};
    DuckAnimator_Sinus animator(s);
    ModeRun run(animator);
    run.frame(0);
    const auto electron = run.realm.ducks[0][0];
    std::vector<simd::float2> path;
    for (Int f = 0; f < 600; f += 150) {
        // Each step plays the 150 frames since the last sample without gap or overlap: 1...150,
        // 151...300, 301...450. The samples are a quarter period apart.
        if (f > 0) run.frames(f - 149, f);
        path.push_back({electron->poscroal.position.x, electron->poscroal.position.y});
    }
    // Equal periods: an ellipse, so points half a period apart mirror through the centre.
    const simd::float2 centre = (path[0] + path[2]) * 0.5f;
    EXPECT_NEAR(((path[1] + path[3]) * 0.5f).x, centre.x, 1e-2f);
    EXPECT_NEAR(((path[1] + path[3]) * 0.5f).y, centre.y, 1e-2f);
    // The radii are half the screen less one emoji size, 463.125 and 253.125, so that the orbit
    // has room for the electron.
    const float rx = 480 - 270 * 0.0625f;
    const float ry = 270 - 270 * 0.0625f;
    for (const auto& point : path) {
        EXPECT_LE(std::abs(point.x - centre.x), rx + 1e-2f);
        EXPECT_LE(std::abs(point.y - centre.y), ry + 1e-2f);
    }
}

// bigSmall alternates by index: even electrons have the full 16.875 and odd ones 0.58 of it, about
// 9.79. sinus maps a pulse of 0 to 1 onto 0.3 to 1 of the full size.
TEST(DuckSinusTest, bigSmallAndSinusSizes) {
    qm::ScopedRandomSource seeded(5);
    DuckAnimator_Sinus animator(atoms(Type::bigSmall, 6, 6));
    ModeRun run(animator);
    run.frame(0);
    const float s = 270 * 0.0625f;
    ASSERT_EQ(run.realm.ducks[0].size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(run.realm.ducks[0][i]->poscroal.scale, i % 2 == 0 ? s : 0.58f * s) << i;

    DuckAnimator_Sinus pulsing(atoms(Type::sinus, 2, 2));
    ModeRun wave(pulsing);
    wave.frame(0);
    // Electron 0 starts at half its pulse, electron 1 half a pulse period later.
    EXPECT_FLOAT_EQ(wave.realm.ducks[0][0]->poscroal.scale, (0.7f * 0.5f + 0.3f) * s);
    // Both electrons begin at 0.65 of the full size, but one is growing and the other shrinking.
    // After 75 frames, a quarter of the pulse, they are at the two extremes.
    EXPECT_NEAR(wave.realm.ducks[0][1]->poscroal.scale, (0.7f * 0.5f + 0.3f) * s, 1e-4f);
    wave.frames(1, 75);
    EXPECT_NEAR(wave.realm.ducks[0][0]->poscroal.scale, s, 1e-4f);
    EXPECT_NEAR(wave.realm.ducks[0][1]->poscroal.scale, 0.3f * s, 1e-4f);
}

// The requested number is an upper limit. A small ellipse takes fewer electrons, and here the y
// radius decides because it is smaller than the x radius.
TEST(DuckSinusTest, electronCountFitsTheSmallerRadius) {
    qm::ScopedRandomSource seeded(6);
    auto s = atoms(Type::constant, 100, 100);
    s.ellipseRadiusRange = {0.1f, 0.1f};
    DuckAnimator_Sinus animator(s);
    ModeRun run(animator);
    run.frame(0);
    // ry = 0.1 × (270 − s) with s = 16.875: k = ⌊8 × 25.3125 / 16.875⌋ = 12.
    EXPECT_EQ(run.realm.totalCount, 12);
}

TEST(DuckSinusTest, pokedAtomsSpinFromThenOn) {
    qm::ScopedRandomSource seeded(7);
    DuckAnimator_Sinus animator(atoms(Type::constant, 1, 1, 100));
    ModeRun run(animator);
    // Atoms are born in frames 0 and 100, so stopping at 99 sets the flag after the first and just
    // before the second.
    run.frames(0, 99);
    animator.setFlag_poked(true);
    run.frames(100, 150);
    const auto& e = run.realm.ducks[0];
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0]->poscroal.rotation, 0.0f);
    // The second atom is 50 frames old at frame 150 and turns once in 600 frames, which gives 30
    // degrees or 0.524 radians. The first was born before the flag and stays at 0.
    EXPECT_NEAR(e[1]->poscroal.rotation, 50.0f / 600 * 6.283185f, 1e-5f);
}

TEST(DuckSinusTest, scaleFactorTypesByNameInAnyCase) {
    struct Case { const char* text; std::optional<Type> type; };
    const Case cases[] = {{"sinus", Type::sinus}, {"SINUS", Type::sinus},   {"constant", Type::constant},
                          {"bigsmall", Type::bigSmall}, {"BigSmall", Type::bigSmall}, {"Random", Type::random},
                          {"", std::nullopt},  {"wave", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DuckAnimator_Sinus::scaleFactorTypeFrom(c.text), c.type);
    }
    // The name handed out keeps its capital letter, and reading it back works because parsing
    // ignores case.
    EXPECT_STREQ(DuckAnimator_Sinus::rawValue(Type::bigSmall), "bigSmall");
}

}  // namespace
}  // namespace saver
