/*
 * Offers, reads and presets the settings of the rolling mode and builds its canvas. Durations are
 * shown and stored in whole seconds, while the animator works in frames, so storedSettings is the
 * place where they are converted; the presets are already in frames. Keys, limits and defaults of
 * the lines are repeated in the reader and must be changed in both.
 */
#include "ZarpySaver/classes/savers/duck/DuckCanvasView_Rollingmojis_ScreenSaverDescription.h"

#include "ZarpySaver/classes/savers/duck/DuckCanvasView.h"
#include "ZarpySaver/classes/savers/duck/DuckSettingsReading.h"

#include "QuillmarkAll/grids/RandomDraws.h"

namespace saver {

std::vector<SettingsLine> DuckCanvasView_Rollingmojis_ScreenSaverDescription::settingsLines(
    const emojis::EmojiManagers& emojiManagers) const {
    std::vector<SettingsLine> lines{
        SettingsLine(modeCode, "rowCount", SettingsLineType::slider_Int,
                     [](SettingsLine& l) {
                         l.slider_Int_minValue = 1;
                         l.slider_Int_maxValue = 30;
                         l.slider_Int_defaultValue = 3;
                     }),
        SettingsLine(modeCode, "phased", SettingsLineType::checkboxBool,
                     [](SettingsLine& l) { l.checkbox_defaultValues = {true}; }),
        SettingsLine(modeCode, "heidthFactor", SettingsLineType::slider_Double,
                     [](SettingsLine& l) {
                         l.slider_Double_minValue = 0.5;
                         l.slider_Double_maxValue = 1.2;
                         l.slider_Double_defaultValue = 0.9;
                     }),
        SettingsLine(modeCode, "rollDuration", SettingsLineType::rangeSlider_Int,
                     [](SettingsLine& l) {
                         l.slider_Int_minValue = 1;
                         l.slider_Int_maxValue = 10;
                         l.slider_Int_defaultValue = 2;
                         l.slider_Int_defaultValue2 = 10;
                     }),
        SettingsLine(modeCode, "haltDuration", SettingsLineType::slider_Int,
                     [](SettingsLine& l) {
                         // A halt may be 0, which reaches the animator as 0 frames, whereas a roll
                         // lasts at least 1 second.
                         l.slider_Int_minValue = 0;
                         l.slider_Int_maxValue = 10;
                         l.slider_Int_defaultValue = 2;
                     }),
    };
    for (auto& line : duckCommonLines(emojiManagers, true)) lines.push_back(std::move(line));
    return lines;
}

DuckAnimator_Rollingmojis::Settings DuckCanvasView_Rollingmojis_ScreenSaverDescription::storedSettings(
    const SaverSettingsLinesData& data) {
    const DuckLinesReader read(data, modeCode);
    const Int rowCount = read.integer("rowCount", 1, 30, 3);
    const bool phased = read.flag("phased", true);
    const float heidthFactor = float(read.real("heidthFactor", 0.5, 1.2, 0.9));
    const auto seconds = read.intRange("rollDuration", 1, 10, 2, 10);
    const Int halt = read.integer("haltDuration", 0, 10, 2);
    // Seconds become frames at 60 per second: the default roll of 2 to 10 becomes 120 to 600, and
    // the default halt of 2 becomes 120. The values are positional, so their order must follow the
    // Settings type.
    return {rowCount, phased, heidthFactor, {seconds.lowerBound() * 60, seconds.upperBound() * 60}, halt * 60};
}

DuckAnimator_Rollingmojis::Settings DuckCanvasView_Rollingmojis_ScreenSaverDescription::randomSettings() {
    // Chooses between two looks, with durations in frames: three phased rows that roll for 4 to 5
    // seconds and halt for 3, or ten unphased rows that all roll for exactly 10 seconds and halt
    // for 2.
    if (qm::coinToss()) return {3, true, 0.9f, {240, 300}, 180};
    return {10, false, 0.95f, {600, 600}, 120};
}

std::shared_ptr<CanvasView> DuckCanvasView_Rollingmojis_ScreenSaverDescription::viewFactory(
    const CanvasViewDescription& canvasViewDescription, const emojis::EmojiManagers& emojiManagers,
    const SaverSettingsLinesData& data, bool provideRandomSettings) const {
    // The canvas settings receive the stored data in both cases; the mode's own stored values are
    // read only when no preset is wanted.
    auto canvasSettings = provideRandomSettings
                              ? duckRandomCanvasSettings(*this, emojiManagers, data, EmojiProgressInterval::eachEmoji)
                              : duckCanvasSettings(emojiManagers, data);
    auto settings = provideRandomSettings ? randomSettings() : storedSettings(data);
    return makeDuckCanvasView(canvasViewDescription, code, emojiManagers, std::move(canvasSettings),
                              std::make_shared<DuckAnimator_Rollingmojis>(std::move(settings)));
}

}  // namespace saver
