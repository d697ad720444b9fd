// The grid canvas on the headless GPU: board layout, which cells a draw encodes, the
// keycap fallback and the keys.
#include "ZarpySaver/classes/savers/grid/MatrixAnimatorCanvasView.h"

#include "tests/ZarpySaver/support/SaverGpu.h"
#include "tests/ZarpySaver/support/TestManagers.h"

#include "Emojis/MetalManager.h"
#include "Emojis/MtlEmojiBrandTextureBundle.h"
#include "coregraphics/Image.h"
#include "metal/Metal.h"

#include <gtest/gtest.h>

#include <functional>

#include "Emojis/EmojiInfoManager.h"
#include "Emojis/EmojiType.h"
#include "Emojis/TypeManager.h"
#include "tests/support/TestSupport.h"

namespace saver {
namespace {

// Both the catalogue rows and the texture configuration are made from this list, so the two agree
// on which emoji exist and in which order.
const std::vector<emojis::EmojiIdentifier> catalogueEids{emojis::EmojiIdentifier({0x1F600}),
                                                          emojis::EmojiIdentifier({0x1F431})};

// The brand "Apple" draws placeholder images of a two-emoji catalogue.
emojis::EmojiManagers gridTestManagers() {
    // Only the type manager of these managers is kept; the catalogue and the textures are replaced
    // below.
    auto base = savertest::makeTestManagers();
    std::vector<emojis::EmojiInfo3> infos;
    std::int64_t index = 0;
    for (const auto& id : catalogueEids)
        infos.emplace_back(emojis::Emoji(id), emojis::EmojiInfo3::Status::fullyQualified, "Face", index++,
                           std::vector<emojis::SkinTone>{}, "Smileys", "face");
    auto device = savertest::gpuDevice();
    auto library = device->makeLibrary(bvtest::sourceDir() / "resources/bundle/shaders");
    emojis::MetalManager::EmojisConfiguration configuration;
    configuration.eids = catalogueEids;
    auto textures = std::make_shared<emojis::MetalManager>(
        device, library, configuration,
        std::map<emojis::Brand, emojis::AnyAssetSource>{
            {emojis::Brand("Apple"), emojis::EmojiTypes::Fallback_160().source()}},
        false, emojis::MetalManager::saverCachesSubDir);
    // Over the placeholder source's own emoji, so the brand has images to show.
    textures->textureBundle(emojis::EmojiTypes::Fallback_160().source(), emojis::Brand("Apple"), false);
    return emojis::EmojiManagers(std::make_shared<const emojis::EmojiInfoManager>(std::move(infos)), base.tm(),
                                 textures, nullptr, nullptr);
}

// Runs the test's function as its step.
class ScriptedAnimator : public MatrixAnimator {
public:
    explicit ScriptedAnimator(emojis::EmojiManagers managers) : MatrixAnimator(std::move(managers), SaverTiming::sixtyFps) {}
    void animateStep(EmojiMatrix& matrix, std::int64_t frameNumber) override {
        ++steps;
        if (script) script(matrix, frameNumber);
    }
    void advanceToNextBag() override { ++bags; }
    // May stay empty; a step then only counts.
    std::function<void(EmojiMatrix&, std::int64_t)> script;
    int steps = 0;
    int bags = 0;
};

// Each test gets fresh managers and one animator. Canvases made within a test share that animator,
// and so its script and counters.
class MatrixAnimatorCanvasViewTest : public testing::Test {
protected:
    void SetUp() override {
        SAVERTEST_REQUIRE_GPU(savertest::gpuDevice());
        managers_ = std::make_unique<emojis::EmojiManagers>(gridTestManagers());
        animator_ = std::make_shared<ScriptedAnimator>(*managers_);
    }
    // The heidth sets the tile size for regular canvases only; previews use 20-pixel tiles
    // whatever is passed.
    std::shared_ptr<MatrixAnimatorCanvasView> canvas(cg::Rect frame, CanvasViewType type = CanvasViewType::screenSaverPreview,
                                                     float heidth = 40) {
        return makeCanvas<MatrixAnimatorCanvasView>(frame, cg::Float(1), type, "PatternsInTheRain", *managers_,
                                                    emojis::Brand("Apple"), heidth, animator_);
    }
    // Reads straight from the buffer of the given flight. Only indices below lastDrawRecordCount
    // of the draw that used that flight belong to that draw.
    static const PerEmojiQuad& record(MatrixAnimatorCanvasView& c, std::int64_t flight, std::size_t i) {
        return static_cast<const PerEmojiQuad*>(c.objectBuffers[std::size_t(flight)]->contents())[i];
    }
    std::unique_ptr<emojis::EmojiManagers> managers_;
    std::shared_ptr<ScriptedAnimator> animator_;
};

// The expected triples read as brand textures, first keycap unit and fallback textures, sharing 16
// units. The brand goes first and the fallback gets what is left: 15 brand textures leave one unit
// for a fallback of 3, while 20 are cut to 16 and leave none.
TEST(GridTextureLayoutTest, keycapsFollowTheBrandsLastTexture) {
    struct Case {
        std::size_t brand, fallback;
        GridTextureLayout expected;
    };
    // A brand of five textures keeps all five; its keycaps start at unit 5, not 3.
    const Case cases[] = {{1, 1, {1, 1, 1}}, {3, 2, {3, 3, 2}}, {5, 1, {5, 5, 1}}, {15, 3, {15, 15, 1}},
                          {16, 1, {16, 16, 0}}, {20, 1, {16, 16, 0}}, {0, 1, {0, 0, 1}}};
    for (const auto& c : cases) EXPECT_EQ(GridTextureLayout::of(c.brand, c.fallback), c.expected) << c.brand;
}

TEST_F(MatrixAnimatorCanvasViewTest, previewTilesAreTwentyPixels) {
    struct Case {
        cg::Rect frame;
        CanvasViewType type;
        qm::MatrixSize size;
        double originX;
    };
    // Whole tiles are centred in the frame. A width of 110 holds five tiles of 20 and leaves 10,
    // so the origin is 5; the regular canvas holds two tiles of 40 in 100 and starts at 10. A
    // frame smaller than a tile still gets one cell.
    const Case cases[] = {{{0, 0, 100, 60}, CanvasViewType::screenSaverPreview, {5, 3}, 0},
                          {{0, 0, 110, 60}, CanvasViewType::screenSaverPreview, {5, 3}, 5},
                          {{0, 0, 10, 10}, CanvasViewType::screenSaverPreview, {1, 1}, 0},
                          {{0, 0, 100, 60}, CanvasViewType::screenSaverRegular, {2, 1}, 10}};
    for (const auto& c : cases) {
        const auto d = MatrixAnimatorCanvasView::tileMatrixDescriptionFor(c.frame, 1, c.type, 40);
        EXPECT_EQ(d.matrixSize(), c.size);
        EXPECT_DOUBLE_EQ(d.origin().x, c.originX);
    }
}

TEST_F(MatrixAnimatorCanvasViewTest, paintsOnlyChangedCellsAndShowsEmoji) {
    // Taken from the bundle's emoji that do have an image, so a blank tile can't be blamed on
    // missing art.
    const auto eids = managers_->metalManager()->textureBundle(emojis::Brand("Apple"))->eids_notMissing();
    ASSERT_FALSE(eids.empty());
    // Frames count from 0: the first draw fills all 15 cells, the second changes nothing, and the
    // third clears one.
    animator_->script = [&](EmojiMatrix& m, std::int64_t frame) {
        if (frame == 0) m.fillWithPattern(std::vector<emojis::EmojiIdentifier>{eids.front()});
        if (frame == 2) m.set({1, 1}, std::nullopt);
    };
    auto c = canvas({0, 0, 100, 60});
    EXPECT_EQ(c->matrix.size(), qm::MatrixSize(5, 3));
    c->mtkView->draw();
    EXPECT_EQ(c->lastDrawRecordCount, 15);
    EXPECT_EQ(record(*c, 0, 0).textureNumber, 0);
    // The flight index moves on after each draw, even an empty one, and wraps after three. The
    // records of the third draw are therefore in buffer 2.
    EXPECT_EQ(c->currentFlightIndex, 1);
    c->mtkView->draw();
    EXPECT_EQ(c->lastDrawRecordCount, 0);
    EXPECT_EQ(c->currentFlightIndex, 2);
    c->mtkView->draw();
    EXPECT_EQ(c->lastDrawRecordCount, 1);
    // A cleared cell still needs a record, or its old emoji would stay in the picture.
    EXPECT_EQ(record(*c, 2, 0).emojiNumber, PerEmojiQuad::noEmoji);
    EXPECT_EQ(c->currentFlightIndex, 0);
    EXPECT_EQ(animator_->steps, 3);

    // The third draw encoded a single cell, so the other 14 tiles are visible only if the picture
    // keeps what earlier draws painted.
    auto image = c->mtkView->presentedImage();
    ASSERT_NE(image, nullptr);
    int lit = 0;
    for (int y = 0; y < image->height(); ++y)
        for (int x = 0; x < image->width(); ++x) {
            const auto p = image->pixel(x, y);
            lit += (p.r | p.g | p.b) != 0;
        }
    EXPECT_GT(lit, image->width() * image->height() / 4) << "the emoji tiles must not be blank";
}

TEST_F(MatrixAnimatorCanvasViewTest, keycapsTheBrandLacksComeFromTheFallbackUnrotated) {
    const emojis::EmojiIdentifier keycap({0x41, 0x20E3});
    auto c = canvas({0, 0, 20, 20});
    // The two conditions that make this case: the fallback has the keycap and the brand doesn't.
    // Otherwise the lookup would never reach the fallback.
    ASSERT_TRUE(c->quilCodeBrandEmojiTextureBundle_fallback->emojiNumber(keycap).has_value());
    ASSERT_FALSE(c->brandEmojiTextureBundle->emojiNumber(keycap).has_value());
    animator_->script = [&](EmojiMatrix& m, std::int64_t) { m.set({0, 0}, keycap); };
    // The board is turned first, because an unrotated keycap proves nothing on an unrotated board.
    // A quarter turn would move the 20s off the diagonal checked below.
    EXPECT_TRUE(c->cv_canvasKeyPressed(CanvasKey::orientation));
    EXPECT_EQ(c->imageRotation, qm::ImageRotation::left);
    c->mtkView->draw();
    ASSERT_EQ(c->lastDrawRecordCount, 1);
    const auto& r = record(*c, 0, 0);
    // The brand's single texture takes unit 0, so the fallback's first texture is at unit 1.
    EXPECT_EQ(r.textureNumber, 1);
    // Unrotated: the tile transform alone, a 20-pixel square at the origin.
    EXPECT_FLOAT_EQ(r.transform.columns[0][0], 20);
    EXPECT_FLOAT_EQ(r.transform.columns[1][1], 20);
}

TEST_F(MatrixAnimatorCanvasViewTest, keysAndInfoLabel) {
    auto c = canvas({0, 0, 100, 60});
    animator_->setCanAdvanceToNextBag(true);
    EXPECT_TRUE(c->cv_canvasKeyPressed(CanvasKey::nextSack));
    EXPECT_EQ(animator_->bags, 1);
    animator_->setCanAdvanceToNextBag(false);
    // With the flag off the key must not reach the animator, so the bag count stays at 1.
    c->cv_canvasKeyPressed(CanvasKey::nextSack);
    EXPECT_EQ(animator_->bags, 1);
    // Eight presses go through the orientations and must end on the unrotated one again.
    for (int i = 0; i < 8; ++i) c->cv_canvasKeyPressed(CanvasKey::orientation);
    EXPECT_EQ(c->imageRotation, qm::ImageRotation::nune);
    EXPECT_EQ(c->cv_getInfoLabelStrings(), std::vector<std::string>{});
    c->setFlag_drawRenderingData(true);
    // A frame of 100 x 60 in preview tiles of 20 pixels gives the 5 by 3 of the label.
    EXPECT_EQ(c->cv_getInfoLabelStrings(), std::vector<std::string>{"MatrixSize(5, 3)"});
}

}  // namespace
}  // namespace saver
