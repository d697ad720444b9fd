/*
 * Offers, reads and presets the settings of the sinus mode and builds its canvas. One table of
 * intervals feeds both the slider and the check of the stored value, while the other limits and
 * defaults are written out in settingsLines and again in storedSettings and must be kept equal.
 * Units differ between the lines: totalDuration is stored in seconds, but addInterval, speedX and
 * speedY are stored in frames. The scale type is stored as its raw text and turned back into the
 * enum on reading.
 */
#include "ZarpySaver/classes/savers/duck/DuckCanvasView_Sinus_ScreenSaverDescription.h"

#include "ZarpySaver/classes/savers/duck/DuckCanvasView.h"
#include "ZarpySaver/classes/savers/duck/DuckSettingsReading.h"

#include "QuillmarkAll/foundation/QuillmarkLocalization.h"

#include <algorithm>

namespace saver {

namespace {

// A choice of the interval slider with its label. The label is written by hand because frames / 60
// in whole numbers would show 6 and 30 frames as 0.
struct Interval {
    Int frames;
    const char* title;
};
// At 60 frames a second, 6 frames are 0.1 s and 7200 are 120 s. The smallest entry must stay above
// 0, and the default of 300 must stay in the table.
const std::vector<Interval> addIntervals{{1, "MIN"},    {6, "0.1s"},   {30, "0.5s"},  {60, "1s"},    {120, "2s"},
                                         {300, "5s"},   {600, "10s"},  {1800, "30s"}, {3600, "60s"}, {7200, "120s"}};

using Type = DuckAnimator_Sinus::ScaleFactorType;

}  // namespace

std::vector<SettingsLine> DuckCanvasView_Sinus_ScreenSaverDescription::settingsLines(
    const emojis::EmojiManagers& emojiManagers) const {
    // Shared by speedX and speedY, so both offer the same span: 60 to 3600 frames, 1 to 60
    // seconds, with 10 to 30 seconds preset.
    const auto period = [](SettingsLine& l) {
        l.slider_Int_minValue = 60;
        l.slider_Int_maxValue = 3600;
        l.slider_Int_defaultValue = 600;
        l.slider_Int_defaultValue2 = 1800;
    };
    std::vector<SettingsLine> lines{
        SettingsLine(modeCode, "addInterval", SettingsLineType::slider_ArrayIntBacked,
                     [](SettingsLine& l) {
                         for (const auto& i : addIntervals) l.intArrayBacked_values.push_back({i.frames, i.title});
                         l.intArrayBacked_defaultValue = 300;
                     }),
        SettingsLine(modeCode, "addCount", SettingsLineType::slider_Int,
                     [](SettingsLine& l) {
                         l.slider_Int_minValue = 1;
                         l.slider_Int_maxValue = 10;
                         l.slider_Int_defaultValue = 1;
                     }),
        SettingsLine(modeCode, "totalDuration", SettingsLineType::slider_Int,
                     [](SettingsLine& l) {
                         l.slider_Int_minValue = 3;
                         l.slider_Int_maxValue = 60;
                         // In seconds, unlike the frame values of the neighbouring lines; the
                         // reader turns 11 into 660 frames.
                         l.slider_Int_defaultValue = 11;
                     }),
        SettingsLine(modeCode, "electronCount", SettingsLineType::rangeSlider_Int,
                     [](SettingsLine& l) {
                         l.slider_Int_minValue = 1;
                         l.slider_Int_maxValue = 100;
                         l.slider_Int_defaultValue = 10;
                         l.slider_Int_defaultValue2 = 20;
                     }),
        SettingsLine(modeCode, "heidthFactorRange", SettingsLineType::rangeSlider_Double,
                     [](SettingsLine& l) {
                         l.slider_Double_minValue = 0.5;
                         l.slider_Double_maxValue = 3.0;
                         // Both ends start at 1.0, so by default the range holds a single size.
                         l.slider_Double_defaultValue = 1.0;
                         l.slider_Double_defaultValue2 = 1.0;
                     }),
        SettingsLine(modeCode, "ellipseRadiusRange", SettingsLineType::rangeSlider_Double,
                     [](SettingsLine& l) {
                         l.slider_Double_minValue = 0.1;
                         l.slider_Double_maxValue = 1.0;
                         l.slider_Double_defaultValue = 0.3;
                         l.slider_Double_defaultValue2 = 1.0;
                     }),
        SettingsLine(modeCode, "scaleFactorType", SettingsLineType::popUpButton_StringBacked,
                     [](SettingsLine& l) {
                         std::vector<std::string> raw;
                         for (Type t : DuckAnimator_Sinus::Settings::allScaleFactorTypes)
                             raw.emplace_back(DuckAnimator_Sinus::rawValue(t));
                         // Sorts by raw value, not by translated title, so the order of the menu
                         // is the same in every language. The raw value is what gets stored, and
                         // the title serves only for display.
                         std::sort(raw.begin(), raw.end());
                         for (const auto& r : raw)
                             l.popUpButton_StringBacked_values.push_back({r, qm::localize(r, std::string("Sinus_ScaleFactorType"))});
                         // Has to be the raw text of Type::random, which is also the reader's
                         // fallback.
                         l.popUpButton_StringBacked_defaultValue = "random";
                     }),
        SettingsLine(modeCode, "speedX", SettingsLineType::rangeSlider_Int, period),
        SettingsLine(modeCode, "speedY", SettingsLineType::rangeSlider_Int, period),
    };
    for (auto& line : duckCommonLines(emojiManagers, true)) lines.push_back(std::move(line));
    return lines;
}

DuckAnimator_Sinus::Settings DuckCanvasView_Sinus_ScreenSaverDescription::storedSettings(
    const SaverSettingsLinesData& data) {
    const DuckLinesReader read(data, modeCode);
    std::vector<Int> offered;
    for (const auto& i : addIntervals) offered.push_back(i.frames);
    // An interval of 0 frames would divide by zero at the first frame.
    const Int addInterval = read.offeredInteger("addInterval", offered, 300);
    const Int addCount = read.integer("addCount", 1, 10, 1);
    const Int totalDuration = read.integer("totalDuration", 3, 60, 11) * 60;
    const auto stored = read.text("scaleFactorType");
    // A missing entry and a text that maps to no type both end as an empty optional, and so as
    // Type::random.
    const Type type = (stored ? DuckAnimator_Sinus::scaleFactorTypeFrom(*stored) : std::nullopt).value_or(Type::random);
    // The values are positional. The last three are plain Int neighbours, so swapping
    // totalDuration, addInterval and addCount would compile without complaint.
    return {read.intRange("electronCount", 1, 100, 10, 20),
            read.floatRange("heidthFactorRange", 0.5, 3.0, 1.0, 1.0),
            read.floatRange("ellipseRadiusRange", 0.1, 1.0, 0.3, 1.0),
            read.intRange("speedX", 60, 3600, 600, 1800),
            read.intRange("speedY", 60, 3600, 600, 1800),
            type,
            totalDuration,
            addInterval,
            addCount};
}

// Two fixed presets in frames, chosen by randomPresetIsNegative(). The first adds 2 every 480
// frames with few, large electrons and a constant scale; the second adds 1 every 180 frames with
// more and smaller ones and a sinus scale. Their speeds are 600 frames flat and 360 to 600.
DuckAnimator_Sinus::Settings DuckCanvasView_Sinus_ScreenSaverDescription::randomSettings() {
    if (randomPresetIsNegative())
        return {{4, 6}, {1.5f, 2.5f}, {0.4f, 0.6f}, {600, 600}, {600, 600}, Type::constant, 540, 480, 2};
    return {{15, 20}, {0.5f, 1.0f}, {0.3f, 0.8f}, {360, 600}, {360, 600}, Type::sinus, 600, 180, 1};
}

std::shared_ptr<CanvasView> DuckCanvasView_Sinus_ScreenSaverDescription::viewFactory(
    const CanvasViewDescription& canvasViewDescription, const emojis::EmojiManagers& emojiManagers,
    const SaverSettingsLinesData& data, bool provideRandomSettings) const {
    auto settings = provideRandomSettings ? randomSettings() : storedSettings(data);
    // With a preset, the emoji progress by eachActiveFrame; stored settings go through
    // duckCanvasSettings, which gets no such interval from here.
    auto canvasSettings =
        provideRandomSettings
            ? duckRandomCanvasSettings(*this, emojiManagers, data, EmojiProgressInterval::eachActiveFrame)
            : duckCanvasSettings(emojiManagers, data);
    return makeDuckCanvasView(canvasViewDescription, code, emojiManagers, std::move(canvasSettings),
                              std::make_shared<DuckAnimator_Sinus>(std::move(settings)));
}

}  // namespace saver
