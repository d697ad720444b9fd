/*
 * Offers the mode's settings lines, turns the stored values into canvas settings and builds the
 * canvas view from them. viewFactory first calls choice, then uses the chosen brand to collect
 * emoji sacks, shuffles them and hands them with the thickness to the provider that feeds the
 * canvas. The line codes in settingsLines are the keys that choice reads back, so a code must be
 * changed in both places together.
 */
#include "ZarpySaver/classes/savers/speckle/Speckle_ScreenSaverDescription.h"

#include "ZarpySaver/classes/LeggedSacksProvider.h"
#include "ZarpySaver/classes/settingsVollers/CommonSaverSettingsLineTypes.h"

#include "Emojis/EmojiBagManager.h"
#include "Emojis/EmojiSack.h"
#include "Emojis/TypeManager.h"
#include "QuillmarkAll/foundation/QuillmarkLocalization.h"
#include "QuillmarkAll/grids/RandomDraws.h"

#include "foundation/Fatal.h"

namespace saver {

std::vector<SettingsLine> Speckle_ScreenSaverDescription::settingsLines(const emojis::EmojiManagers& emojiManagers) const {
    std::vector<SettingsLine> lines;
    lines.emplace_back(code, "eps", SettingsLineType::popUpButton_IntBacked, [](SettingsLine& l) {
        for (auto value : EmojisPerSecond::theValidValues)
            l.popUpButton_IntBacked_values.push_back({value, std::to_string(value), false});
        l.popUpButton_IntBacked_defaultValue = 12;
    });
    lines.emplace_back(code, "size", SettingsLineType::popUpButton_StringBacked, [](SettingsLine& l) {
        // The code is both the stored value and the localisation key; choice finds the
        // distribution again by comparing codes.
        for (const auto& sd : SizeDistribution::theGoodSdValues())
            l.popUpButton_StringBacked_values.push_back(
                {sd.code(), qm::localize(sd.code(), std::string("Speckle_SizeDistributionStruct")), false});
        l.popUpButton_StringBacked_defaultValue = SizeDistribution::onlyLarge().code();
    });
    const auto doubleSlider = [&](const char* lineCode, double min, double max, double byDefault) {
        lines.emplace_back(code, lineCode, SettingsLineType::slider_Double, [=](SettingsLine& l) {
            l.slider_Double_minValue = min;
            l.slider_Double_maxValue = max;
            l.slider_Double_defaultValue = byDefault;
        });
    };
    doubleSlider("overscanScale", 0.2, 1.1, 1.0);
    doubleSlider("sceneDuration", 0.2, 30.0, 10.0);
    doubleSlider("pauseDuration", 0, 60.0, 0);
    // SpeckleRenderer turns a speck by up to its rotation setting either way, so 180 already
    // covers the full circle. It also refuses a negative value, so the minimum must not drop below
    // 0.
    lines.emplace_back(code, "rotationDegrees", SettingsLineType::slider_Int, [](SettingsLine& l) {
        l.slider_Int_minValue = 0;
        l.slider_Int_maxValue = 180;
        l.slider_Int_defaultValue = 10;
        l.suffix = "º";
    });
    for (auto& line : CommonSaverSettingsLineTypes::factory(
             {CommonSaverSettingsLineTypes::brand(), CommonSaverSettingsLineTypes::emojiBags(),
              CommonSaverSettingsLineTypes::emojiBagsThickness()},
             emojiManagers))
        lines.push_back(std::move(line));
    return lines;
}

// With provideRandomSettings the stored lines reach only randomSaver_brand here, though
// viewFactory still takes the bags from them. Otherwise a brand, rate, size or thickness that
// cannot be resolved gets a fallback.
Speckle_ScreenSaverDescription::Choice Speckle_ScreenSaverDescription::choice(const emojis::EmojiManagers& emojiManagers,
                                                                             const SaverSettingsLinesData& ssld,
                                                                             bool provideRandomSettings) const {
    qm::precondition(emojiManagers.tm() != nullptr, "Speckle needs the type manager");
    const auto& tm = *emojiManagers.tm();
    if (provideRandomSettings) {
        Choice c{SpeckleCanvasView::Settings{randomSaver_brand(emojiManagers, ssld)}};
        auto& s = c.settings;
        // Read as signed, a 64-bit word with its top bit set is negative, so that one bit picks
        // the preset.
        if (std::int64_t(qm::randomWord()) < 0) {
            s.emojisPerSecond = EmojisPerSecond{60};
            s.sizeDistribution = SizeDistribution::small_Medium_Large_XtraLarge();
            c.thickness = 1;
            s.randomRotationDegrees = 0;
        } else {
            s.emojisPerSecond = EmojisPerSecond{2400};
            s.sizeDistribution = SizeDistribution::onlyRegular();
            // Lies beyond the slider's maximum of 100, which does not bind the presets because
            // they bypass the settings lines.
            c.thickness = 400;
            s.randomRotationDegrees = 40;
        }
        s.overscanScale = 1.1f;
        s.sceneDurationInSeconds = 5;
        s.pauseBetweenScenesInSeconds = 10;
        // For SpeckleRenderer::draw no value means a coin toss per speck, whereas the stored
        // settings below ask for no mirroring.
        s.horizontallyFlipped = std::nullopt;
        return c;
    }

    std::optional<emojis::Brand> brand;
    // A missing or unknown name leaves brand empty, and the type manager's default takes its
    // place.
    if (auto name = ssld.brandName()) brand = tm.brand(*name);
    Choice c{SpeckleCanvasView::Settings{brand.value_or(tm.brand_goodDefault())}};
    auto& s = c.settings;
    // A number that fromValidValues rejects becomes 120.
    s.emojisPerSecond = EmojisPerSecond::fromValidValues(ssld.fint("eps")).value_or(EmojisPerSecond{120});
    const std::string sizeCode = ssld.fstring("size");
    // Stays in force when no code matches, so an unknown size code gives tiny specks.
    s.sizeDistribution = SizeDistribution::onlyTiny();
    for (const auto& sd : SizeDistribution::theGoodSdValues())
        if (sd.code() == sizeCode) {
            s.sizeDistribution = sd;
            break;
        }
    s.overscanScale = float(ssld.fdouble("overscanScale"));
    s.sceneDurationInSeconds = ssld.fdouble("sceneDuration");
    s.pauseBetweenScenesInSeconds = ssld.fdouble("pauseDuration");
    s.randomRotationDegrees = ssld.fint("rotationDegrees");
    s.horizontallyFlipped = false;
    c.thickness = ssld.emojiBagsThickness().value_or(1);
    return c;
}

std::shared_ptr<CanvasView> Speckle_ScreenSaverDescription::viewFactory(const CanvasViewDescription& description,
                                                                       const emojis::EmojiManagers& emojiManagers,
                                                                       const SaverSettingsLinesData& ssld,
                                                                       bool provideRandomSettings) const {
    auto [settings, thickness] = choice(emojiManagers, ssld, provideRandomSettings);

    if (!emojiManagers.sm()) qm::fatal("Speckle needs the sacks manager");
    qm::precondition(emojiManagers.bm() != nullptr, "Speckle needs the bag manager");
    const auto bags = emojiManagers.bm()->enabledBagsFor_fallbackToAll(ssld.emojiBagCodes());
    // Reads settings.brand, so it must run before settings is moved into the canvas below.
    auto sacks = emojiManagers.sm()->sacksAtLeastAllSack(bags, settings.brand);
    // The provider receives the sacks in a freshly shuffled order for each view built.
    qm::shuffle(sacks);
    auto provider = std::make_shared<LeggedSacksProvider>(std::move(sacks), thickness);

    return makeCanvas<SpeckleCanvasView>(cg::Rect{0, 0, description.size.width, description.size.height},
                                         description.canvasViewType, code, emojiManagers, std::move(settings),
                                         std::move(provider), description.scale);
}

}  // namespace saver
