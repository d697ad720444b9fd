/*
 * Builds the settings lines and the canvas for the two savers that present emoji group by group. A
 * view request runs through choice, which settles brand, tile size and an optional preset number,
 * then through animator, which asks the concrete mode for its groups, and ends in a grid canvas
 * holding that animator. The modes differ in their code and in groups: one takes letters from an
 * alphabet table, the other the catalogue's subgroups with skin-tone variants thinned out. Nothing
 * is kept between calls, so each view gets freshly built groups.
 */
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_Grouped_ScreenSaverDescription.h"

#include "ZarpySaver/classes/savers/grid/GridModeChoices.h"
#include "ZarpySaver/classes/savers/grid/MatrixAnimatorCanvasView.h"
#include "ZarpySaver/classes/settingsVollers/CommonSaverSettingsLineTypes.h"

#include "Emojis/EmojiAlphabet.h"
#include "Emojis/EmojiInfoManager.h"
#include "Emojis/TypeManager.h"
#include "QuillmarkAll/foundation/QuillmarkLocalization.h"
#include "QuillmarkAll/grids/RandomDraws.h"
#include "foundation/Fatal.h"

namespace saver {

using Common = CommonSaverSettingsLineTypes;

std::vector<SettingsLine> MatrixAnimator_Grouped_ScreenSaverDescription::settingsLines(
    const emojis::EmojiManagers& emojiManagers) const {
    auto lines = Common::factory(
        {Common::brand(), Common::emojiHeidth(), Common::timerIntervalInTicks(std::nullopt, 300), Common::presentationHaltTuration()},
        emojiManagers);
    // Position 2 falls after brand and tile height, so the checkbox lands in front of the tick
    // interval. The offset depends on the order of the list passed to the factory above.
    lines.insert(lines.begin() + 2, SettingsLine(code, "groupsInAToZOrder", SettingsLineType::checkboxBool,
                                                 [](SettingsLine& l) { l.checkbox_defaultValues = {true}; }));
    // Goes in front of the last line, the hold. end() is taken anew here because the insert above
    // may have invalidated earlier iterators.
    lines.insert(lines.end() - 1, SettingsLine(code, "drawPerVuelta", SettingsLineType::slider_Int, [](SettingsLine& l) {
                     l.slider_Int_minValue = 1;
                     l.slider_Int_maxValue = 10;
                     l.slider_Int_defaultValue = 1;
                 }));
    lines.emplace_back(code, "mode", SettingsLineType::popUpButton_IntBacked, [](SettingsLine& l) {
        const std::string table = "SaverSettings_UnicodeSubcategories_mode";
        // Each title is stored as its position in the list: Blocks 0, Blocks (shuffled) 1,
        // Sprinkle 2. Reordering the titles would change what an already stored number selects.
        std::int64_t value = 0;
        for (const char* title : {"Blocks", "Blocks (shuffled)", "Sprinkle"})
            l.popUpButton_IntBacked_values.push_back({value++, qm::localize(title, std::nullopt, nullptr, table), false});
        l.popUpButton_IntBacked_defaultValue = 0;
    });
    lines.emplace_back(code, "modeSprinkleMultiplier", SettingsLineType::slider_Int, [](SettingsLine& l) {
        l.slider_Int_minValue = 1;
        l.slider_Int_maxValue = 30;
        l.slider_Int_defaultValue = 1;
    });
    return lines;
}

MatrixAnimator_Grouped_ScreenSaverDescription::Choice MatrixAnimator_Grouped_ScreenSaverDescription::choice(
    const emojis::EmojiManagers& emojiManagers, const SaverSettingsLinesData& ssld, bool provideRandomSettings) const {
    qm::precondition(emojiManagers.tm() != nullptr, "the grouped modes need the type manager");
    // With stored settings no preset number is passed on; only the random path below fills it.
    if (!provideRandomSettings) return {storedGridBrand(emojiManagers, ssld), storedGridTileSize(ssld), std::nullopt};
    // Reads the top bit of the random word as a sign: set gives 1, clear gives 0.
    const std::int64_t v = std::int64_t(qm::randomWord()) < 0 ? 1 : 0;
    // All brands: the Random mode's brand list is not consulted here.
    const auto& brands = emojiManagers.tm()->brands();
    // An empty list would leave no valid index for the draw below.
    qm::precondition(!brands.empty(), "the type manager has no brand");
    const auto brand = brands[std::size_t(qm::randomBelow(brands.size()))];
    // The one draw decides both values, so preset 1 comes with tiles of 100 and preset 0 with
    // tiles of 40.
    return {brand, v != 0 ? 100 : 40, v};
}

std::shared_ptr<MatrixAnimator_Grouped> MatrixAnimator_Grouped_ScreenSaverDescription::animator(
    const emojis::EmojiManagers& emojiManagers, const SaverSettingsLinesData& ssld,
    std::optional<std::int64_t> randomSettingsInt) const {
    // groups is virtual, so the concrete mode supplies the content here while the skin-tone filter
    // is the same for both modes.
    return std::make_shared<MatrixAnimator_Grouped>(emojiManagers, ssld, groups(emojiManagers),
                                                    MatrixAnimator_GroupedSettings::SkinToneFilter::oneEachRandomSkinTone,
                                                    randomSettingsInt);
}

std::shared_ptr<CanvasView> MatrixAnimator_Grouped_ScreenSaverDescription::viewFactory(
    const CanvasViewDescription& description, const emojis::EmojiManagers& emojiManagers,
    const SaverSettingsLinesData& ssld, bool provideRandomSettings) const {
    // Called once and kept, because in random mode a second call could draw another brand or
    // preset, and the tile size would no longer match the animator.
    const auto c = choice(emojiManagers, ssld, provideRandomSettings);
    return makeCanvas<MatrixAnimatorCanvasView>(cg::Rect{0, 0, description.size.width, description.size.height},
                                                description.scale, description.canvasViewType, code, emojiManagers,
                                                c.brand, float(c.emojiHeidth),
                                                animator(emojiManagers, ssld, c.randomSettingsInt));
}

std::vector<emojis::EmojiGroup> MatrixAnimator_Alphabet_ScreenSaverDescription::groups(
    const emojis::EmojiManagers& emojiManagers) const {
    qm::precondition(emojiManagers.eim() != nullptr, "the alphabet mode needs the emoji catalogue");
    const std::string current = qm::QuillmarkLocalization::currentLanguage();
    // Only the exact code "de" selects the German table; "fr", for instance, ends up with "en".
    const std::string language = current == "de" ? "de" : "en";
    const auto& eim = *emojiManagers.eim();
    return emojis::EmojiAlphabetTranslator::alphabetEmojiGroups(
        language, [&](const emojis::Emoji& e) { return eim.isAvailable(e); });
}

std::vector<emojis::EmojiGroup> MatrixAnimator_UnicodeSubcategories_ScreenSaverDescription::groups(
    const emojis::EmojiManagers& emojiManagers) const {
    qm::precondition(emojiManagers.eim() != nullptr, "the subcategories mode needs the emoji catalogue");
    const auto& eim = *emojiManagers.eim();
    std::vector<emojis::EmojiGroup> groups;
    for (const auto& subgroup : eim.subgroups()) {
        // Without skin-tone emoji there is nothing to thin out, so the subgroup is copied whole.
        if (!subgroup.hasAtLeastOneSkinToneSupportingEmoji) {
            groups.push_back(subgroup);
            continue;
        }
        std::vector<emojis::Emoji> kept;
        for (const auto& emoji : subgroup.emojis) {
            const auto& row = eim.forced(emoji);
            // Where the row supports skin tones, an emoji passes only if its first tone is type4,
            // so its differently toned siblings drop out. Rows without such support pass
            // unchanged, and the catalogue's order is kept.
            if (!row.supportsSkinTones() || row.emoji().firstSkinTone() == emojis::SkinTone::type4) kept.push_back(emoji);
        }
        groups.emplace_back(subgroup.code, std::move(kept), true);
    }
    if (groups.empty()) qm::fatal("the catalogue has no subgroups");
    return groups;
}

}  // namespace saver
