// The canvas base: keys, the running flag and its hooks, the info label with its
// update note, the screenshot hook and size changes.
#include "ZarpySaver/classes/CanvasView.h"
#include "ZarpySaver/sharedClasses/Constants.h"

#include "tests/ZarpySaver/support/TestManagers.h"

#include <gtest/gtest.h>

namespace saver {
namespace {

// Replaces both animation hooks with counters, so a test can see how many state changes reached a
// hook instead of only the final state.
class HookCountingCanvas : public CanvasView {
public:
    using CanvasView::CanvasView;
    void cv_pauseCanvasAnimation() override { ++pauses; }
    void cv_unpauseCanvasAnimation() override { ++unpauses; }
    int pauses = 0, unpauses = 0;
};

// The update check is shared by the canvases through one setter, so the fixture installs a new
// fake before a test makes its canvas and takes it out afterwards. A test sets check_->version to
// decide what the check has found.
class CanvasViewTest : public testing::Test {
protected:
    void SetUp() override {
        check_ = std::make_shared<savertest::FakeUpdateCheck>();
        // Has to happen before a canvas is made, because creation itself already asks the check
        // for a run.
        setCanvasUpdateCheck(check_);
    }
    void TearDown() override { setCanvasUpdateCheck(nullptr); }

    std::shared_ptr<HookCountingCanvas> canvas(CanvasViewType type = CanvasViewType::screenSaverRegular) {
        // The five null managers are enough here because these tests exercise keys, flags and the
        // label and never paint an emoji.
        return makeCanvas<HookCountingCanvas>(cg::Rect{0, 0, 200, 100}, type, "Speckle",
                                              emojis::EmojiManagers(nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
    }

    std::shared_ptr<savertest::FakeUpdateCheck> check_;
};

TEST_F(CanvasViewTest, keysComeFromExactlyOneCaseSensitiveCharacter) {
    struct Case {
        const char* text;
        std::optional<CanvasKey> key;
    };
    // Case matters in both directions: "R" is a key and "r" is not, "d" is a key and "D" is not.
    // "dd" shows that a valid first character does not carry a longer text, and the empty text
    // gives no key instead of failing.
    const Case cases[] = {{"d", CanvasKey::renderingData}, {"i", CanvasKey::versionInfo}, {"b", CanvasKey::nextBrand},
                          {"n", CanvasKey::nextSack},      {"o", CanvasKey::orientation}, {"R", CanvasKey::resetAverages},
                          {"1", CanvasKey::digit1},        {"9", CanvasKey::digit9},      {"0", CanvasKey::digit0},
                          {"r", std::nullopt},             {"D", std::nullopt},           {"dd", std::nullopt},
                          {"", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(canvasKeyFrom(c.text), c.key);
    }
}

TEST_F(CanvasViewTest, pauseAndResumeCallTheHooksOnlyOnAChange) {
    auto c = canvas();
    EXPECT_FALSE(c->isRunning());
    // A new canvas is not running, so this pause changes nothing and must not reach the hook.
    c->pauseMe();
    EXPECT_EQ(c->pauses, 0);
    c->unpauseMe();
    c->unpauseMe();
    EXPECT_EQ(c->unpauses, 1);
    EXPECT_TRUE(c->isRunning());
    c->pauseMe();
    c->pauseMe();
    EXPECT_EQ(c->pauses, 1);
    EXPECT_FALSE(c->isRunning());
}

TEST_F(CanvasViewTest, creationAsksForTheUpdateCheckInFiveSeconds) {
    auto c = canvas();
    ASSERT_EQ(check_->delays.size(), 1u);
    EXPECT_EQ(check_->delays[0], 5.0);
}

TEST_F(CanvasViewTest, baseKeysToggleTheInfoFlags) {
    auto c = canvas();
    EXPECT_TRUE(c->cv_canvasKeyPressed(CanvasKey::renderingData));
    EXPECT_TRUE(c->flag_drawRenderingData());
    EXPECT_TRUE(c->cv_canvasKeyPressed(CanvasKey::renderingData));
    EXPECT_FALSE(c->flag_drawRenderingData());
    EXPECT_TRUE(c->cv_canvasKeyPressed(CanvasKey::versionInfo));
    EXPECT_TRUE(c->flag_drawVersionInfo());
    // The base returns false for these keys, which tells a caller that the key was not handled
    // here. The keys above return true both when they switch a flag on and when they switch it
    // off.
    for (auto key : {CanvasKey::nextBrand, CanvasKey::nextSack, CanvasKey::orientation, CanvasKey::resetAverages,
                     CanvasKey::digit5})
        EXPECT_FALSE(c->cv_canvasKeyPressed(key));
}

TEST_F(CanvasViewTest, labelIsHiddenAndEmptyWithNothingToShow) {
    auto c = canvas();
    // Stale text and a visible label are put in first, so the update has to clear the one and hide
    // the other to pass.
    c->infoLabel().text = "old";
    c->infoLabel().hidden = false;
    // At 30 seconds the update note is already out of its time window, and no flag or extra line
    // asks for text either.
    c->triggerInfoLabelUpdate(30, std::nullopt);
    EXPECT_TRUE(c->infoLabel().hidden);
    EXPECT_EQ(c->infoLabel().text, "");
}

TEST_F(CanvasViewTest, labelLinesComeInTheirOrder) {
    check_->version = "2.0.0";
    auto c = canvas();
    c->setFlag_drawRenderingData(true);
    c->setFlag_drawVersionInfo(true);
    // 2.25 has an exact binary form and lies halfway between 2.2 and 2.3. The expected text below
    // is 2.2, so a formatter that rounds halves up would break this test.
    c->triggerInfoLabelUpdate(2.25, std::vector<std::string>{"#7"});
    EXPECT_FALSE(c->infoLabel().hidden);
    // Mode code, note, seconds, extra lines, version. The note is the localized text of
    // its key (the key itself while the string tables lack it).
    const std::string text = c->infoLabel().text;
    const std::string note = "New version 2.0.0 available at " + ZarpySaver_DownloadUrl().absoluteString();
    EXPECT_TRUE(text.starts_with("Speckle|")) << text;
    // Matching the tail as one string pins the order of the last four parts and the bars between
    // them.
    EXPECT_TRUE(text.ends_with(note + "|2.2 secs|#7|Version 1.4.0 (Build 52)")) << text;
}

TEST_F(CanvasViewTest, updateNoteShowsOnRegularCanvasesDuringTheFirstTenSeconds) {
    check_->version = "9.9.9";
    struct Case {
        const char* name;
        CanvasViewType type;
        bool enabled;
        double time;
        bool shown;
    };
    // The limit of ten seconds is inclusive: 10.0 still shows the note and 10.01 does not. The
    // last two cases use second 1, so time cannot be what hides their note.
    const Case cases[] = {
        {"regular at 10.0", CanvasViewType::screenSaverRegular, true, 10.0, true},
        {"regular at 10.01", CanvasViewType::screenSaverRegular, true, 10.01, false},
        {"regular, check off", CanvasViewType::screenSaverRegular, false, 1, false},
        {"preview", CanvasViewType::screenSaverPreview, true, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = canvas(c.type);
        v->setFlag_isUpdateCheckEnabled(c.enabled);
        EXPECT_EQ(v->getUpdateInfoText(c.time).has_value(), c.shown);
    }
    // Without a found version there is no note, even on a regular canvas at second 1.
    check_->version.reset();
    EXPECT_FALSE(canvas()->getUpdateInfoText(1).has_value());
}

// Whatever the check hands over, the note shows one short line of it: laying out 60 KB in
// the label stalled the picture for seconds.
TEST_F(CanvasViewTest, updateNoteShowsOneShortLineOfAnyVersion) {
    check_->version = "1.5.0-" + std::string(60000, 'a') + "\nsecond line";
    const auto note = canvas()->getUpdateInfoText(1);
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->starts_with("New version 1.5.0-aaaa")) << *note;
    EXPECT_NE(note->find("a… available at "), std::string::npos) << note->substr(0, 200);
    // size() counts bytes, and the ellipsis alone takes three in UTF-8. The extra 80 leaves room
    // for it, the fixed words and the download address.
    EXPECT_LE(note->size(), maximumVersionLength + 80);
    EXPECT_EQ(note->find('\n'), std::string::npos);
    // This version is short, so cutting by length cannot be what removes the second line; the line
    // break must be handled on its own.
    check_->version = "2.0.0\n3.0.0";
    EXPECT_EQ(canvas()->getUpdateInfoText(1)->find('\n'), std::string::npos);
}

TEST_F(CanvasViewTest, baseScreenshotAnswersAtOnceWithNoImage) {
    auto c = canvas();
    bool called = false;
    // Capturing the local by reference works because the answer comes before the call returns,
    // which the check after it confirms.
    c->cv_cgImageForScreenshot([&](cg::ImagePtr image) {
        called = true;
        EXPECT_EQ(image, nullptr);
    });
    EXPECT_TRUE(called);
}

TEST_F(CanvasViewTest, sizeChangesReachTheDelegate) {
    struct Delegate : CanvasViewDelegate {
        std::vector<cg::Rect> frames;
        void canvasFrameChanged(cg::Rect frame) override { frames.push_back(frame); }
    };
    auto c = canvas();
    auto d = std::make_shared<Delegate>();
    // Resizing without a delegate must work and is not reported later: the delegate set afterwards
    // sees one frame, the one 400 wide.
    c->setFrameSize({300, 150});
    c->setDelegate(d);
    c->setFrameSize({400, 200});
    ASSERT_EQ(d->frames.size(), 1u);
    EXPECT_EQ(d->frames[0].size.width, 400);
    EXPECT_EQ(c->frame().size.height, 200);
}

}  // namespace
}  // namespace saver
