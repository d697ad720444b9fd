/*
 * Builds the canvas in two stages. The choice method reduces either the stored lines or a
 * coin-flipped preset to one Choice, so the rest of the view factory need not know where the
 * values came from. The factory then picks the sacks for the enabled bags and the chosen brand,
 * shuffles them into a provider, and hands that to the animator, which the canvas receives. Bags
 * and thickness are read from the stored lines even when a preset is used.
 */
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_SlowFlip_ScreenSaverDescription.h"

#include "ZarpySaver/classes/LeggedSacksProvider.h"
#include "ZarpySaver/classes/savers/grid/GridModeChoices.h"
#include "ZarpySaver/classes/savers/grid/MatrixAnimatorCanvasView.h"
#include "ZarpySaver/classes/settingsVollers/CommonSaverSettingsLineTypes.h"

#include "Emojis/EmojiBagManager.h"
#include "Emojis/EmojiSack.h"
#include "QuillmarkAll/grids/RandomDraws.h"
#include "foundation/Fatal.h"

namespace saver {

using Common = CommonSaverSettingsLineTypes;

std::vector<SettingsLine> MatrixAnimator_SlowFlip_ScreenSaverDescription::settingsLines(
    const emojis::EmojiManagers& emojiManagers) const {
    auto lines = Common::factory({Common::brand(), Common::emojiHeidth(), Common::timerIntervalInTicks(),
                                  Common::emojiBags(), Common::setProgressInterval()},
                                 emojiManagers);
    // Inserted behind the first two common lines; the next insert uses index 3 so that it lands
    // directly after this one.
    lines.insert(lines.begin() + 2, SettingsLine(code, "flipCount", SettingsLineType::slider_Int, [](SettingsLine& l) {
                     l.slider_Int_minValue = 1;
                     l.slider_Int_maxValue = 500;
                     l.slider_Int_defaultValue = 1;
                 }));
    lines.insert(lines.begin() + 3, SettingsLine(code, "canFlipBack", SettingsLineType::checkboxBool,
                                                 [](SettingsLine& l) { l.checkbox_defaultValues = {true}; }));
    return lines;
}

MatrixAnimator_SlowFlip_ScreenSaverDescription::Choice MatrixAnimator_SlowFlip_ScreenSaverDescription::choice(
    const emojis::EmojiManagers& emojiManagers, const SaverSettingsLinesData& ssld, bool provideRandomSettings) const {
    if (provideRandomSettings) {
        // The sign of the random word serves as the coin between the two presets.
        const bool slow = std::int64_t(qm::randomWord()) < 0;
        Choice c{randomSaver_brand(emojiManagers, ssld)};
        c.emojiHeidth = slow ? 160 : 40;
        c.timing = slow ? SaverTiming(1, 1) : SaverTiming::sixtyFps;
        // In field order: the slow preset flips 2 cells a step and changes sacks every 5 frames,
        // the other flips 50 and changes every 300.
        c.settings = {slow ? 2 : 50, true, slow ? 5 : 300};
        return c;
    }
    Choice c{storedGridBrand(emojiManagers, ssld), storedGridTileSize(ssld)};
    c.timing = gridTimingForTicks(ssld.timerIntervalInTicks(), SaverTiming::sixtyFps);
    // A negative stored value becomes 0, and then animateStep leaves the board as it is.
    c.settings.flipCount = std::max<qm::Int>(0, ssld.fint("flipCount"));
    c.settings.canFlipBack = ssld.fbool("canFlipBack");
    // Needs c.timing set first, since the timing converts the interval to frames. 300 stands in
    // when no interval is stored, and the animator raises a result below 1.
    c.settings.changeSackInterval_in_frames = c.timing.changeSackInterval_in_frames(ssld.setProgressInterval().value_or(300));
    return c;
}

std::shared_ptr<CanvasView> MatrixAnimator_SlowFlip_ScreenSaverDescription::viewFactory(
    const CanvasViewDescription& description, const emojis::EmojiManagers& emojiManagers,
    const SaverSettingsLinesData& ssld, bool provideRandomSettings) const {
    const auto c = choice(emojiManagers, ssld, provideRandomSettings);
    if (!emojiManagers.sm()) qm::fatal("SlowFlip needs the sacks manager");
    qm::precondition(emojiManagers.bm() != nullptr, "SlowFlip needs the bag manager");
    const auto bags = emojiManagers.bm()->enabledBagsFor_fallbackToAll(ssld.emojiBagCodes());
    auto sacks = emojiManagers.sm()->sacksAtLeastAllSack(bags, c.brand);
    // Shuffled before the provider takes the vector over, so the sack order is drawn anew for each
    // view.
    qm::shuffle(sacks);
    auto provider = std::make_shared<LeggedSacksProvider>(std::move(sacks), ssld.emojiBagsThickness().value_or(1));
    auto animator = std::make_shared<MatrixAnimator_SlowFlip>(emojiManagers, c.settings, c.timing, std::move(provider));
    return makeCanvas<MatrixAnimatorCanvasView>(cg::Rect{0, 0, description.size.width, description.size.height},
                                                description.scale, description.canvasViewType, code, emojiManagers,
                                                c.brand, float(c.emojiHeidth), std::move(animator));
}

}  // namespace saver
