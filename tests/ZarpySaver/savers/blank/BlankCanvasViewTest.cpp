// The blank mode: its canvas over the middle third, the keys it takes, its info line
// and a screenshot request that is answered with no picture.
#include "ZarpySaver/classes/savers/blank/BlankCanvasView.h"
#include "ZarpySaver/classes/savers/blank/BlankView_ScreenSaverDescription.h"

#include "Emojis/EmojiTypeProvider.h"
#include "Emojis/TypeManager.h"

#include <gtest/gtest.h>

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
