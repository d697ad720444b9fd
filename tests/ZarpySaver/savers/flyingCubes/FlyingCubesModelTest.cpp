// The cube field without a GPU: scene sizes, rotation rates, the sway and the drift,
// wrapping with its new emoji, and the model matrix.
#include "ZarpySaver/classes/savers/flyingCubes/FlyingCubesModel.h"

#include "ZarpySaver/classes/metal/MatrixMaths.h"

#include "tests/ZarpySaver/savers/duck/DuckTestSupport.h"

#include "QuillmarkAll/grids/RandomSource.h"

#include <gtest/gtest.h>

#include <cmath>

namespace saver {
namespace {

// Runs the cube field on plain objects and frame numbers, with no canvas and no drawing. A
// FlyingCubesScene derives the grid and world size from aspect, cube size and spacing;
// buildCubeField fills that grid, taking numbers from the transmitter; updateModel then moves a
// cube to a given frame, and calculateModelMatrix turns the result into a matrix. The
// CountingTransmitter hands out a fresh number each time, so a new emoji always shows as a changed
// number. Most movement tests start from stillSettings and switch on just the motion they examine.
// Where random values matter, a seed set at the top of the test keeps the run repeatable.
TEST(FlyingCubesSceneTest, theGridFollowsTheCubeSizeAndSpacing) {
    struct Case { const char* name; float aspect, heidth, distance; qm::Int columns, rows; };
    const Case cases[] = {
        {"largest field at 1920 x 1080", 1920.0f / 1080, 0.1f, std::sqrt(3.0f), 60, 35},
        {"defaults at 16:10", 1.6f, 1.0f, 2.0f, 7, 5},
        {"0.7 and 2.0 at 16:10", 1.6f, 0.7f, 2.0f, 9, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FlyingCubesScene scene(c.aspect, c.heidth, c.distance);
        EXPECT_EQ(scene.matrixSize, qm::MatrixSize(c.columns, c.rows));
        // The height visible at a distance of 1800 with a 45° field of view: 2 · 1800 · tan 22.5°
        // = 1491.17.
        EXPECT_NEAR(scene.visibleSize.height, 1491.17f, 0.01f);
        EXPECT_FLOAT_EQ(scene.visibleSize.width, scene.visibleSize.height * c.aspect);
        // At a factor of 1 the edge is 0.9 · 1491.17 / 5, about 268.4.
        EXPECT_FLOAT_EQ(scene.cubeHeidth, 0.9f * scene.visibleSize.height * c.heidth / 5);
        EXPECT_FLOAT_EQ(scene.worldSize.width, float(c.columns) * scene.cubesDistance);
        EXPECT_EQ(scene.cameraPositionZ, -1800);
        EXPECT_EQ(scene.cameraFov, 45);
    }
    EXPECT_EQ(FlyingCubesScene(1920.0f / 1080, 0.1f, 1.7320508076f).matrixSize.count(), 2100);
}

TEST(FlyingCubesModelTest, aRotationSettingSetsTheRateRange) {
    qm::ScopedRandomSource seeded(4);
    for (std::int32_t v : {0, 1, 2, 10, 50}) {
        SCOPED_TRACE(v);
        for (int i = 0; i < 500; ++i) {
            // A setting selects a band 7.2 wide: 2 gives 7.2 to 14.4 and 50 gives 352.8 to 360.
            // Setting 1 starts at 0 and may therefore turn very slowly, while 0 must give exactly
            // 0 so that the axis stands still.
            const float rate = cubeRotationRate(v);
            if (v == 0) {
                EXPECT_EQ(rate, 0);
            } else {
                EXPECT_GE(rate, 7.2f * float(v - 1) - 1e-4f);
                EXPECT_LE(rate, 7.2f * float(v) + 1e-4f);
            }
        }
    }
}

// Turns off drift and sway and fills the grid; the rotation settings keep their defaults, so cubes
// may still turn.
FlyingCubesCanvasViewSettings stillSettings() {
    FlyingCubesCanvasViewSettings s;
    s.windXFactor = 0;
    s.windYFactor = 0;
    s.sinusXFactor = 0;
    s.sinusYFactor = 0;
    s.fillPercentage = 100;
    return s;
}

TEST(FlyingCubesModelTest, anAxisSetToZeroNeverTurnsAndStartsAtZero) {
    qm::ScopedRandomSource seeded(8);
    auto settings = stillSettings();
    // The entries are the rates for x, y and z. The random start is switched on so that x staying
    // at 0 shows that the zero setting overrides it.
    settings.rotationRate = {0, 10, 3};
    settings.rotationRandomizedInitial = true;
    const FlyingCubesScene scene(1.6f, 1.0f, 2.0f);
    ducktest::CountingTransmitter transmitter;
    auto cubes = buildCubeField(scene, settings, transmitter);
    ASSERT_EQ(cubes.size(), 35u);
    bool someStartTurned = false;
    for (auto& cube : cubes) {
        EXPECT_EQ(cube->rotation.x, 0);
        EXPECT_GE(cube->rotation.y, 0);
        EXPECT_LT(cube->rotation.y, piFloat);
        someStartTurned = someStartTurned || cube->rotation.z > 0;
        // Each cube runs through 600 frames by itself, which is possible because updateModel takes
        // the frame number as an argument. The exact comparison afterwards would notice even a
        // tiny rate on the x axis.
        for (qm::Int f = 0; f < 600; ++f) cube->updateModel(f, settings, transmitter);
        EXPECT_EQ(cube->rotation.x, 0);
    }
    EXPECT_TRUE(someStartTurned);
    // A setting of 10: 64.8 to 72 degrees per second.
    const auto& c = *cubes[0];
    EXPECT_GE(c.rotationRate.y, 64.8f - 1e-3f);
    EXPECT_LE(c.rotationRate.y, 72.0f + 1e-3f);
}

TEST(FlyingCubesModelTest, phasedCubesShareOneSetOfRates) {
    qm::ScopedRandomSource seeded(9);
    auto settings = stillSettings();
    settings.rotationPhased = true;
    ducktest::CountingTransmitter transmitter;
    auto cubes = buildCubeField(FlyingCubesScene(1.6f, 1.0f, 2.0f), settings, transmitter);
    // Phased cubes must match the first cube exactly. The second field, built from the same scene
    // without phasing, shows that equal rates are not simply what the builder produces anyway.
    for (const auto& cube : cubes) EXPECT_EQ(cube->rotationRate, cubes[0]->rotationRate);
    settings.rotationPhased = false;
    auto own = buildCubeField(FlyingCubesScene(1.6f, 1.0f, 2.0f), settings, transmitter);
    EXPECT_NE(own[0]->rotationRate, own[1]->rotationRate);
}

TEST(FlyingCubesModelTest, withoutWindACubeChangesItsEmojiOnlyWhenTheSwayCarriesItAcross) {
    qm::ScopedRandomSource seeded(12);
    auto settings = stillSettings();
    settings.sinusXFactor = 1.0f;
    settings.sinusXDuration = 600;
    settings.sinusYFactor = 0.3f;
    settings.sinusYDuration = 300;
    const FlyingCubesScene scene(1.6f, 1.0f, 2.0f);
    ducktest::CountingTransmitter transmitter;
    auto cubes = buildCubeField(scene, settings, transmitter);
    std::size_t changes = 0;
    for (auto& cube : cubes) {
        for (qm::Int f = 0; f < 1800; ++f) {
            const auto before = cube->position;
            const auto number = cube->varyables.emojiNumberA;
            cube->updateModel(f, settings, transmitter);
            // A move of more than half the visible size within one frame can only be a wrap. The
            // horizontal sway moves at most 2π / 600 · 2385.9, about 25 units per frame, far below
            // the limit of about 1193.
            const bool jumped = std::fabs(cube->position.x - before.x) > scene.visibleSize.width / 2 ||
                                std::fabs(cube->position.y - before.y) > scene.visibleSize.height / 2;
            // Checks both directions: a wrap must bring a new number, and a frame without one must
            // leave the number alone.
            EXPECT_EQ(cube->varyables.emojiNumberA != number, jumped) << "frame " << f;
            // Frame 0 moves the cube from where it was created to its first computed place. That
            // may look like a wrap, so it is not counted as evidence that the sway causes one.
            if (f > 0 && jumped) ++changes;
            // Only the sway moves it: it stays within the sway's reach of its cell.
            const float sx = std::sin(twoPiFloat * float(f % 600) / 600) * scene.visibleSize.width;
            const float x = std::remainder(float(cube->coordinate.x) * scene.cubesDistance + sx, scene.worldSize.width);
            EXPECT_NEAR(cube->position.x, x, 0.05f);
            // Stops at the first failure, since 35 cubes over 1800 frames could otherwise report
            // tens of thousands.
            if (HasFailure()) return;
        }
    }
    EXPECT_GT(changes, 0u);
    EXPECT_EQ(cubes[3]->varyables.emojiNumberA, cubes[3]->varyables.emojiNumberF);
}

TEST(FlyingCubesModelTest, atMultiplesOfTheVerticalPeriodACubeSitsOnItsRow) {
    auto settings = stillSettings();
    settings.sinusYFactor = 1.0f;
    settings.sinusYDuration = 1200;
    const FlyingCubesScene scene(1.6f, 1.0f, 2.0f);
    ducktest::CountingTransmitter transmitter;
    CubeInstance cube(scene, {2, 3}, scene.cubeHeidth, {1, 1, 1, 1, 1, 1});
    // Row 3 lies at three spacings from row 0, folded into the world height in the same way as the
    // cube's own position. Without the fold the comparison would be off by a whole world height.
    const float row = std::remainder(3 * scene.cubesDistance, scene.worldSize.height);
    for (qm::Int f = 0; f <= 3600; f += 100) {
        cube.updateModel(f, settings, transmitter);
        // In steps of 100 the multiples of the period are 0, 1200, 2400 and 3600. At the steps
        // between them the cube must be off its row, so a cube that never moves would fail.
        if (f % 1200 == 0) {
            EXPECT_FLOAT_EQ(cube.position.y, row) << f;
        } else {
            EXPECT_NE(cube.position.y, row) << f;
        }
        // The sway leaves the depth alone: the centre stays half an edge behind zero.
        EXPECT_FLOAT_EQ(cube.position.z, -scene.cubeHeidth / 2);
    }
}

TEST(FlyingCubesModelTest, theDriftHasNoJumpWhenItsClockStartsOver) {
    auto settings = stillSettings();
    settings.windXFactor = 3;
    settings.windYFactor = -2;
    const FlyingCubesScene scene(1.6f, 1.0f, 2.0f);
    ducktest::CountingTransmitter transmitter;
    CubeInstance cube(scene, {1, 1}, scene.cubeHeidth, {1, 1, 1, 1, 1, 1});
    cube.updateModel(3598, settings, transmitter);
    const auto a = cube.position;
    cube.updateModel(3599, settings, transmitter);
    const auto b = cube.position;
    cube.updateModel(3600, settings, transmitter);
    const auto c = cube.position;
    // A factor of 3 carries the cube through three world widths in 3600 frames. Because that is a
    // whole number of widths, starting over at frame 3600 leads to the same place the motion would
    // have reached anyway.
    const float stepX = 3 * scene.worldSize.width / 3600;
    EXPECT_NEAR(std::remainder(b.x - a.x, scene.worldSize.width), stepX, 0.05f);
    // This step crosses the restart, the one before it does not, and both must be equally long.
    // Taking the remainder by the world size hides an ordinary wrap, which would otherwise look
    // like a jump.
    EXPECT_NEAR(std::remainder(c.x - b.x, scene.worldSize.width), stepX, 0.05f);
    EXPECT_NEAR(std::remainder(c.y - b.y, scene.worldSize.height), -2 * scene.worldSize.height / 3600, 0.05f);
}

TEST(FlyingCubesModelTest, theModelMatrixIsTranslationTimesTurnsTimesScale) {
    const FlyingCubesScene scene(1.6f, 1.0f, 2.0f);
    CubeInstance cube(scene, {0, 0}, 50, {1, 1, 1, 1, 1, 1});
    cube.position = {10, -20, -25};
    cube.rotation = {0.3f, -0.7f, 1.1f};
    // Three different scales, angles and offsets make a swapped axis or a changed order of factors
    // visible. They replace the single edge length of 50 given to the constructor.
    cube.scale = {50, 60, 70};
    simd::float4x4 t = simd::float4x4::identity();
    t[3] = {10, -20, -25, 1};
    // Read from the right, as a point passes through it: scale, turn about x, then y, then z, and
    // finally the move. Scaling after the turns would skew the cube.
    const auto expected = t * rotationAbout({0, 0, 1}, 1.1f) * rotationAbout({0, 1, 0}, -0.7f) *
                          rotationAbout({1, 0, 0}, 0.3f) * simd::float4x4::diagonal({50, 60, 70, 1});
    const auto m = cube.calculateModelMatrix();
    for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t r = 0; r < 4; ++r) EXPECT_NEAR(m[c][r], expected[c][r], 1e-3) << c << "," << r;
}

TEST(FlyingCubesModelTest, theFillPercentageLeavesCellsEmptyOnlyInLargerGrids) {
    qm::ScopedRandomSource seeded(21);
    auto settings = stillSettings();
    settings.fillPercentage = 10;
    ducktest::CountingTransmitter transmitter;
    // With 35 cells the 10 percent is ignored and the grid is full, while the 54 cells of the next
    // field are thinned out.
    EXPECT_EQ(buildCubeField(FlyingCubesScene(1.6f, 1.0f, 2.0f), settings, transmitter).size(), 35u);
    const auto sparse = buildCubeField(FlyingCubesScene(1.6f, 0.7f, 2.0f), settings, transmitter);
    EXPECT_LT(sparse.size(), 30u);
    // Row by row, in creation order.
    for (std::size_t i = 1; i < sparse.size(); ++i) {
        // The strict order also rules out two cubes in one cell.
        const auto& a = sparse[i - 1]->coordinate;
        const auto& b = sparse[i]->coordinate;
        EXPECT_TRUE(a.y < b.y || (a.y == b.y && a.x < b.x));
    }
}

TEST(FlyingCubesModelTest, theReadyMadeSettings) {
    const auto good = FlyingCubesCanvasViewSettings::goodSettings();
    ASSERT_EQ(good.size(), 2u);
    for (const auto& s : good) {
        EXPECT_EQ(s.brand, emojis::Brand::Apple());
        EXPECT_TRUE(s.bagCodes.empty());
        EXPECT_EQ(s.fillPercentage, 100);
        EXPECT_GT(s.windXFactor, 0);
        EXPECT_GT(s.windYFactor, 0);
        EXPECT_EQ(s.sinusYDuration, 1200);
        EXPECT_TRUE(s.colored && s.rotationRandomizedInitial && !s.orthogonal && !s.rotationPhased);
    }
    EXPECT_EQ(good[0].cubeHeidthFactor, 0.7f);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(good[0].rotationRate, (std::array<std::int32_t, 3>{10, 10, 10}));
    EXPECT_EQ(good[0].transmitterSettings.setProgressInterval, 1800);
    EXPECT_EQ(good[1].cubeHeidthFactor, 2.0f);
    EXPECT_EQ(good[1].rotationRate, (std::array<std::int32_t, 3>{3, 2, 4}));
    EXPECT_EQ(good[1].sinusXFactor, 0.1f);
    EXPECT_EQ(good[1].transmitterSettings.emojiProgressInterval, EmojiProgressInterval::eachEmoji);
}

}  // namespace
}  // namespace saver
