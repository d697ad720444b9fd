// The duck canvas on the GPU: the model step once per frame number, the pond and the
// projection from the drawable, the records and draw order, batched draws giving the
// same picture as one draw per instance, the info label and the keys, and each duck
// mode's frames (written as PNG to the pictures folder).
#include "ZarpySaver/classes/savers/duck/DuckCanvasView.h"

#include "ZarpySaver/classes/savers/duck/DuckAnimator_Drops.h"
#include "ZarpySaver/classes/savers/duck/DuckAnimator_Rollingmojis.h"
#include "ZarpySaver/classes/savers/duck/DuckAnimator_Sinus.h"
#include "ZarpySaver/classes/savers/duck/DuckAnimator_Starfield.h"
#include "ZarpySaver/classes/savers/duck/DuckAnimator_Zoomer.h"

#include "tests/ZarpySaver/savers/duck/DuckCanvasTestSupport.h"
#include "tests/ZarpySaver/support/SaverGpu.h"
#include "tests/support/TestSupport.h"

#include "QuillmarkAll/CoreGraphics/CGImage+Quillmark.h"
#include "ZarpySaver/classes/metal/MatrixMaths.h"

#include "QuillmarkAll/grids/RandomSource.h"
#include "metal/Metal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace saver {
namespace {

using namespace ducktest;

// An animator that only counts its calls; tests place the instances themselves.
class QuietAnimator : public DuckAnimator {
public:
    explicit QuietAnimator(bool frontToBack = false) : DuckAnimator(frontToBack) {}
    void setup(DuckRealm&, const DuckCanvasViewSettings&, Transmitter&) override { ++setups; }
    void updateModelToFrame(Int f, DuckRealm&, const DuckCanvasViewSettings&, Transmitter&) override {
        // Records the frame number and leaves the realm alone, so instances stay exactly where a
        // test put them. The list shows both how often and in what order the canvas stepped the
        // model.
        updates.push_back(f);
    }
    int setups = 0;
    std::vector<Int> updates;
};

// Copies the bytes out, so that two pictures can be compared whole with EXPECT_EQ even after their
// canvases are gone.
std::vector<std::uint8_t> pixels(const cg::ImagePtr& image) {
    const auto bytes = image->bytes();
    return {bytes.begin(), bytes.end()};
}

class DuckCanvasViewTest : public testing::Test {
protected:
    void SetUp() override { SAVERTEST_REQUIRE_GPU(savertest::gpuDevice()); }

    // An opaque flat square of the emoji number at (x, y) world units, size s.
    static std::shared_ptr<DuckInstance> square(DuckRealm& realm, int emoji, float x, float y, float s) {
        // The last argument is the lifetime in frames; without one the instance stays in the realm
        // however many frames a test draws.
        auto duck = realm.makeInstance(std::int16_t(emoji), 0, std::nullopt);
        duck->poscroal.position = {x, y, 0};
        // The quad is one unit wide around its origin, so the scale is the edge length: size 10
        // reaches 5 units to each side of the position.
        duck->poscroal.scale = s;
        duck->poscroal.alpha = 1;
        return duck;
    }
};

TEST_F(DuckCanvasViewTest, setsUpItsPondProjectionPipelineAndAnimator) {
    const auto managers = makeDuckManagers(Slices::flatColours, 6);
    auto animator = std::make_shared<QuietAnimator>();
    auto canvas = makeDuckCanvas(managers, animator, 1920, 1080);
    EXPECT_EQ(animator->setups, 1);
    EXPECT_NE(canvas->pipelineState, nullptr);
    ASSERT_NE(canvas->duckVerticesBuffer, nullptr);
    EXPECT_EQ(canvas->duckVerticesBuffer->length(), 192u);
    EXPECT_EQ(canvas->duckVerticesBuffer->storageMode(), mtl::StorageMode::managed);
    for (const auto& b : canvas->objectBuffers) EXPECT_EQ(b->length(), 800000u);
    const Pond& pond = canvas->realm.pond;
    // The pond measures half the drawable: 1920 × 1080 pixels become 960 × 540 world units. One
    // unit is thus two pixels, which the pixel positions in the later tests rely on.
    EXPECT_EQ(pond.screenSize, (simd::float2{960, 540}));
    EXPECT_EQ(pond.screenSize_half, (simd::float2{480, 270}));
    // The three sizes are 1/32, 1/16 and 1/8 of the pond's height, here 16.875, 33.75 and 67.5.
    // Floats hold these exactly, so plain equality works.
    EXPECT_EQ(pond.duckHeidth_small, 540 * 0.03125f);
    EXPECT_EQ(pond.duckHeidth_medium, 540 * 0.0625f);
    EXPECT_EQ(pond.duckHeidth_large, 540 * 0.125f);
    EXPECT_EQ(canvas->sceneVaryables.projectionMatrix, orthogonalProjectionMatrixFrom(960, 540, 0.1f, 20000));
    // Starts below the first frame number, so that frame 0 counts as new and gets its model step.
    EXPECT_EQ(canvas->fl_lastAnimatedFrameNumber, -1);
    EXPECT_EQ(DuckCanvasView::unitQuadVertices()[4].corner, 3);
    EXPECT_EQ(DuckCanvasView::unitQuadVertices()[1].y, -0.5f);
}

TEST_F(DuckCanvasViewTest, bringsTheModelToAFrameNumberOnce) {
    const auto managers = makeDuckManagers(Slices::flatColours, 6);
    auto animator = std::make_shared<QuietAnimator>();
    auto canvas = makeDuckCanvas(managers, animator, 64, 48);
    // A lifetime of 3 frames, to see that the frame loop also removes instances whose time is up.
    auto duck = canvas->realm.makeInstance(0, 0, 3);
    canvas->realm.append(duck, 0);
    EXPECT_TRUE(canvas->mcv_updateModel(0));
    EXPECT_TRUE(canvas->mcv_updateModel(0));
    EXPECT_TRUE(canvas->mcv_updateModel(1));
    // Frame 0 was asked for twice but reached the animator once. A second step would move and age
    // the ducks twice within one frame.
    EXPECT_EQ(animator->updates, (std::vector<Int>{0, 1}));
    EXPECT_EQ(canvas->fl_lastAnimatedFrameNumber, 1);
    // The frame loop's frame 1 finds the model there already; frame 2 moves it on.
    canvas->frameCounter77 = 1;
    // Drawing uses the counter's frame and then advances it, so the three draws of this test take
    // frames 1, 2 and 3.
    drawFrame(*canvas);
    EXPECT_EQ(animator->updates, (std::vector<Int>{0, 1}));
    drawFrame(*canvas);
    EXPECT_EQ(animator->updates, (std::vector<Int>{0, 1, 2}));
    EXPECT_EQ(canvas->realm.totalCount, 1);
    drawFrame(*canvas);
    // The duck lived through frames 0, 1 and 2; the step to frame 3 takes it out of the realm.
    EXPECT_EQ(canvas->realm.totalCount, 0);
}

TEST_F(DuckCanvasViewTest, emptyRealmDrawsNothingAndCountsZero) {
    const auto managers = makeDuckManagers(Slices::flatColours, 6);
    auto canvas = makeDuckCanvas(managers, std::make_shared<QuietAnimator>(), 64, 48);
    // Before the rendering data is switched on, no value and an empty list are equally good
    // answers.
    EXPECT_FALSE(canvas->cv_getInfoLabelStrings().has_value() && !canvas->cv_getInfoLabelStrings()->empty());
    for (auto draws : {DuckCanvasView::InstanceDraws::batched, DuckCanvasView::InstanceDraws::onePerInstance}) {
        canvas->instanceDraws = draws;
        auto image = drawFrame(*canvas);
        // The counts belong to the last frame drawn, so they have to be zero in both ways of
        // drawing and not left over from an earlier frame.
        EXPECT_EQ(canvas->lastDrawCallCount(), 0u);
        EXPECT_EQ(canvas->lastRecordCount(), 0u);
        EXPECT_EQ(litPixels(*image), 0u);
    }
    EXPECT_TRUE(canvas->cv_canvasKeyPressed(CanvasKey::renderingData));
    const auto lines = canvas->cv_getInfoLabelStrings();
    ASSERT_TRUE(lines.has_value());
    // An ASSERT, because the lines below index into the list and must not run if it is shorter.
    ASSERT_EQ(lines->size(), 3u);
    // The total comes first, then the count of each bucket in brackets. A fresh realm already has
    // one bucket, hence [0] and not [].
    EXPECT_EQ((*lines)[0], "DUCKCOUNT 0[0]");
    EXPECT_TRUE((*lines)[1].starts_with("AVG CPU "));
}

TEST_F(DuckCanvasViewTest, duckCountLineListsEveryBucket) {
    const auto managers = makeDuckManagers(Slices::flatColours, 6);
    auto canvas = makeDuckCanvas(managers, std::make_shared<QuietAnimator>(), 64, 48);
    // The realm starts with a single bucket; the second must exist before anything is appended to
    // index 1.
    canvas->realm.ensureBucketCount(2);
    for (int i = 0; i < 40; ++i) canvas->realm.append(canvas->realm.makeInstance(0, 0, std::nullopt), 0);
    for (int i = 0; i < 2; ++i) canvas->realm.append(canvas->realm.makeInstance(0, 0, std::nullopt), 1);
    canvas->setFlag_drawRenderingData(true);
    EXPECT_EQ(canvas->cv_getInfoLabelStrings()->front(), "DUCKCOUNT 42[40,2]");
}

TEST_F(DuckCanvasViewTest, keyOFlipsTheAnimatorsFlagsAfterTheBaseKeys) {
    const auto managers = makeDuckManagers(Slices::flatColours, 6);
    auto animator = std::make_shared<QuietAnimator>(false);
    auto canvas = makeDuckCanvas(managers, animator, 64, 48);
    // The return value tells whether the key was used. This one flips two flags of the animator
    // together, and pressing it again restores both.
    EXPECT_TRUE(canvas->cv_canvasKeyPressed(CanvasKey::orientation));
    EXPECT_TRUE(animator->flag_poked());
    EXPECT_TRUE(animator->renderOrderFrontToBack());
    EXPECT_TRUE(canvas->cv_canvasKeyPressed(CanvasKey::orientation));
    EXPECT_FALSE(animator->flag_poked());
    EXPECT_FALSE(animator->renderOrderFrontToBack());
    // A key that nothing handles gives false.
    EXPECT_FALSE(canvas->cv_canvasKeyPressed(CanvasKey::digit3));
    // This key is handled as well, but leaves the poked flag alone, so a true result does not
    // imply a change in the animator.
    EXPECT_TRUE(canvas->cv_canvasKeyPressed(CanvasKey::versionInfo));
    EXPECT_FALSE(animator->flag_poked());
}

TEST_F(DuckCanvasViewTest, newestInFrontUntilOFlipsTheOrderAndBucketZeroOnTop) {
    const auto managers = makeDuckManagers(Slices::flatColours, 6);
    auto canvas = makeDuckCanvas(managers, std::make_shared<QuietAnimator>(false), 64, 48);
    auto& realm = canvas->realm;
    realm.ensureBucketCount(2);
    // Old (colour 0) and new (colour 1) overlap at the centre; bucket 1 (colour 2) lies
    // under both and sticks out to the right.
    realm.append(square(realm, 0, 0, 0, 10), 0);
    // At size 10 the squares span x from -5 to 5, from -3 to 7 and from 3 to 13. World x = 1 is
    // thus shared by colours 0 and 1, while x = 12 belongs to colour 2 alone.
    realm.append(square(realm, 1, 2, 0, 10), 0);
    realm.append(square(realm, 2, 8, 0, 10), 1);
    for (auto draws : {DuckCanvasView::InstanceDraws::batched, DuckCanvasView::InstanceDraws::onePerInstance}) {
        canvas->instanceDraws = draws;
        // Set again in each pass, because the pass before ended with the flag turned on.
        canvas->animator->setRenderOrderFrontToBack(false);
        auto image = drawFrame(*canvas);
        // World (1, 0) is pixel (34, 24); world (12, 0) is pixel (56, 24).
        EXPECT_EQ(image->pixel(34, 24), (flatColour(1)));
        EXPECT_EQ(image->pixel(56, 24), (flatColour(2)));
        EXPECT_EQ(canvas->lastRecordCount(), 3u);
        // Only the flag changes between the two frames, not the instances, so a different colour
        // at the shared point comes from the draw order alone.
        canvas->animator->setRenderOrderFrontToBack(true);
        image = drawFrame(*canvas);
        EXPECT_EQ(image->pixel(34, 24), (flatColour(0)));
        EXPECT_EQ(image->pixel(56, 24), (flatColour(2)));
    }
}

TEST_F(DuckCanvasViewTest, instancesThatDoNotRenderAreWrittenButNotDrawn) {
    const auto managers = makeDuckManagers(Slices::flatColours, 6);
    auto canvas = makeDuckCanvas(managers, std::make_shared<QuietAnimator>(true), 64, 48);
    auto& realm = canvas->realm;
    // Centres at x = -12, -6, 0, 6 and 12 with size 4 leave gaps of 2 units, so no square can hide
    // another's absence.
    for (int i = 0; i < 5; ++i) realm.append(square(realm, i, float(i * 6 - 12), 0, 4), 0);
    realm.ducks[0][2]->isRendering = false;
    realm.ducks[0][4]->isRendering = false;
    canvas->instanceDraws = DuckCanvasView::InstanceDraws::onePerInstance;
    auto one = drawFrame(*canvas);
    EXPECT_EQ(canvas->lastDrawCallCount(), 3u);
    // The hidden instances keep their records, so a record's index stays equal to the instance's
    // place in the bucket and a run of neighbours can go out as one draw.
    EXPECT_EQ(canvas->lastRecordCount(), 5u);
    canvas->instanceDraws = DuckCanvasView::InstanceDraws::batched;
    auto batched = drawFrame(*canvas);
    // Runs of rendering instances: {0, 1} and {3}.
    EXPECT_EQ(canvas->lastDrawCallCount(), 2u);
    EXPECT_EQ(pixels(one), pixels(batched));
    // The centre of the first square: 32 + 2 × (-12) = 8.
    EXPECT_EQ(one->pixel(8, 24), flatColour(0));
    // The drawable's centre, where the hidden third square would be, shows the background.
    EXPECT_EQ(one->pixel(32, 24), (cg::PixelRGBA{0, 0, 0, 255}));
}

TEST_F(DuckCanvasViewTest, batchedDrawsGiveTheSamePictureAsOneDrawPerInstance) {
    std::vector<std::uint8_t> pictures[2];
    int i = 0;
    for (auto draws : {DuckCanvasView::InstanceDraws::onePerInstance, DuckCanvasView::InstanceDraws::batched}) {
        // Seeded anew in each pass and before anything is built, so that both passes draw the same
        // random numbers. Seeding once outside the loop would give two different scenes.
        qm::ScopedRandomSource seeded(77);
        const auto managers = makeDuckManagers(Slices::emojiArt);
        auto animator = std::make_shared<DuckAnimator_Drops>(
            DuckAnimator_Drops::Settings::make(120, {0.8f, 2}, true, true, {3, 5}, 120));
        auto canvas = makeDuckCanvas(managers, animator, 320, 180);
        canvas->instanceDraws = draws;
        for (Int f = 0; f < 280; ++f) canvas->mcv_updateModel(f);
        // The model stands at frame 279 after the loop, so the draw takes exactly one more step,
        // to 280.
        canvas->frameCounter77 = 280;
        auto image = drawFrame(*canvas);
        // Makes sure that the comparison is about a well-filled scene; two empty pictures would be
        // equal as well.
        EXPECT_GT(canvas->lastRecordCount(), 50u);
        pictures[i++] = pixels(image);
    }
    EXPECT_EQ(pictures[0], pictures[1]);
}

TEST_F(DuckCanvasViewTest, cameraTurnsByTheAnimatorsRotation) {
    const auto managers = makeDuckManagers(Slices::flatColours, 6);
    auto animator = std::make_shared<QuietAnimator>();
    animator->setRotationsPerTenMinutes(-2);
    auto canvas = makeDuckCanvas(managers, animator, 64, 48);
    // Ten minutes at 60 frames a second are 36000 frames. 4500 / 36000 × -2 turns = -0.25 of a
    // turn.
    canvas->frameCounter77 = 4500;  // an eighth of ten minutes: a quarter turn backwards
    drawFrame(*canvas);
    const auto& camera = canvas->sceneVaryables.cameraMatrix;
    EXPECT_NEAR(camera[0].x, 0, 1e-5f);
    // The first column of a rotation is (cos, sin), which for -90 degrees is (0, -1). The
    // tolerance takes up the float error of the angle.
    EXPECT_NEAR(camera[0].y, -1, 1e-5f);
    // The turn leaves the camera's place alone: the last column stays exactly at 100 on z.
    EXPECT_EQ(camera[3], (simd::float4{0, 0, 100, 1}));
    animator->setRotationsPerTenMinutes(std::nullopt);
    drawFrame(*canvas);
    // Without a rotation the matrix returns to exactly unturned, although the frame counter has
    // moved on; the angle is not carried over from the last frame.
    EXPECT_EQ(canvas->sceneVaryables.cameraMatrix[0], (simd::float4{1, 0, 0, 0}));
}

// Each mode on a 640 × 360 drawable: the model brought to a frame where the picture is
// full, a few frames drawn, the last one written as PNG.
TEST_F(DuckCanvasViewTest, everyModeDrawsItsPicture) {
    struct Case {
        const char* name;
        // A function and not a finished animator, so that the animator is built inside the loop,
        // after the random source is seeded.
        std::function<std::shared_ptr<DuckAnimator>()> make;
        Int warmUp;
    };
    const Case cases[] = {
        {"drops",
         [] {
             return std::make_shared<DuckAnimator_Drops>(
                 DuckAnimator_Drops::Settings::make(25, {0.8f, 2}, true, true, {3, 5}, 240));
         },
         400},
        {"rollingrows", [] { return std::make_shared<DuckAnimator_Rollingmojis>(DuckAnimator_Rollingmojis::Settings{3, true, 0.9f, {120, 300}, 120}); }, 100},
        {"starfield",
         [] { return std::make_shared<DuckAnimator_Starfield>(DuckAnimator_Starfield::Settings::make(300, 1.5f, 360, 1, true)); },
         400},
        {"zoomer",
         [] { return std::make_shared<DuckAnimator_Zoomer>(DuckAnimator_Zoomer::Settings{480, {30, 40}, {2, 3}}); }, 200},
        {"sinus",
         [] {
             return std::make_shared<DuckAnimator_Sinus>(DuckAnimator_Sinus::Settings{
                 {10, 20}, {1, 1.5f}, {0.3f, 0.8f}, {360, 900}, {360, 900},
                 DuckAnimator_Sinus::ScaleFactorType::random, 600, 120, 1});
         },
         400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qm::ScopedRandomSource seeded(5);
        const auto managers = makeDuckManagers(Slices::emojiArt);
        auto canvas = makeDuckCanvas(managers, c.make(), 640, 360);
        // The frames are stepped one by one, since the modes add and move their ducks along the
        // way.
        for (Int f = 0; f < c.warmUp; ++f) canvas->mcv_updateModel(f);
        canvas->frameCounter77 = c.warmUp;
        cg::ImagePtr image;
        for (int i = 0; i < 3; ++i) image = drawFrame(*canvas);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width(), 640);
        EXPECT_GT(canvas->realm.totalCount, 0);
        // At least a fiftieth of the picture must be lit: 640 × 360 / 50 = 4608 pixels.
        EXPECT_GT(litPixels(*image), std::size_t(640 * 360 / 50)) << "a blank frame";
        // The EXPECTs above do not end the test, so a picture that fails them is still written and
        // can be looked at.
        qm::writeAsPng(image, bvtest::picturesFolder() / (std::string("duck-") + c.name + ".png"));
    }
}

}  // namespace
}  // namespace saver
