// The goose canvas on the test GPU: what it encodes and counts, the drawing order and
// its key, the camera of the first and later frames, one step per frame number, the
// batched draw against one draw per goose, the bound of the instance buffer, and the
// brand key, after which every goose is numbered in the bound bundle.
#include "ZarpySaver/classes/savers/goose/GooseAnimator_AllEmojiParade.h"
#include "ZarpySaver/classes/savers/goose/GooseCanvasView.h"
#include "ZarpySaver/classes/metal/MatrixMaths.h"

#include "tests/ZarpySaver/savers/duck/DuckCanvasTestSupport.h"
#include "tests/ZarpySaver/savers/goose/GooseTestSupport.h"
#include "tests/ZarpySaver/support/SaverGpu.h"

#include "Emojis/MetalManager.h"
#include "Emojis/MtlEmojiBrandTextureBundle.h"
#include "QuillmarkAll/grids/RandomSource.h"
#include "foundation/OSLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace saver {
namespace {

using goosetest::eid;

// Runs the test's set-up and counts the steps.
class ScriptedGeese : public GooseAnimator {
public:
    explicit ScriptedGeese(std::function<void(GooseRealm&)> onSetup) : onSetup_(std::move(onSetup)) {}
    // Runs the closure stored by the test, so the realm holds just the geese that closure appends.
    void setup(GooseRealm& realm) override { onSetup_(realm); }
    // Leaves the geese untouched and ignores the frame number, so a picture depends on the set-up
    // alone and steps tells how often the canvas really advanced the model.
    void updateModelToFrame(qm::Int, GooseRealm&) override { ++steps; }
    int steps = 0;

private:
    std::function<void(GooseRealm&)> onSetup_;
};

// Serves as both the brand's emoji and the common list. It has six entries because row() gives out
// the numbers i % 6, which must stay within 0 to 5.
const std::vector<emojis::EmojiIdentifier>& someEmoji() {
    static const std::vector<emojis::EmojiIdentifier> eids{eid({0x1F600}), eid({0x1F601}), eid({0x1F602}),
                                                           eid({0x1F431}), eid({0x1F436}), eid({0x1F42D})};
    return eids;
}

class GooseCanvasViewTest : public testing::Test {
protected:
    void SetUp() override { SAVERTEST_REQUIRE_GPU(savertest::gpuDevice()); }

    emojis::EmojiManagers managers() { return goosetest::makeGooseManagers({{"Twemoji", someEmoji()}}, someEmoji()); }

    // count geese across the middle, goose i showing emoji number i at alpha 1; those
    // with onBand(i) off have no band position.
    static std::function<void(GooseRealm&)> row(int count, std::function<bool(int)> onBand, float edge = 60,
                                                float step = 40) {
        // Captures by value, because the closure runs after row() has returned and its parameters
        // are gone.
        return [=](GooseRealm& realm) {
            for (int i = 0; i < count; ++i) {
                auto goose = std::make_shared<GooseInstance>(i, edge, std::vector<emojis::EmojiIdentifier>{});
                // A new goose has no someIntIndex, so skipping this assignment is what keeps goose
                // i off the band.
                if (onBand(i)) goose->s.someIntIndex = i;
                goose->setGraphic(std::int16_t(i % 6));
                // A new goose starts at alpha 0, so without this it would be invisible.
                goose->setAlpha(1);
                // Places repeat every six geese. With the default step, goose 0 stands at x =
                // -100, goose 5 at 100 and goose 6 at -100 again.
                goose->setVi({-100 + step * float(i % 6), 0});
                realm.append(std::move(goose));
            }
        };
    }
};

// Three geese are set up and only goose 1 has no band position, so two records are encoded. The
// label shows both numbers as 2[3]: geese on the band, then geese in the realm.
TEST_F(GooseCanvasViewTest, aGooseOffTheBandIsNeitherDrawnNorCounted) {
    auto canvas = goosetest::makeGooseCanvas(managers(), std::make_shared<ScriptedGeese>(row(3, [](int i) { return i != 1; })),
                                             320, 180, "Twemoji");
    EXPECT_EQ(canvas->realm.screenSize(), qm::FloatSize(320, 180));
    goosetest::drawFrame(*canvas);
    EXPECT_EQ(canvas->lastRecordCount(), 2u);
    EXPECT_EQ(canvas->bandGeeseCount(), 2);
    // The label strings are absent until the rendering data flag is set.
    EXPECT_FALSE(canvas->cv_getInfoLabelStrings());
    canvas->setFlag_drawRenderingData(true);
    const auto lines = canvas->cv_getInfoLabelStrings();
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 3u);
    EXPECT_EQ((*lines)[0], "GEESECOUNT 2[3]");
    EXPECT_TRUE((*lines)[1].starts_with("AVG CPU "));
    canvas->_uidateInfoLabel(canvas->frameCounter77, true);
    EXPECT_TRUE(canvas->infoLabel().text.find("GEESECOUNT 2[3]") != std::string::npos) << canvas->infoLabel().text;
}

TEST_F(GooseCanvasViewTest, theOrderKeyTwiceRestoresTheDrawingOrder) {
    auto canvas = goosetest::makeGooseCanvas(managers(), std::make_shared<ScriptedGeese>(row(4, [](int) { return true; })),
                                             320, 180, "Twemoji");
    // With one draw per goose, record 0 is the first place of the drawing order. A batched draw
    // stores the places the other way round, which would swap the numbers read below.
    canvas->instanceDraws = GooseCanvasView::InstanceDraws::onePerGoose;
    // Draws before reading, since the records are those of the last frame. It returns the emoji
    // numbers of the first and last record and the z of the first, and with four geese each emoji
    // number equals the goose's index.
    const auto firstRecord = [&] {
        goosetest::drawFrame(*canvas);
        const auto records = goosetest::lastRecords(*canvas, 4);
        return std::vector<int>{records[0].emojiNumber, records[3].emojiNumber, int(records[0].localWorldMatrix[3].z)};
    };
    // Back to front by default: the realm's last goose takes place 0 (z = 1, nearest).
    EXPECT_EQ(firstRecord(), (std::vector<int>{3, 0, 1}));
    EXPECT_TRUE(canvas->cv_canvasKeyPressed(CanvasKey::orientation));
    // Now goose 0 comes first, yet z is still 1: the depth belongs to the place in the order, not
    // to the goose.
    EXPECT_EQ(firstRecord(), (std::vector<int>{0, 3, 1}));
    EXPECT_TRUE(canvas->cv_canvasKeyPressed(CanvasKey::orientation));
    EXPECT_EQ(firstRecord(), (std::vector<int>{3, 0, 1}));
    // A key the canvas does not handle is reported as false.
    EXPECT_FALSE(canvas->cv_canvasKeyPressed(CanvasKey::digit1));
}

TEST_F(GooseCanvasViewTest, theFirstFrameDrawsWithTheIdentityCamera) {
    auto canvas = goosetest::makeGooseCanvas(managers(), std::make_shared<ScriptedGeese>(row(1, [](int) { return true; })),
                                             320, 180, "Twemoji");
    goosetest::drawFrame(*canvas);
    EXPECT_EQ(canvas->lastBoundScene().cameraMatrix, simd::float4x4::identity());
    // From the second frame on the camera matrix is the identity with a translation of 100 along
    // z, held in column 3. The third frame shows that the shift is not added up from frame to
    // frame.
    goosetest::drawFrame(*canvas);
    simd::float4x4 moved = simd::float4x4::identity();
    moved[3] = {0, 0, 100, 1};
    EXPECT_EQ(canvas->lastBoundScene().cameraMatrix, moved);
    goosetest::drawFrame(*canvas);
    EXPECT_EQ(canvas->lastBoundScene().cameraMatrix, moved);
    EXPECT_EQ(canvas->lastBoundScene().projectionMatrix, orthogonalProjectionMatrixFrom(320, 180, 0.1f, 20000));
}

// Frames 5, 5 and 6 give two steps. The repeated 5 still returns true, but it only logs a line and
// leaves the animator alone.
TEST_F(GooseCanvasViewTest, theSameFrameNumberStepsTheAnimatorOnce) {
    auto animator = std::make_shared<ScriptedGeese>(row(1, [](int) { return true; }));
    auto canvas = goosetest::makeGooseCanvas(managers(), animator, 320, 180, "Twemoji");
    // Must exist before the updates, or the line logged by the second call would be missed.
    oslog::Capture capture;
    EXPECT_TRUE(canvas->mcv_updateModel(5));
    EXPECT_TRUE(canvas->mcv_updateModel(5));
    EXPECT_TRUE(canvas->mcv_updateModel(6));
    EXPECT_EQ(animator->steps, 2);
    EXPECT_EQ(canvas->fl_lastAnimatedFrameNumber, 6);
    EXPECT_TRUE(capture.contains(
        "will never happen, except in screenshots: fl_lastAnimatedFrameNumber=5 VS currentFrameNumber=5"));
}

TEST_F(GooseCanvasViewTest, batchedDrawsShowTheSamePictureAsOneDrawPerGoose) {
    // Overlapping, half transparent, so that the order shows in the blend.
    const auto overlapping = [](GooseRealm& realm) {
        // Switches geese 2 and 7 off the band, the two indices below 12 with i % 5 == 2. Ten are
        // left to draw, hence ten draw calls against one. The loop below then replaces the alpha
        // and the places set by row().
        row(12, [](int i) { return i % 5 != 2; }, 70, 25)(realm);
        for (std::size_t i = 0; i < realm.geese().size(); ++i) {
            realm.geese()[i]->setAlpha(0.5f);
            realm.geese()[i]->vi.rotationAngle_interpolated = 0.2f * float(i);
            // Centres are 22 apart while the edge is 70, so each goose covers part of its
            // neighbours and a changed order would change the blended colours.
            realm.geese()[i]->setVi({-120 + 22 * float(i), 10 * float(i % 3) - 10});
        }
    };
    cg::ImagePtr pictures[2];
    std::size_t draws[2];
    for (int k = 0; k < 2; ++k) {
        auto canvas = goosetest::makeGooseCanvas(managers(), std::make_shared<ScriptedGeese>(overlapping), 320, 180,
                                                 "Twemoji");
        canvas->instanceDraws = k == 0 ? GooseCanvasView::InstanceDraws::onePerGoose : GooseCanvasView::InstanceDraws::batched;
        // Only the second frame is kept, because the first is drawn with the identity camera and
        // the later ones with the shifted one.
        goosetest::drawFrame(*canvas);
        pictures[k] = goosetest::drawFrame(*canvas);
        draws[k] = canvas->lastDrawCallCount();
    }
    EXPECT_EQ(draws[0], 10u);
    EXPECT_EQ(draws[1], 1u);
    ASSERT_TRUE(pictures[0] && pictures[1]);
    // Two black pictures would also be equal, so first make sure that something was drawn.
    EXPECT_GT(ducktest::litPixels(*pictures[0]), 1000u);
    std::size_t differing = 0;
    for (int y = 0; y < pictures[0]->height(); ++y)
        for (int x = 0; x < pictures[0]->width(); ++x) {
            const auto a = pictures[0]->pixel(x, y), b = pictures[1]->pixel(x, y);
            // Compares the colour channels only, and exactly: a single step of difference in one
            // channel counts the pixel.
            if (a.r != b.r || a.g != b.g || a.b != b.b) ++differing;
        }
    EXPECT_EQ(differing, 0u);
}

TEST_F(GooseCanvasViewTest, moreGeeseThanTheBufferHoldsDrawTheFirstTenThousandAndLogOnce) {
    // 10050 geese are 50 more than the buffer takes. They are small and close together, as only
    // the records and the log matter here.
    auto canvas = goosetest::makeGooseCanvas(managers(),
                                             std::make_shared<ScriptedGeese>(row(10050, [](int) { return true; }, 4, 1)),
                                             320, 180, "Twemoji");
    oslog::Capture capture;
    goosetest::drawFrame(*canvas);
    goosetest::drawFrame(*canvas);
    EXPECT_EQ(canvas->lastRecordCount(), 10000u);
    std::size_t lines = 0;
    for (const auto& r : capture.records())
        if (r.message.find("do not fit the instance buffer") != std::string::npos) ++lines;
    // Both frames overflow the buffer, but the message appears once.
    EXPECT_EQ(lines, 1u);
    // The draw list runs from the realm's last goose back to goose 50; batched, its
    // first place is the last record.
    const auto records = goosetest::lastRecords(*canvas, 10000);
    // Goose 10049 has emoji number 5 and goose 50 has 2. Geese 0 to 49, at the end of the draw
    // list, are the ones left out.
    EXPECT_EQ(records[9999].emojiNumber, 10049 % 6);
    EXPECT_EQ(records[0].emojiNumber, 50 % 6);
}

TEST_F(GooseCanvasViewTest, afterTheBrandKeyEveryGooseShowsAnEmojiOfTheBoundBundle) {
    // Fixes the random numbers, so that each run meets the same emoji.
    qm::ScopedRandomSource seeded(17);
    // Twemoji numbers its emoji from 20 on in the common list; NotoEmoji numbers its own
    // few from 0, so no number of the first brand names an emoji of the second.
    std::vector<emojis::EmojiIdentifier> common;
    // Twenty filler emoji that neither brand contains push Twemoji's seven to the numbers 20 to
    // 26.
    for (std::uint32_t i = 0; i < 20; ++i) common.push_back(eid({0xE100 + i}));
    std::vector<emojis::EmojiIdentifier> twemoji{eid({0x1F600}), eid({0x1F601}), eid({0x1F602}), eid({0x1F44D}),
                                                 eid({0x1F44D, 0x1F3FB}), eid({0x1F44D, 0x1F3FF}), eid({0x1F431})};
    common.insert(common.end(), twemoji.begin(), twemoji.end());
    const std::vector<emojis::EmojiIdentifier> noto{eid({0x1F436}), eid({0x1F42D}), eid({0x1F44D, 0x1F3FC}),
                                                    eid({0x1F44D})};
    auto m = goosetest::makeGooseManagers({{"Twemoji", twemoji}, {"NotoEmoji", noto, true}}, common);

    GooseAnimator_AllEmojiParade::Settings settings;
    settings.emojiHeidth = EmojiHeidth::tiny;
    settings.raceDefinition = {10, qm::RacetrackPosition::RaceDefinition::maxLaps};
    auto canvas = goosetest::makeGooseCanvas(m, std::make_shared<GooseAnimator_AllEmojiParade>(settings), 320, 180,
                                             "Twemoji");
    canvas->instanceDraws = GooseCanvasView::InstanceDraws::onePerGoose;
    // Runs past the first laps of 10 frames, so the brand changes in the middle of a running
    // parade. The five geese match Twemoji's five groups, the three thumbs forming one.
    for (int i = 0; i < 25; ++i) goosetest::drawFrame(*canvas);
    ASSERT_EQ(canvas->realm.geese().size(), 5u);

    EXPECT_TRUE(canvas->cv_canvasKeyPressed(CanvasKey::nextBrand));
    // Fetched after the key press, because the key binds another bundle.
    const auto& bound = *canvas->brandEmojiTextureBundle;
    ASSERT_EQ(bound.brand(), emojis::Brand("NotoEmoji"));
    const auto groups = GooseCanvasView::groupedEmojis(bound, *goosetest::catalogue());
    EXPECT_EQ(canvas->realm.eidsArrays(), groups);
    std::set<int> allowed;
    // NotoEmoji's four emoji form three groups, with the two thumbs together, so there are four
    // allowed numbers but three geese.
    for (const auto& group : groups)
        for (const auto& e : group) allowed.insert(*bound.emojiNumber(e));
    ASSERT_EQ(allowed.size(), 4u);
    EXPECT_EQ(canvas->realm.geese().size(), groups.size());
    EXPECT_EQ(canvas->realm.screenSize(), qm::FloatSize(320, 180));
    for (int i = 0; i < 25; ++i) {
        goosetest::drawFrame(*canvas);
        const auto records = goosetest::lastRecords(*canvas, canvas->lastRecordCount());
        // Without any record the loop below would check nothing and still pass.
        ASSERT_GT(records.size(), 0u);
        // A number left over from Twemoji is 20 or more and so cannot be in the allowed set.
        for (const auto& r : records) EXPECT_TRUE(allowed.contains(r.emojiNumber)) << r.emojiNumber << " at frame " << i;
    }
}

}  // namespace
}  // namespace saver
