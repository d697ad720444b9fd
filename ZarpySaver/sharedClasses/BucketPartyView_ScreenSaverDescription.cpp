/*
 * Offers the party's settings as lines for the sheet and later turns what was stored, or a preset,
 * into the brand and settings of a canvas. viewFactory calls choice, which takes either the random
 * or the stored path; both settle the brand first, because the sacks depend on it. Keys, ranges
 * and defaults stand twice, in settingsLines and in choice, and must be changed together.
 */
#include "ZarpySaver/sharedClasses/BucketPartyView_ScreenSaverDescription.h"

#include "ZarpySaver/classes/savers/duck/DuckSettingsReading.h"
#include "ZarpySaver/classes/settingsVollers/CommonSaverSettingsLineTypes.h"

#include "Emojis/EmojiBagManager.h"
#include "Emojis/TypeManager.h"

#include "QuillmarkAll/foundation/QuillmarkLocalization.h"
#include "QuillmarkAll/grids/RandomDraws.h"

#include "foundation/Fatal.h"

namespace saver {

namespace {

using Settings = BucketPartyScene::Settings;

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "BucketPartyDescription");
    return l;
}

}  // namespace

std::vector<SettingsLine> BucketPartyView_ScreenSaverDescription::settingsLines(
    const emojis::EmojiManagers& emojiManagers) const {
    auto lines = CommonSaverSettingsLineTypes::factory(
        {CommonSaverSettingsLineTypes::brand(), CommonSaverSettingsLineTypes::emojiBags()}, emojiManagers);
    lines.emplace_back(modeCode, "addInterval", SettingsLineType::slider_Double, [](SettingsLine& l) {
        l.slider_Double_minValue = 0.1;
        l.slider_Double_maxValue = 5.0;
        l.slider_Double_defaultValue = 2.0;
        l.suffix = "s";
    });
    lines.emplace_back(modeCode, "rainStyle", SettingsLineType::popUpButton_StringBacked, [](SettingsLine& l) {
        for (auto s : UiSettings::allRainStyles) {
            const std::string raw(UiSettings::rawValue(s));
            // The raw text goes in beside the localized one because rainStyleFrom understands the
            // raw text alone.
            l.popUpButton_StringBacked_values.push_back(
                {raw, qm::localize(raw, std::nullopt, nullptr, std::string("BucketParty_RainStyle"))});
        }
        l.popUpButton_StringBacked_defaultValue = "random";
    });
    lines.emplace_back(modeCode, "rainSlotCount", SettingsLineType::slider_Int, [](SettingsLine& l) {
        l.slider_Int_minValue = 1;
        l.slider_Int_maxValue = 10;
        l.slider_Int_defaultValue = 2;
    });
    lines.emplace_back(modeCode, "platformConfiguration", SettingsLineType::popUpButton_StringBacked,
                       [](SettingsLine& l) {
                           for (auto c : UiSettings::allPlatformConfigurations) {
                               const std::string raw(UiSettings::rawValue(c));
                               l.popUpButton_StringBacked_values.push_back(
                                   {raw, qm::localize(raw, std::nullopt, nullptr,
                                                      std::string("BucketParty_PlatformConfiguration"))});
                           }
                           l.popUpButton_StringBacked_defaultValue = "random";
                       });
    lines.emplace_back(modeCode, "evictionCount", SettingsLineType::slider_Int, [](SettingsLine& l) {
        l.slider_Int_minValue = 1;
        l.slider_Int_maxValue = 100;
        l.slider_Int_defaultValue = 20;
    });
    lines.emplace_back(modeCode, "allowRotation", SettingsLineType::checkboxBool,
                       [](SettingsLine& l) { l.checkbox_defaultValues = {true}; });
    lines.emplace_back(modeCode, "moonGravity", SettingsLineType::checkboxBool,
                       [](SettingsLine& l) { l.checkbox_defaultValues = {false}; });
    return lines;
}

// Without a bag manager the bag list stays empty and is still passed on to the sacks manager.
// Without a sacks manager the result is empty, which choice stores as it is.
std::vector<emojis::EmojiSack> BucketPartyView_ScreenSaverDescription::sacks(const emojis::EmojiManagers& managers,
                                                                             const SaverSettingsLinesData& ssld,
                                                                             const emojis::Brand& brand) {
    std::vector<emojis::EmojiBag> bags;
    if (managers.bm()) bags = managers.bm()->enabledBagsFor_fallbackToAll(ssld.emojiBagCodes());
    if (!managers.sm()) {
        logger().error("☢️ No sacks manager; the party rains the fallback emoji");
        return {};
    }
    return managers.sm()->sacksAtLeastAllSack(bags, brand);
}

// The values follow the field order of Settings, so a reordering there changes the presets; the
// two neighbouring bools would swap without a compile error. The empty first member is the sacks,
// which choice fills in. Case 1, for example, has an interval of 0.3, kitt style over 10 slots, a
// bucket and an eviction count of 100.
BucketPartyScene::Settings BucketPartyView_ScreenSaverDescription::preset(int index) {
    using S = Settings::RainStyle;
    using C = Settings::PlatformConfiguration;
    switch (index) {
        case 0: return {{}, 0.2, S::anywhere, 3, C::platform, true, true, 0.9, 10};
        case 1: return {{}, 0.3, S::kitt, 10, C::bucket, false, true, 0.9, 100};
        // Stands for index 2 and takes any other index too.
        default: return {{}, 0.2, S::leftToRight, 2, C::layeredPlatforms, false, true, 0.9, 20};
    }
}

BucketPartyView_ScreenSaverDescription::Choice BucketPartyView_ScreenSaverDescription::choice(
    const emojis::EmojiManagers& managers, const SaverSettingsLinesData& ssld, bool provideRandomSettings) const {
    // Checked before the paths split, so the random path requires the type manager too.
    qm::precondition(managers.tm() != nullptr, "The physics party needs the type manager");
    // The presets replace the stored interval, style and physics values, but ssld still decides
    // the bags and is passed to the choice of brand.
    if (provideRandomSettings) {
        emojis::Brand brand = randomSaver_brand(managers, ssld);
        Settings settings = preset(int(qm::randomBelow(3)));
        settings.sacks = sacks(managers, ssld, brand);
        return {brand, std::move(settings)};
    }
    const auto& tm = *managers.tm();
    std::optional<emojis::Brand> brand;
    if (const auto name = ssld.brandName()) brand = tm.brand(*name);
    // Reached when no name is stored or when tm has no brand for it; after this line *brand can be
    // read.
    if (!brand) brand = tm.brand_goodDefault();

    // Reads under modeCode, the code the lines were made with. The numeric reads repeat their
    // line's minimum, maximum and default.
    const DuckLinesReader read(ssld, modeCode);
    Settings settings;
    settings.sacks = sacks(managers, ssld, *brand);
    // A stored 0 would add an emoji every frame.
    settings.addInterval = read.real("addInterval", 0.1, 5.0, 2.0);
    // Missing text becomes "random", then RainStyle::random, and rs draws a style; a stored "kitt"
    // passes through as kitt. Unknown text ends in a draw as well.
    settings.rainStyle = UiSettings::rs(UiSettings::rainStyleFrom(read.text("rainStyle").value_or("random")));
    settings.rainSlotCount = read.integer("rainSlotCount", 1, 10, 2);
    settings.partyConfiguration =
        UiSettings::pc(UiSettings::platformConfigurationFrom(read.text("platformConfiguration").value_or("random")));
    // The line's key is evictionCount, the scene's field dissolveAfterEvictionCount; both stand
    // for one value.
    settings.dissolveAfterEvictionCount = read.integer("evictionCount", 1, 100, 20);
    settings.allowRotation = read.flag("allowRotation", true);
    settings.moonGravity = read.flag("moonGravity", false);
    // Has no line in the sheet; the presets use the same 0.9.
    settings.physicsBodyShrinkFactor = 0.9;
    return {*brand, std::move(settings)};
}

std::shared_ptr<CanvasView> BucketPartyView_ScreenSaverDescription::viewFactory(
    const CanvasViewDescription& canvasViewDescription, const emojis::EmojiManagers& emojiManagers,
    const SaverSettingsLinesData& ssld, bool provideRandomSettings) const {
    // The brand, preset and styles are settled here, before the canvas exists. Both parts are
    // moved out below, so c must not be read after that.
    auto c = choice(emojiManagers, ssld, provideRandomSettings);
    const cg::Rect frame{0, 0, canvasViewDescription.size.width, canvasViewDescription.size.height};
    return makeCanvas<BucketPartyView>(frame, canvasViewDescription.canvasViewType, code, emojiManagers,
                                       std::move(c.brand), std::move(c.settings));
}

}  // namespace saver
