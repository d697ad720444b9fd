// The descriptions of the very simple row, the parade and the flying cubes: their lines
// in the sheet's order with their defaults, the stored values read back (values a line
// does not offer replaced by its default, with a log line), and the random settings.
#include "ZarpySaver/classes/savers/flyingCubes/FlyingCubesCanvasView_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/goose/GooseCanvasView_AllEmojiParade_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/goose/GooseCanvasView_VerySimple_ScreenSaverDescription.h"

#include "Emojis/EmojiType.h"
#include "Emojis/EmojiTypeProvider.h"
#include "Emojis/TypeManager.h"
#include "QuillmarkAll/grids/RandomSource.h"
#include "foundation/OSLog.h"

#include <gtest/gtest.h>

namespace saver {
namespace {

using VerySimple = GooseCanvasView_VerySimple_ScreenSaverDescription;
using Parade = GooseCanvasView_AllEmojiParade_ScreenSaverDescription;
using Cubes = FlyingCubesCanvasView_ScreenSaverDescription;

// Builds managers that carry a type manager only; the other four slots are null, so the
// descriptions tested here must work from types and brands alone. A name such as "NotoEmoji"
// yields one provider with the code "NotoEmoji_160" and one brand of the same name. The types
// borrow the source of Fallback_160, so no emoji art is needed. "Twemoji" is handed over as a
// separate brand as well, and it is the brand that the unknown-brand case further down expects to
// get back.
emojis::EmojiManagers typeManagerOf(std::vector<const char*> names) {
    const auto& placeholder = emojis::EmojiTypes::Fallback_160();
    std::vector<emojis::EmojiTypeProvider> providers;
    std::vector<emojis::Brand> brands;
    for (const char* name : names) {
        providers.push_back(emojis::EmojiTypeProvider::existingEmojiType(
            emojis::EmojiType(emojis::EmojiType::Code::fromString(std::string(name) + "_160"), placeholder.source())));
        brands.emplace_back(name);
    }
    auto types = std::make_shared<emojis::TypeManager>(providers, brands, emojis::Brand("Twemoji"));
    return emojis::EmojiManagers(nullptr, types, nullptr, nullptr, nullptr);
}

// Joins a line's key and type name into one string, so that a single vector comparison checks the
// number of lines, their order, their keys and their types together, and a mismatch prints
// readable text.
std::vector<std::string> keysAndTypes(const std::vector<SettingsLine>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l.key() + " " + settingsLineTypeName(l.type));
    return out;
}

TEST(GooseAndCubeDescriptionsTest, linesInTheSheetsOrder) {
    const auto managers = typeManagerOf({"NotoEmoji", "Twemoji"});
    // The order matters beyond the sheet: the next test picks lines by position, so vs[1] is the
    // count and vs[4] the timer. Moving or inserting a line means updating the indices there too.
    EXPECT_EQ(keysAndTypes(VerySimple().settingsLines(managers)),
              (std::vector<std::string>{"Global_brandName popUpButton_StringBacked",
                                        "GooseVerySimple_count slider_ArrayIntBacked",
                                        "GooseVerySimple_spacing slider_Double", "GooseVerySimple_random checkboxBool",
                                        "Global_timerIntervalInTicks popUpButton_IntBacked"}));
    // Global_ keys are shared with other modes, such as the brand line here and in the row above,
    // while the keys with the mode's own prefix belong to this sheet.
    EXPECT_EQ(keysAndTypes(Parade().settingsLines(managers)),
              (std::vector<std::string>{"Global_brandName popUpButton_StringBacked",
                                        "Global_emojiHeidth popUpButton_StringBacked",
                                        "GooseAllEmojisParade_bandKind popUpButton_StringBacked",
                                        "GooseAllEmojisParade_thinning popUpButton_StringBacked",
                                        "Global_movingSpeed popUpButton_IntBacked",
                                        "GooseAllEmojisParade_animateSkinTones checkboxBool"}));
    // Pair and triple lines keep several values under one key. Their stored form is therefore an
    // array, and reading it back has to cope with a wrong length as well as with a bad member.
    EXPECT_EQ(keysAndTypes(Cubes().settingsLines(managers)),
              (std::vector<std::string>{
                  "FlyingCubes_cubeHeidthFactor slider_Double", "FlyingCubes_cubesDistance slider_Double",
                  "FlyingCubes_fillPercentage slider_Int", "FlyingCubes_cubeBools checkboxBoolPair",
                  "FlyingCubes_rotationRateXYZ slider_IntTriple", "FlyingCubes_rotationBools checkboxBoolPair",
                  "FlyingCubes_windFactor slider_IntPair", "FlyingCubes_sinusFactor slider_DoublePair",
                  "FlyingCubes_sinusDuration slider_ArrayIntBackedPair", "Global_brandName popUpButton_StringBacked",
                  "Global_emojiBags multiSelect", "Global_setProgressInterval popUpButton_IntBacked",
                  "Global_emojiProgressInterval slider_ArrayIntBacked"}));
}

TEST(GooseAndCubeDescriptionsTest, lineDefaultsAndEntries) {
    const auto managers = typeManagerOf({"Twemoji"});
    const auto vs = VerySimple().settingsLines(managers);
    // Asserted rather than expected, because front() and back() on an empty vector would be
    // undefined behaviour.
    ASSERT_EQ(vs[1].intArrayBacked_values.size(), 10u);
    EXPECT_EQ(vs[1].intArrayBacked_values.front().title, "1");
    EXPECT_EQ(vs[1].intArrayBacked_values.back().value, 10);
    EXPECT_EQ(vs[1].intArrayBacked_defaultValue, 3);
    EXPECT_EQ(vs[2].slider_Double_minValue, 0.1);
    EXPECT_EQ(vs[2].slider_Double_maxValue, 1.0);
    EXPECT_EQ(vs[2].slider_Double_defaultValue, 0.6);
    EXPECT_EQ(vs[3].checkbox_defaultValues, std::vector<bool>{true});
    // The largest timer offered is 600 ticks, which is why a stored 3600 counts as a value the
    // line lacks in the table of the next test.
    EXPECT_EQ(vs[4].popUpButton_IntBacked_values.back().value, 600);

    const auto parade = Parade().settingsLines(managers);
    // Collects the values that get stored, not the titles shown to the user; the titles are
    // checked apart by index.
    const auto values = [](const SettingsLine& l) {
        std::vector<std::string> v;
        for (const auto& e : l.popUpButton_StringBacked_values) v.push_back(e.value);
        return v;
    };
    EXPECT_EQ(values(parade[2]), (std::vector<std::string>{"snake", "snakeVertical", "spiral", "spiralCounterClockwise"}));
    // The entries stand in the alphabetical order of their stored texts, so "regular10" comes
    // before "regular2". Index 1 is therefore the entry for every tenth place, as the title check
    // below relies on.
    EXPECT_EQ(values(parade[3]), (std::vector<std::string>{"none", "regular10", "regular2", "regular5", "thick", "thin"}));
    EXPECT_EQ(parade[2].popUpButton_StringBacked_defaultValue, "snake");
    EXPECT_EQ(parade[3].popUpButton_StringBacked_defaultValue, "none");
    EXPECT_EQ(parade[2].popUpButton_StringBacked_values[2].title, "Spiral, clockwise");
    EXPECT_EQ(parade[3].popUpButton_StringBacked_values[1].title, "Every tenth place");
    EXPECT_EQ(parade[5].checkbox_defaultValues, std::vector<bool>{false});

    const auto cubes = Cubes().settingsLines(managers);
    EXPECT_EQ(cubes[0].slider_Double_defaultValue, 1.0);
    // Compared exactly, so the description has to use the same ten decimals. The stored distance
    // of 0.5 in the damage table lies below this minimum and is replaced.
    EXPECT_EQ(cubes[1].slider_Double_minValue, 1.7320508076);
    EXPECT_EQ(cubes[2].slider_Int_defaultValue, 70);
    // The title of the whole line is hidden because the two checkboxes bring titles of their own;
    // titles and default values correspond by position.
    EXPECT_TRUE(cubes[3].hiddenTitle);
    EXPECT_EQ(cubes[3].titles, (std::vector<std::string>{"Grey cube faces", "Flat projection"}));
    EXPECT_EQ(cubes[3].checkbox_defaultValues, (std::vector<bool>{true, false}));
    EXPECT_EQ(cubes[4].slider_Int_maxValue, 50);
    EXPECT_EQ(cubes[5].titles, (std::vector<std::string>{"All cubes turn alike", "Cubes start at random angles"}));
    EXPECT_EQ(cubes[5].checkbox_defaultValues, (std::vector<bool>{false, true}));
    EXPECT_EQ(cubes[6].slider_Int_defaultValue, 3);
    EXPECT_EQ(cubes[7].slider_Double_minValue, 0.3);
    // The size is asserted first since the next check indexes into the vector.
    ASSERT_EQ(cubes[8].intArrayBacked_values.size(), 7u);
    EXPECT_EQ(cubes[8].intArrayBacked_values[0].title, "5s");
    // The same 1800 must come back for both axes when a stored sine period is refused.
    EXPECT_EQ(cubes[8].intArrayBacked_defaultValue, 1800);
}

// Starts with empty maps under the mode's code plus an underscore, so a case holds just the values
// it puts in and a missing key is really missing.
SaverSettingsLinesData storedData(const std::string& code) { return SaverSettingsLinesData(code + "_"); }

TEST(GooseAndCubeDescriptionsTest, theVerySimpleRowChecksItsStoredValues) {
    const auto managers = typeManagerOf({"Twemoji"});
    // An empty optional leaves the key out of the stored data, which is a different input from
    // storing a bad value. The want fields give the settings after the check, and logs says
    // whether a warning line must appear.
    struct Case { const char* name; std::optional<Int> count; std::optional<double> spacing; std::optional<Int> timer;
                  Int wantCount; float wantSpacing; Int wantTimer; bool logs; };
    // Count and spacing fall back to the defaults of their lines, 3 and 0.6. The timer falls back
    // to 1, whether it is missing, not among the choices (7) or above the largest (3600). In the
    // last case the timer is valid, so its warning comes from the missing count and spacing.
    const Case cases[] = {
        {"good values", 7, 0.3, 20, 7, 0.3f, 20, false},
        {"a count of 0", 0, 0.6, 60, 3, 0.6f, 60, true},
        {"a count of 11", 11, 0.6, 60, 3, 0.6f, 60, true},
        {"spacing 0", 3, 0.0, 60, 3, 0.6f, 60, true},
        {"spacing 1.5", 3, 1.5, 60, 3, 0.6f, 60, true},
        {"a timer the line lacks", 3, 0.6, 7, 3, 0.6f, 1, true},
        {"a timer above 600 ticks", 3, 0.6, 3600, 3, 0.6f, 1, true},
        {"no timer", 3, 0.6, std::nullopt, 3, 0.6f, 1, true},
        {"nothing stored", std::nullopt, std::nullopt, 60, 3, 0.6f, 60, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = storedData(VerySimple::modeCode);
        if (c.count) data.int_values["GooseVerySimple_count"] = *c.count;
        if (c.spacing) data.double_values["GooseVerySimple_spacing"] = *c.spacing;
        // The checkbox defaults to true, so storing false proves that the stored value is read and
        // not the default.
        data.bool_values["GooseVerySimple_random"] = false;
        if (c.timer) data.int_values["Global_timerIntervalInTicks"] = *c.timer;
        // Opened before the read and renewed for each case, so a warning from one case can't
        // satisfy the check of the next.
        oslog::Capture capture;
        const auto s = VerySimple::storedSettings(managers, data);
        EXPECT_EQ(s.simultaneousCount, c.wantCount);
        // The spacing is stored as a double and kept as a float. Exact comparison still works
        // because 0.3 narrowed to float is the same number as the literal 0.3f.
        EXPECT_EQ(s.spacingFactor, c.wantSpacing);
        // The timer interval becomes the length of a lap: with 20 ticks stored, a lap lasts 20
        // strides.
        EXPECT_EQ(s.raceDefinition.strides_per_lap, c.wantTimer);
        // The lap count is so large that the race practically never ends, yet laps times strides
        // must still fit a 64-bit integer. With the longest timer, 600 × 922337203685477 is about
        // 5.5e17, well below the limit of about 9.2e18.
        EXPECT_EQ(s.raceDefinition.laps, 922337203685477);
        EXPECT_FALSE(s.random);
        // The sign marks the warning lines. Good values must produce none, so the check works in
        // both directions.
        EXPECT_EQ(capture.contains("☢️"), c.logs);
    }
}

TEST(GooseAndCubeDescriptionsTest, theParadeChecksItsStoredValues) {
    const auto managers = typeManagerOf({"Twemoji"});
    using Thin = GooseAnimator_AllEmojiParade::Settings::ThinLogic;
    // Texts are kept as strings because that is how pop-up choices are stored; an empty optional
    // again means that the key is left out.
    struct Case { const char* name; std::optional<std::string> band, thinning, heidth; std::optional<Int> speed;
                  TellersFactory::Kind wantBand; Thin wantThin; EmojiHeidth wantHeidth; Int wantSpeed; bool logs; };
    // The texts map to settings: "regular10" to regular(10), "thick" to a keeping probability of
    // 0.8, "thin" to 0.2, and the heights "40" to tiny and "240" to huge. Unknown band and
    // thinning texts give snake and no thinning, a missing height gives original, and a missing or
    // unlisted speed gives 60. The speed of 1000000000 times the fixed lap count would be about
    // 9.2e23, far beyond 64 bits, so it has to be refused before a race is built from it.
    const Case cases[] = {
        {"good values", "spiralCounterClockwise", "regular10", "60", 300, TellersFactory::Kind::spiralCounterClockwise,
         Thin::regular(10), EmojiHeidth::smaller, 300, false},
        {"thick and the vertical snake", "snakeVertical", "thick", "240", 1, TellersFactory::Kind::snakeVertical,
         Thin::probability(0.8), EmojiHeidth::huge, 1, false},
        {"unknown texts", "zigzag", "some", "40", 60, TellersFactory::Kind::snake, Thin::no(), EmojiHeidth::tiny, 60, true},
        {"no moving speed", "snake", "thin", "original", std::nullopt, TellersFactory::Kind::snake, Thin::probability(0.2),
         EmojiHeidth::original, 60, true},
        {"a speed the line lacks", "spiral", "regular2", std::nullopt, 7, TellersFactory::Kind::spiral, Thin::regular(2),
         EmojiHeidth::original, 60, true},
        {"a speed that would overflow the race", "spiral", "regular5", "100", 1000000000, TellersFactory::Kind::spiral,
         Thin::regular(5), EmojiHeidth::medium, 60, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = storedData(Parade::modeCode);
        if (c.band) data.string_values["GooseAllEmojisParade_bandKind"] = *c.band;
        if (c.thinning) data.string_values["GooseAllEmojisParade_thinning"] = *c.thinning;
        if (c.heidth) data.string_values["Global_emojiHeidth"] = *c.heidth;
        if (c.speed) data.int_values["Global_movingSpeed"] = *c.speed;
        // The line's default is false, so the switching every third lap expected below can come
        // only from this stored value.
        data.bool_values["GooseAllEmojisParade_animateSkinTones"] = true;
        oslog::Capture capture;
        const auto s = Parade::storedSettings(managers, data);
        EXPECT_EQ(s.tellersFactoryKind, c.wantBand);
        EXPECT_EQ(s.thinning, c.wantThin);
        EXPECT_EQ(s.emojiHeidth, c.wantHeidth);
        EXPECT_EQ(s.raceDefinition.strides_per_lap, c.wantSpeed);
        // The sheet has no line for the placement rate or the insertion probability. Both are
        // expected at 1.0 whatever was stored: a path filled from the start and a goose let in
        // whenever there is room.
        EXPECT_EQ(s.initialPlacementRate, 1.0);
        EXPECT_EQ(s.insertionProbability, 1.0);
        EXPECT_EQ(s.skinToneSwitching, GooseAnimator_AllEmojiParade::Settings::SkinToneSwitching::every(3));
        EXPECT_EQ(capture.contains("☢️"), c.logs);
    }
}

TEST(GooseAndCubeDescriptionsTest, theCubesCheckTheirStoredValues) {
    // Reading the cubes' settings draws the signs of the wind at random, so a fixed seed makes the
    // test repeatable.
    qm::ScopedRandomSource seeded(1);
    const auto managers = typeManagerOf({"NotoEmoji", "Twemoji"});
    // Where a line has a known default, the stored value differs from it, for example a fill of 40
    // against 70 or a height factor of 0.5 against 1.0. A value that was ignored would show up.
    // The damage cases below start from copies of this data.
    auto good = storedData(Cubes::modeCode);
    good.double_values["FlyingCubes_cubeHeidthFactor"] = 0.5;
    good.double_values["FlyingCubes_cubesDistance"] = 3.0;
    good.int_values["FlyingCubes_fillPercentage"] = 40;
    good.boolArray_values["FlyingCubes_cubeBools"] = {false, true};
    // 0 and 50 sit at the outer ends that must be accepted; 50 is the line's maximum.
    good.intArray_values["FlyingCubes_rotationRateXYZ"] = {0, 5, 50};
    good.boolArray_values["FlyingCubes_rotationBools"] = {true, false};
    good.intArray_values["FlyingCubes_windFactor"] = {4, 0};
    good.doubleArray_values["FlyingCubes_sinusFactor"] = {0.5, 2.0};
    good.intArray_values["FlyingCubes_sinusDuration"] = {300, 36000};
    good.string_values["Global_brandName"] = "NotoEmoji";
    good.int_values["Global_setProgressInterval"] = 600;
    good.int_values["Global_emojiProgressInterval"] = 30;
    {
        oslog::Capture capture;
        const auto s = Cubes::storedSettings(managers, good);
        EXPECT_FALSE(capture.contains("☢️"));
        EXPECT_EQ(s.brand, emojis::Brand("NotoEmoji"));
        EXPECT_EQ(s.cubeHeidthFactor, 0.5f);
        EXPECT_EQ(s.cubesDistanceFactor, 3.0f);
        EXPECT_EQ(s.fillPercentage, 40);
        EXPECT_FALSE(s.colored);
        EXPECT_TRUE(s.orthogonal);
        EXPECT_EQ(s.rotationRate, (std::array<std::int32_t, 3>{0, 5, 50}));
        EXPECT_TRUE(s.rotationPhased);
        EXPECT_FALSE(s.rotationRandomizedInitial);
        // Only the size of the wind is stored. Its sign is drawn, so the test compares the
        // absolute value; a wind of 0 has no sign and is compared directly.
        EXPECT_EQ(std::abs(s.windXFactor), 4);
        EXPECT_EQ(s.windYFactor, 0);
        EXPECT_EQ(s.sinusXFactor, 0.5f);
        EXPECT_EQ(s.sinusYFactor, 2.0f);
        EXPECT_EQ(s.sinusXDuration, 300);
        EXPECT_EQ(s.sinusYDuration, 36000);
        EXPECT_EQ(s.transmitterSettings.setProgressInterval, 600);
        // The stored number 30 is turned into an enum value instead of being passed on as a
        // number.
        EXPECT_EQ(s.transmitterSettings.emojiProgressInterval, EmojiProgressInterval::secondHalf);
    }
    // A wind's sign is drawn for each axis.
    std::set<Int> signs;
    // Forty reads of unchanged data must show both signs and no other size. Since the source is
    // seeded, the outcome is the same on each run.
    for (int i = 0; i < 40; ++i) signs.insert(Cubes::storedSettings(managers, good).windXFactor);
    EXPECT_EQ(signs, (std::set<Int>{-4, 4}));

    // The damage function changes one key in a copy of the good data, and the predicate looks only
    // at the fields that key controls.
    struct Case { const char* name; std::function<void(SaverSettingsLinesData&)> damage;
                  std::function<bool(const FlyingCubesCanvasViewSettings&)> fallback; };
    // The fallback works at different levels. A rotation beyond the range replaces that axis
    // alone, giving {1, 2, 10}, whereas a triple of the wrong length is replaced as a whole. A
    // sine period of 0 resets both axes to 1800. A wind of -3 keeps its size, but is still logged.
    // The value 5000000000 doesn't fit the 32-bit rotation rate: narrowed without a check it would
    // wrap to 705032704.
    const Case cases[] = {
        {"a sine period of 0", [](auto& d) { d.intArray_values["FlyingCubes_sinusDuration"] = {0, 1200}; },
         [](const auto& s) { return s.sinusXDuration == 1800 && s.sinusYDuration == 1800; }},
        {"a rotation beyond 50", [](auto& d) { d.intArray_values["FlyingCubes_rotationRateXYZ"] = {1, 2, 5000000000}; },
         [](const auto& s) { return s.rotationRate == std::array<std::int32_t, 3>{1, 2, 10}; }},
        {"a short triple", [](auto& d) { d.intArray_values["FlyingCubes_rotationRateXYZ"] = {1}; },
         [](const auto& s) { return s.rotationRate == std::array<std::int32_t, 3>{10, 10, 10}; }},
        {"a wind of -3", [](auto& d) { d.intArray_values["FlyingCubes_windFactor"] = {-3, 2}; },
         [](const auto& s) { return std::abs(s.windXFactor) == 3 && std::abs(s.windYFactor) == 2; }},
        {"a cube height of 0", [](auto& d) { d.double_values["FlyingCubes_cubeHeidthFactor"] = 0; },
         [](const auto& s) { return s.cubeHeidthFactor == 1.0f; }},
        {"a distance that lets cubes overlap", [](auto& d) { d.double_values["FlyingCubes_cubesDistance"] = 0.5; },
         [](const auto& s) { return s.cubesDistanceFactor == 2.0f; }},
        {"a fill of 0", [](auto& d) { d.int_values["FlyingCubes_fillPercentage"] = 0; },
         [](const auto& s) { return s.fillPercentage == 70; }},
        {"an amplitude of 100", [](auto& d) { d.doubleArray_values["FlyingCubes_sinusFactor"] = {100, 1}; },
         [](const auto& s) { return s.sinusXFactor == 1.0f && s.sinusYFactor == 1.0f; }},
        {"an unknown brand", [](auto& d) { d.string_values["Global_brandName"] = "Nope"; },
         [](const auto& s) { return s.brand == emojis::Brand("Twemoji"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy for each case, so that damage doesn't pile up from one case to the next.
        auto data = good;
        c.damage(data);
        oslog::Capture capture;
        const auto s = Cubes::storedSettings(managers, data);
        EXPECT_TRUE(c.fallback(s));
        // An unknown brand must fall back like the others, but no warning line is demanded for it.
        if (std::string(c.name) != "an unknown brand") {
            EXPECT_TRUE(capture.contains("☢️"));
        }
    }
}

TEST(GooseAndCubeDescriptionsTest, theCubesRandomSettingsShowAppleOnlyWhereItExists) {
    const Cubes cubes;
    // Holds no values at all, so what is checked below can't come from stored settings.
    SaverSettingsLinesData data("Random_");
    for (int i = 0; i < 10; ++i) {
        // The braces are needed: with parentheses this line would declare a function taking a
        // parameter named i, and no source would be seeded.
        qm::ScopedRandomSource seeded{std::uint64_t(i)};
        const auto withApple = cubes.randomSettings(typeManagerOf({"Apple", "Twemoji"}), data);
        // With Apple among the brands there is no draw to allow for: it has to be chosen under
        // each of the ten seeds.
        EXPECT_EQ(withApple.brand, emojis::Brand::Apple());
        EXPECT_EQ(withApple.fillPercentage, 100);
        EXPECT_TRUE(withApple.bagCodes.empty());
        EXPECT_EQ(withApple.sinusYDuration, 1200);
        // Unlike the stored settings, where the sign is drawn, the random settings must give a
        // wind to the positive side here.
        EXPECT_GT(withApple.windXFactor, 0);
        const auto without = cubes.randomSettings(typeManagerOf({"NotoEmoji", "Twemoji"}), data);
        // Without Apple the result depends on the seed, so either of the two brands passed in is
        // accepted, and the message names the one that came.
        EXPECT_TRUE(without.brand == emojis::Brand("NotoEmoji") || without.brand == emojis::Brand("Twemoji"))
            << without.brand.name();
    }
}

}  // namespace
}  // namespace saver
