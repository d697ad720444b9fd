/*
 * Describes the settings of the Random mode and refuses to build a canvas for it. The constructor
 * filters and sorts the codes once, and settingsLines builds its lines anew on each call from
 * those codes, the emoji managers and the interval list of SaverSettings. Titles are localized,
 * while the values behind them are codes, names or numbers that do not depend on the language.
 */
#include "ZarpySaver/classes/ScreenSaverDescription_Random.h"

#include "ZarpySaver/classes/SaverSettings.h"

#include "ZarpySaver/classes/settingsVollers/CommonSaverSettingsLineTypes.h"

#include "Emojis/TypeManager.h"
#include "QuillmarkAll/foundation/QuillmarkLocalization.h"
#include "QuillmarkAll/foundation/UserDefaults+Quillmark.h"

#include "foundation/Fatal.h"
#include "text/Collation.h"

#include <algorithm>

namespace saver {

namespace {

// Sorts by byte value, so capitals come before small letters and the result depends neither on the
// order of the descriptions nor on the language. Duplicate codes are kept.
std::vector<std::string> offeredCodes(const std::vector<std::shared_ptr<ScreenSaverDescription>>& descriptions) {
    std::vector<std::string> codes;
    for (const auto& d : descriptions)
        if (!d->options.contains(ScreenSaverDescription::Options::notInRandom())) codes.push_back(d->code);
    std::sort(codes.begin(), codes.end());
    return codes;
}

std::string localized(const std::string& key, const char* table) {
    return qm::localize(key, std::nullopt, nullptr, std::string(table));
}

}  // namespace

// Random carries notInRandom itself, so a list that includes it would not make it offer itself.
ScreenSaverDescription_Random::ScreenSaverDescription_Random(
    const std::vector<std::shared_ptr<ScreenSaverDescription>>& descriptions)
    : ScreenSaverDescription(randomCode, Options::notInRandom()), codes(offeredCodes(descriptions)) {}

std::vector<SettingsLine> ScreenSaverDescription_Random::settingsLines(const emojis::EmojiManagers& emojiManagers) const {
    std::vector<SettingsLine> lines;

    // Only the height differs from the common line; it is set before the line is moved away.
    auto bags = CommonSaverSettingsLineTypes::factory(CommonSaverSettingsLineTypes::emojiBags(), emojiManagers);
    bags.height = 150;
    lines.push_back(std::move(bags));

    lines.emplace_back("Global", "randomSaverCodes", SettingsLineType::multiSelect, [&](SettingsLine& l) {
        struct Named {
            std::string code, name;
        };
        // The rows are ordered by the name the user reads, but each entry and default holds the
        // code, so a choice survives a change of language. Equal names keep the order of their
        // codes. Every offered mode is selected by default.
        std::vector<Named> named;
        for (const auto& code : codes) named.push_back({code, localized(code, "SaverName")});
        std::stable_sort(named.begin(), named.end(),
                         [](const Named& a, const Named& b) { return text::localizedCompare(a.name, b.name) < 0; });
        for (const auto& n : named) {
            l.multiSelect_entries.emplace_back(n.code, false, ns::AttributedString(n.name), false);
            l.multiSelect_defaultValues.push_back(n.code);
        }
        l.height = 100;
    });

    lines.emplace_back("Random", "brands", SettingsLineType::multiSelect, [&](SettingsLine& l) {
        std::vector<emojis::Brand> brands;
        if (emojiManagers.tm()) brands = emojiManagers.tm()->brands();
        // Filled before the sort, so the defaults keep the type manager's order while the rows are
        // sorted by name. Without a type manager both lists stay empty.
        for (const auto& b : brands) l.multiSelect_defaultValues.push_back(b.name());
        std::stable_sort(brands.begin(), brands.end(),
                         [](const emojis::Brand& a, const emojis::Brand& b) { return a.name() < b.name(); });
        for (const auto& b : brands) l.multiSelect_entries.emplace_back(b.name(), false, ns::AttributedString(b.name()), false);
        l.height = 100;
    });

    // The number is the entry's value and the title only its label. The entry with value 180 gets
    // a prefix in front of its localized title; the others show the title alone.
    lines.emplace_back("Global", "effectChangeInterval", SettingsLineType::popUpButton_IntBacked, [](SettingsLine& l) {
        // The same list the stored top-level interval is checked against.
        for (const auto& [value, title] : SaverSettings::offeredEffectChangeIntervals())
            l.popUpButton_IntBacked_values.push_back(
                {value, (value == 180 ? "$CORVEX$ - " : "") + localized(title, "TimerIntervalEnum"), false});
        l.popUpButton_IntBacked_defaultValue = SaverSettings::defaultEffectChangeInterval;
    });

    lines.emplace_back("Global", "multipleDisplayMode", SettingsLineType::popUpButton_IntBacked, [](SettingsLine& l) {
        // The numbers are the values of the entries, so renumbering them would change what an
        // existing choice means. The default 0 selects MainOnly.
        const std::pair<Int, const char*> modes[] = {{0, "MainOnly"}, {1, "AllSame"}, {2, "AllDifferent"}};
        for (const auto& [value, key] : modes)
            l.popUpButton_IntBacked_values.push_back({value, localized(key, "MultipleDisplayMode"), false});
        l.popUpButton_IntBacked_defaultValue = 0;
    });

    return lines;
}

std::shared_ptr<CanvasView> ScreenSaverDescription_Random::viewFactory(const CanvasViewDescription&,
                                                                       const emojis::EmojiManagers&,
                                                                       const SaverSettingsLinesData&, bool) const {
    qm::fatal("Can not be instanciated, RandomSaver is only used in settings");
}

}  // namespace saver
