// The five duck modes as the wrapper view builds them: the coordinator's managers over a
// small folder of emoji art, each mode's lines filled from the stored settings (here
// their defaults), the view factory with stored and with random settings, and frames
// that show emoji, with the duck count in the info label. The last frame of each mode
// goes to the pictures folder as PNG.
#include "ZarpySaver/classes/savers/duck/DuckCanvasView_Drops_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/duck/DuckCanvasView_Rollingmojis_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/duck/DuckCanvasView_Sinus_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/duck/DuckCanvasView_Starfield_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/duck/DuckCanvasView_Zoomer_ScreenSaverDescription.h"

#include "ZarpySaver/classes/savers/duck/DuckCanvasView.h"
#include "ZarpySaver/saverOnlyClasses/SaversBrain.h"

#include "tests/ZarpySaver/saverOnlyClasses/BrainTestSupport.h"
#include "tests/ZarpySaver/savers/duck/DuckCanvasTestSupport.h"
#include "tests/ZarpySaver/support/SaverGpu.h"
#include "tests/support/TestSupport.h"

#include "QuillmarkAll/CoreGraphics/CGImage+Quillmark.h"
#include "QuillmarkAll/grids/RandomSource.h"

#include <gtest/gtest.h>

namespace saver {
namespace {

// Clears the saver's store before and after each test, so settings left by another test cannot
// replace the defaults and none are left behind for the next one. The coordinator is built on a
// temporary emoji folder, and without its emoji managers the set-up stops, because the test body
// dereferences them unchecked.
class DuckModesOverTheCoordinatorTest : public testing::Test {
protected:
    void SetUp() override {
        SAVERTEST_REQUIRE_GPU(savertest::gpuDevice());
        savertest::clearSaverStore();
        brain_ = std::make_shared<SaversBrain>(SaversBrain::Places{savertest::smallEmojiAssets(dir_)});
        ASSERT_TRUE(brain_->emojiManagers.has_value());
    }
    void TearDown() override { savertest::clearSaverStore(); }

    // Declared before the coordinator so that it is destroyed after it; the folder object then
    // outlives the fixture's hold on the managers that were built from it.
    bvtest::TempDir dir_;
    std::shared_ptr<SaversBrain> brain_;
};

TEST_F(DuckModesOverTheCoordinatorTest, everyModeShowsEmojiWithStoredAndRandomSettings) {
    struct Mode {
        std::shared_ptr<ScreenSaverDescription> description;
        // Number of model steps run before the first frame is drawn, set for each mode separately.
        Int warmUp;
    };
    const Mode modes[] = {
        {std::make_shared<DuckCanvasView_Zoomer_ScreenSaverDescription>(), 300},
        {std::make_shared<DuckCanvasView_Drops_ScreenSaverDescription>(), 420},
        {std::make_shared<DuckCanvasView_Sinus_ScreenSaverDescription>(), 400},
        {std::make_shared<DuckCanvasView_Starfield_ScreenSaverDescription>(), 300},
        {std::make_shared<DuckCanvasView_Rollingmojis_ScreenSaverDescription>(), 150},
    };
    const auto& managers = *brain_->emojiManagers;
    for (const auto& mode : modes) {
        for (bool random : {false, true}) {
            const std::string name = mode.description->code + (random ? "-random" : "");
            SCOPED_TRACE(name);
            // The seed is set again for every mode and setting, so each run draws the same random
            // numbers whatever ran before it.
            qm::ScopedRandomSource seeded(31);
            SaverSettingsLinesData data(mode.description->code + "_");
            // The settings lines have to be filled in before the factory runs, because the view is
            // built from this data.
            brain_->saverSettings->enrich(data, mode.description->settingsLines(managers));
            const CanvasViewDescription where{CanvasViewType::screenSaverRegular, {480, 270}, 1};
            auto view = mode.description->viewFactory(where, managers, data, random);
            auto canvas = std::dynamic_pointer_cast<DuckCanvasView>(view);
            // A failed assertion leaves the whole test body, so the modes after this one are not
            // run either.
            ASSERT_NE(canvas, nullptr);
            EXPECT_EQ(canvas->saverCode, mode.description->code);
            // Steps the model without drawing. A warm-up of 300 covers frames 0 to 299, and the
            // counter is then set to 300, the first frame this loop has not stepped.
            for (Int f = 0; f < mode.warmUp; ++f) canvas->mcv_updateModel(f);
            canvas->frameCounter77 = mode.warmUp;
            cg::ImagePtr image;
            for (int i = 0; i < 2; ++i) image = ducktest::drawFrame(*canvas);
            ASSERT_NE(image, nullptr);
            EXPECT_GT(canvas->realm.totalCount, 0);
            // At least one pixel in a hundred must be lit: 480 * 270 / 100 is 1296, and the count
            // has to be above that.
            EXPECT_GT(ducktest::litPixels(*image), std::size_t(480 * 270 / 100)) << "a blank frame";
            qm::writeAsPng(image, bvtest::picturesFolder() / ("duck-e2e-" + name + ".png"));

            // Switched on only after the picture is written. The label is compared up to the
            // opening bracket, with the count read from the realm at that moment; what follows the
            // bracket is left open.
            canvas->setFlag_drawRenderingData(true);
            canvas->_uidateInfoLabel(canvas->frameCounter77, true);
            const std::string label = canvas->infoLabel().text;
            EXPECT_TRUE(label.starts_with(mode.description->code + "|DUCKCOUNT " + std::to_string(canvas->realm.totalCount) + "["))
                << label;
        }
    }
}

}  // namespace
}  // namespace saver
