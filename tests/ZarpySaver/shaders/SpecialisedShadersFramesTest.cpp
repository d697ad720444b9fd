// Every registered mode's frames at a fixed seed, drawn as the saver draws them and
// again in the way each shortcut replaced: with the shader functions linked for all
// sixteen textures (not only those each draw binds), with the depth test kept for the
// canvases that draw in painter's order, with whole slices where quads are cut to what
// their slice shows, and with the duck, goose and cube records drawn at once instead of
// a texture at a time. The pictures must be the same to the byte (the cut quads' to one
// rounding step).
// The brand is the whole bundled art, whose emoji fill two textures, so that draws bind
// and sample both; the grid modes bind the keycap set after them.
#include "ZarpySaver/classes/MetalCanvasView.h"
#include "ZarpySaver/classes/savers/duuse/InstanceCanvasView.h"
#include "ZarpySaver/saverOnlyClasses/SaversBrain.h"

#include "tests/ZarpySaver/saverOnlyClasses/BrainTestSupport.h"
#include "tests/ZarpySaver/support/SaverGpu.h"
#include "tests/support/TestSupport.h"

#include "QuillmarkAll/CoreGraphics/CGImage+Quillmark.h"
#include "QuillmarkAll/grids/RandomSource.h"
#include "metal/Metal.h"
#include "metal/mtk/View.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace saver {
namespace {

// The model steps ahead of the drawn frames: the duck modes, the drama and the slow flip
// show their first emoji after a few seconds.
constexpr std::int64_t modelSteps = 420;
constexpr int framesPerMode = 3;

// Pixels brighter than the near-black backgrounds.
std::size_t litPixels(const cg::Image& image) {
    std::size_t lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const auto p = image.pixel(x, y);
            if (p.r > 24 || p.g > 24 || p.b > 24) ++lit;
        }
    return lit;
}

bool sameBytes(const cg::Image& a, const cg::Image& b) {
    return a.width() == b.width() && a.height() == b.height() && a.bytes().size() == b.bytes().size() &&
           std::memcmp(a.bytes().data(), b.bytes().data(), a.bytes().size()) == 0;
}

int largestDifference(const cg::Image& a, const cg::Image& b) {
    if (a.bytes().size() != b.bytes().size()) return 256;
    int largest = 0;
    for (std::size_t i = 0; i < a.bytes().size(); ++i)
        largest = std::max(largest, std::abs(int(a.bytes()[i]) - int(b.bytes()[i])));
    return largest;
}

class SpecialisedShadersFramesTest : public testing::Test {
protected:
    void SetUp() override {
        device_ = savertest::gpuDevice();
        SAVERTEST_REQUIRE_GPU(device_);
        savertest::clearSaverStore();
        brain_ = std::make_shared<SaversBrain>(SaversBrain::Places{bvtest::sourceDir() / "EmojiAssets"});
        ASSERT_TRUE(brain_->emojiManagers.has_value());
    }
    void TearDown() override {
        if (device_) device_->setSpecialisesToBoundTextures(true);
        InstanceCanvasView::setPaintersOrderSkipsDepthTest(true);
        InstanceCanvasView::setCutsQuadsToSliceBounds(true);
        InstanceCanvasView::setDrawsTextureRunsApart(true);
        savertest::clearSaverStore();
    }

    struct Way {
        bool specialised = true;
        bool paintersOrderSkipsDepthTest = true;
        bool cutsQuadsToSliceBounds = true;
        bool textureRunsApart = true;
    };

    // The mode's frames with its stored (default) settings, the random source seeded.
    std::vector<cg::ImagePtr> frames(const ScreenSaverDescription& description, Way way) {
        device_->setSpecialisesToBoundTextures(way.specialised);
        InstanceCanvasView::setPaintersOrderSkipsDepthTest(way.paintersOrderSkipsDepthTest);
        InstanceCanvasView::setCutsQuadsToSliceBounds(way.cutsQuadsToSliceBounds);
        InstanceCanvasView::setDrawsTextureRunsApart(way.textureRunsApart);
        qm::ScopedRandomSource seeded(48);
        const auto& managers = *brain_->emojiManagers;
        SaverSettingsLinesData data(description.code + "_");
        brain_->saverSettings->enrich(data, description.settingsLines(managers));
        const CanvasViewDescription where{CanvasViewType::screenSaverRegular, {320, 180}, 1};
        auto canvas = std::dynamic_pointer_cast<MetalCanvasView>(description.viewFactory(where, managers, data, false));
        std::vector<cg::ImagePtr> out;
        if (!canvas) return out;
        for (std::int64_t f = 0; f < modelSteps; ++f) canvas->mcv_updateModel(f);
        canvas->frameCounter77 = modelSteps;
        for (int f = 0; f < framesPerMode; ++f) {
            canvas->mtkView->draw();
            auto done = canvas->commandQueue->makeCommandBuffer();
            done->commit();
            done->waitUntilCompleted();
            out.push_back(canvas->mtkView->presentedImage());
        }
        return out;
    }

    // Every mode's frames drawn as the saver draws them and the other way: the same
    // bytes (or none further apart than the tolerance), and enough modes showing emoji
    // that the comparison means something.
    void expectSameFrames(Way other, int tolerance = 0) {
        int metalModes = 0;
        std::vector<std::string> showingEmoji;
        for (const auto& description : brain_->repertory.screenSaverDescriptions()) {
            if (description->code == "Random") continue;
            SCOPED_TRACE(description->code);
            const auto drawn = frames(*description, Way{});
            const auto others = frames(*description, other);
            if (drawn.empty()) continue;
            ++metalModes;
            ASSERT_EQ(drawn.size(), others.size());
            for (std::size_t f = 0; f < drawn.size(); ++f) {
                SCOPED_TRACE(f);
                ASSERT_NE(drawn[f], nullptr);
                ASSERT_NE(others[f], nullptr);
                if (tolerance == 0) EXPECT_TRUE(sameBytes(*drawn[f], *others[f]));
                else EXPECT_LE(largestDifference(*drawn[f], *others[f]), tolerance);
            }
            // A duck far away covers a few hundred pixels.
            if (litPixels(*drawn.back()) > std::size_t(320 * 180 / 500)) showingEmoji.push_back(description->code);
            qm::writeAsPng(drawn.back(), bvtest::picturesFolder() / ("frames-" + description->code + ".png"));
        }
        // Frames that show emoji are compared, not only blank ones: the render-script modes
        // and the drama start blank, most others show emoji by their last frame here.
        EXPECT_GE(metalModes, 16);
        EXPECT_GE(showingEmoji.size(), 10u) << fmt::format("{}", fmt::join(showingEmoji, ", "));
    }

    std::shared_ptr<mtl::Device> device_;
    std::shared_ptr<SaversBrain> brain_;
};

TEST_F(SpecialisedShadersFramesTest, everyModeDrawsTheSameFramesAsWithAllSixteenTextures) {
    expectSameFrames(Way{false, true});
}

TEST_F(SpecialisedShadersFramesTest, paintersOrderDrawsTheSameFramesAsWithTheDepthTest) {
    expectSameFrames(Way{true, false});
}

// A cut quad's texture coordinates are interpolated from other corners, so a sample
// can round to its neighbouring value: never more than that.
TEST_F(SpecialisedShadersFramesTest, quadsCutToTheirSliceBoundsDrawTheSameFramesAsWholeSlices) {
    expectSameFrames(Way{true, true, false}, 2);
}

TEST_F(SpecialisedShadersFramesTest, recordsDrawnATextureAtATimeDrawTheSameFramesAsAtOnce) {
    expectSameFrames(Way{true, true, true, false});
}

}  // namespace
}  // namespace saver
