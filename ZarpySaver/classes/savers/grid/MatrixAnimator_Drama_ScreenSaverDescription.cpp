/*
 * Connects the stored settings of this mode with its animator. settingsLines publishes line codes
 * that choice reads back by the same strings, so a renamed code must change in both places.
 * viewFactory takes a complete configuration from choice, builds the animator from it and hands
 * that to the canvas. Each path through choice ends with at least one drama, because the
 * animator's constructor stops on an empty list.
 */
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_Drama_ScreenSaverDescription.h"

#include "ZarpySaver/classes/savers/grid/GridModeChoices.h"
#include "ZarpySaver/classes/savers/grid/MatrixAnimatorCanvasView.h"
#include "ZarpySaver/classes/settingsVollers/CommonSaverSettingsLineTypes.h"

#include "Emojis/EmojiDramaManager.h"
#include "QuillmarkAll/grids/RandomDraws.h"
#include "foundation/Fatal.h"

namespace saver {

using Common = CommonSaverSettingsLineTypes;

std::vector<SettingsLine> MatrixAnimator_Drama_ScreenSaverDescription::settingsLines(
    const emojis::EmojiManagers& emojiManagers) const {
    std::vector<SettingsLine> lines;
    const auto slider = [&](const char* lineCode, std::int64_t min, std::int64_t max, std::int64_t byDefault) {
        lines.emplace_back(code, lineCode, SettingsLineType::slider_Int, [=](SettingsLine& l) {
            l.slider_Int_minValue = min;
            l.slider_Int_maxValue = max;
            l.slider_Int_defaultValue = byDefault;
        });
    };
    // The rate is a distance in frames, so larger values mean fewer new scenes: 60 tries one start
    // a second at 60 frames a second, 600 one in ten seconds. The minimum is 1 because the
    // animator starts nothing at 0 or below.
    slider("addRate", 1, 600, 60);
    slider("maximumSimultaneously", 1, 250, 10);
    lines.emplace_back(code, "synchronous", SettingsLineType::checkboxBool,
                       [](SettingsLine& l) { l.checkbox_defaultValues = {false}; });
    for (auto& line : Common::factory({Common::brand(), Common::emojiHeidth(), Common::emojiDramas()}, emojiManagers))
        lines.push_back(std::move(line));
    return lines;
}

MatrixAnimator_Drama_ScreenSaverDescription::Choice MatrixAnimator_Drama_ScreenSaverDescription::choice(
    const emojis::EmojiManagers& emojiManagers, const SaverSettingsLinesData& ssld, bool provideRandomSettings) const {
    qm::precondition(emojiManagers.dm() != nullptr, "Drama needs the drama manager");
    const auto& dm = *emojiManagers.dm();
    if (provideRandomSettings) {
        // The sign of one random word picks the whole preset, so drama list, tile height and add
        // rate stay matched: calm dramas on tiles of 160, lively ones on tiles of 60.
        const bool negative = std::int64_t(qm::randomWord()) < 0;
        Choice c{randomSaver_brand(emojiManagers, ssld)};
        static const std::vector<std::string> lively{"animalrow", "falling_stars", "roaming_counterclockwise", "roaming",
                                                     "savanna", "right_snail", "snake"};
        static const std::vector<std::string> calm{"bomb", "cats", "earth", "grrrr", "happy", "magic", "mailbox",
                                                   "moon_phases", "speaker", "spock", "suits", "three_monkeys", "thunder"};
        c.dramas = dm[negative ? calm : lively];
        if (c.dramas.empty()) c.dramas = {dm.all().empty() ? emojis::EmojiDramaManager::builtInDrama() : dm.all().front()};
        c.emojiHeidth = negative ? 160 : 60;
        // Filled by position: maximum scenes, add rate, synchronous. A rate of 10 tries six starts
        // a second and 2 tries thirty, until 100 scenes run or the board is full.
        c.settings = {100, negative ? 10 : 2, false};
        return c;
    }
    Choice c{storedGridBrand(emojiManagers, ssld), storedGridTileSize(ssld)};
    c.settings.addRate = ssld.fint("addRate");
    c.settings.maximumDramasSimultaneously = ssld.fint("maximumSimultaneously");
    c.settings.synchronous = ssld.fbool("synchronous");
    // Codes the manager does not know give null and are skipped, so a stored list may shrink; if
    // nothing is left, all dramas are used.
    for (const auto& stored : ssld.emojiDramaCodes())
        if (const auto* drama = dm[stored]) c.dramas.push_back(*drama);
    if (c.dramas.empty()) c.dramas = dm.all();
    // The manager always holds the built-in drama; this keeps an empty one from stopping.
    if (c.dramas.empty()) c.dramas = {emojis::EmojiDramaManager::builtInDrama()};
    return c;
}

std::shared_ptr<CanvasView> MatrixAnimator_Drama_ScreenSaverDescription::viewFactory(
    const CanvasViewDescription& description, const emojis::EmojiManagers& emojiManagers,
    const SaverSettingsLinesData& ssld, bool provideRandomSettings) const {
    auto c = choice(emojiManagers, ssld, provideRandomSettings);
    // Only the dramas are moved out of c; its brand and tile height are still read below.
    auto animator = std::make_shared<MatrixAnimator_Drama>(emojiManagers, std::move(c.dramas), c.settings);
    return makeCanvas<MatrixAnimatorCanvasView>(cg::Rect{0, 0, description.size.width, description.size.height},
                                                description.scale, description.canvasViewType, code, emojiManagers,
                                                c.brand, float(c.emojiHeidth), std::move(animator));
}

}  // namespace saver
