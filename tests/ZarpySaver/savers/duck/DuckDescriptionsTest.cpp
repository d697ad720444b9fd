// The duck modes' descriptions: their settings lines in the sheet's order, the stored
// values read back (with bad stored values checked instead of stopping the process),
// the presets for Random and the canvas settings from the common lines.
#include "ZarpySaver/classes/savers/duck/DuckCanvasView_Drops_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/duck/DuckCanvasView_Rollingmojis_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/duck/DuckCanvasView_Sinus_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/duck/DuckCanvasView_Starfield_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/duck/DuckCanvasView_Zoomer_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/duck/DuckSettingsReading.h"

#include "Emojis/EmojiType.h"
#include "Emojis/EmojiTypeProvider.h"
#include "Emojis/TypeManager.h"
#include "QuillmarkAll/foundation/QuillmarkLocalization.h"
#include "QuillmarkAll/grids/RandomSource.h"
#include "foundation/OSLog.h"

#include <gtest/gtest.h>

namespace saver {
namespace {

using Type = DuckAnimator_Sinus::ScaleFactorType;

// Builds managers with a type manager alone, enough for the settings lines and the choice of a
// brand. The placeholder's source serves both types, since these tests look at names and not at
// images.
emojis::EmojiManagers typeManagerOnly() {
    const auto& placeholder = emojis::EmojiTypes::Fallback_160();
    std::vector<emojis::EmojiTypeProvider> providers;
    std::vector<emojis::Brand> brands;
    for (const char* name : {"NotoEmoji", "Twemoji"}) {
        providers.push_back(emojis::EmojiTypeProvider::existingEmojiType(
            emojis::EmojiType(emojis::EmojiType::Code::fromString(std::string(name) + "_160"), placeholder.source())));
        brands.emplace_back(name);
    }
    // Twemoji is passed as the preferred brand although it is second in the list. The tests that
    // expect it as the fallback thus tell a preferred brand from one that merely comes first.
    auto types = std::make_shared<emojis::TypeManager>(providers, brands, emojis::Brand("Twemoji"));
    return emojis::EmojiManagers(nullptr, types, nullptr, nullptr, nullptr);
}

// Joins key and type into one string per line, so that a single comparison covers order, keys and
// kinds, and a failure shows the whole list.
std::vector<std::string> keysAndTypes(const std::vector<SettingsLine>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l.key() + " " + settingsLineTypeName(l.type));
    return out;
}

const std::vector<std::string> commonTail{"Global_brandName popUpButton_StringBacked", "Global_emojiBags multiSelect",
                                          "Global_setProgressInterval popUpButton_IntBacked",
                                          "Global_emojiProgressInterval slider_ArrayIntBacked"};

// Appends the first commonCount entries of the common tail to a mode's own lines. A count of 3
// leaves off the emoji interval, and the count must not exceed the tail's four entries.
std::vector<std::string> with(std::vector<std::string> own, std::size_t commonCount = 4) {
    own.insert(own.end(), commonTail.begin(), commonTail.begin() + std::ptrdiff_t(commonCount));
    return own;
}

TEST(DuckDescriptionsTest, linesInTheSheetsOrder) {
    const auto managers = typeManagerOnly();
    EXPECT_EQ(keysAndTypes(DuckCanvasView_Drops_ScreenSaverDescription().settingsLines(managers)),
              with({"DuckDrops_totalDropCount slider_Int", "DuckDrops_dropBools checkboxBoolPair",
                    "DuckDrops_waterDuckCount rangeSlider_Int", "DuckDrops_splashSizeFactor rangeSlider_Double",
                    "DuckDrops_splashDuration slider_ArrayIntBacked"}));
    EXPECT_EQ(keysAndTypes(DuckCanvasView_Rollingmojis_ScreenSaverDescription().settingsLines(managers)),
              with({"DuckRollingmojis_rowCount slider_Int", "DuckRollingmojis_phased checkboxBool",
                    "DuckRollingmojis_heidthFactor slider_Double", "DuckRollingmojis_rollDuration rangeSlider_Int",
                    "DuckRollingmojis_haltDuration slider_Int"}));
    EXPECT_EQ(keysAndTypes(DuckCanvasView_Starfield_ScreenSaverDescription().settingsLines(managers)),
              with({"DuckStarfield_pulsar checkboxBool", "DuckStarfield_totalStarCount slider_Int",
                    "DuckStarfield_starDuration slider_Int", "DuckStarfield_starSizeFactor slider_Double",
                    "DuckStarfield_rotationsPerMinute slider_ArrayFloatBacked"}));
    // This mode ends after three common lines: it offers no interval for single emojis.
    EXPECT_EQ(keysAndTypes(DuckCanvasView_Zoomer_ScreenSaverDescription().settingsLines(managers)),
              with({"DuckZoomer_zoomDuration slider_ArrayIntBacked", "DuckZoomer_rotationRange rangeSlider_Int",
                    "DuckZoomer_destHeidthRange rangeSlider_Double"},
                   3));
    EXPECT_EQ(keysAndTypes(DuckCanvasView_Sinus_ScreenSaverDescription().settingsLines(managers)),
              with({"DuckSinus_addInterval slider_ArrayIntBacked", "DuckSinus_addCount slider_Int",
                    "DuckSinus_totalDuration slider_Int", "DuckSinus_electronCount rangeSlider_Int",
                    "DuckSinus_heidthFactorRange rangeSlider_Double", "DuckSinus_ellipseRadiusRange rangeSlider_Double",
                    "DuckSinus_scaleFactorType popUpButton_StringBacked", "DuckSinus_speedX rangeSlider_Int",
                    "DuckSinus_speedY rangeSlider_Int"}));
}

TEST(DuckDescriptionsTest, lineDetailsThatTheSheetShows) {
    const auto managers = typeManagerOnly();
    // The indices used here and below follow the order checked in the test above, so inserting a
    // line into a description means moving them too.
    const auto drops = DuckCanvasView_Drops_ScreenSaverDescription().settingsLines(managers);
    EXPECT_TRUE(drops[1].hiddenTitle);
    EXPECT_EQ(drops[1].titles.size(), 2u);
    EXPECT_EQ(drops[1].checkbox_defaultValues, (std::vector<bool>{true, false}));
    // An ASSERT, since back() on an empty list would be undefined.
    ASSERT_EQ(drops[4].intArrayBacked_values.size(), 11u);
    // Values are stored in frames and shown in seconds: 1200 / 60 = 20. The default of 180 is thus
    // 3 seconds.
    EXPECT_EQ(drops[4].intArrayBacked_values.back().value, 1200);
    EXPECT_EQ(drops[4].intArrayBacked_values.back().title, "20");
    EXPECT_EQ(drops[4].intArrayBacked_defaultValue, 180);

    const auto zoomer = DuckCanvasView_Zoomer_ScreenSaverDescription().settingsLines(managers);
    EXPECT_EQ(zoomer[0].intArrayBacked_values.front().title, "0.5");
    EXPECT_EQ(zoomer[1].suffix, "º");
    // A range slider has two defaults; this is the one for the upper end.
    EXPECT_EQ(zoomer[1].slider_Int_defaultValue2, 40);

    const auto sinus = DuckCanvasView_Sinus_ScreenSaverDescription().settingsLines(managers);
    std::vector<std::string> values;
    for (const auto& e : sinus[6].popUpButton_StringBacked_values) values.push_back(e.value);
    // These strings are what gets stored, so renaming one would leave earlier settings pointing at
    // an unknown value. The titles on the sheet are separate.
    EXPECT_EQ(values, (std::vector<std::string>{"bigSmall", "constant", "random", "sinus"}));
    EXPECT_EQ(sinus[6].popUpButton_StringBacked_defaultValue, "random");
    EXPECT_EQ(sinus[0].intArrayBacked_values.front().title, "MIN");

    const auto stars = DuckCanvasView_Starfield_ScreenSaverDescription().settingsLines(managers);
    EXPECT_EQ(stars[4].floatArrayBacked_values.front().title, "OFF");
    EXPECT_EQ(stars[4].floatArrayBacked_values.back().value, 120.0f);
}

// Lines data as the stored settings fill it.
SaverSettingsLinesData data(const std::string& mode) { return SaverSettingsLinesData(mode + "_"); }

TEST(DuckDescriptionsTest, dropsReadTheirStoredValues) {
    auto d = data("DuckDrops");
    // A range is stored as two numbers under the line's key with 1 and 2 appended.
    d.int_values = {{"DuckDrops_totalDropCount", 40}, {"DuckDrops_waterDuckCount1", 2}, {"DuckDrops_waterDuckCount2", 6},
                    {"DuckDrops_splashDuration", 600}};
    d.double_values = {{"DuckDrops_splashSizeFactor1", 1.5}, {"DuckDrops_splashSizeFactor2", 3.0}};
    // The pair is read by position: the first value becomes circleOrRect, the second
    // animateOnWater. Both differ from their defaults here, so a reader that ignored them would be
    // noticed.
    d.boolArray_values = {{"DuckDrops_dropBools", {false, true}}};
    const auto s = DuckCanvasView_Drops_ScreenSaverDescription::storedSettings(d);
    EXPECT_EQ(s.totalDropCount, 40);
    EXPECT_FALSE(s.circleOrRect);
    EXPECT_TRUE(s.animateOnWater);
    EXPECT_EQ(s.waterDuckCount, qm::ClosedIntRange(2, 6));
    EXPECT_EQ(s.splashSizeFactor, ClosedFloatRange(1.5f, 3.0f));
    EXPECT_EQ(s.splashDuration, 600);
    // One ball per drop, so the count passes straight through.
    EXPECT_EQ(s.bib.ballCount(), 40);
    // The buckets cover a drop's whole life in frames: 180 until the impact plus 600 for the
    // splash make 780.
    EXPECT_EQ(s.bib.bucketCount(), 780);
    EXPECT_EQ(s.t2_impact, 180);
}

TEST(DuckDescriptionsTest, badStoredValuesFallBackWithALogLine) {
    // Must exist before the first read, because the log lines are looked up in it afterwards.
    oslog::Capture capture;
    auto drops = data("DuckDrops");
    // Reversed ends are swapped; a short check-box pair and a value the slider does not
    // offer give the defaults; a value out of range gives its default.
    drops.int_values = {{"DuckDrops_totalDropCount", 0}, {"DuckDrops_waterDuckCount1", 6}, {"DuckDrops_waterDuckCount2", 2},
                        {"DuckDrops_splashDuration", 0}};
    drops.double_values = {{"DuckDrops_splashSizeFactor1", 4.0}, {"DuckDrops_splashSizeFactor2", 1.0}};
    drops.boolArray_values = {{"DuckDrops_dropBools", {false}}};
    const auto s = DuckCanvasView_Drops_ScreenSaverDescription::storedSettings(drops);
    // The stored 0 is out of range and gives way to the default of 15.
    EXPECT_EQ(s.totalDropCount, 15);
    EXPECT_EQ(s.waterDuckCount, qm::ClosedIntRange(2, 6));
    EXPECT_EQ(s.splashSizeFactor, ClosedFloatRange(1.0f, 4.0f));
    EXPECT_EQ(s.splashDuration, 180);
    // A pair with one value is dropped as a whole. Its single false is not used for the first
    // setting, which returns to its default of true.
    EXPECT_TRUE(s.circleOrRect);
    EXPECT_FALSE(s.animateOnWater);
    // The message names the line's key without the 1 or 2, as it speaks about the range and not
    // about one of its ends.
    EXPECT_TRUE(capture.contains("DuckDrops_waterDuckCount runs from 6 down to 2, swapping its ends"));
    EXPECT_TRUE(capture.contains("DuckDrops_dropBools holds 1 of its two values"));

    auto zoomer = data("DuckZoomer");
    zoomer.int_values = {{"DuckZoomer_zoomDuration", 1}, {"DuckZoomer_rotationRange1", 90}, {"DuckZoomer_rotationRange2", 10}};
    const auto z = DuckCanvasView_Zoomer_ScreenSaverDescription::storedSettings(zoomer);
    EXPECT_EQ(z.zoomDuration, 480);
    EXPECT_EQ(z.rotationRange, qm::ClosedIntRange(10, 90));
    // Nothing is stored for this range, so it shows the plain defaults.
    EXPECT_EQ(z.destHeidthRange, ClosedFloatRange(2.0f, 3.0f));
    EXPECT_TRUE(capture.contains("DuckZoomer_zoomDuration of 1 is not one of its values, taking 480"));

    auto sinus = data("DuckSinus");
    sinus.int_values = {{"DuckSinus_addInterval", 0}, {"DuckSinus_speedX1", 0}, {"DuckSinus_speedX2", 120},
                        {"DuckSinus_electronCount1", -3}};
    const auto a = DuckCanvasView_Sinus_ScreenSaverDescription::storedSettings(sinus);
    EXPECT_EQ(a.addInterval, 300);
    // The stored 0 does not come through as a speed; the result is a proper range above zero.
    EXPECT_EQ(a.rotationSpeedXRange, qm::ClosedIntRange(120, 600));
    // One end is negative and the other is not stored; the outcome is the range from 10 to 20.
    EXPECT_EQ(a.electronCountRange, qm::ClosedIntRange(10, 20));
    EXPECT_TRUE(capture.contains("DuckSinus_addInterval of 0 is not one of its values, taking 300"));

    auto stars = data("DuckStarfield");
    stars.int_values = {{"DuckStarfield_starDuration", 0}};
    // Infinity passes through a double without complaint, but converting it to an integer is
    // undefined in C++. It has to be caught before that, and the rotation then comes out as 0.
    stars.double_values = {{"DuckStarfield_rotationsPerMinute", std::numeric_limits<double>::infinity()}};
    const auto f = DuckCanvasView_Starfield_ScreenSaverDescription::storedSettings(stars);
    EXPECT_EQ(f.starDuration, 240);
    EXPECT_EQ(f.rotationsPerTenMinutes, 0);
}

TEST(DuckDescriptionsTest, conversionsToFrames) {
    auto rolling = data("DuckRollingmojis");
    // Roll and halt durations are stored in seconds here, unlike the array-backed sliders, which
    // hold frames already.
    rolling.int_values = {{"DuckRollingmojis_rowCount", 12}, {"DuckRollingmojis_rollDuration1", 3},
                          {"DuckRollingmojis_rollDuration2", 7}, {"DuckRollingmojis_haltDuration", 0}};
    rolling.bool_values = {{"DuckRollingmojis_phased", false}};
    rolling.double_values = {{"DuckRollingmojis_heidthFactor", 1.2}};
    const auto r = DuckCanvasView_Rollingmojis_ScreenSaverDescription::storedSettings(rolling);
    EXPECT_EQ(r.rowCount, 12);
    EXPECT_FALSE(r.phased);
    // 1.2 has no exact binary form and is narrowed from double to float on the way, hence the
    // comparison with a tolerance.
    EXPECT_FLOAT_EQ(r.emojiHeidthFactor, 1.2f);
    // Both ends are multiplied by 60: 3 becomes 180 and 7 becomes 420.
    EXPECT_EQ(r.rollDuration, qm::ClosedIntRange(180, 420));
    // Zero is a proper value for the halt and must not be replaced by a default, unlike the zeros
    // in the test above.
    EXPECT_EQ(r.haltDuration, 0);

    struct Turn { double perMinute; Int perTenMinutes; };
    // Turns per minute become turns per ten minutes, a factor of ten that makes the slider's small
    // steps whole numbers: 0.5 gives 5.
    for (const auto& t : {Turn{0, 0}, Turn{0.1, 1}, Turn{0.5, 5}, Turn{1, 10}, Turn{120, 1200}}) {
        auto stars = data("DuckStarfield");
        stars.int_values = {{"DuckStarfield_totalStarCount", 4000}, {"DuckStarfield_starDuration", 2}};
        // The slider's values are floats, so the number takes the detour through float that a
        // stored one would. 0.1 arrives as about 0.1000000015 and must still give exactly 1.
        stars.double_values = {{"DuckStarfield_rotationsPerMinute", double(float(t.perMinute))}};
        const auto f = DuckCanvasView_Starfield_ScreenSaverDescription::storedSettings(stars);
        EXPECT_EQ(f.rotationsPerTenMinutes, t.perTenMinutes) << t.perMinute;
        // 2 seconds × 60 frames. The bucket count below is the same 120, one bucket for each frame
        // of a star's life.
        EXPECT_EQ(f.starDuration, 120);
        EXPECT_EQ(f.bib.ballCount(), 4000);
        EXPECT_EQ(f.bib.bucketCount(), 120);
        EXPECT_EQ(f.pulsarElementCount, 6);
    }

    struct Case { const char* stored; Type type; };
    // Stored names match whatever their case, and an unknown one gives the default, random.
    for (const auto& c : {Case{"SINUS", Type::sinus}, Case{"bigsmall", Type::bigSmall}, Case{"nonsense", Type::random}}) {
        auto sinus = data("DuckSinus");
        sinus.int_values = {{"DuckSinus_totalDuration", 3}};
        sinus.string_values = {{"DuckSinus_scaleFactorType", c.stored}};
        const auto a = DuckCanvasView_Sinus_ScreenSaverDescription::storedSettings(sinus);
        EXPECT_EQ(a.scaleFactorType, c.type) << c.stored;
        EXPECT_EQ(a.totalDuration, 180);
    }
}

TEST(DuckDescriptionsTest, presetsForRandom) {
    const auto drops = DuckCanvasView_Drops_ScreenSaverDescription::randomSettings();
    EXPECT_EQ(drops.totalDropCount, 25);
    EXPECT_EQ(drops.splashDuration, 240);
    // As with stored settings, 180 frames until the impact plus the splash, here 240.
    EXPECT_EQ(drops.bib.bucketCount(), 420);
    EXPECT_TRUE(drops.circleOrRect && drops.animateOnWater);

    // Each preset comes up for some seed.
    std::set<Int> zoomDurations, starCounts, addIntervals, rowCounts;
    // The seeds are a set series, so the outcome is the same on each run. 32 draws of a choice
    // between two presets leave ample room for both to turn up.
    for (std::uint64_t seed = 1; seed <= 32; ++seed) {
        // The four calls below share one sequence of random numbers, so putting another call
        // between them would change what the later ones draw for a given seed.
        qm::ScopedRandomSource seeded(seed);
        zoomDurations.insert(DuckCanvasView_Zoomer_ScreenSaverDescription::randomSettings().zoomDuration);
        starCounts.insert(DuckCanvasView_Starfield_ScreenSaverDescription::randomSettings().totalStarCount);
        addIntervals.insert(DuckCanvasView_Sinus_ScreenSaverDescription::randomSettings().addInterval);
        rowCounts.insert(DuckCanvasView_Rollingmojis_ScreenSaverDescription::randomSettings().rowCount);
    }
    // Comparing whole sets checks two things at once: that both presets turn up and that no third
    // value does.
    EXPECT_EQ(zoomDurations, (std::set<Int>{480, 900}));
    EXPECT_EQ(starCounts, (std::set<Int>{100, 300}));
    EXPECT_EQ(addIntervals, (std::set<Int>{180, 480}));
    EXPECT_EQ(rowCounts, (std::set<Int>{3, 10}));
}

TEST(DuckDescriptionsTest, canvasSettingsFromTheCommonLines) {
    const auto managers = typeManagerOnly();
    SaverSettingsLinesData d("DuckDrops_");
    // With nothing stored, the brand comes from the type manager's preferred one.
    EXPECT_EQ(duckCanvasSettings(managers, d).brand, emojis::Brand("Twemoji"));
    // Without an interval for changing the set, there are no transmitter settings at all, not ones
    // filled with defaults.
    EXPECT_FALSE(duckCanvasSettings(managers, d).transmitterSettings.has_value());
    d.string_values["Global_brandName"] = "NotoEmoji";
    d.int_values["Global_setProgressInterval"] = 600;
    auto s = duckCanvasSettings(managers, d);
    EXPECT_EQ(s.brand, emojis::Brand("NotoEmoji"));
    ASSERT_TRUE(s.transmitterSettings.has_value());
    EXPECT_EQ(s.transmitterSettings->setProgressInterval, 600);
    // The emoji interval is still not stored at this point, so this is its default.
    EXPECT_EQ(s.transmitterSettings->emojiProgressInterval, EmojiProgressInterval::eachEmoji);
    d.int_values["Global_emojiProgressInterval"] = 300;
    // 300 frames are 5 seconds, the value that this enumerator stands for.
    EXPECT_EQ(duckCanvasSettings(managers, d).transmitterSettings->emojiProgressInterval, EmojiProgressInterval::seconds5);
    d.int_values["Global_emojiProgressInterval"] = 45;
    // 45 belongs to no enumerator, so it falls back instead of being cast into one that does not
    // exist.
    EXPECT_EQ(duckCanvasSettings(managers, d).transmitterSettings->emojiProgressInterval, EmojiProgressInterval::eachEmoji);
    d.string_values["Global_brandName"] = "Unknown";
    d.int_values["Global_setProgressInterval"] = 0;
    s = duckCanvasSettings(managers, d);
    // A stored brand that the type manager does not know gives way to the preferred one.
    EXPECT_EQ(s.brand, emojis::Brand("Twemoji"));
    // A set interval of 0 switches the transmitter settings off, even though an emoji interval is
    // still stored beside it.
    EXPECT_FALSE(s.transmitterSettings.has_value());

    SaverSettingsLinesData random("DuckSinus_");
    // With a single brand to choose from, the random choice has one outcome, and the test needs no
    // seed.
    random.stringArray_values["Random_brands"] = {"NotoEmoji"};
    const auto r = duckRandomCanvasSettings(DuckCanvasView_Sinus_ScreenSaverDescription(), managers, random,
                                            EmojiProgressInterval::eachActiveFrame);
    EXPECT_EQ(r.brand, emojis::Brand("NotoEmoji"));
    // For Random the set interval is 3600 frames, one minute, without anything being stored; the
    // emoji interval is the one passed in.
    EXPECT_EQ(r.transmitterSettings->setProgressInterval, 3600);
    EXPECT_EQ(r.transmitterSettings->emojiProgressInterval, EmojiProgressInterval::eachActiveFrame);
}

TEST(DuckDescriptionsTest, titlesComeFromTheBundlesStringTables) {
    // The titles follow the current language, so it is set before the lines are built; their texts
    // are looked up along the way.
    qm::QuillmarkLocalization::setCurrentLanguage("en");
    const auto managers = typeManagerOnly();
    const auto drops = DuckCanvasView_Drops_ScreenSaverDescription().settingsLines(managers);
    EXPECT_EQ(drops[1].titles, (std::vector<std::string>{"Drops in a turning circle", "Splashes turn on the water"}));
    const auto sinus = DuckCanvasView_Sinus_ScreenSaverDescription().settingsLines(managers);
    std::vector<std::string> titles;
    for (const auto& e : sinus[6].popUpButton_StringBacked_values) titles.push_back(e.title);
    // In the same order as the stored values bigSmall, constant, random and sinus. The last is
    // shown as "Pulsing", so title and value must not be mixed up.
    EXPECT_EQ(titles, (std::vector<std::string>{"Big and small", "Constant", "Random", "Pulsing"}));
}

TEST(DuckDescriptionsTest, codesAndOptions) {
    // The codes are also the prefixes of the modes' own settings keys, as in
    // "DuckDrops_totalDropCount". Changing one without the other would cut a mode off from its
    // stored values.
    EXPECT_EQ(DuckCanvasView_Drops_ScreenSaverDescription().code, "DuckDrops");
    EXPECT_EQ(DuckCanvasView_Rollingmojis_ScreenSaverDescription().code, "DuckRollingmojis");
    EXPECT_EQ(DuckCanvasView_Starfield_ScreenSaverDescription().code, "DuckStarfield");
    EXPECT_EQ(DuckCanvasView_Zoomer_ScreenSaverDescription().code, "DuckZoomer");
    EXPECT_EQ(DuckCanvasView_Sinus_ScreenSaverDescription().code, "DuckSinus");
    EXPECT_TRUE(DuckCanvasView_Sinus_ScreenSaverDescription().options.isEmpty());
}

}  // namespace
}  // namespace saver
