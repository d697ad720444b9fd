/*
 * Offers the zoom mode's duration, rotation range and size range as sliders, and turns the stored
 * values back into animator settings. The duration slider and the check of its stored value are
 * filled from one table, while the limits and defaults of the two ranges are written out in both
 * settingsLines and storedSettings and have to agree. viewFactory picks stored values or a preset,
 * then joins the animator with canvas settings chosen by the same flag.
 */
#include "ZarpySaver/classes/savers/duck/DuckCanvasView_Zoomer_ScreenSaverDescription.h"

#include "ZarpySaver/classes/savers/duck/DuckCanvasView.h"
#include "ZarpySaver/classes/savers/duck/DuckSettingsReading.h"

namespace saver {

namespace {

struct Duration {
    Int frames;
    const char* title;
};
// The titles count units of 60 frames, so 30 frames read "0.5" and 3600 read "60". A new entry has
// to keep that ratio to be labelled correctly.
const std::vector<Duration> zoomDurations{{30, "0.5"}, {60, "1"},   {120, "2"},   {180, "3"},   {240, "4"},
                                          {300, "5"},  {360, "6"},  {420, "7"},   {480, "8"},   {540, "9"},
                                          {600, "10"}, {1200, "20"}, {1800, "30"}, {3600, "60"}};

}  // namespace

std::vector<SettingsLine> DuckCanvasView_Zoomer_ScreenSaverDescription::settingsLines(
    const emojis::EmojiManagers& emojiManagers) const {
    std::vector<SettingsLine> lines{
        SettingsLine(modeCode, "zoomDuration", SettingsLineType::slider_ArrayIntBacked,
                     [](SettingsLine& l) {
                         for (const auto& d : zoomDurations) l.intArrayBacked_values.push_back({d.frames, d.title});
                         // A frame count and not an index: 480 is the entry titled "8". It has to
                         // stay in the table and equal the fallback in storedSettings.
                         l.intArrayBacked_defaultValue = 480;
                     }),
        SettingsLine(modeCode, "rotationRange", SettingsLineType::rangeSlider_Int,
                     [](SettingsLine& l) {
                         l.slider_Int_minValue = 1;
                         l.slider_Int_maxValue = 110;
                         l.slider_Int_defaultValue = 30;
                         // A range slider needs two defaults, the lower and the upper end, here 30
                         // to 40.
                         l.slider_Int_defaultValue2 = 40;
                         l.suffix = "º";
                     }),
        SettingsLine(modeCode, "destHeidthRange", SettingsLineType::rangeSlider_Double,
                     [](SettingsLine& l) {
                         l.slider_Double_minValue = 0.5;
                         l.slider_Double_maxValue = 10.0;
                         l.slider_Double_defaultValue = 2.0;
                         l.slider_Double_defaultValue2 = 3.0;
                     }),
    };
    for (auto& line : duckCommonLines(emojiManagers, false)) lines.push_back(std::move(line));
    return lines;
}

DuckAnimator_Zoomer::Settings DuckCanvasView_Zoomer_ScreenSaverDescription::storedSettings(
    const SaverSettingsLinesData& data) {
    const DuckLinesReader read(data, modeCode);
    std::vector<Int> offered;
    // Built from the slider's own table, so an entry added there is accepted here without another
    // change.
    for (const auto& d : zoomDurations) offered.push_back(d.frames);
    // A duration the slider does not offer (one below 2 frames would spawn every 0 frames)
    // becomes the default.
    const Int zoomDuration = read.offeredInteger("zoomDuration", offered, 480);
    // The values fill the settings by position: duration, rotation range, size range.
    return {zoomDuration, read.intRange("rotationRange", 1, 110, 30, 40),
            read.floatRange("destHeidthRange", 0.5, 10.0, 2.0, 3.0)};
}

DuckAnimator_Zoomer::Settings DuckCanvasView_Zoomer_ScreenSaverDescription::randomSettings() {
    // Presets skip the reader's checks and need not be reachable with the sliders: 900 frames is
    // not in the table, and a rotation of 0 lies below the slider's minimum of 1. Equal ends, as
    // in 10 to 10, leave a single size.
    if (randomPresetIsNegative()) return {480, {45, 90}, {1.5f, 2.0f}};
    return {900, {0, 10}, {10.0f, 10.0f}};
}

std::shared_ptr<CanvasView> DuckCanvasView_Zoomer_ScreenSaverDescription::viewFactory(
    const CanvasViewDescription& canvasViewDescription, const emojis::EmojiManagers& emojiManagers,
    const SaverSettingsLinesData& data, bool provideRandomSettings) const {
    auto settings = provideRandomSettings ? randomSettings() : storedSettings(data);
    auto canvasSettings = provideRandomSettings
                              ? duckRandomCanvasSettings(*this, emojiManagers, data, EmojiProgressInterval::eachEmoji)
                              : duckCanvasSettings(emojiManagers, data);
    return makeDuckCanvasView(canvasViewDescription, code, emojiManagers, std::move(canvasSettings),
                              std::make_shared<DuckAnimator_Zoomer>(std::move(settings)));
}

}  // namespace saver
