// The blank mode: its canvas over the middle third, the keys it takes, its info line
// and a screenshot request that is answered with no picture.
#include "ZarpySaver/classes/savers/blank/BlankCanvasView.h"
#include "ZarpySaver/classes/savers/blank/BlankView_ScreenSaverDescription.h"

#include "Emojis/EmojiTypeProvider.h"
#include "Emojis/TypeManager.h"

#include "QuillmarkAll/CoreGraphics/CGImage+Quillmark.h"

#include "appkit/TextField.h"
#include "metal/Metal.h"
#include "metal/mtk/View.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace saver {
namespace {

class BlankCanvasViewTest : public testing::Test {
protected:
    void SetUp() override {
        const auto& placeholder = emojis::EmojiTypes::Fallback_160();
        auto tm = std::make_shared<emojis::TypeManager>(
            std::vector<emojis::EmojiTypeProvider>{emojis::EmojiTypeProvider::existingEmojiType(
                emojis::EmojiType(emojis::EmojiType::Code(emojis::Brand("Twemoji"), 160), placeholder.source()))},
            std::vector<emojis::Brand>{}, emojis::Brand("Twemoji"));
        managers_ = std::make_unique<emojis::EmojiManagers>(nullptr, tm, nullptr, nullptr, nullptr);
    }
    std::shared_ptr<BlankCanvasView> blank(cg::Size size, CanvasViewType type = CanvasViewType::screenSaverRegular) {
        auto canvas = mode_.viewFactory(CanvasViewDescription{type, size, 2}, *managers_, SaverSettingsLinesData("Blank_"),
                                        true);
        return std::dynamic_pointer_cast<BlankCanvasView>(canvas);
    }
    BlankView_ScreenSaverDescription mode_;
    std::unique_ptr<emojis::EmojiManagers> managers_;
};

// What the blank canvas's surface last showed, once the GPU has drawn it.
cg::ImagePtr shownPicture(const BlankCanvasView& canvas) {
    auto fence = canvas.labelSurface()->device()->makeCommandQueue()->makeCommandBuffer();
    fence->commit();
    fence->waitUntilCompleted();
    return canvas.labelSurface()->presentedImage();
}

struct Box {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    int count = 0;
    void add(int x, int y) {
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
        ++count;
    }
};

// The pixels of the label's layer colour (F3C04E), of its dark red text, and the ones
// that are neither of them nor the black background.
struct LabelPixels {
    Box layer, text;
    int stray = 0;
};

LabelPixels measure(const cg::Image& image) {
    LabelPixels found;
    const auto bytes = image.bytes();
    auto near = [](const std::uint8_t* p, int r, int g, int b) {
        return std::abs(p[0] - r) <= 3 && std::abs(p[1] - g) <= 3 && std::abs(p[2] - b) <= 3;
    };
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const std::uint8_t* p = bytes.data() + std::size_t(y) * image.bytesPerRow() + std::size_t(x) * 4;
            if (near(p, 0xF3, 0xC0, 0x4E)) found.layer.add(x, y);
            else if (p[0] > p[1] + 40 && p[0] > p[2] + 40) found.text.add(x, y);
            else if (!near(p, 0, 0, 0)) {
                // Antialiased text edges lie on the layer; anything else is stray.
                if (x < found.layer.left || y < found.layer.top) ++found.stray;
            }
        }
    return found;
}

TEST_F(BlankCanvasViewTest, isKeptOutOfThePickerAndOfRandom) {
    EXPECT_EQ(mode_.code, "Blank");
    EXPECT_EQ(mode_.options.rawValue(), 3);
    const auto lines = mode_.settingsLines(*managers_);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].key(), "Global_brandName");
}

TEST_F(BlankCanvasViewTest, showsAnEmptyViewOverTheMiddleThird) {
    auto c = blank({300, 150}, CanvasViewType::screenSaverPreview);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->frame(), (cg::Rect{0, 0, 300, 150}));
    EXPECT_EQ(c->canvasViewType, CanvasViewType::screenSaverPreview);
    EXPECT_EQ(c->saverCode, "Blank");
    EXPECT_EQ(c->animationView(), nullptr);
    ASSERT_NE(c->plainAnimationView(), nullptr);
    EXPECT_EQ(c->plainAnimationView()->frame(), (cg::Rect{100, 50, 100, 50}));
    EXPECT_TRUE(c->plainAnimationView()->subviews().empty());
}

TEST_F(BlankCanvasViewTest, takesOnlyTheRenderingDataAndVersionKeys) {
    auto c = blank({90, 60});
    EXPECT_EQ(c->cv_getInfoLabelStrings(), std::nullopt);
    EXPECT_TRUE(c->cv_canvasKeyPressed(CanvasKey::renderingData));
    EXPECT_EQ(c->cv_getInfoLabelStrings(), (std::vector<std::string>{"BLANK"}));
    EXPECT_NE(c->infoLabel().text.find("BLANK"), std::string::npos);
    EXPECT_TRUE(c->cv_canvasKeyPressed(CanvasKey::renderingData));
    EXPECT_EQ(c->cv_getInfoLabelStrings(), std::nullopt);
    EXPECT_TRUE(c->infoLabel().hidden);
    EXPECT_TRUE(c->cv_canvasKeyPressed(CanvasKey::versionInfo));
    EXPECT_TRUE(c->flag_drawVersionInfo());
    for (auto key : {CanvasKey::nextBrand, CanvasKey::nextSack, CanvasKey::orientation, CanvasKey::resetAverages,
                     CanvasKey::digit5})
        EXPECT_FALSE(c->cv_canvasKeyPressed(key));
}

// The "d" label is on screen as on every other canvas: the yellow field with its dark
// red text in the lower right corner, on black, and gone again with the second "d".
TEST_F(BlankCanvasViewTest, drawsItsInfoLabelInTheLowerRightCornerOnBlack) {
    auto c = blank({480, 270});
    ASSERT_NE(c, nullptr);
    if (!c->labelSurface()) GTEST_SKIP() << "no GPU";
    EXPECT_EQ(c->plainScreenView(), c->labelSurface());
    EXPECT_EQ(c->labelSurface()->frame(), (cg::Rect{0, 0, 480, 270}));
    c->unpauseMe();
    auto before = shownPicture(*c);
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(before->width(), 960);
    ASSERT_EQ(before->height(), 540);
    EXPECT_EQ(measure(*before).layer.count + measure(*before).text.count + measure(*before).stray, 0);

    EXPECT_TRUE(c->cv_canvasKeyPressed(CanvasKey::renderingData));
    auto shown = shownPicture(*c);
    ASSERT_NE(shown, nullptr);
    if (const char* folder = std::getenv("BLINKVISTA_TEST_OUTPUT"))
        qm::writeAsPng(shown, std::filesystem::path(folder) / "blank-canvas-info-label.png");
    const auto label = measure(*shown);
    const cg::Rect field = c->infoLabelField()->frame();
    ASSERT_GT(label.layer.count, 0) << "no label on screen";
    // Pinned to the bottom and right edges, as large as the field at the backing scale.
    EXPECT_EQ(label.layer.right, 959);
    EXPECT_EQ(label.layer.bottom, 539);
    EXPECT_NEAR(label.layer.right - label.layer.left + 1, std::lround(field.size.width * 2), 1);
    EXPECT_NEAR(label.layer.bottom - label.layer.top + 1, std::lround(field.size.height * 2), 1);
    // Its text: lettering inside the field, line high, not a stray smear.
    ASSERT_GT(label.text.count, 100);
    EXPECT_GE(label.text.left, label.layer.left);
    EXPECT_GE(label.text.top, label.layer.top);
    EXPECT_GT(label.text.bottom - label.text.top, 20);
    EXPECT_GT(label.text.right - label.text.left, 100);
    EXPECT_EQ(label.stray, 0);

    EXPECT_TRUE(c->cv_canvasKeyPressed(CanvasKey::renderingData));
    auto after = shownPicture(*c);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(measure(*after).layer.count + measure(*after).text.count, 0);
}

TEST_F(BlankCanvasViewTest, answersAScreenshotRequestWithNoPicture) {
    auto c = blank({90, 60});
    int calls = 0;
    cg::ImagePtr image = cg::Image::make(1, 1, std::vector<std::uint8_t>(4, 255));
    c->cv_cgImageForScreenshot([&](cg::ImagePtr i) {
        ++calls;
        image = std::move(i);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(image, nullptr);
}

TEST_F(BlankCanvasViewTest, pausingAndResumingOnlyFlipsTheRunningFlag) {
    auto c = blank({90, 60});
    EXPECT_FALSE(c->isRunning());
    c->unpauseMe();
    EXPECT_TRUE(c->isRunning());
    c->pauseMe();
    EXPECT_FALSE(c->isRunning());
}

}  // namespace
}  // namespace saver
