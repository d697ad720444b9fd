/*
 * Steps the animator over small boards and watches it from outside through the board, the mode and
 * a provider that counts sacks. Starting a phase advances the sack, so the count serves as the
 * phase number: 1 after setup, 2 once the first phase has ended. Setup has to come before
 * stepping, and a board filled before it lets the rain start from full. Since setup picks the
 * phase at random, the seed must be in place first, and tests that need a certain mode try seeds
 * until one gives it.
 */
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_PatternsInTheRain.h"

#include "Emojis/EmojiInfoManager.h"
#include "QuillmarkAll/grids/RandomSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using emojis::EmojiIdentifier;
using saver::EmojiMatrix;
using Animator = saver::MatrixAnimator_PatternsInTheRain;
using Mode = Animator::Mode;
using Pattern = Animator::Pattern;

const std::vector<EmojiIdentifier>& someEmoji() {
    static const std::vector<EmojiIdentifier> all{EmojiIdentifier({0x1F600}), EmojiIdentifier({0x1F431}),
                                                  EmojiIdentifier({0x1F680}), EmojiIdentifier({0x1F34E})};
    return all;
}

// The catalogue knows just the four test emoji. The remaining managers are null, which is enough
// because the emoji come from the provider handed to the animator.
emojis::EmojiManagers catalogueManagers() {
    std::vector<emojis::EmojiInfo3> infos;
    std::int64_t index = 0;
    for (const auto& id : someEmoji())
        infos.emplace_back(emojis::Emoji(id), emojis::EmojiInfo3::Status::fullyQualified, "Face", index++,
                           std::vector<emojis::SkinTone>{}, "Smileys", "face");
    return emojis::EmojiManagers(std::make_shared<const emojis::EmojiInfoManager>(std::move(infos)), nullptr,
                                 nullptr, nullptr, nullptr);
}

// Hands out the test emoji in turn and counts the new sacks, one per phase.
class CountingProvider : public saver::EmojiProvider {
public:
    // Returns the current emoji and then moves on, wrapping after the fourth. The method below
    // looks at the same position without moving.
    EmojiIdentifier nextEmojiIdentifier() override { return someEmoji()[next_++ % someEmoji().size()]; }
    EmojiIdentifier queue0EmojiIdentifier() override { return someEmoji()[next_ % someEmoji().size()]; }
    void advanceToNextEmoji() override { ++next_; }
    // Only counts. The position in the emoji list is left alone, so the sequence runs on across
    // phases.
    void advanceToNextSack() override { ++sacks; }
    int sacks = 0;

private:
    std::size_t next_ = 0;
};

struct Rig {
    // Leaves setup to the test, because some tests fill the board first and one checks the sack
    // count without any setup.
    explicit Rig(Animator::Settings settings, qm::Int columns, qm::Int rows)
        : provider(std::make_shared<CountingProvider>()),
          animator(catalogueManagers(), std::move(settings), saver::SaverTiming::sixtyFps, provider),
          board(columns, rows) {}
    // Shared with the animator, so a test reads the same counter that the animator advances. It is
    // declared first because the animator's construction uses it.
    std::shared_ptr<CountingProvider> provider;
    Animator animator;
    EmojiMatrix board;
    std::int64_t frame = 0;

    void step() { animator.animateStep(board, frame++); }
};

Animator::Settings fastSettings(std::vector<Pattern> patterns, qm::Int epf = 3) {
    Animator::Settings s;
    s.epf = epf;
    s.patterns = std::move(patterns);
    // Small rain values let a phase finish well within the step caps of the loops below.
    s.rain = {4, 1.0, 3, {1, 2}, false};
    return s;
}

TEST(MatrixAnimator_PatternsInTheRainTest, everyPhaseStartsOnAFullOrEmptyBoard) {
    struct Case {
        qm::Int columns, rows, epf;
        std::vector<Pattern> patterns;
    };
    // Besides ordinary boards these cover a single row, a single column and a single cell, where a
    // pattern or drop has hardly any room, and 100 cells per step on a board of only 16.
    const Case cases[] = {{5, 4, 3, Pattern::allPatterns()}, {5, 1, 1, Pattern::allPatterns()},
                          {1, 5, 2, Pattern::allPatterns()}, {1, 1, 1, Pattern::allPatterns()},
                          {7, 3, 1, {Pattern::rain()}},      {6, 1, 1, {Pattern::rain()}},
                          {4, 4, 100, Pattern::allPatterns()}};
    for (const auto& c : cases) {
        for (std::uint64_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows << " epf " << c.epf << " seed " << seed);
            qm::ScopedRandomSource seeded(seed);
            Rig rig(fastSettings(c.patterns, c.epf), c.columns, c.rows);
            rig.animator.setup(rig.board);
            // Setup itself starts the first phase, which is why the phase counter below begins at
            // 1.
            EXPECT_EQ(rig.provider->sacks, 1);
            int phases = 1;
            for (int i = 0; i < 4000 && phases < 30; ++i) {
                const int before = rig.provider->sacks;
                rig.step();
                // The count changes within the very step that ends a phase, so the board is seen
                // here exactly at the boundary, before the new phase has drawn anything.
                if (rig.provider->sacks != before) {
                    ++phases;
                    ASSERT_TRUE(rig.board.isFull() || rig.board.isEmpty()) << rig.board.debugDescription();
                }
            }
            // The loop also stops after 4000 steps, so a phase that never ends shows up as too few
            // phases instead of a hanging test.
            EXPECT_GE(phases, 30) << "the phases must keep ending";
        }
    }
}

TEST(MatrixAnimator_PatternsInTheRainTest, patternPhaseOfFiveCellsPerStepOnTwelveCellsTakesThreeSteps) {
    qm::ScopedRandomSource seeded(5);
    Rig rig(fastSettings({Pattern::iterator(qm::CoordinateIteratorType1::ordered)}, 5), 4, 3);
    rig.animator.setup(rig.board);
    ASSERT_EQ(rig.animator.mode12(), Mode::transitioning);
    rig.step();
    EXPECT_EQ(rig.board.fillCount(), 5);
    rig.step();
    EXPECT_EQ(rig.board.fillCount(), 10);
    // Ten of twelve cells are set, so the phase must still be running. The third step has only two
    // cells left and stops at 12 instead of going on to 15.
    EXPECT_EQ(rig.provider->sacks, 1);
    rig.step();
    EXPECT_TRUE(rig.board.isFull());
    // The last cell and the start of the next phase fall into the same step, yet the board is
    // still exactly full: the new phase draws nothing until the step after.
    EXPECT_EQ(rig.provider->sacks, 2);
    EXPECT_EQ(rig.board.transform(), qm::TransformationMatrix::identity());
}

TEST(MatrixAnimator_PatternsInTheRainTest, oneCellBoardRainEndsAfterOneDrop) {
    qm::ScopedRandomSource seeded(8);
    Rig rig(fastSettings({Pattern::rain()}), 1, 1);
    rig.animator.setup(rig.board);
    ASSERT_EQ(rig.animator.mode12(), Mode::rain_Filling);
    int steps = 0;
    // The sack count leaves 1 when the phase ends. The step limit turns a rain that never ends
    // into a failed check below.
    while (rig.provider->sacks == 1 && steps < 1000) {
        rig.step();
        ++steps;
        EXPECT_LE(rig.animator.runningDropCount(), 1);
    }
    EXPECT_EQ(rig.provider->sacks, 2);
    EXPECT_TRUE(rig.board.isFull());
}

TEST(MatrixAnimator_PatternsInTheRainTest, rainOverAFullBoardNeverLeavesAHole) {
    for (std::uint64_t seed = 1; seed < 40; ++seed) {
        qm::ScopedRandomSource seeded(seed);
        Rig rig(fastSettings({Pattern::rain()}), 6, 5);
        // Must happen before setup, which chooses the phase from the state of the board. From a
        // full board the rain can either replace the emoji or take them away.
        rig.board.fillWithPattern(someEmoji());
        rig.animator.setup(rig.board);
        // This seed gave another mode, so the next one is tried with a new rig.
        if (rig.animator.mode12() != Mode::rain_Filling) continue;
        SCOPED_TRACE(seed);
        int steps = 0;
        while (rig.provider->sacks == 1 && steps++ < 5000) {
            rig.step();
            // Checked after every step, not just at the end: a passing drop has to replace an
            // emoji without leaving its cell empty in between.
            ASSERT_TRUE(rig.board.isFull()) << rig.board.debugDescription();
        }
        EXPECT_EQ(rig.provider->sacks, 2);
        return;
    }
    // Reached only when none of the 39 seeds gave the wanted mode. Without it the test would pass
    // having checked nothing.
    FAIL() << "no seed chose rain over the full board";
}

TEST(MatrixAnimator_PatternsInTheRainTest, rainEmptyingOnlyEverTakesAway) {
    for (std::uint64_t seed = 1; seed < 40; ++seed) {
        qm::ScopedRandomSource seeded(seed);
        Rig rig(fastSettings({Pattern::rain()}), 5, 4);
        rig.board.fillWithPattern(someEmoji());
        rig.animator.setup(rig.board);
        if (rig.animator.mode12() != Mode::rainEmptying) continue;
        SCOPED_TRACE(seed);
        qm::Int fill = rig.board.fillCount();
        int steps = 0;
        while (rig.provider->sacks == 1 && steps++ < 5000) {
            rig.step();
            EXPECT_LE(rig.board.fillCount(), fill);
            // Carrying the count forward compares each step with the one before. A comparison with
            // the full board alone would miss cells that are emptied and then filled again.
            fill = rig.board.fillCount();
        }
        EXPECT_TRUE(rig.board.isEmpty());
        return;
    }
    FAIL() << "no seed chose rain emptying";
}

TEST(MatrixAnimator_PatternsInTheRainTest, oneRunningDropAtMostWhenTheLimitIsOne) {
    qm::ScopedRandomSource seeded(4);
    auto settings = fastSettings({Pattern::rain()});
    settings.rain.maxRunningDrops = 1;
    // Allowing 40 additions at once while only one drop may run makes the two limits collide, and
    // the limit on running drops has to win.
    settings.rain.maxSimultaneousAdds = 40;
    Rig rig(settings, 8, 3);
    rig.animator.setup(rig.board);
    for (int i = 0; i < 2000; ++i) {
        rig.step();
        ASSERT_LE(rig.animator.runningDropCount(), 1);
    }
}

TEST(MatrixAnimator_PatternsInTheRainTest, nextBagAdvancesTheSack) {
    Rig rig(fastSettings({Pattern::rain()}), 2, 2);
    EXPECT_TRUE(rig.animator.canAdvanceToNextBag());
    rig.animator.advanceToNextBag();
    // Setup was not called, so the count starts at 0 and this single advance comes from the bag
    // request alone.
    EXPECT_EQ(rig.provider->sacks, 1);
}

TEST(MatrixAnimator_PatternsInTheRainTest, patternCodes) {
    std::vector<std::string> codes;
    for (const auto& p : Pattern::allPatterns()) codes.push_back(p.code());
    EXPECT_EQ(codes, (std::vector<std::string>{"rain", "iterator_checkered", "iterator_ordered", "iterator_spiral",
                                               "iterator_randomOuterLine", "iterator_random"}));
    // The name after the prefix is matched without regard to case. A prefix with no name and an
    // unknown word both give no pattern instead of a default.
    EXPECT_EQ(Pattern::fromCode("iterator_SPIRAL"), Pattern::iterator(qm::CoordinateIteratorType1::spiral));
    EXPECT_EQ(Pattern::fromCode("rain"), Pattern::rain());
    EXPECT_EQ(Pattern::fromCode("iterator_"), std::nullopt);
    EXPECT_EQ(Pattern::fromCode("snow"), std::nullopt);
}

TEST(MatrixAnimatorDeathTest, baseStepIsAbstract) {
    saver::MatrixAnimator base(catalogueManagers(), saver::SaverTiming::sixtyFps);
    EmojiMatrix board(1, 1);
    // The base class can be constructed, so the missing step shows only when it is called. The
    // death test runs the call in a child process and looks for the message in its error output,
    // which lets the other tests carry on.
    EXPECT_DEATH(base.animateStep(board, 0), "abstract method");
}

}  // namespace
