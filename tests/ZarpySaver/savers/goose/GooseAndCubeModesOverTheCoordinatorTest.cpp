// The very simple row, the parade and the flying cubes as the wrapper view builds them:
// the coordinator's managers over a small folder of emoji art, each mode's lines filled
// from the stored settings (here their defaults), the view factory with stored and with
// random settings, frames that show emoji, and the modes' lines in the info label.
#include "ZarpySaver/classes/savers/flyingCubes/FlyingCubesCanvasView.h"
#include "ZarpySaver/classes/savers/flyingCubes/FlyingCubesCanvasView_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/goose/GooseAnimator_AllEmojiParade.h"
#include "ZarpySaver/classes/savers/goose/GooseCanvasView.h"
#include "ZarpySaver/classes/savers/goose/GooseCanvasView_AllEmojiParade_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/goose/GooseCanvasView_VerySimple_ScreenSaverDescription.h"
#include "ZarpySaver/saverOnlyClasses/SaversBrain.h"

#include "tests/ZarpySaver/saverOnlyClasses/BrainTestSupport.h"
#include "tests/ZarpySaver/savers/duck/DuckCanvasTestSupport.h"
#include "tests/ZarpySaver/savers/goose/GooseTestSupport.h"
#include "tests/ZarpySaver/support/SaverGpu.h"
#include "tests/support/TestSupport.h"

#include "QuillmarkAll/CoreGraphics/CGImage+Quillmark.h"
#include "QuillmarkAll/grids/RandomSource.h"

#include <gtest/gtest.h>

namespace saver {
namespace {

// Each test gets an emptied settings store and a new SaversBrain over a small emoji folder. make()
// then follows the real path: the mode's lines are built from the managers, the data is filled
// from the store through those lines, and the view factory turns data and managers into a view.
class GooseAndCubeModesOverTheCoordinatorTest : public testing::Test {
protected:
    void SetUp() override {
        SAVERTEST_REQUIRE_GPU(savertest::gpuDevice());
        // Cleared before the brain is built, so that the lines yield their defaults and not values
        // left by an earlier test.
        savertest::clearSaverStore();
        brain_ = std::make_shared<SaversBrain>(SaversBrain::Places{savertest::smallEmojiAssets(dir_)});
        // make() dereferences the managers without a check. A fatal failure in SetUp keeps the
        // test body from running, so it never reaches that point.
        ASSERT_TRUE(brain_->emojiManagers.has_value());
    }
    void TearDown() override { savertest::clearSaverStore(); }

    std::shared_ptr<CanvasView> make(const ScreenSaverDescription& description, const CanvasViewDescription& where,
                                     bool random) {
        SaverSettingsLinesData data(description.code + "_");
        // The lines decide which keys are looked up, so they must come from the same managers that
        // the factory receives.
        brain_->saverSettings->enrich(data, description.settingsLines(*brain_->emojiManagers));
        return description.viewFactory(where, *brain_->emojiManagers, data, random);
    }

    // Declared before brain_ because members are destroyed in reverse order: the brain lets go of
    // the folder before the folder is removed.
    bvtest::TempDir dir_;
    std::shared_ptr<SaversBrain> brain_;
};

TEST_F(GooseAndCubeModesOverTheCoordinatorTest, everyModeShowsEmojiWithStoredAndRandomSettings) {
    const std::shared_ptr<ScreenSaverDescription> modes[] = {
        std::make_shared<GooseCanvasView_VerySimple_ScreenSaverDescription>(),
        std::make_shared<GooseCanvasView_AllEmojiParade_ScreenSaverDescription>(),
        std::make_shared<FlyingCubesCanvasView_ScreenSaverDescription>(),
    };
    for (const auto& mode : modes) {
        for (bool random : {false, true}) {
            // Serves as the trace and as part of the picture's file name, so the stored and the
            // random run of a mode don't overwrite each other's picture.
            const std::string name = mode->code + (random ? "-random" : "");
            SCOPED_TRACE(name);
            // Seeded anew for each run, so a mode's outcome doesn't depend on how many numbers the
            // runs before it drew.
            qm::ScopedRandomSource seeded(31);
            auto view = make(*mode, {CanvasViewType::screenSaverRegular, {480, 270}, 1}, random);
            auto canvas = std::dynamic_pointer_cast<MetalCanvasView>(view);
            ASSERT_NE(canvas, nullptr);
            EXPECT_EQ(canvas->saverCode, mode->code);
            cg::ImagePtr image;
            // Only the last of three frames is kept, so the picture shows the view after it has
            // advanced and not merely its first state.
            for (int i = 0; i < 3; ++i) image = goosetest::drawFrame(*canvas);
            ASSERT_NE(image, nullptr);
            // The threshold is half a percent of the picture: 480 × 270 / 200 = 648 lit pixels.
            EXPECT_GT(ducktest::litPixels(*image), std::size_t(480 * 270 / 200)) << "a blank frame";
            qm::writeAsPng(image, bvtest::picturesFolder() / ("goose-e2e-" + name + ".png"));

            // The flag has to be set before the label is updated, and the update has to come
            // before the text is read.
            canvas->setFlag_drawRenderingData(true);
            canvas->_uidateInfoLabel(canvas->frameCounter77, true);
            const std::string label = canvas->infoLabel().text;
            // Both the row and the parade are goose views, so this branch serves two modes and the
            // other one the cubes.
            if (auto goose = std::dynamic_pointer_cast<GooseCanvasView>(view)) {
                EXPECT_GT(goose->realm.geese().size(), 0u);
                // The label shows the geese of the band, followed by those of the whole realm in
                // brackets.
                EXPECT_NE(label.find("GEESECOUNT " + std::to_string(goose->bandGeeseCount()) + "[" +
                                     std::to_string(goose->realm.geese().size()) + "]"),
                          std::string::npos)
                    << label;
            } else {
                auto cubes = std::dynamic_pointer_cast<FlyingCubesCanvasView>(view);
                ASSERT_NE(cubes, nullptr);
                EXPECT_NE(label.find("MATRIX " + std::to_string(cubes->scene12.matrixSize.width) + "x" +
                                     std::to_string(cubes->scene12.matrixSize.height)),
                          std::string::npos)
                    << label;
            }
        }
    }
}

TEST_F(GooseAndCubeModesOverTheCoordinatorTest, theParadeFillsADoubleScaleDisplayAndThePreviewIsTiny) {
    const GooseCanvasView_AllEmojiParade_ScreenSaverDescription parade;
    // 480 × 270 points at scale 2: the set-up sees 960 × 540 pixels.
    auto view = make(parade, {CanvasViewType::screenSaverRegular, {480, 270}, 2}, false);
    auto canvas = std::dynamic_pointer_cast<GooseCanvasView>(view);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->realm.screenSize(), qm::FloatSize(960, 540));
    // The cast to a reference throws if the view was given another animator, which ends the test
    // as a failure.
    auto& animator = dynamic_cast<GooseAnimator_AllEmojiParade&>(*canvas->animator);
    // Nothing is stored, so height and speed are the defaults of their lines.
    EXPECT_EQ(animator.settings.emojiHeidth, EmojiHeidth::original);
    EXPECT_EQ(animator.settings.raceDefinition.strides_per_lap, 60);
    const auto& tellers = animator.m.band.tellers;
    ASSERT_FALSE(tellers.empty());
    // Coordinates have their origin in the middle of the screen, so 960 pixels reach from -480 to
    // 480. The rightmost teller must lie beyond 480 - 160 = 320. A path laid out for 480 points
    // would end near 240 and not pass.
    float maxX = 0;
    for (const auto& t : tellers) maxX = std::max(maxX, t.coordinate.x);
    EXPECT_GT(maxX, 960.0f / 2 - 160);

    // A preview must be tiny whether its settings are stored or random, although the stored
    // default for the height is original.
    for (bool random : {false, true}) {
        qm::ScopedRandomSource seeded(7);
        auto preview = std::dynamic_pointer_cast<GooseCanvasView>(
            make(parade, {CanvasViewType::screenSaverPreview, {296, 184}, 1}, random));
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(dynamic_cast<GooseAnimator_AllEmojiParade&>(*preview->animator).settings.emojiHeidth, EmojiHeidth::tiny);
    }
}

}  // namespace
}  // namespace saver
