// The cube canvas on the test GPU: its info line, the projections, the records it
// writes, six draws per cube against the batched draw, the keys "o" and "n", and the
// brand key, after which every cube shows its emoji in the bound bundle.
#include "ZarpySaver/classes/savers/flyingCubes/FlyingCubesCanvasView.h"

#include "ZarpySaver/classes/LeggedSacksProvider.h"
#include "ZarpySaver/classes/metal/MatrixMaths.h"

#include "tests/ZarpySaver/savers/duck/DuckCanvasTestSupport.h"
#include "tests/ZarpySaver/savers/goose/GooseTestSupport.h"
#include "tests/ZarpySaver/support/SaverGpu.h"

#include "Emojis/MtlEmojiBrandTextureBundle.h"
#include "QuillmarkAll/grids/RandomSource.h"
#include "metal/Metal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace saver {
namespace {

// Builds real cube canvases on the GPU and compares what they hold, write and draw with the state
// of their cubes. The settings made here go through makeCubes into a canvas; a test then draws
// frames or presses keys and reads the cube instances, the object buffer or the finished picture.
// A full field at the default size of 320 × 200 has 7 × 5 = 35 cubes, a number several tests rely
// on. Tests whose outcome depends on chance put a ScopedRandomSource in place before they create
// the canvas, because the field is filled during creation.
FlyingCubesCanvasViewSettings cubeSettings() {
    FlyingCubesCanvasViewSettings s;
    s.brand = emojis::Brand("Twemoji");
    s.bagCodes = {emojis::EmojiBagCode("testbag")};
    s.transmitterSettings = {3600, EmojiProgressInterval::eachEmoji};
    s.fillPercentage = 100;
    return s;
}

// The default size has an aspect of 1.6, which the projection test repeats as a literal; another
// default would change that value and possibly the grid too.
std::shared_ptr<FlyingCubesCanvasView> makeCubes(const emojis::EmojiManagers& managers, FlyingCubesCanvasViewSettings s,
                                                 int width = 320, int height = 200) {
    return makeCanvas<FlyingCubesCanvasView>(cg::Rect{0, 0, double(width), double(height)},
                                             CanvasViewType::screenSaverRegular, "FlyingCubes", managers, std::move(s));
}

// Copies the first count records out of the buffer the canvas currently points to, so later frames
// cannot alter the result. A frame must have been drawn before, and count must not exceed the
// records the buffer holds, since nothing here checks it.
std::vector<FlyingCubesInstanceVaryables> records(const FlyingCubesCanvasView& canvas, std::size_t count) {
    const auto& buffer = canvas.objectBuffers[std::size_t(canvas.fl_currentObjectBufferIndex)];
    std::vector<FlyingCubesInstanceVaryables> out(count);
    std::memcpy(static_cast<void*>(out.data()), buffer->contents(), count * sizeof(FlyingCubesInstanceVaryables));
    return out;
}

class FlyingCubesCanvasViewTest : public testing::Test {
protected:
    // GoogleTest runs SetUp before each test body, so the device is asked for before a canvas is
    // created.
    void SetUp() override { SAVERTEST_REQUIRE_GPU(savertest::gpuDevice()); }
};

TEST_F(FlyingCubesCanvasViewTest, theInfoLineNamesTheGrid) {
    const auto m = ducktest::makeDuckManagers(ducktest::Slices::flatColours);
    auto canvas = makeCubes(m.managers, cubeSettings());
    // Without the rendering data flag the canvas returns an empty optional, not an empty list.
    EXPECT_FALSE(canvas->cv_getInfoLabelStrings());
    canvas->setFlag_drawRenderingData(true);
    const auto lines = canvas->cv_getInfoLabelStrings();
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 3u);
    EXPECT_TRUE((*lines)[0].starts_with("AVG CPU "));
    EXPECT_TRUE((*lines)[1].starts_with("AVG GPU "));
    EXPECT_EQ((*lines)[2], "MATRIX 7x5");
    // The buffer has room for the full grid, 35 records of 80 bytes or 2800 bytes. A changed
    // record layout shows up here.
    EXPECT_EQ(canvas->objectBuffers[0]->length(), 80u * 35);
}

TEST_F(FlyingCubesCanvasViewTest, theProjectionsAndTheCamera) {
    const auto m = ducktest::makeDuckManagers(ducktest::Slices::flatColours);
    auto settings = cubeSettings();
    auto perspective = makeCubes(m.managers, settings);
    // The depth range reaches one cube edge to either side of the distance 1800. With an edge of
    // about 268.4 that is roughly 1531.6 to 2068.4, and both projections share it.
    const float near = 1800 - perspective->scene12.cubeHeidth, far = 1800 + perspective->scene12.cubeHeidth;
    EXPECT_EQ(perspective->sceneVaryables.projectionMatrix, perpectiveProjectionMatrixFrom(45, 1.6f, near, far));
    settings.orthogonal = true;
    auto flat = makeCubes(m.managers, settings);
    // Half the drawable width across: the cube grid, not the 45° camera, sets what shows.
    EXPECT_EQ(flat->sceneVaryables.projectionMatrix, orthogonalProjectionMatrixFrom(160, 100, near, far));
    // The comparison is exact, so the matrix is built with the same steps in the same order. Two
    // half turns, about x and then z, amount to one about y, but sines of a rounded pi leave tiny
    // remainders that another order would place differently.
    simd::float4x4 camera = simd::float4x4::identity();
    camera[3] = {0, 0, 1800, 1};
    rotate(camera, piFloat, {1, 0, 0});
    rotate(camera, piFloat, {0, 0, 1});
    EXPECT_EQ(flat->sceneVaryables.cameraMatrix, camera);
}

TEST_F(FlyingCubesCanvasViewTest, onlyTheCubesThereAreWrittenInConsecutiveSlots) {
    qm::ScopedRandomSource seeded(6);
    const auto m = ducktest::makeDuckManagers(ducktest::Slices::flatColours);
    auto settings = cubeSettings();
    settings.cubeHeidthFactor = 0.7f;
    settings.fillPercentage = 40;
    auto canvas = makeCubes(m.managers, settings);
    // A factor of 0.7 gives 9 × 6 cells. The field has to be larger than 35 cells, because the
    // smaller grid is filled completely whatever the percentage says.
    ASSERT_EQ(canvas->scene12.matrixSize.count(), 54);
    ASSERT_LT(canvas->cubeInstances.size(), 54u);
    goosetest::drawFrame(*canvas);
    const auto written = records(*canvas, canvas->cubeInstances.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        // Record i belongs to the i-th existing cube and not to grid cell i, so empty cells leave
        // no holes in the buffer. The matrix is computed again from the cube's state after the
        // frame, which must be the state the record was written from.
        EXPECT_EQ(written[i].localWorldMatrix, canvas->cubeInstances[i]->calculateModelMatrix()) << i;
        EXPECT_EQ(written[i].emojiNumberA, canvas->cubeInstances[i]->varyables.emojiNumberA);
    }
}

TEST_F(FlyingCubesCanvasViewTest, sixDrawsPerCubeShowTheSamePictureAsTheBatchedDraw) {
    const auto m = ducktest::makeDuckManagers(ducktest::Slices::emojiArt);
    cg::ImagePtr pictures[2];
    std::size_t draws[2];
    for (int k = 0; k < 2; ++k) {
        // Seeding anew inside the loop gives both canvases the same starting field; with one
        // source across both rounds the pictures would differ for reasons unrelated to the draw
        // calls.
        qm::ScopedRandomSource seeded(14);
        auto canvas = makeCubes(m.managers, cubeSettings());
        canvas->cubeDraws = k == 0 ? FlyingCubesCanvasView::CubeDraws::sixPerCube : FlyingCubesCanvasView::CubeDraws::batched;
        for (int i = 0; i < 3; ++i) pictures[k] = goosetest::drawFrame(*canvas);
        draws[k] = canvas->lastDrawCallCount();
    }
    EXPECT_EQ(draws[0], 6u * 35);
    EXPECT_EQ(draws[1], 1u);
    ASSERT_TRUE(pictures[0] && pictures[1]);
    // More than 6400 of the 64000 pixels must be lit, otherwise two black pictures would count as
    // equal.
    EXPECT_GT(ducktest::litPixels(*pictures[0]), 320u * 200 / 10);
    std::size_t differing = 0;
    for (int y = 0; y < pictures[0]->height(); ++y)
        for (int x = 0; x < pictures[0]->width(); ++x) {
            const auto a = pictures[0]->pixel(x, y), b = pictures[1]->pixel(x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b) ++differing;
        }
    EXPECT_EQ(differing, 0u);
}

// Face A stands for the whole cube here, which works as long as a cube gets the same number on its
// six faces.
std::vector<int> faceNumbers(const FlyingCubesCanvasView& canvas) {
    std::vector<int> n;
    for (const auto& cube : canvas.cubeInstances) n.push_back(cube->varyables.emojiNumberA);
    return n;
}

TEST_F(FlyingCubesCanvasViewTest, theOrderKeyRefillsEveryCubeFromTheNextSackAndTheSackKeyDoesNot) {
    qm::ScopedRandomSource seeded(3);
    const auto m = ducktest::makeDuckManagers(ducktest::Slices::flatColours);
    auto canvas = makeCubes(m.managers, cubeSettings());
    // A cast to a reference throws std::bad_cast if the canvas uses another kind of provider, so
    // the test cannot go on with a wrong one.
    auto& provider = dynamic_cast<LeggedSacksProvider&>(canvas->transmitter->provider());
    ASSERT_GE(provider.sacks().size(), 1u);
    // A mark on every cube, to see which key replaces it.
    for (auto& cube : canvas->cubeInstances) cube->varyables.setAllEmojiNumbers(999);
    const auto before = faceNumbers(*canvas);

    EXPECT_TRUE(canvas->cv_canvasKeyPressed(CanvasKey::nextSack));
    EXPECT_EQ(faceNumbers(*canvas), before);

    const auto sackBefore = provider.currentSackIndex();
    EXPECT_TRUE(canvas->cv_canvasKeyPressed(CanvasKey::orientation));
    // The index wraps at the end of the list. With a single sack (0 + 1) % 1 is 0 again, and the
    // key refills the cubes from that same sack.
    EXPECT_EQ(provider.currentSackIndex(), (sackBefore + 1) % qm::Int(provider.sacks().size()));
    // The test bag keeps its order: cube k shows the sack's k-th emoji, from its start.
    const auto& sack = provider.sacks()[std::size_t(provider.currentSackIndex())].eids();
    const auto after = faceNumbers(*canvas);
    // Cubes beyond the end of the sack start over in it: with 10 emoji, cube 12 shows number 2.
    // The dereference requires the bound bundle to hold the emoji.
    for (std::size_t k = 0; k < after.size(); ++k)
        EXPECT_EQ(after[k], *canvas->brandEmojiTextureBundle->emojiNumber(sack[k % sack.size()])) << k;
}

TEST_F(FlyingCubesCanvasViewTest, afterTheBrandKeyEveryCubeShowsItsEmojiInTheBoundBundle) {
    qm::ScopedRandomSource seeded(19);
    const auto m = ducktest::makeThreeBrandDuckManagers();
    auto canvas = makeCubes(m.managers, cubeSettings());
    for (int i = 0; i < 5; ++i) goosetest::drawFrame(*canvas);
    // Twemoji holds every emoji; the next two brands lack some and number the rest their own way.
    std::vector<emojis::EmojiIdentifier> shown;
    // A number has a meaning only in the bundle it came from, so the identifiers are looked up
    // before the first key press binds another bundle.
    for (const auto& cube : canvas->cubeInstances)
        shown.push_back(canvas->brandEmojiTextureBundle->eids()[std::size_t(cube->varyables.emojiNumberA)]);
    const auto original = faceNumbers(*canvas);
    std::size_t lacking = 0;
    for (int press = 0; press < 3; ++press) {
        SCOPED_TRACE(press);
        EXPECT_TRUE(canvas->cv_canvasKeyPressed(CanvasKey::nextBrand));
        // Fetched again after each press, because the key replaces the bundle. No frame is drawn
        // between presses, so the numbers change through the key alone.
        const auto& bound = *canvas->brandEmojiTextureBundle;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const auto expected = bound.emojiNumber(shown[i]).value_or(noEmojiNumber);
            EXPECT_EQ(canvas->cubeInstances[i]->varyables.emojiNumberA, expected) << i;
            EXPECT_EQ(canvas->cubeInstances[i]->varyables.emojiNumberF, expected) << i;
            if (expected == noEmojiNumber) ++lacking;
        }
    }
    // Proves that some cube went through noEmojiNumber. Such a cube must still find its emoji
    // again under the first brand, which its number alone could not tell.
    EXPECT_GT(lacking, 0u);
    // Back at the first brand, every cube shows what it showed before.
    EXPECT_EQ(faceNumbers(*canvas), original);
    goosetest::drawFrame(*canvas);
}

}  // namespace
}  // namespace saver
