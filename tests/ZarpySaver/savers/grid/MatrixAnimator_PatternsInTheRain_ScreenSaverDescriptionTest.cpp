// The PatternsInTheRain description: its settings lines and how the stored values, or the
// random preset, become the animator's settings and timing.
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_PatternsInTheRain_ScreenSaverDescription.h"

#include "tests/ZarpySaver/support/SaverGpu.h"
#include "tests/ZarpySaver/support/TestManagers.h"

#include "QuillmarkAll/grids/RandomSource.h"

#include <gtest/gtest.h>

namespace saver {
namespace {

using Description = MatrixAnimator_PatternsInTheRain_ScreenSaverDescription;
using Pattern = MatrixAnimator_PatternsInTheRain::Pattern;

// Holds the managers and the description under test. The managers are made afresh in SetUp, after
// the GPU check, so no test sees another's.
class PatternsInTheRainDescriptionTest : public testing::Test {
protected:
    void SetUp() override {
        SAVERTEST_REQUIRE_GPU(savertest::gpuDevice());
        managers_ = std::make_unique<emojis::EmojiManagers>(savertest::makeTestManagers());
    }
    // Stored values that lie inside their ranges, with only the emoji rate left to the caller.
    // Patterns, drop velocities, emoji size and brand are left out on purpose or added by a test,
    // so whatever a test does not add comes from the description's fallbacks.
    static SaverSettingsLinesData stored(std::int64_t eps) {
        SaverSettingsLinesData d("PatternsInTheRain_");
        d.int_values["PatternsInTheRain_patterns_emojisPerSecond"] = eps;
        d.int_values["PatternsInTheRain_rain_maxRunningDrops"] = 10;
        d.int_values["PatternsInTheRain_rain_maxSimultaneousAdds"] = 3;
        // The probability is stored as a percentage: 50 here becomes 0.5 in the rain settings.
        d.double_values["PatternsInTheRain_rain_addProbability"] = 50;
        d.bool_values["PatternsInTheRain_rain_synchronous"] = false;
        return d;
    }
    std::unique_ptr<emojis::EmojiManagers> managers_;
    Description description_;
};

// The rate splits into frames per second times cells per step (epf). Up to 60 the frame rate
// carries it alone: 12 gives 12 fps, one frame every 60 / 12 = 5 ticks, one cell per step. Above
// that the frame rate stays at 60 and the step grows: 180000 / 60 = 3000 cells, and the 300 that
// stands in for 7 gives 5.
TEST_F(PatternsInTheRainDescriptionTest, emojisPerSecondGiveTimingAndCellsPerStep) {
    struct Case {
        std::int64_t stored, fps, ticks, epf;
    };
    // 7 is not offered and counts as 300.
    const Case cases[] = {{12, 12, 5, 1}, {180000, 60, 1, 3000}, {7, 60, 1, 5}, {60, 60, 1, 1}, {1, 1, 60, 1}};
    for (const auto& c : cases) {
        // Adds the stored rate to a failure message, as the checks below do not say which row they
        // belong to.
        SCOPED_TRACE(c.stored);
        const auto choice = description_.choice(*managers_, stored(c.stored), false);
        EXPECT_EQ(choice.timing.fps(), c.fps);
        EXPECT_EQ(choice.timing.ticksBetweenFrames(), c.ticks);
        EXPECT_EQ(choice.timing.drawFrameInterval(), 1);
        EXPECT_EQ(choice.settings.epf, c.epf);
    }
}

// The first round stores names the description knows, the second overwrites the same keys with
// names it does not know, so both the lookup and the fallback are covered.
TEST_F(PatternsInTheRainDescriptionTest, storedPatternsAndVelocities) {
    auto d = stored(12);
    d.stringArray_values["PatternsInTheRain_patterns"] = {"iterator_SPIRAL"};
    // The names are looked up one by one and keep their order: the first gives 60, the second
    // 1200.
    d.stringArray_values["PatternsInTheRain_rain_dropVelocities"] = {"1 field per Second", "The unhasty snake"};
    d.string_values["Global_emojiHeidth"] = "100";
    auto c = description_.choice(*managers_, d, false);
    EXPECT_EQ(c.settings.patterns, std::vector<Pattern>{Pattern::iterator(qm::CoordinateIteratorType1::spiral)});
    EXPECT_EQ(c.settings.rain.velocities, (std::vector<qm::Int>{60, 1200}));
    EXPECT_DOUBLE_EQ(c.settings.rain.addProbability, 0.5);
    EXPECT_EQ(c.emojiHeidth, 100);
    // No brand was stored, so this one is the fallback.
    EXPECT_EQ(c.brand, emojis::Brand("Apple"));

    // Neither name yields a pattern, and the result is the full pattern list instead of an empty
    // one, which would leave nothing to show.
    d.stringArray_values["PatternsInTheRain_patterns"] = {"snow", "iterator_zigzag"};
    d.stringArray_values["PatternsInTheRain_rain_dropVelocities"] = {"fast"};
    // 123 ends up as 160 although 100, accepted above, is nearer: an unknown size falls back to a
    // fixed value and is not rounded.
    d.string_values["Global_emojiHeidth"] = "123";
    c = description_.choice(*managers_, d, false);
    EXPECT_EQ(c.settings.patterns, Pattern::allPatterns());
    EXPECT_EQ(c.settings.rain.velocities, std::vector<qm::Int>{15});
    EXPECT_EQ(c.emojiHeidth, 160);
}

// Numbers are clamped to the nearest end of their range, unlike unknown names, which fall back. 0
// drops become 1, 400 adds become 40, and -3 percent becomes 0.001, so the lowest probability is
// still above zero. The other keys are missing here, which choice must also bear.
TEST_F(PatternsInTheRainDescriptionTest, rainValuesOutsideTheirRangesAreBroughtIn) {
    SaverSettingsLinesData d("PatternsInTheRain_");
    d.int_values["PatternsInTheRain_rain_maxRunningDrops"] = 0;
    d.int_values["PatternsInTheRain_rain_maxSimultaneousAdds"] = 400;
    d.double_values["PatternsInTheRain_rain_addProbability"] = -3;
    const auto c = description_.choice(*managers_, d, false);
    EXPECT_EQ(c.settings.rain.maxRunningDrops, 1);
    EXPECT_EQ(c.settings.rain.maxSimultaneousAdds, 40);
    EXPECT_DOUBLE_EQ(c.settings.rain.addProbability, 0.001);
}

// With the last argument true the stored values give way to the preset: stored(12) would mean 12
// fps, one cell per step and 10 drops, but 60, 60 and 15 come out.
TEST_F(PatternsInTheRainDescriptionTest, randomPresetTakesSixtyCellsPerStep) {
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        qm::ScopedRandomSource seeded(seed);
        const auto c = description_.choice(*managers_, stored(12), true);
        EXPECT_EQ(c.emojiHeidth, 100);
        EXPECT_EQ(c.settings.epf, 60);
        EXPECT_EQ(c.timing.fps(), 60);
        EXPECT_EQ(c.settings.rain.velocities, (std::vector<qm::Int>{2, 1}));
        EXPECT_EQ(c.settings.rain.maxRunningDrops, 15);
        // The preset picks its patterns at random, so either outcome passes; the four seeds need
        // not produce both.
        EXPECT_TRUE(c.settings.patterns == std::vector<Pattern>{Pattern::rain()} ||
                    c.settings.patterns == Pattern::allPatterns());
    }
}

// Comparing the whole list makes a line that is added, dropped or moved fail here, as does a
// renamed key, under which values already stored would no longer be found.
TEST_F(PatternsInTheRainDescriptionTest, settingsLinesInSheetOrder) {
    std::vector<std::string> keys;
    for (const auto& line : description_.settingsLines(*managers_)) keys.push_back(line.key());
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "Global_brandName", "Global_emojiHeidth", "Global_emojiBags", "Global_emojiBagsThickness",
                        "PatternsInTheRain_patterns", "PatternsInTheRain_patterns_emojisPerSecond",
                        "PatternsInTheRain_rain_addProbability", "PatternsInTheRain_rain_maxSimultaneousAdds",
                        "PatternsInTheRain_rain_maxRunningDrops", "PatternsInTheRain_rain_synchronous",
                        "PatternsInTheRain_rain_dropVelocities"}));
    EXPECT_EQ(description_.code, "PatternsInTheRain");
    EXPECT_TRUE(description_.options.isEmpty());
}

// timingFor itself does not fall back. 60 ticks cannot be shared evenly among 7 frames, so the
// process stops; choice avoids this by turning a stored 7 into 300 first.
TEST(PatternsInTheRainTimingDeathTest, refusesRatesThatDoNotFitSixtyTicks) {
    EXPECT_DEATH(Description::timingFor(0), "must be positive");
    EXPECT_DEATH(Description::timingFor(7), "does not divide 60");
}

}  // namespace
}  // namespace saver
