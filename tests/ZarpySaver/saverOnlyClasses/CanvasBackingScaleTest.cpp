// A canvas knows its display's pixels from the start: every registered mode that draws
// with Metal, made by its view factory for a 1920 × 1080 display at scale 2, has a
// drawable of 3840 × 2160 before its first frame, and the duck modes lay out their pond
// from it.
#include "ZarpySaver/classes/MetalCanvasView.h"
#include "ZarpySaver/classes/savers/duck/DuckCanvasView.h"
#include "ZarpySaver/saverOnlyClasses/SaverRegistrations.h"
#include "ZarpySaver/saverOnlyClasses/SaversBrain.h"

#include "tests/ZarpySaver/saverOnlyClasses/BrainTestSupport.h"
#include "tests/ZarpySaver/support/SaverGpu.h"

#include "QuillmarkAll/grids/RandomSource.h"

#include <gtest/gtest.h>

namespace saver {
namespace {

TEST(CanvasBackingScaleTest, everyMetalModeHasTheDisplaysPixelsBeforeItsFirstFrame) {
    SAVERTEST_REQUIRE_GPU(savertest::gpuDevice());
    savertest::clearSaverStore();
    bvtest::TempDir dir;
    auto brain = std::make_shared<SaversBrain>(SaversBrain::Places{savertest::smallEmojiAssets(dir)});
    ASSERT_TRUE(brain->emojiManagers.has_value());
    const auto& managers = *brain->emojiManagers;

    int metalModes = 0;
    for (const auto& description : saverRegistrations()) {
        SCOPED_TRACE(description->code);
        qm::ScopedRandomSource seeded(3);
        SaverSettingsLinesData data(description->code + "_");
        brain->saverSettings->enrich(data, description->settingsLines(managers));
        const CanvasViewDescription display{CanvasViewType::screenSaverRegular, {1920, 1080}, 2};
        auto view = description->viewFactory(display, managers, data, false);
        auto canvas = std::dynamic_pointer_cast<MetalCanvasView>(view);
        if (!canvas) continue;
        ++metalModes;
        EXPECT_EQ(canvas->frameCounter77, 0);
        EXPECT_EQ(canvas->frame().size, (cg::Size{1920, 1080}));
        EXPECT_EQ(canvas->mtkView->backingScaleFactor(), 2);
        EXPECT_EQ(canvas->mtkView->drawableSize(), (cg::Size{3840, 2160}));
        if (auto duck = std::dynamic_pointer_cast<DuckCanvasView>(canvas)) {
            // One world unit is two drawable pixels.
            EXPECT_EQ(duck->realm.pond.screenSize.x, 1920);
            EXPECT_EQ(duck->realm.pond.screenSize.y, 1080);
        }
    }
    EXPECT_GE(metalModes, 16);  // every registered mode: grid, render-script, duck, goose, cubes, Speckle
    savertest::clearSaverStore();
}

}  // namespace
}  // namespace saver
