/*
 * Translates the settings of the rain and pattern saver into a running canvas. settingsLines
 * declares the lines, and choice reads them back under the same codes or fills in a random preset,
 * so a code changed in one place must be changed in the other. viewFactory then turns the choice
 * into shuffled sacks, a provider, an animator and finally the canvas. A speed in emojis per
 * second is split between frame rate and cells per frame by timingFor and epfFor, which have to be
 * used together.
 */
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_PatternsInTheRain_ScreenSaverDescription.h"

#include "ZarpySaver/classes/EmojisPerSecond.h"
#include "ZarpySaver/classes/LeggedSacksProvider.h"
#include "ZarpySaver/classes/savers/grid/MatrixAnimatorCanvasView.h"
#include "ZarpySaver/classes/settingsVollers/CommonSaverSettingsLineTypes.h"
#include "ZarpySaver/classes/settingsVollers/EmojiHeidth.h"

#include "Emojis/EmojiBagManager.h"
#include "Emojis/EmojiSack.h"
#include "Emojis/TypeManager.h"
#include "QuillmarkAll/foundation/QuillmarkLocalization.h"
#include "QuillmarkAll/grids/RandomDraws.h"
#include "foundation/Fatal.h"
#include "foundation/OSLog.h"

#include <algorithm>

namespace saver {

using Pattern = MatrixAnimator_PatternsInTheRain::Pattern;

// The value is the number of frames per one-cell move, and the names hold at 60 frames a second:
// 15 gives 60 / 15 = 4 fields. The names are also the stored codes and are compared as exact text,
// so rewording one drops it from existing selections.
const std::vector<DropVelocity>& DropVelocity::goodVelocities() {
    static const std::vector<DropVelocity> all{
        {1200, "The unhasty snake"},     {600, "0.1 fields per Second"}, {300, "0.2 fields per Second"},
        {120, "0.5 fields per Second"},  {1, "60 fields per Second"},    {2, "30 fields per Second"},
        {3, "20 fields per Second"},     {4, "15 fields per Second"},    {5, "12 fields per Second"},
        {6, "10 fields per Second"},     {10, "6 fields per Second"},    {12, "5 fields per Second"},
        {15, "4 fields per Second"},     {30, "2 fields per Second"},    {60, "1 field per Second"}};
    return all;
}

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.blinkvista", "MatrixAnimator_PatternsInTheRain_ScreenSaverDescription");
    return instance;
}

// The value, or the nearest end of its line's range with a log line.
double inRange(const char* code, double value, double min, double max) {
    if (value >= min && value <= max) return value;
    // A value unequal to itself is NaN, which fails both range comparisons and ends up as the
    // minimum. With a range of 1 to 50, a 0 becomes 1 and an 80 becomes 50.
    const double clamped = value < min || value != value ? min : max;
    logger().error("☢️ %{public}s = %{public}f is out of range, using %{public}f", code, value, clamped);
    return clamped;
}

qmmac::MultiSelectViewEntry entry(const std::string& code, const std::string& title) {
    return qmmac::MultiSelectViewEntry(code, false, ns::AttributedString(title), false);
}

}  // namespace

std::vector<SettingsLine> MatrixAnimator_PatternsInTheRain_ScreenSaverDescription::settingsLines(
    const emojis::EmojiManagers& emojiManagers) const {
    std::vector<SettingsLine> lines = CommonSaverSettingsLineTypes::factory(
        {CommonSaverSettingsLineTypes::brand(), CommonSaverSettingsLineTypes::emojiHeidth(),
         CommonSaverSettingsLineTypes::emojiBags(), CommonSaverSettingsLineTypes::emojiBagsThickness()},
        emojiManagers);
    lines.emplace_back(code, "patterns", SettingsLineType::multiSelect, [](SettingsLine& l) {
        for (const auto& p : Pattern::allPatterns()) {
            // The pattern code serves both as the stored value and as the key of the translated
            // title.
            l.multiSelect_entries.push_back(entry(p.code(), qm::localize(p.code(), std::string("SaverSettings_PatternsInTheRain"))));
            l.multiSelect_defaultValues.push_back(p.code());
        }
        l.height = 114;
    });
    lines.emplace_back(code, "patterns_emojisPerSecond", SettingsLineType::popUpButton_IntBacked, [](SettingsLine& l) {
        for (auto value : EmojisPerSecond::theValidValues)
            l.popUpButton_IntBacked_values.push_back({value, std::to_string(value), false});
        l.popUpButton_IntBacked_defaultValue = 12;
    });
    // In percent here; choice divides by 100 because the animator expects a fraction.
    lines.emplace_back(code, "rain_addProbability", SettingsLineType::slider_Double, [](SettingsLine& l) {
        l.slider_Double_minValue = 0.1;
        l.slider_Double_maxValue = 100;
        l.slider_Double_defaultValue = 50;
    });
    // The inner function copies the three numbers, so it does not depend on the helper's
    // parameters staying alive.
    const auto intSlider = [&](const char* lineCode, std::int64_t min, std::int64_t max, std::int64_t byDefault) {
        lines.emplace_back(code, lineCode, SettingsLineType::slider_Int, [=](SettingsLine& l) {
            l.slider_Int_minValue = min;
            l.slider_Int_maxValue = max;
            l.slider_Int_defaultValue = byDefault;
        });
    };
    intSlider("rain_maxSimultaneousAdds", 1, 40, 3);
    intSlider("rain_maxRunningDrops", 1, 50, 10);
    lines.emplace_back(code, "rain_synchronous", SettingsLineType::checkboxBool,
                       [](SettingsLine& l) { l.checkbox_defaultValues = {false}; });
    lines.emplace_back(code, "rain_dropVelocities", SettingsLineType::multiSelect, [](SettingsLine& l) {
        for (const auto& v : DropVelocity::goodVelocities())
            l.multiSelect_entries.push_back(entry(v.code, qm::localize(v.code, std::string("DropVelocityStruct"))));
        // These texts must match codes in goodVelocities; they stand for 30 and 60 frames per
        // cell.
        l.multiSelect_defaultValues = {"2 fields per Second", "1 field per Second"};
        l.height = 110;
    });
    return lines;
}

// The frame rate follows the speed up to 60 and stays there: 12 gives 12 frames, 300 gives 60. A
// speed such as 25 is refused because 60 is not divisible by it.
SaverTiming MatrixAnimator_PatternsInTheRain_ScreenSaverDescription::timingFor(std::int64_t emojisPerSecond) {
    qm::precondition(emojisPerSecond > 0, "emojis per second must be positive");
    const std::int64_t fps = std::min<std::int64_t>(emojisPerSecond, 60);
    qm::precondition(60 % fps == 0, "emojis per second give a frame rate that does not divide 60");
    return SaverTiming(fps, 1);
}

// Takes over where timingFor stops at 60: 300 gives 5 cells on each of 60 frames. Below 60 a
// single cell per frame is enough, and the division rounds down.
std::int64_t MatrixAnimator_PatternsInTheRain_ScreenSaverDescription::epfFor(std::int64_t emojisPerSecond) {
    return emojisPerSecond < 60 ? 1 : emojisPerSecond / 60;
}

MatrixAnimator_PatternsInTheRain_ScreenSaverDescription::Choice
MatrixAnimator_PatternsInTheRain_ScreenSaverDescription::choice(const emojis::EmojiManagers& emojiManagers,
                                                                const SaverSettingsLinesData& ssld,
                                                                bool provideRandomSettings) const {
    qm::precondition(emojiManagers.tm() != nullptr, "PatternsInTheRain needs the type manager");
    const auto& tm = *emojiManagers.tm();
    // Read ahead of the branch because the random preset uses the stored thickness too.
    const std::int64_t thickness = ssld.emojiBagsThickness().value_or(1);

    if (provideRandomSettings) {
        // The top bit of the random word decides between rain alone and the full set of patterns.
        const bool rainOnly = std::int64_t(qm::randomWord()) < 0;
        Choice c{randomSaver_brand(emojiManagers, ssld)};
        c.emojiHeidth = 100;
        c.emojisPerSecond = 60;
        // Sixty cells a step, not the one the stored path derives from 60.
        c.settings.epf = 60;
        c.settings.patterns = rainOnly ? std::vector<Pattern>{Pattern::rain()} : Pattern::allPatterns();
        // At most 15 drops, a 40 percent chance per frame of adding up to 4, and one cell every 2
        // frames or every frame. The probability is already a fraction, unlike the stored one.
        c.settings.rain = {15, 0.4, 4, {2, 1}, false};
        c.thickness = thickness;
        c.timing = timingFor(c.emojisPerSecond);
        return c;
    }

    std::optional<emojis::Brand> brand;
    // A missing or unknown brand name leaves this empty, and the type manager's default is used.
    if (auto name = ssld.brandName()) brand = tm.brand(*name);
    Choice c{brand.value_or(tm.brand_goodDefault())};

    // Stays at 160 unless the stored text equals the number of one of the known heights.
    c.emojiHeidth = 160;
    if (auto stored = ssld.emojiHeidth()) {
        for (auto heidth : EmojiHeidth::allCases)
            if (*stored == std::to_string(EmojiHeidth(heidth).heidth())) c.emojiHeidth = EmojiHeidth(heidth).heidth();
    }

    // A number that is not among the valid values becomes 300, which makes 60 frames a second with
    // 5 cells each.
    c.emojisPerSecond = EmojisPerSecond::fromValidValues(ssld.fint("patterns_emojisPerSecond"))
                            .value_or(EmojisPerSecond{300})
                            .value;
    c.settings.epf = epfFor(c.emojisPerSecond);

    // Settings start with every pattern selected, so the list is emptied before the stored codes
    // are added. Unknown codes are skipped.
    c.settings.patterns.clear();
    for (const auto& stored : ssld.fstringArray("patterns"))
        if (auto p = Pattern::fromCode(stored)) c.settings.patterns.push_back(*p);
    // The animator cannot draw from an empty list, so no usable selection means all patterns.
    if (c.settings.patterns.empty()) c.settings.patterns = Pattern::allPatterns();

    auto& rain = c.settings.rain;
    rain.velocities.clear();
    for (const auto& stored : ssld.fstringArray("rain_dropVelocities"))
        for (const auto& v : DropVelocity::goodVelocities())
            if (v.code == stored) {
                rain.velocities.push_back(v.value);
                break;
            }
    // startDrops needs at least one velocity; 15 frames per cell stands in when no stored code
    // matches.
    if (rain.velocities.empty()) rain.velocities = {15};
    // Values outside the sliders' ranges (a damaged or missing store) would stop the rain
    // from ever starting a drop, so the phase would never end: they are brought into range.
    rain.maxRunningDrops = inRange("rain_maxRunningDrops", double(ssld.fint("rain_maxRunningDrops")), 1, 50);
    // The range is checked in percent before the division: 50 becomes 0.5, and 0 is raised to 0.1
    // and becomes 0.001.
    rain.addProbability = inRange("rain_addProbability", ssld.fdouble("rain_addProbability"), 0.1, 100) / 100;
    rain.maxSimultaneousAdds =
        inRange("rain_maxSimultaneousAdds", double(ssld.fint("rain_maxSimultaneousAdds")), 1, 40);
    rain.synchronous = ssld.fbool("rain_synchronous");
    c.thickness = thickness;
    c.timing = timingFor(c.emojisPerSecond);
    return c;
}

std::shared_ptr<CanvasView> MatrixAnimator_PatternsInTheRain_ScreenSaverDescription::viewFactory(
    const CanvasViewDescription& description, const emojis::EmojiManagers& emojiManagers,
    const SaverSettingsLinesData& ssld, bool provideRandomSettings) const {
    // Not const, because the settings are moved into the animator below. Brand and tile height are
    // separate members and remain usable for the canvas.
    auto c = choice(emojiManagers, ssld, provideRandomSettings);

    if (!emojiManagers.sm()) qm::fatal("PatternsInTheRain needs the sacks manager");
    qm::precondition(emojiManagers.bm() != nullptr, "PatternsInTheRain needs the bag manager");
    const auto bags = emojiManagers.bm()->enabledBagsFor_fallbackToAll(ssld.emojiBagCodes());
    auto sacks = emojiManagers.sm()->sacksAtLeastAllSack(bags, c.brand);
    // Shuffled for each view, so the order of the sacks differs from one canvas to the next.
    qm::shuffle(sacks);
    auto provider = std::make_shared<LeggedSacksProvider>(std::move(sacks), c.thickness);

    auto animator = std::make_shared<MatrixAnimator_PatternsInTheRain>(emojiManagers, std::move(c.settings), c.timing,
                                                                       std::move(provider));
    return makeCanvas<MatrixAnimatorCanvasView>(cg::Rect{0, 0, description.size.width, description.size.height},
                                                description.scale, description.canvasViewType, code, emojiManagers,
                                                c.brand, float(c.emojiHeidth), std::move(animator));
}

}  // namespace saver
