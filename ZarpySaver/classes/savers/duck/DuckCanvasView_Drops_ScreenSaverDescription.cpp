/*
 * Offers the settings of the drops mode, reads them back and builds its canvas. The lines shown to
 * the user and the stored values meet only through their string keys, so keys, limits and defaults
 * stand in both settingsLines and storedSettings and have to be changed together. The factory
 * takes either the stored values or a fixed preset, wraps them in an animator and hands it to a
 * duck canvas along with the settings common to the duck modes.
 */
#include "ZarpySaver/classes/savers/duck/DuckCanvasView_Drops_ScreenSaverDescription.h"

#include "ZarpySaver/classes/savers/duck/DuckCanvasView.h"
#include "ZarpySaver/classes/savers/duck/DuckSettingsReading.h"

#include "QuillmarkAll/foundation/QuillmarkLocalization.h"

namespace saver {

namespace {

// Frames at 60 per second, so 1 to 20 seconds. The slider and the reader share this list, which
// keeps what is offered and what is accepted the same; the default of 180 must stay in it.
const std::vector<Int> splashDurations{60, 120, 180, 240, 300, 360, 420, 480, 540, 600, 1200};

}  // namespace

std::vector<SettingsLine> DuckCanvasView_Drops_ScreenSaverDescription::settingsLines(
    const emojis::EmojiManagers& emojiManagers) const {
    std::vector<SettingsLine> lines{
        SettingsLine(modeCode, "totalDropCount", SettingsLineType::slider_Int,
                     [](SettingsLine& l) {
                         l.slider_Int_minValue = 1;
                         l.slider_Int_maxValue = 500;
                         l.slider_Int_defaultValue = 15;
                     }),
        SettingsLine(modeCode, "dropBools", SettingsLineType::checkboxBoolPair,
                     [](SettingsLine& l) {
                         l.hiddenTitle = true;
                         // The order of titles and defaults is the order in which storedSettings
                         // unpacks the pair: first circleOrRect, then animateOnWater.
                         l.titles = {qm::localize("circleOrRect", std::string(modeCode), nullptr, "SaverSettings"),
                                     qm::localize("animateOnWater", std::string(modeCode), nullptr, "SaverSettings")};
                         l.checkbox_defaultValues = {true, false};
                     }),
        SettingsLine(modeCode, "waterDuckCount", SettingsLineType::rangeSlider_Int,
                     [](SettingsLine& l) {
                         l.slider_Int_minValue = 1;
                         l.slider_Int_maxValue = 7;
                         l.slider_Int_defaultValue = 3;
                         l.slider_Int_defaultValue2 = 5;
                     }),
        SettingsLine(modeCode, "splashSizeFactor", SettingsLineType::rangeSlider_Double,
                     [](SettingsLine& l) {
                         l.slider_Double_minValue = 0.5;
                         l.slider_Double_maxValue = 5.0;
                         l.slider_Double_defaultValue = 0.8;
                         l.slider_Double_defaultValue2 = 2.0;
                     }),
        SettingsLine(modeCode, "splashDuration", SettingsLineType::slider_ArrayIntBacked,
                     [](SettingsLine& l) {
                         // Stores frames but shows whole seconds: 180 appears as "3". An entry
                         // that is not a multiple of 60 would be labelled too low, 90 as "1".
                         for (Int frames : splashDurations) l.intArrayBacked_values.push_back({frames, std::to_string(frames / 60)});
                         l.intArrayBacked_defaultValue = 180;
                     }),
    };
    for (auto& line : duckCommonLines(emojiManagers, true)) lines.push_back(std::move(line));
    return lines;
}

DuckAnimator_Drops::Settings DuckCanvasView_Drops_ScreenSaverDescription::storedSettings(
    const SaverSettingsLinesData& data) {
    const DuckLinesReader read(data, modeCode);
    const Int totalDropCount = read.integer("totalDropCount", 1, 500, 15);
    const auto [circleOrRect, animateOnWater] = read.flagPair("dropBools", {true, false});
    const auto waterDuckCount = read.intRange("waterDuckCount", 1, 7, 3, 5);
    const auto splashSizeFactor = read.floatRange("splashSizeFactor", 0.5, 5.0, 0.8, 2.0);
    const Int splashDuration = read.offeredInteger("splashDuration", splashDurations, 180);
    // The argument order differs from the reading order above: the splash size comes before the
    // two flags, which could be swapped without a compile error.
    return DuckAnimator_Drops::Settings::make(totalDropCount, splashSizeFactor, circleOrRect, animateOnWater,
                                              waterDuckCount, splashDuration);
}

// Nothing is drawn at random here. The preset has 25 drops and a splash of 240 frames, 4 seconds,
// and unlike the stored default it turns animateOnWater on.
DuckAnimator_Drops::Settings DuckCanvasView_Drops_ScreenSaverDescription::randomSettings() {
    return DuckAnimator_Drops::Settings::make(25, {0.8f, 2.0f}, true, true, {3, 5}, 240);
}

std::shared_ptr<CanvasView> DuckCanvasView_Drops_ScreenSaverDescription::viewFactory(
    const CanvasViewDescription& canvasViewDescription, const emojis::EmojiManagers& emojiManagers,
    const SaverSettingsLinesData& data, bool provideRandomSettings) const {
    auto settings = provideRandomSettings ? randomSettings() : storedSettings(data);
    // The same flag decides both kinds of settings, so a preset is not mixed with the user's
    // stored mode values.
    auto canvasSettings = provideRandomSettings
                              ? duckRandomCanvasSettings(*this, emojiManagers, data, EmojiProgressInterval::eachEmoji)
                              : duckCanvasSettings(emojiManagers, data);
    return makeDuckCanvasView(canvasViewDescription, code, emojiManagers, std::move(canvasSettings),
                              std::make_shared<DuckAnimator_Drops>(std::move(settings)));
}

}  // namespace saver
