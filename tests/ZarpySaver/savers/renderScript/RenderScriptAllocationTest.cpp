// The lettering scripts' frames take nothing from the heap, except where a cycle is built
// and where a fill makes its walk over the board: writing, flickering, wiping, pausing and
// the later steps of a fill only paint. Counted on this thread over a renderer that only
// counts (the canvas's own encoding belongs to the GPU layer).
#include "ZarpySaver/classes/savers/renderScript/BlinkvistaCommercial_RenderScript.h"
#include "ZarpySaver/classes/savers/renderScript/BlinkvistaCommercial_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/renderScript/BlackAndWhiteBitmapFactory.h"
#include "ZarpySaver/classes/savers/renderScript/RenderScript_BitmapFlickering.h"
#include "ZarpySaver/classes/savers/renderScript/UserWordsRenderScriptCanvasView_ScreenSaverDescription.h"

#include "tests/Emojis/Drawing/RecordingRenderer.h"
#include "tests/ZarpySaver/savers/renderScript/RenderScriptTestSupport.h"
#include "tests/ZarpySaver/support/HeapCounting.h"

#include "Emojis/EmojiFontManager.h"
#include "QuillmarkAll/grids/RandomSource.h"

#include <gtest/gtest.h>

namespace saver {
namespace {

class CountingRenderer : public emojis::EmojiRenderer {
public:
    explicit CountingRenderer(emojis::EmojiRendererContext context) : context_(std::move(context)) {}
    const emojis::EmojiRendererContext& emojiRendererContext() const override { return context_; }
    void setEmojiRendererContext(emojis::EmojiRendererContext c) override { context_ = std::move(c); }
    void drawPixel(const emojis::Emoji&, const qm::MatrixCoordinate&) override { ++draws; }
    void drawPixel(const emojis::Emoji&, const qm::MatrixCoordinate&, qm::ImageRotation) override { ++draws; }
    void fill(const cg::Rect&, const cg::Color&) override { ++fills; }
    void fillPixel(const cg::Color&, const qm::MatrixCoordinate&) override { ++fills; }
    long draws = 0, fills = 0;

private:
    emojis::EmojiRendererContext context_;
};

struct FrameTally {
    long quietFrames = 0;
    long allocatingQuietFrames = 0;
};

// Runs the script's frames; a frame that hands over to a fill or builds a new cycle may
// allocate, every other must not.
template <typename Script>
FrameTally run(Script& script, long frames) {
    FrameTally tally;
    for (long f = 0; f < frames; ++f) {
        auto& list = script.list;
        const auto before = std::size_t(list.currentDrawingCommandIndex);
        const bool handsOver = list.drawingCommands[before].isFinished();
        const bool rebuilds = handsOver && before + 1 == list.drawingCommands.size();
        const bool startsFill =
            handsOver && !rebuilds && list.drawingCommands[before + 1].template as<emojis::FillDrawingCommand>();
        savertest::startCountingHeapAllocations();
        script.drawVuelta({});
        const long allocations = savertest::stopCountingHeapAllocations();
        // The first frame draws the first fill of the first cycle.
        if (rebuilds || startsFill || f == 0) continue;
        ++tally.quietFrames;
        if (allocations > 0) ++tally.allocatingQuietFrames;
    }
    return tally;
}

emojis::EmojiRendererContext board(const qm::TileMatrixDescription& tiles) {
    auto context = emojistest::boardOf(1, 1);
    context.tileMatrixDescription = tiles;
    return context;
}

TEST(RenderScriptAllocationTest, wordsFramesPaintWithoutTheHeap) {
    qm::ScopedRandomSource seeded(5);
    const auto managers = savertest::renderScriptManagers();
    const auto font = managers.fm()->forcedSetup("basefontbold");
    const auto bitmaps = BlackAndWhiteBitmapFactory{managers.am(), font}.from(UserWordsRenderScriptRenderObject::from(
        UserWordsRenderScriptCanvasView_ScreenSaverDescription::defaultWordsText()));
    CountingRenderer renderer(board(UserWordsRenderScriptCanvasView_ScreenSaverDescription::boardFor({1920, 1080}, 1, 160, 100)));
    RenderScript_BitmapFlickering script(managers, true, bitmaps);
    script.setup(renderer);
    // Three cycles or so, spin cycles and both flicker sets among them.
    const auto tally = run(script, 6000);
    EXPECT_GT(tally.quietFrames, 5000);
    EXPECT_EQ(tally.allocatingQuietFrames, 0);
    EXPECT_GT(renderer.draws, 10000);
}

TEST(RenderScriptAllocationTest, commercialFramesPaintWithoutTheHeap) {
    qm::ScopedRandomSource seeded(6);
    const auto managers = savertest::renderScriptManagers();
    auto pictures = BlinkvistaCommercial_ScreenSaverDescription::pictures(managers);
    CountingRenderer renderer(board(BlinkvistaCommercial_ScreenSaverDescription::boardFor({1920, 1080}, pictures)));
    BlinkvistaCommercial_RenderScript script(managers, true, std::move(pictures));
    script.setup(renderer);
    const auto tally = run(script, 6000);
    EXPECT_GT(tally.quietFrames, 5000);
    EXPECT_EQ(tally.allocatingQuietFrames, 0);
}

}  // namespace
}  // namespace saver
