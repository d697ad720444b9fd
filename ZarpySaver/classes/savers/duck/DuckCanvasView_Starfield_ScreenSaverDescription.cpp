/*
 * Describes the star field mode twice over, as sliders for the user and as numbers for the
 * animator. settingsLines offers each value under a name with limits and a default; storedSettings
 * reads the same names back with the same limits and defaults, so a change on one side needs the
 * same change on the other. viewFactory takes either those stored values or a preset, adds the
 * canvas settings and wraps both into a view. The table turnsPerMinute serves the slider and the
 * check of the stored value alike.
 */
#include "ZarpySaver/classes/savers/duck/DuckCanvasView_Starfield_ScreenSaverDescription.h"

#include "ZarpySaver/classes/savers/duck/DuckCanvasView.h"
#include "ZarpySaver/classes/savers/duck/DuckSettingsReading.h"

namespace saver {

namespace {

struct Turn {
    float value;
    const char* title;
};
// Each value times ten must be whole, because storedSettings hands the speed on as an integer
// count of tenths. An entry of 0.25 would become 2.5 and be cut to 2.
const std::vector<Turn> turnsPerMinute{{0, "OFF"}, {0.1f, "0.1"}, {0.5f, "0.5"}, {1, "1"},
                                       {10, "10"}, {60, "60"},    {120, "120"}};

}  // namespace

std::vector<SettingsLine> DuckCanvasView_Starfield_ScreenSaverDescription::settingsLines(
    const emojis::EmojiManagers& emojiManagers) const {
    std::vector<SettingsLine> lines{
        SettingsLine(modeCode, "pulsar", SettingsLineType::checkboxBool,
                     [](SettingsLine& l) { l.checkbox_defaultValues = {true}; }),
        SettingsLine(modeCode, "totalStarCount", SettingsLineType::slider_Int,
                     [](SettingsLine& l) {
                         l.slider_Int_minValue = 1;
                         l.slider_Int_maxValue = 4000;
                         l.slider_Int_defaultValue = 100;
                     }),
        SettingsLine(modeCode, "starDuration", SettingsLineType::slider_Int,
                     [](SettingsLine& l) {
                         l.slider_Int_minValue = 2;
                         l.slider_Int_maxValue = 10;
                         l.slider_Int_defaultValue = 4;
                     }),
        SettingsLine(modeCode, "starSizeFactor", SettingsLineType::slider_Double,
                     [](SettingsLine& l) {
                         l.slider_Double_minValue = 0.5;
                         l.slider_Double_maxValue = 3.0;
                         l.slider_Double_defaultValue = 1.0;
                     }),
        SettingsLine(modeCode, "rotationsPerMinute", SettingsLineType::slider_ArrayFloatBacked,
                     [](SettingsLine& l) {
                         for (const auto& t : turnsPerMinute) l.floatArrayBacked_values.push_back({t.value, t.title});
                         // 0 is the OFF entry of the table and also the fallback that
                         // storedSettings passes.
                         l.floatArrayBacked_defaultValue = 0;
                     }),
    };
    // Appended at the end, so the mode's own five lines stay first.
    for (auto& line : duckCommonLines(emojiManagers, true)) lines.push_back(std::move(line));
    return lines;
}

DuckAnimator_Starfield::Settings DuckCanvasView_Starfield_ScreenSaverDescription::storedSettings(
    const SaverSettingsLinesData& data) {
    const DuckLinesReader read(data, modeCode);
    const bool pulsar = read.flag("pulsar", true);
    const Int totalStarCount = read.integer("totalStarCount", 1, 4000, 100);
    // The limits apply to the stored number, before the multiplication: the default 4 becomes 240,
    // and the results run from 120 to 600.
    const Int starDuration = read.integer("starDuration", 2, 10, 4) * 60;
    const float starSizeFactor = float(read.real("starSizeFactor", 0.5, 3.0, 1.0));
    std::vector<double> offered;
    // Widening to double keeps the float's rounding, so 0.1f goes in as about 0.1000000015, not as
    // 0.1.
    for (const auto& t : turnsPerMinute) offered.push_back(t.value);
    // Only offered values reach here, so the product is a small whole number.
    const Int turns = Int(float(read.offeredReal("rotationsPerMinute", offered, 0)) * 10.0f);
    // turns holds tenths: 0.5 gives 5 and 120 gives 1200. In float, 0.1f times 10 rounds to
    // exactly 1, so the cast loses nothing. The size factor goes before the duration here, unlike
    // in the lines above.
    return DuckAnimator_Starfield::Settings::make(totalStarCount, starSizeFactor, starDuration, turns, pulsar);
}

DuckAnimator_Starfield::Settings DuckCanvasView_Starfield_ScreenSaverDescription::randomSettings() {
    // Presets are written in the units make takes, after conversion: 360 matches a slider value of
    // 6, and a last number of 1 means 0.1 turns per minute.
    if (randomPresetIsNegative()) return DuckAnimator_Starfield::Settings::make(100, 2.0f, 360, 1, true);
    return DuckAnimator_Starfield::Settings::make(300, 0.5f, 600, 5, false);
}

std::shared_ptr<CanvasView> DuckCanvasView_Starfield_ScreenSaverDescription::viewFactory(
    const CanvasViewDescription& canvasViewDescription, const emojis::EmojiManagers& emojiManagers,
    const SaverSettingsLinesData& data, bool provideRandomSettings) const {
    // One flag decides both choices, so a preset animator is not paired with the plain stored
    // canvas settings.
    auto settings = provideRandomSettings ? randomSettings() : storedSettings(data);
    auto canvasSettings = provideRandomSettings
                              ? duckRandomCanvasSettings(*this, emojiManagers, data, EmojiProgressInterval::eachEmoji)
                              : duckCanvasSettings(emojiManagers, data);
    return makeDuckCanvasView(canvasViewDescription, code, emojiManagers, std::move(canvasSettings),
                              std::make_shared<DuckAnimator_Starfield>(std::move(settings)));
}

}  // namespace saver
