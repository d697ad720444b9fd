// The slow flip: its timing from the tick interval, single flips with flipping back, the
// sack changes at the interval and on the next-bag key, its lines and random presets.
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_SlowFlip.h"
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_SlowFlip_ScreenSaverDescription.h"

#include "ZarpySaver/classes/savers/grid/GridModeChoices.h"
#include "tests/ZarpySaver/savers/grid/GridTestCatalogue.h"

#include "QuillmarkAll/grids/RandomSource.h"
#include "foundation/OSLog.h"

#include <gtest/gtest.h>

namespace saver {
namespace {

using emojis::EmojiIdentifier;
using qm::Int;

// Hands out two emojis in turn and counts the sack changes it is asked for. The tests keep a
// shared pointer to it, so they can read or reset the count while an animator uses it.
class CountingProvider : public EmojiProvider {
public:
    EmojiIdentifier nextEmojiIdentifier() override { return eids[next_++ % eids.size()]; }
    // Peeks at the emoji that comes next without moving on, so a following nextEmojiIdentifier
    // returns the same one.
    EmojiIdentifier queue0EmojiIdentifier() override { return eids[next_ % eids.size()]; }
    void advanceToNextEmoji() override { ++next_; }
    // Counts only; the place in the emoji queue stays as it was.
    void advanceToNextSack() override { ++sacks; }
    int sacks = 0;
    std::vector<EmojiIdentifier> eids{EmojiIdentifier({0x1F600}), EmojiIdentifier({0x1F431})};

private:
    std::size_t next_ = 0;
};

// Up to 60 ticks the interval is the gap between frames, and fps is 60 divided by it: 4 ticks give
// 15 fps. Longer intervals stay at 1 fps and draw only every so many frames: 600 ticks are 60
// ticks times a draw interval of 10. In each row the two factors multiply back to the ticks.
TEST(MatrixAnimator_SlowFlipTest, timingFollowsTheTickInterval) {
    struct Case { Int ticks, fps, ticksBetween, drawInterval; };
    const Case cases[] = {{1, 60, 1, 1}, {4, 15, 4, 1}, {30, 2, 30, 1}, {60, 1, 60, 1}, {120, 1, 60, 2}, {600, 1, 60, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ticks);
        const auto t = gridTimingForTicks(c.ticks, SaverTiming::sixtyFps);
        EXPECT_EQ(t.fps(), c.fps);
        EXPECT_EQ(t.ticksBetweenFrames(), c.ticksBetween);
        EXPECT_EQ(t.drawFrameInterval(), c.drawInterval);
    }
    // 0 and -5 are not positive, 7 does not divide 60, and 90 is above 60 but no multiple of it.
    // The fallback passed in is thirtyFps, unlike the sixtyFps above, so the result shows that the
    // argument is what comes back.
    oslog::Capture quiet;
    // Values no line offers fall back instead of stopping.
    for (Int bad : {0, -5, 7, 90}) EXPECT_EQ(gridTimingForTicks(bad, SaverTiming::thirtyFps), SaverTiming::thirtyFps);
}

// With a flip count of 1 and flipping back allowed, a step either fills an empty cell or empties a
// filled one. A step without any change would be as wrong as one with two.
TEST(MatrixAnimator_SlowFlipTest, oneFlipWithFlippingBackChangesExactlyOneCell) {
    qm::ScopedRandomSource seeded(4);
    auto provider = std::make_shared<CountingProvider>();
    MatrixAnimator_SlowFlip animator(gridtest::catalogueOnly(), {1, true, 300}, SaverTiming::sixtyFps, provider);
    EXPECT_TRUE(animator.canAdvanceToNextBag());
    EmojiMatrix board(6, 4);
    int filled = 0, emptied = 0;
    for (std::int64_t f = 0; f < 400; ++f) {
        // A full copy, because animateStep changes the board in place and the comparison needs
        // both states.
        const EmojiMatrix before = board;
        animator.animateStep(board, f);
        int changed = 0;
        for (Int y = 0; y < 4; ++y)
            for (Int x = 0; x < 6; ++x) {
                const qm::MatrixCoordinate c(x, y);
                if (before[c] != board[c]) {
                    ++changed;
                    (board[c] ? filled : emptied)++;
                    if (board[c]) { EXPECT_TRUE(*board[c] == EmojiIdentifier({0x1F600}) || *board[c] == EmojiIdentifier({0x1F431})); }
                }
            }
        EXPECT_EQ(changed, 1) << f;
    }
    // One change per step over 400 steps makes the two counts add up to 400, so asking for more
    // than 100 of each leaves wide room for chance while still proving that both kinds happen.
    EXPECT_GT(emptied, 100);
    EXPECT_GT(filled, 100);
    // Without flipping back the board only fills.
    MatrixAnimator_SlowFlip filling(gridtest::catalogueOnly(), {3, false, 300}, SaverTiming::sixtyFps, provider);
    // 16 cells and 3 flips in each of 200 steps are ample to fill the board. Once it is full the
    // count can only stay level, hence the greater-or-equal check below.
    EmojiMatrix other(4, 4);
    for (std::int64_t f = 0; f < 200; ++f) {
        const Int before = other.fillCount();
        filling.animateStep(other, f);
        EXPECT_GE(other.fillCount(), before);
    }
    EXPECT_TRUE(other.isFull());
}

// Calls nextUp directly, with frame numbers from 1, so that only the sack logic counts. An
// interval of 0 is raised to 1 and changes the sack on each of the ten frames; the key adds one
// more change, independent of the interval.
TEST(MatrixAnimator_SlowFlipTest, sacksChangeAtTheIntervalAndOnTheKey) {
    auto provider = std::make_shared<CountingProvider>();
    MatrixAnimator_SlowFlip everyFrame(gridtest::catalogueOnly(), {1, true, 0}, SaverTiming::sixtyFps, provider);
    EXPECT_EQ(everyFrame.settings().changeSackInterval_in_frames, 1);
    EmojiMatrix board(3, 3);
    for (std::int64_t f = 1; f <= 10; ++f) everyFrame.nextUp(board, f);
    EXPECT_EQ(provider->sacks, 10);
    everyFrame.advanceToNextBag();
    EXPECT_EQ(provider->sacks, 11);

    // Both animators share the provider, so the count must start again before the second one runs.
    provider->sacks = 0;
    MatrixAnimator_SlowFlip everyFifth(gridtest::catalogueOnly(), {1, true, 5}, SaverTiming::sixtyFps, provider);
    // With an interval of 5, twenty frames hold 20 / 5 = 4 changes.
    for (std::int64_t f = 1; f <= 20; ++f) everyFifth.nextUp(board, f);
    EXPECT_EQ(provider->sacks, 4);
}

TEST(MatrixAnimator_SlowFlipTest, settingsLinesAndStoredValues) {
    const auto managers = gridtest::catalogueAndBrands();
    MatrixAnimator_SlowFlip_ScreenSaverDescription description;
    const auto lines = description.settingsLines(managers);
    const std::vector<std::string> keys{"Global_brandName",  "Global_emojiHeidth",         "SlowFlip_flipCount",
                                        "SlowFlip_canFlipBack", "Global_timerIntervalInTicks", "Global_emojiBags",
                                        "Global_setProgressInterval"};
    // Must stop the test on a mismatch, since the loop and the checks below index into lines and
    // would read past the end of a shorter list.
    ASSERT_EQ(lines.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(lines[i].key(), keys[i]);
    // Index 2 is the flip count and index 3 the flip-back checkbox, by the key order just checked.
    EXPECT_EQ(lines[2].slider_Int_minValue, 1);
    EXPECT_EQ(lines[2].slider_Int_maxValue, 500);
    EXPECT_EQ(lines[2].slider_Int_defaultValue, 1);
    EXPECT_EQ(lines[3].checkbox_defaultValues, std::vector<bool>{true});

    SaverSettingsLinesData d("SlowFlip_");
    d.int_values["SlowFlip_flipCount"] = 7;
    d.bool_values["SlowFlip_canFlipBack"] = false;
    d.int_values["Global_timerIntervalInTicks"] = 4;
    // The sack interval is stored in ticks but used in frames: at 4 ticks per frame, 600 ticks
    // make 600 / 4 = 150 frames.
    d.int_values["Global_setProgressInterval"] = 600;
    d.string_values["Global_emojiHeidth"] = "80";
    const auto c = description.choice(managers, d, false);
    EXPECT_EQ(c.settings.flipCount, 7);
    EXPECT_FALSE(c.settings.canFlipBack);
    EXPECT_EQ(c.timing.fps(), 15);
    EXPECT_EQ(c.settings.changeSackInterval_in_frames, 150);
    EXPECT_EQ(c.emojiHeidth, 80);

    // A sack interval shorter than one frame changes the sack on every frame.
    d.int_values["Global_timerIntervalInTicks"] = 120;
    // A frame now takes 120 ticks, so 30 ticks are a quarter of a frame, which is raised to 1.
    d.int_values["Global_setProgressInterval"] = 30;
    const auto slow = description.choice(managers, d, false);
    EXPECT_EQ(slow.timing.drawFrameInterval(), 2);
    EXPECT_EQ(slow.settings.changeSackInterval_in_frames, 1);
}

// The frame rate tells which preset was drawn, and the other values must then match it as a set.
// Both change the sack every five seconds: 300 frames at 60 fps, or 5 frames at 1 fps.
TEST(MatrixAnimator_SlowFlipTest, theTwoRandomPresets) {
    const auto managers = gridtest::catalogueAndBrands();
    MatrixAnimator_SlowFlip_ScreenSaverDescription description;
    SaverSettingsLinesData d("SlowFlip_");
    // The opposite of what both presets use, so a stored value leaking into the random choice
    // would show.
    d.bool_values["SlowFlip_canFlipBack"] = false;
    int fast = 0, slow = 0;
    for (std::uint64_t seed = 0; seed < 40; ++seed) {
        qm::ScopedRandomSource seeded(seed);
        const auto c = description.choice(managers, d, true);
        EXPECT_TRUE(c.settings.canFlipBack);
        EXPECT_EQ(c.timing.drawFrameInterval(), 1);
        if (c.timing.fps() == 60) {
            ++fast;
            EXPECT_EQ(c.settings.flipCount, 50);
            EXPECT_EQ(c.settings.changeSackInterval_in_frames, 300);
            EXPECT_EQ(c.emojiHeidth, 40);
        } else {
            ++slow;
            EXPECT_EQ(c.timing.fps(), 1);
            EXPECT_EQ(c.timing.ticksBetweenFrames(), 60);
            EXPECT_EQ(c.settings.flipCount, 2);
            EXPECT_EQ(c.settings.changeSackInterval_in_frames, 5);
            EXPECT_EQ(c.emojiHeidth, 160);
        }
    }
    // The seeds are fixed, so the split over the 40 runs is repeatable; the bounds only make sure
    // that neither preset is missing or rare.
    EXPECT_GT(fast, 5);
    EXPECT_GT(slow, 5);
}

}  // namespace
}  // namespace saver
