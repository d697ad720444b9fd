// The Drama, SlowFlip, UnicodeSubcategories and Alphabet modes as the wrapper view builds
// them: the coordinator's managers over a small folder of emoji art, each mode's lines
// filled from the stored settings (their defaults), the view factory with stored and with
// random settings, and some hundred frames that put emoji on the board. The last frame of
// each goes to /tmp as PNG.
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_Drama_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_Grouped_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_SlowFlip_ScreenSaverDescription.h"

#include "ZarpySaver/classes/LeggedSacksProvider.h"
#include "ZarpySaver/classes/savers/grid/MatrixAnimatorCanvasView.h"
#include "ZarpySaver/saverOnlyClasses/SaversBrain.h"

#include "tests/ZarpySaver/saverOnlyClasses/BrainTestSupport.h"
#include "tests/ZarpySaver/support/SaverGpu.h"
#include "tests/support/TestSupport.h"

#include "QuillmarkAll/CoreGraphics/CGImage+Quillmark.h"
#include "QuillmarkAll/grids/RandomSource.h"
#include "metal/Metal.h"

#include <gtest/gtest.h>

namespace saver {
namespace {

// Builds a whole SaversBrain over a temporary folder of art, so the modes get the coordinator's
// own managers and settings instead of hand-made ones.
class GridModesOverTheCoordinatorTest : public testing::Test {
protected:
    void SetUp() override {
        SAVERTEST_REQUIRE_GPU(savertest::gpuDevice());
        // Cleared before the brain exists, so every setting starts from its default, and again in
        // TearDown, so nothing stored here reaches the next test.
        savertest::clearSaverStore();
        const auto assets = savertest::smallEmojiAssets(dir_);
        // Some of the animals and stars the bundled dramas play, so that their scenes show.
        const auto brand = assets / "NotoEmoji" / "160";
        const auto art = bvtest::sourceDir() / "EmojiAssets" / "NotoEmoji" / "160";
        for (const char* name : {"1f40d", "1f40c", "1f31f", "1f992", "1f993", "1f418", "1f981", "1f98f", "1f406",
                                 "1f410", "1f407", "1f408", "1f415", "1f413", "1f30d", "1f4a3"}) {
            std::error_code error;
            const auto to = brand / (std::string(name) + ".png");
            // The error_code overload returns false instead of throwing. When the art can't be
            // copied, a flat grey square of 160 x 160 x 4 bytes takes its name, so the scene still
            // has something to show.
            if (std::filesystem::copy_file(art / (std::string(name) + ".png"), to, error)) continue;
            qm::writeAsPng(cg::Image::make(160, 160, std::vector<std::uint8_t>(160 * 160 * 4, 200)), to);
        }
        // Comes after the loop above, so the folder is complete when the brain is built over it.
        brain_ = std::make_shared<SaversBrain>(SaversBrain::Places{assets});
        ASSERT_TRUE(brain_->emojiManagers.has_value());
    }
    void TearDown() override { savertest::clearSaverStore(); }

    bvtest::TempDir dir_;
    std::shared_ptr<SaversBrain> brain_;
};

// Pixels that are not the black background.
std::size_t litPixels(const cg::Image& image) {
    std::size_t lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const auto p = image.pixel(x, y);
            // A small tolerance around black: (8, 8, 8) still counts as background, (9, 0, 0) as
            // lit.
            if (p.r > 8 || p.g > 8 || p.b > 8) ++lit;
        }
    return lit;
}

TEST_F(GridModesOverTheCoordinatorTest, everyModeShowsEmojiWithStoredAndRandomSettings) {
    const std::shared_ptr<ScreenSaverDescription> modes[] = {
        std::make_shared<MatrixAnimator_Drama_ScreenSaverDescription>(),
        std::make_shared<MatrixAnimator_SlowFlip_ScreenSaverDescription>(),
        std::make_shared<MatrixAnimator_UnicodeSubcategories_ScreenSaverDescription>(),
        std::make_shared<MatrixAnimator_Alphabet_ScreenSaverDescription>(),
    };
    const auto& managers = *brain_->emojiManagers;
    for (const auto& mode : modes) {
        for (bool random : {false, true}) {
            const std::string name = mode->code + (random ? "-random" : "");
            SCOPED_TRACE(name);
            // Seeded anew for each mode and setting, so a run's draws don't depend on the runs
            // before it.
            qm::ScopedRandomSource seeded(17);
            SaverSettingsLinesData data(mode->code + "_");
            // Fills the data from the mode's own lines. The view factory takes the filled data, so
            // this has to come first.
            brain_->saverSettings->enrich(data, mode->settingsLines(managers));
            const CanvasViewDescription where{CanvasViewType::screenSaverRegular, {480, 270}, 1};
            auto canvas = std::dynamic_pointer_cast<MatrixAnimatorCanvasView>(
                mode->viewFactory(where, managers, data, random));
            ASSERT_NE(canvas, nullptr);
            EXPECT_EQ(canvas->saverCode, mode->code);
            qm::Int mostFilled = 0;
            std::size_t mostLit = 0;
            cg::ImagePtr brightest;
            // The fill count is taken on all 600 frames, but the image is read back only on each
            // thirtieth, which makes 20 readbacks per run.
            for (int f = 1; f <= 600; ++f) {
                canvas->mtkView->draw();
                mostFilled = std::max(mostFilled, canvas->matrix.fillCount());
                if (f % 30 != 0) continue;
                // Waits for the frame through an empty command buffer on the canvas's queue; the
                // image is read only after that.
                auto b = canvas->commandQueue->makeCommandBuffer();
                b->commit();
                b->waitUntilCompleted();
                auto image = canvas->mtkView->presentedImage();
                ASSERT_NE(image, nullptr);
                // With mostLit starting at 0, the comparison by >= accepts the first image even if
                // it is black, so brightest is set when the loop ends. Among equals the later
                // frame wins.
                if (const auto lit = litPixels(*image); lit >= mostLit) {
                    mostLit = lit;
                    brightest = image;
                }
            }
            EXPECT_GT(mostFilled, 0) << "no emoji on the board";
            // 480 * 270 / 200 is 648, so at least half a percent of the pixels must be lit in the
            // best sampled frame.
            EXPECT_GT(mostLit, std::size_t(480 * 270 / 200)) << "only blank frames";
            // What is written is the brightest sampled frame, which need not be the last one
            // drawn.
            qm::writeAsPng(brightest, bvtest::picturesFolder() / ("grid-e2e-" + name + ".png"));

            // Only the slow flip lets "n" move its feed on.
            const bool takesNextSack = mode->code == "SlowFlip";
            EXPECT_EQ(canvas->matrixAnimator->canAdvanceToNextBag(), takesNextSack);
            if (takesNextSack) {
                auto* flip = dynamic_cast<MatrixAnimator_SlowFlip*>(canvas->matrixAnimator.get());
                ASSERT_NE(flip, nullptr);
                auto* feed = dynamic_cast<LeggedSacksProvider*>(flip->provider().get());
                ASSERT_NE(feed, nullptr);
                const auto sack = feed->currentSackIndex();
                EXPECT_TRUE(canvas->cv_canvasKeyPressed(CanvasKey::nextSack));
                // A feed with a single sack has no other index to go to, so the change is checked
                // only when there are more.
                if (feed->sacks().size() > 1) { EXPECT_NE(feed->currentSackIndex(), sack); }
            }
        }
    }
}

}  // namespace
}  // namespace saver
