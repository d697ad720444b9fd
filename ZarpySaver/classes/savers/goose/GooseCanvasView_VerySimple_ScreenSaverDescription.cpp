/*
 * Declares the settings of the very simple row and builds its canvas from them. What settingsLines
 * offers, storedSettings reads back within the same limits, and viewFactory passes the result, or
 * a ready-made setting, to a new animator. Limits, defaults and keys stand in both methods and
 * have to stay equal.
 */
#include "ZarpySaver/classes/savers/goose/GooseCanvasView_VerySimple_ScreenSaverDescription.h"

#include "ZarpySaver/classes/savers/duck/DuckSettingsReading.h"
#include "ZarpySaver/classes/savers/goose/GooseCanvasView.h"
#include "ZarpySaver/classes/savers/goose/GooseSettingsReading.h"
#include "ZarpySaver/classes/settingsVollers/CommonSaverSettingsLineTypes.h"

#include "QuillmarkAll/grids/RandomDraws.h"

namespace saver {

namespace {

// Shared by settingsLines and storedSettings, so that the stored interval is checked against the
// very choices that were offered.
CommonSaverSettingsLineTypes timerLine() { return CommonSaverSettingsLineTypes::timerIntervalInTicks(std::nullopt, 600); }

}  // namespace

std::vector<SettingsLine> GooseCanvasView_VerySimple_ScreenSaverDescription::settingsLines(
    const emojis::EmojiManagers& emojiManagers) const {
    std::vector<SettingsLine> lines{
        CommonSaverSettingsLineTypes::factory(CommonSaverSettingsLineTypes::brand(), emojiManagers),
        SettingsLine(modeCode, "count", SettingsLineType::slider_ArrayIntBacked,
                     [](SettingsLine& l) {
                         // The choices 1 to 10 and the default 3 come back as the limits in
                         // storedSettings; a longer slider needs a wider limit there.
                         for (Int i = 1; i <= 10; ++i) l.intArrayBacked_values.push_back({i, std::to_string(i)});
                         l.intArrayBacked_defaultValue = 3;
                     }),
        SettingsLine(modeCode, "spacing", SettingsLineType::slider_Double,
                     [](SettingsLine& l) {
                         // The factor is the emoji's edge as a share of its slot. Three emoji on a
                         // width of 1200 have slots of 400, so 0.6 gives an edge of 240; at 1.0
                         // neighbours touch, and above that they would overlap.
                         l.slider_Double_minValue = 0.1;
                         l.slider_Double_maxValue = 1.0;
                         l.slider_Double_defaultValue = 0.6;
                     }),
        SettingsLine(modeCode, "random", SettingsLineType::checkboxBool,
                     [](SettingsLine& l) { l.checkbox_defaultValues = {true}; }),
        CommonSaverSettingsLineTypes::factory(timerLine(), emojiManagers),
    };
    return lines;
}

// Each read names its range and the default to use, so the animator's count and spacing do not
// depend on what the store holds.
GooseAnimator_VerySimple::Settings GooseCanvasView_VerySimple_ScreenSaverDescription::storedSettings(
    const emojis::EmojiManagers& emojiManagers, const SaverSettingsLinesData& data) {
    const DuckLinesReader read(data, modeCode);
    GooseAnimator_VerySimple::Settings s;
    s.simultaneousCount = read.integer("count", 1, 10, 3);
    s.spacingFactor = float(read.real("spacing", 0.1, 1.0, 0.6));
    s.random = read.flag("random", true);
    const auto line = CommonSaverSettingsLineTypes::factory(timerLine(), emojiManagers);
    // The interval becomes the length of a lap, and with each lap one emoji of the row changes.
    s.raceDefinition = {offeredPopUpValue(line, data.timerIntervalInTicks()),
                        qm::RacetrackPosition::RaceDefinition::maxLaps};
    return s;
}

std::shared_ptr<CanvasView> GooseCanvasView_VerySimple_ScreenSaverDescription::viewFactory(
    const CanvasViewDescription& canvasViewDescription, const emojis::EmojiManagers& emojiManagers,
    const SaverSettingsLinesData& data, bool provideRandomSettings) const {
    const auto& good = GooseAnimator_VerySimple::Settings::goodSettings;
    // The array's own size bounds the draw, so adding a ready-made setting needs no change here.
    const auto settings = provideRandomSettings ? good[std::size_t(qm::randomBelow(good.size()))]
                                                : storedSettings(emojiManagers, data);
    const auto brand = provideRandomSettings ? randomSaver_brand(emojiManagers, data) : storedBrand(emojiManagers, data);
    return makeGooseCanvasView(canvasViewDescription, code, emojiManagers, GooseCanvasView::Settings{brand},
                               std::make_shared<GooseAnimator_VerySimple>(settings));
}

}  // namespace saver
