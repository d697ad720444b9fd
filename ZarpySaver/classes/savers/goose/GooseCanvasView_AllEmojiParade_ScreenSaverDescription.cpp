/*
 * Declares the settings of the parade mode and turns their stored values into an animator on a
 * goose canvas. settingsLines names keys, choices and defaults; storedSettings reads the same keys
 * back and replaces unusable values; viewFactory takes either that result or a ready-made setting
 * and builds the canvas. Keys and defaults are written out in both of the first two methods, so a
 * change in one has to be made in the other.
 */
#include "ZarpySaver/classes/savers/goose/GooseCanvasView_AllEmojiParade_ScreenSaverDescription.h"

#include "ZarpySaver/classes/savers/duck/DuckSettingsReading.h"
#include "ZarpySaver/classes/savers/goose/GooseCanvasView.h"
#include "ZarpySaver/classes/savers/goose/GooseSettingsReading.h"
#include "ZarpySaver/classes/settingsVollers/CommonSaverSettingsLineTypes.h"

#include "QuillmarkAll/foundation/QuillmarkLocalization.h"
#include "QuillmarkAll/grids/RandomDraws.h"

#include <algorithm>

namespace saver {

namespace {

// The entries sorted by raw value as plain text, so "regular10" comes before "regular2".
template <typename Case, std::size_t N>
std::vector<PopUpButtonElement<std::string>> entries(const std::array<Case, N>& cases, const char* prefix) {
    // Sorting happens before localising, so the order is the same in every language. The raw value
    // is the element's value, which storedSettings parses back; the localised text is only its
    // label.
    std::vector<std::string> raws;
    for (auto c : cases) raws.push_back(rawValue(c));
    std::sort(raws.begin(), raws.end());
    std::vector<PopUpButtonElement<std::string>> out;
    for (const auto& raw : raws) out.push_back({raw, qm::localize(raw, std::string(prefix)), false});
    return out;
}

}  // namespace

// The keys "bandKind", "thinning" and "animateSkinTones" are looked up again by storedSettings.
// Renaming one here alone would make the reader miss the stored value and use its fallback.
std::vector<SettingsLine> GooseCanvasView_AllEmojiParade_ScreenSaverDescription::settingsLines(
    const emojis::EmojiManagers& emojiManagers) const {
    return {
        CommonSaverSettingsLineTypes::factory(CommonSaverSettingsLineTypes::brand(), emojiManagers),
        CommonSaverSettingsLineTypes::factory(CommonSaverSettingsLineTypes::emojiHeidth(), emojiManagers),
        SettingsLine(modeCode, "bandKind", SettingsLineType::popUpButton_StringBacked,
                     [](SettingsLine& l) {
                         l.popUpButton_StringBacked_values = entries(allBandKinds, "AllEmojisParade_BandKind");
                         // Has to be a raw value from the list above, and agrees with the
                         // BandKind::snake that storedSettings falls back to.
                         l.popUpButton_StringBacked_defaultValue = "snake";
                     }),
        SettingsLine(modeCode, "thinning", SettingsLineType::popUpButton_StringBacked,
                     [](SettingsLine& l) {
                         l.popUpButton_StringBacked_values = entries(allThiningCases, "AllEmojisParade_Thinning");
                         // Agrees with the fallback ThiningCase::none in storedSettings.
                         l.popUpButton_StringBacked_defaultValue = "none";
                     }),
        CommonSaverSettingsLineTypes::factory(CommonSaverSettingsLineTypes::movingSpeed(), emojiManagers),
        SettingsLine(modeCode, "animateSkinTones", SettingsLineType::checkboxBool,
                     [](SettingsLine& l) { l.checkbox_defaultValues = {false}; }),
    };
}

// Begins with the struct's own defaults and overwrites them field by field. A missing or unknown
// value never stops the mode from starting: it is replaced by a fallback, and for band and
// thinning an error is logged as well.
GooseAnimator_AllEmojiParade::Settings GooseCanvasView_AllEmojiParade_ScreenSaverDescription::storedSettings(
    const emojis::EmojiManagers& emojiManagers, const SaverSettingsLinesData& data) {
    const DuckLinesReader read(data, modeCode);
    GooseAnimator_AllEmojiParade::Settings s;
    s.emojiHeidth = EmojiHeidth::from(data.emojiHeidth()).value_or(EmojiHeidth::original);

    const auto bandText = read.text("bandKind");
    // A missing text and a text that names no band both end up as nullopt, so the one check below
    // covers both.
    const auto band = bandText ? bandKindFrom(*bandText) : std::nullopt;
    if (!band) duckSettingsLogger().error("☢️ %{public}s_bandKind names no path, taking snake", std::string(modeCode));
    s.tellersFactoryKind = tellersFactoryKind(band.value_or(BandKind::snake));

    const auto thinningText = read.text("thinning");
    const auto thinning = thinningText ? thiningCaseFrom(*thinningText) : std::nullopt;
    if (!thinning)
        duckSettingsLogger().error("☢️ %{public}s_thinning names no thinning, taking none", std::string(modeCode));
    s.thinning = thinLogic(thinning.value_or(ThiningCase::none));

    // Built again here only for the choices it offers, against which the stored speed is checked.
    const auto speedLine = CommonSaverSettingsLineTypes::factory(CommonSaverSettingsLineTypes::movingSpeed(), emojiManagers);
    s.raceDefinition = {offeredPopUpValue(speedLine, data.movingSpeed()), qm::RacetrackPosition::RaceDefinition::maxLaps};
    // No settings line offers these two, so every parade built from stored values runs with 1.0
    // for both.
    s.initialPlacementRate = 1.0;
    s.insertionProbability = 1.0;
    // The checkbox only switches between a fixed step of 3 and no switching at all; the step
    // itself cannot be set.
    s.skinToneSwitching = read.flag("animateSkinTones", false)
                              ? GooseAnimator_AllEmojiParade::Settings::SkinToneSwitching::every(3)
                              : GooseAnimator_AllEmojiParade::Settings::SkinToneSwitching::never();
    return s;
}

// One switch governs both settings and brand, so a random view takes neither straight from the
// stored lines.
std::shared_ptr<CanvasView> GooseCanvasView_AllEmojiParade_ScreenSaverDescription::viewFactory(
    const CanvasViewDescription& canvasViewDescription, const emojis::EmojiManagers& emojiManagers,
    const SaverSettingsLinesData& data, bool provideRandomSettings) const {
    const auto& good = GooseAnimator_AllEmojiParade::Settings::goodSettings;
    // Must be a copy, since the size may be overwritten next and goodSettings is constant. The
    // draw lies below the array's size and so is a valid index.
    auto settings = provideRandomSettings ? good[std::size_t(qm::randomBelow(good.size()))]
                                          : storedSettings(emojiManagers, data);
    // Applies to ready-made and stored settings alike: in the preview the chosen emoji size is
    // ignored.
    if (canvasViewDescription.canvasViewType == CanvasViewType::screenSaverPreview) settings.emojiHeidth = EmojiHeidth::tiny;
    const auto brand = provideRandomSettings ? randomSaver_brand(emojiManagers, data) : storedBrand(emojiManagers, data);
    return makeGooseCanvasView(canvasViewDescription, code, emojiManagers, GooseCanvasView::Settings{brand},
                               std::make_shared<GooseAnimator_AllEmojiParade>(std::move(settings)));
}

}  // namespace saver
