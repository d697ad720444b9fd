// The render-script canvas on the headless GPU: the first frame's clear, the renderer's
// quads on and off the board, the brand key, the info label, and the stepping rule.
#include "ZarpySaver/classes/savers/renderScript/RenderScriptCanvasView.h"

#include "tests/Emojis/Drawing/RecordingRenderer.h"
#include "tests/ZarpySaver/savers/renderScript/RenderScriptTestSupport.h"
#include "tests/ZarpySaver/support/SaverGpu.h"

#include "ZarpySaver/classes/savers/renderScript/UserWordsRenderScriptCanvasView_ScreenSaverDescription.h"

#include "Emojis/EmojiFontManager.h"
#include "Emojis/MetalManager.h"
#include "Emojis/MtlEmojiBrandTextureBundle.h"
#include "coregraphics/Image.h"
#include "metal/Metal.h"

#include <gtest/gtest.h>

#include <functional>

namespace saver {
namespace {

// A script that runs the test's functions.
class TestScript : public RenderScriptCanvasView_Script {
public:
    void drawInitial(cg::Rect) override { calls.push_back("initial"); }
    bool hasNextVuelta() const override { return true; }
    // The call is logged before the optional step runs. The step goes through the pointer that
    // setup stored, so setup must come first.
    void drawVuelta(cg::Rect) override {
        calls.push_back("vuelta");
        if (step) step(*renderer);
    }
    void setup(emojis::EmojiRenderer& er) override {
        renderer = &er;
        calls.push_back("setup");
    }
    emojis::EmojiRenderer* emojiRenderer() const override { return renderer; }

    // Read afresh on each vuelta. Tests capture their locals by reference, so a value changed
    // between two draws steers the next frame.
    std::function<void(emojis::EmojiRenderer&)> step;
    std::vector<std::string> calls;
    // Not owned. It is null until setup hands over the canvas's renderer.
    emojis::EmojiRenderer* renderer = nullptr;
};

// Overrides the background alone, so the canvas under test keeps its own drawing path.
class GreyBackgroundCanvas : public RenderScriptCanvasView {
public:
    using RenderScriptCanvasView::RenderScriptCanvasView;
    // The components are a mid grey while the model is gray, not RGB. A clear that ignored the
    // model would show 0.5 in each channel instead of red.
    ModelledColor background{cg::Color(0.5, 0.5, 0.5), ColorSpaceModel::gray};

protected:
    ModelledColor easelBackgroundColor() const override { return background; }
};

class RenderScriptCanvasViewTest : public testing::Test {
protected:
    void SetUp() override {
        // The device check stands before the managers because renderScriptGpuManagers calls
        // makeLibrary through the device pointer.
        SAVERTEST_REQUIRE_GPU(savertest::gpuDevice());
        managers_ = std::make_unique<emojis::EmojiManagers>(savertest::renderScriptGpuManagers());
        script_ = std::make_shared<TestScript>();
    }
    // A 100 × 60 canvas of 13-point tiles: 7 × 4 tiles, not flush with the frame.
    emojis::EmojiRendererContext context(cg::Size size = {100, 60}, double tile = 13) {
        // Seven tiles take 91 of the 100 points and four take 52 of the 60. Centring leaves
        // margins of 4.5 and 4, which the pixel positions in the tests rely on.
        return emojis::EmojiRendererContext(
            size, 1,
            qm::TileMatrixDescription::from(size, {tile, tile}, qm::TileMatrixDescription::TilePlacement::centered),
            managers_->fm()->forcedSetup("basefontbold"), cg::Color::black(), emojis::EmojiRotation::left);
    }
    template <typename Canvas = RenderScriptCanvasView>
    std::shared_ptr<Canvas> canvas(std::shared_ptr<TestScript> script = nullptr) {
        // Uses the fixture's script unless the test passes one. A script keeps a single renderer
        // pointer, so canvases that are alive together need one each.
        return makeCanvas<Canvas>(cg::Rect{0, 0, 100, 60}, CanvasViewType::screenSaverRegular, "Words", *managers_,
                                  SaverSettingsLinesData(), script ? script : script_, context(), emojis::Brand("Apple"));
    }
    emojis::Emoji shownEmoji() const {
        // Takes the first emoji the Apple bundle has an image for, so no test depends on a
        // particular one. The list must not be empty, since front() on an empty one is undefined.
        const auto eids = managers_->metalManager()->textureBundle(emojis::Brand("Apple"))->eids_notMissing();
        return emojis::Emoji(eids.front());
    }
    static cg::Color pixelAt(const cg::ImagePtr& image, int x, int y) {
        // Bytes become fractions of 1. The tolerance of 0.01 in the tests is about two and a half
        // byte steps.
        const auto p = image->pixel(x, y);
        return {p.r / 255.0, p.g / 255.0, p.b / 255.0, p.a / 255.0};
    }
    std::unique_ptr<emojis::EmojiManagers> managers_;
    std::shared_ptr<TestScript> script_;
};

TEST_F(RenderScriptCanvasViewTest, theFirstFrameClearsThenDrawsInitialAndOneStepAndLaterFramesKeepThePicture) {
    int vueltas = 0;
    script_->step = [&](emojis::EmojiRenderer& er) {
        // Only the first vuelta paints, so red that is still there after the second draw shows
        // that later frames do not clear.
        if (vueltas++ == 0) er.fillPixel(cg::Color(1, 0, 0), {0, 0});
    };
    auto c = canvas();
    // Setup has run by the time the canvas is returned, before any frame is drawn.
    EXPECT_EQ(script_->calls, (std::vector<std::string>{"setup"}));
    c->mtkView->draw();
    EXPECT_EQ(script_->calls, (std::vector<std::string>{"setup", "initial", "vuelta"}));
    c->mtkView->draw();
    EXPECT_EQ(script_->calls.back(), "vuelta");
    // Setup, initial and two vueltas make four calls. A second initial in the later frame would
    // make five.
    EXPECT_EQ(script_->calls.size(), 4u);
    auto image = c->mtkView->presentedImage();
    ASSERT_NE(image, nullptr);
    // Tile (0, 0) is the top-left tile: the board starts at (4.5, 4) points from the top left.
    const auto red = pixelAt(image, 8, 8);
    EXPECT_NEAR(red.red, 1, 0.01);
    EXPECT_NEAR(red.green, 0, 0.01);
    // This point is on the board but in a tile no step painted: (60 − 4.5) / 13 = 4.27 and (40 −
    // 4) / 13 = 2.77, so tile (4, 2).
    const auto outside = pixelAt(image, 60, 40);
    EXPECT_NEAR(outside.red, 0, 0.01);
}

TEST_F(RenderScriptCanvasViewTest, aBackgroundOutsideRgbClearsToOpaqueRed) {
    auto c = canvas<GreyBackgroundCanvas>();
    c->mtkView->draw();
    auto image = c->mtkView->presentedImage();
    ASSERT_NE(image, nullptr);
    // The step is empty and drawInitial only logs, so the centre pixel shows nothing but the clear
    // colour.
    const auto p = pixelAt(image, 50, 30);
    EXPECT_NEAR(p.red, 1, 0.01);
    EXPECT_NEAR(p.green, 0, 0.01);
    EXPECT_NEAR(p.blue, 0, 0.01);
}

TEST_F(RenderScriptCanvasViewTest, fillPixelOffTheBoardDrawsNothingWhileDrawPixelStillDraws) {
    const auto emoji = shownEmoji();
    // One coordinate just past each side: on the 7 × 4 board x runs from 0 to 6 and y from 0 to 3.
    std::vector<qm::MatrixCoordinate> outside{{-1, 0}, {7, 0}, {0, -1}, {0, 4}};
    std::size_t index = 0;
    bool fills = true;
    script_->step = [&](emojis::EmojiRenderer& er) {
        if (fills) er.fillPixel(cg::Color(1, 0, 0), outside[index]);
        else er.drawPixel(emoji, outside[index]);
    };
    auto c = canvas();
    for (bool mode : {true, false}) {
        fills = mode;
        // The loop moves the captured index itself, not a local copy. That is how each frame's
        // step knows which coordinate to paint.
        for (index = 0; index < outside.size(); ++index) {
            SCOPED_TRACE(std::to_string(index) + (mode ? " fill" : " draw"));
            c->mtkView->draw();
            // Each step makes one call, so the count belongs to that frame alone: no quad for a
            // fill, one for an emoji.
            EXPECT_EQ(c->lastFrameQuadCount, mode ? 0 : 1);
        }
    }
}

TEST_F(RenderScriptCanvasViewTest, anEmojiTheBrandLacksDrawsWithTheEmptyNumber) {
    const auto emoji = shownEmoji();
    const emojis::Emoji lacking("🧿");
    bool lack = false;
    script_->step = [&](emojis::EmojiRenderer& er) { er.drawPixel(lack ? lacking : emoji, {1, 1}); };
    auto c = canvas();
    c->mtkView->draw();
    // Drawing a known emoji first shows that the empty number in the second frame comes from the
    // lookup and is not simply the quad's initial value.
    EXPECT_NE(c->lastQuad.emojiNumber, PerEmojiQuad::noEmoji);
    EXPECT_EQ(c->lastQuad.textureNumber, 0);
    lack = true;
    c->mtkView->draw();
    EXPECT_EQ(c->lastQuad.emojiNumber, PerEmojiQuad::noEmoji);
    EXPECT_EQ(c->lastQuad.textureNumber, 0);
}

TEST_F(RenderScriptCanvasViewTest, theBrandKeyBindsTheNextBrandFromTheNextFrame) {
    const auto emoji = shownEmoji();
    script_->step = [&](emojis::EmojiRenderer& er) { er.drawPixel(emoji, {0, 0}); };
    auto c = canvas();
    c->mtkView->draw();
    EXPECT_NE(c->lastQuad.emojiNumber, PerEmojiQuad::noEmoji);
    EXPECT_TRUE(c->cv_canvasKeyPressed(CanvasKey::nextBrand));
    // The bundle has changed as soon as the key call returns, while the last quad still stems from
    // the old brand until the next draw.
    EXPECT_EQ(c->brandEmojiTextureBundle->brand(), emojis::Brand("NotoEmoji"));
    c->mtkView->draw();
    // The next brand has no images of its own here.
    EXPECT_EQ(c->lastQuad.emojiNumber, PerEmojiQuad::noEmoji);
}

TEST_F(RenderScriptCanvasViewTest, aClearedRectangleCoversTheSameTilesAsFourFillPixels) {
    const auto pixelsOf = [&](std::function<void(emojis::EmojiRenderer&)> paint) {
        // A script of its own for each painting keeps one canvas's renderer and step away from the
        // other's.
        auto script = std::make_shared<TestScript>();
        script->step = paint;
        auto c = canvas(script);
        c->mtkView->draw();
        return c->mtkView->presentedImage();
    };
    const cg::Color white(1, 1, 1);
    // The rectangle is matched with x from 1 to 2 and y from 0 to 1, both ends included, which
    // makes four tiles.
    auto rect = pixelsOf([&](emojis::EmojiRenderer& er) { er.fill(qm::MatrixRect(1, 2, 0, 1), white); });
    auto tiles = pixelsOf([&](emojis::EmojiRenderer& er) {
        for (qm::Int x = 1; x <= 2; ++x)
            for (qm::Int y = 0; y <= 1; ++y) er.fillPixel(white, {x, y});
    });
    ASSERT_NE(rect, nullptr);
    ASSERT_NE(tiles, nullptr);
    int lit = 0, differing = 0;
    for (int y = 0; y < rect->height(); ++y)
        for (int x = 0; x < rect->width(); ++x) {
            const auto a = rect->pixel(x, y), b = tiles->pixel(x, y);
            lit += a.r > 128;
            differing += a.r != b.r || a.g != b.g || a.b != b.b;
        }
    // Four tiles cover 676 pixels. The block starts at x = 4.5 + 13 = 17.5, so its side columns
    // may be lost at the edges, 52 pixels in all, and the slack of 60 allows for that. The bound
    // also stops two blank pictures from passing as equal.
    EXPECT_GT(lit, 4 * 13 * 13 - 60);
    EXPECT_EQ(differing, 0);
}

TEST_F(RenderScriptCanvasViewTest, theInfoLabelNamesTheBoardTheBrandAndTheTiles) {
    auto board = UserWordsRenderScriptCanvasView_ScreenSaverDescription::boardFor({1920, 1080}, 1, 160, 100);
    auto ctx = context();
    // The board is swapped while the frame stays 100 × 60, so the label can only match if it reads
    // the matrix description. Its numbers come from 1920 / 100 = 19.2 and 1080 / 19.2 = 56.25, cut
    // to 56 rows.
    ctx.tileMatrixDescription = board;
    auto c = makeCanvas<RenderScriptCanvasView>(cg::Rect{0, 0, 100, 60}, CanvasViewType::screenSaverRegular, "Words",
                                                *managers_, SaverSettingsLinesData(), script_, ctx,
                                                emojis::Brand("Apple"));
    const auto off = c->cv_getInfoLabelStrings();
    // With the flag off, no value and an empty list are both accepted.
    EXPECT_TRUE(!off || off->empty());
    c->setFlag_drawRenderingData(true);
    const auto on = c->cv_getInfoLabelStrings();
    ASSERT_TRUE(on && !on->empty());
    EXPECT_EQ(on->front(), "(100x56) with Apple, tiles 19.2x19.2");
}

TEST(RenderScriptCommandListTest, stepsOneCommandAFrameAndHandsOverInTheNextFrame) {
    emojistest::RecordingRenderer r(emojistest::boardOf(2, 1));
    const emojis::Emoji a("🍎");
    RenderScriptCommandList list;
    list.emojiRenderer = &r;
    int rebuilds = 0;
    // Plays the part of a script's pipe setup: it drops the old cycle, queues a one-frame sleep
    // and a fill of one tile a step, and puts the index back to 0 itself.
    const auto rebuild = [&](emojis::EmojiRenderer&) {
        ++rebuilds;
        list.drawingCommands.clear();
        list.drawingCommands.emplace_back(emojis::SleepDrawingCommand(1));
        list.drawingCommands.emplace_back(emojis::FillDrawingCommand({a}, qm::ImageRotation::nune, 1,
                                                                     qm::CoordinateIteratorType2::ordered()));
        list.currentDrawingCommandIndex = 0;
    };
    rebuild(r);
    list.drawVuelta(rebuild);  // the sleep, finished now
    EXPECT_EQ(list.currentDrawingCommandIndex, 0);
    EXPECT_TRUE(r.calls.empty());
    list.drawVuelta(rebuild);  // hands over: the fill draws in this frame
    EXPECT_EQ(list.currentDrawingCommandIndex, 1);
    EXPECT_EQ(r.draws().size(), 1u);
    list.drawVuelta(rebuild);
    list.drawVuelta(rebuild);  // the fill finds its walk used up
    // The board has two tiles and the fill paints one a step. The third call draws the second
    // tile, and the fourth draws nothing and only finds the command finished.
    EXPECT_EQ(r.draws().size(), 2u);
    EXPECT_EQ(rebuilds, 1);
    list.drawVuelta(rebuild);  // the last command finished: a new cycle from index 0
    EXPECT_EQ(rebuilds, 2);
    EXPECT_EQ(list.currentDrawingCommandIndex, 0);
    EXPECT_TRUE(list.hasNextVuelta());

    list.endlessLooping = false;
    list.currentDrawingCommandIndex = 1;
    // Runs the last command to its end directly, without passing through the list. The list is
    // then at the end of its cycle but has not noticed it yet.
    list.drawingCommands[1].drawCompletely(r);
    EXPECT_FALSE(list.hasNextVuelta());
    // Counted after drawCompletely, which may itself draw. The next vuelta must only set the
    // finished flag.
    const auto calls = r.calls.size();
    list.drawVuelta(rebuild);
    EXPECT_TRUE(list.finished);
    EXPECT_EQ(r.calls.size(), calls);
}

}  // namespace
}  // namespace saver
