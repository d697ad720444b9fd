// The mode registry and Random: registration order and duplicates, the codes of the
// comma key's cycle and of Random's pool, Random's five settings lines, its brand draw,
// and the option set.
#include "ZarpySaver/classes/Repertory.h"

#include "ZarpySaver/classes/ScreenSaverDescription_Random.h"
#include "ZarpySaver/classes/savers/blank/BlankView_ScreenSaverDescription.h"
#include "ZarpySaver/saverOnlyClasses/SaverRegistrations.h"

#include "Emojis/EmojiTypeProvider.h"
#include "Emojis/TypeManager.h"
#include "QuillmarkAll/foundation/QuillmarkLocalization.h"
#include "QuillmarkAll/grids/RandomSource.h"

#include "foundation/OSLog.h"
#include "text/Collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace saver {
namespace {

using Options = ScreenSaverDescription::Options;

// A mode that only has a code and options.
class NamedMode : public ScreenSaverDescription {
public:
    using ScreenSaverDescription::ScreenSaverDescription;
    // Random's line builder and the registry look only at code and options, so no settings are
    // needed.
    std::vector<SettingsLine> settingsLines(const emojis::EmojiManagers&) const override { return {}; }
};

// Lists the codes in the registry's order, so comparing the result checks order as well as
// content.
std::vector<std::string> codesOf(const Repertory& r) {
    std::vector<std::string> codes;
    for (const auto& d : r.screenSaverDescriptions()) codes.push_back(d->code);
    return codes;
}

// The type manager over placeholder types of the given brands, in that order.
emojis::EmojiManagers managersWithBrands(const std::vector<std::string>& names) {
    // All the types share one placeholder source and differ only in brand, since these tests look
    // at brand names and their order and not at glyphs.
    const auto& placeholder = emojis::EmojiTypes::Fallback_160();
    std::vector<emojis::EmojiTypeProvider> providers;
    std::vector<emojis::Brand> brands;
    for (const auto& name : names) {
        providers.push_back(emojis::EmojiTypeProvider::existingEmojiType(
            emojis::EmojiType(emojis::EmojiType::Code(emojis::Brand(name), 160), placeholder.source())));
        brands.emplace_back(name);
    }
    // The first brand is passed as the third argument, so the list of names must not be empty.
    auto tm = std::make_shared<emojis::TypeManager>(providers, brands, brands.front());
    // Only the type manager is set. Code tested with these managers must get by without the
    // others, which are null.
    return emojis::EmojiManagers(nullptr, tm, nullptr, nullptr, nullptr);
}

TEST(RepertoryTest, keepsTheFirstOfTwoDescriptionsWithOneCode) {
    Repertory r;
    auto first = std::make_shared<NamedMode>("Speckle");
    r.registerDescription(first);
    oslog::Capture log;
    // The duplicate has other options, so it is not just a copy of the first. The identity check
    // below shows that the entry was neither replaced nor merged.
    r.registerDescription(std::make_shared<NamedMode>("Speckle", Options(2)));
    EXPECT_TRUE(log.contains("already registered saver: Speckle"));
    ASSERT_EQ(r.screenSaverDescriptions().size(), 1u);
    EXPECT_EQ(r["Speckle"], first);
    // Codes are matched with their case, and an unknown code gives null instead of an error.
    EXPECT_EQ(r["speckle"], nullptr);
}

TEST(RepertoryTest, concludesWithBlankAndRandomOverEverythingBefore) {
    Repertory r;
    // The second mode gets the option that keeps it out of Random. It is therefore missing from
    // the pool below but still part of the cycle.
    for (const char* code : {"Words", "BlinkvistaCommercial", "Alphabet"})
        r.registerDescription(std::make_shared<NamedMode>(code, std::string(code) == "BlinkvistaCommercial" ? Options(2)
                                                                                                         : Options()));
    EXPECT_EQ(r.screenSaverDescription_random(), nullptr);
    // Conclusion has to be the last step: Random's pool is drawn from the modes registered before
    // it. Until then there is no Random description, as the null above shows.
    r.concludeRegistration();
    EXPECT_EQ(codesOf(r), (std::vector<std::string>{"Words", "BlinkvistaCommercial", "Alphabet", "Blank", "Random"}));
    EXPECT_EQ(r["Blank"]->options.rawValue(), 3);
    auto random = r.screenSaverDescription_random();
    ASSERT_NE(random, nullptr);
    EXPECT_EQ(random->options, Options::notInRandom());
    // Sorted, without the modes kept out of Random (the blank mode among them).
    EXPECT_EQ(random->codes, (std::vector<std::string>{"Alphabet", "Words"}));
    // The cycle keeps the registry's order and leaves out only Blank and Random.
    EXPECT_EQ(r.codes_forAdvancingAndDefaultRandomAll(),
              (std::vector<std::string>{"Words", "BlinkvistaCommercial", "Alphabet"}));
}

TEST(RepertoryTest, registersTheSaversModesInTheRegistryOrder) {
    // Every mode of the saver, in the registry's order, then the two that conclude it.
    const std::vector<std::string> order{"BucketParty", "PatternsInTheRain", "Drama", "SlowFlip",
                                         "UnicodeSubcategories", "Alphabet", "Words", "BlinkvistaCommercial",
                                         "Speckle", "FlyingCubes", "DuckZoomer", "DuckDrops", "DuckSinus",
                                         "DuckStarfield", "DuckRollingmojis", "GooseAllEmojisParade",
                                         "GooseVerySimple", "Blank", "Random"};
    Repertory r;
    // The loop variable is a non-const reference so that each description can be moved into the
    // registry.
    for (auto& d : saverRegistrations()) r.registerDescription(std::move(d));
    r.concludeRegistration();
    EXPECT_EQ(codesOf(r), order);
    for (const auto& d : r.screenSaverDescriptions()) {
        const bool outOfRandom = d->code == "BlinkvistaCommercial" || d->code == "Blank" || d->code == "Random";
        // Tested for equality and not just for the three modes, so a mode that wrongly carries the
        // option fails too.
        EXPECT_EQ(d->options.contains(Options::notInRandom()), outOfRandom) << d->code;
    }
}

TEST(RepertoryTest, optionsBehaveAsASet) {
    // Several options in braces form a union, as the last check shows with 1 and 2 giving 3.
    // Insert reports whether the option was new; remove returns what it took out, or the empty set
    // if there was nothing.
    Options a{Options::notInModePicker()};
    EXPECT_TRUE(a.insert(Options::notInRandom()));
    EXPECT_FALSE(a.insert(Options::notInRandom()));
    EXPECT_EQ(a.rawValue(), 3);
    EXPECT_TRUE(Options::notInRandom().isSubset(a));
    EXPECT_TRUE(a.isSuperset(Options::notInModePicker()));
    EXPECT_EQ(a.remove(Options::notInModePicker()), Options::notInModePicker());
    EXPECT_EQ(a, Options::notInRandom());
    EXPECT_EQ(a.remove(Options::notInModePicker()), Options());
    EXPECT_TRUE(a.isDisjoint(Options::notInModePicker()));
    // The symmetric difference keeps what is in just one of the sets: 2 against 3 leaves 1.
    EXPECT_EQ(a.symmetricDifference(Options(3)), Options::notInModePicker());
    EXPECT_EQ(Options(3).subtracting(Options(1)), Options(2));
    EXPECT_TRUE(Options().isEmpty());
    EXPECT_EQ((Options{Options(1), Options(2)}), Options(3));
}

TEST(RepertoryTest, randomCannotBuildACanvas) {
    // Random overrides the factory with a message of its own, while a mode that does not override
    // it ends in the base's. Both stop the process, so each call runs as a death test.
    ScreenSaverDescription_Random random({});
    EXPECT_DEATH(random.viewFactory(CanvasViewDescription{}, managersWithBrands({"Apple"}), SaverSettingsLinesData(), true),
                 "Can not be instanciated, RandomSaver is only used in settings");
    NamedMode plain("Plain");
    EXPECT_DEATH(plain.viewFactory(CanvasViewDescription{}, managersWithBrands({"Apple"}), SaverSettingsLinesData(), false),
                 "abstract method called");
}

class RandomLinesTest : public testing::Test {
protected:
    // The variable belongs to the whole process. Clearing it here, which happens even after a
    // failed assertion, keeps it from changing the lines of later tests.
    void TearDown() override { ::unsetenv("CORVEXHOME"); }

    // The default brands are not in alphabetical order, so a sorted list can be told from one in
    // the manager's order. The blank mode is added to the three named ones to show that Random
    // leaves it out.
    std::vector<SettingsLine> lines(const std::vector<std::string>& brands = {"Twemoji", "Apple", "NotoEmoji"}) {
        std::vector<std::shared_ptr<ScreenSaverDescription>> modes;
        for (const char* code : {"Speckle", "DuckDrops", "Alphabet"}) modes.push_back(std::make_shared<NamedMode>(code));
        modes.push_back(std::make_shared<BlankView_ScreenSaverDescription>());
        return ScreenSaverDescription_Random(modes).settingsLines(managersWithBrands(brands));
    }
};

TEST_F(RandomLinesTest, givesItsFiveLinesInOrder) {
    const auto l = lines();
    ASSERT_EQ(l.size(), 5u);
    // The other tests fetch lines by their index, so this order is what they rest on: 1 is the
    // modes, 2 the brands, 3 the interval and 4 the display mode.
    const std::vector<std::string> keys{"Global_emojiBags", "Global_randomSaverCodes", "Random_brands",
                                        "Global_effectChangeInterval", "Global_multipleDisplayMode"};
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(l[i].key(), keys[i]);
    EXPECT_EQ(l[0].height, 150);
    EXPECT_EQ(l[1].height, 100);
    EXPECT_EQ(l[2].height, 100);
}

TEST_F(RandomLinesTest, listsModesByNameAndOffersThemAllByDefault) {
    const auto all = lines();
    const auto& modes = all[1];
    EXPECT_EQ(modes.type, SettingsLineType::multiSelect);
    std::vector<std::string> codes, names;
    for (const auto& e : modes.multiSelect_entries) {
        codes.push_back(e.code());
        names.push_back(e.title().string());
        EXPECT_EQ(e.title().string(), qm::localize(e.code(), std::nullopt, nullptr, std::string("SaverName")));
        // No entry is marked as selected itself. The preselection comes from the separate list of
        // default values, checked at the end.
        EXPECT_FALSE(e.selected());
        EXPECT_FALSE(e.disabled());
    }
    // By display name ("Alphabet", "Drops", "Speckle" in English), not by code.
    EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()), (std::set<std::string>{"Alphabet", "DuckDrops", "Speckle"}));
    // Uses the same locale-aware comparison as the display. A plain byte comparison could disagree
    // with it for accented or differently cased names.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
                               [](const std::string& a, const std::string& b) { return text::localizedCompare(a, b) < 0; }));
    // The defaults name all the modes, in the order of the entries.
    EXPECT_EQ(modes.multiSelect_defaultValues, codes);
}

TEST_F(RandomLinesTest, listsBrandsAlphabeticallyAndSelectsThemInTheTypeManagersOrder) {
    // The manager's order starts with Twemoji while the entries start with Apple, so the two
    // checks below cannot both pass by accident.
    const auto managers = managersWithBrands({"Twemoji", "Apple", "NotoEmoji"});
    const auto all = ScreenSaverDescription_Random({}).settingsLines(managers);
    const auto& brands = all[2];
    std::vector<std::string> codes, titles;
    for (const auto& e : brands.multiSelect_entries) {
        codes.push_back(e.code());
        titles.push_back(e.title().string());
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"Apple", "NotoEmoji", "Twemoji"}));
    EXPECT_EQ(titles, codes);
    std::vector<std::string> order;
    for (const auto& b : managers.tm()->brands()) order.push_back(b.name());
    EXPECT_EQ(brands.multiSelect_defaultValues, order);
}

TEST_F(RandomLinesTest, offersTheChangeIntervalsAndTheDeveloperInterval) {
    struct Case {
        // Null stands for an unset variable, which is not the same as an empty or false one.
        const char* corvexhome;
        std::vector<Int> values;
    };
    const Case cases[] = {
        {nullptr, {0, 3600, 18000, 36000, 72000, 216000, 648000}},
        {"false", {0, 3600, 18000, 36000, 72000, 216000, 648000}},
        {"YES", {0, 180, 3600, 18000, 36000, 72000, 216000, 648000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.corvexhome ? c.corvexhome : "unset");
        // The variable must be set before the lines are built, since they are made anew for each
        // case and depend on it at that moment.
        if (c.corvexhome) ::setenv("CORVEXHOME", c.corvexhome, 1);
        else ::unsetenv("CORVEXHOME");
        const auto all = lines();
        const auto& interval = all[3];
        std::vector<Int> values;
        for (const auto& e : interval.popUpButton_IntBacked_values) values.push_back(e.value);
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(interval.popUpButton_IntBacked_defaultValue, 36000);
        // With eight values the extra one, 180, is at index 1, right after 0. Searching backwards
        // from position 0 tests for a prefix, so the marker must open the title.
        if (values.size() == 8) { EXPECT_EQ(interval.popUpButton_IntBacked_values[1].title.rfind("$CORVEX$ - ", 0), 0u); }
    }
}

TEST_F(RandomLinesTest, offersTheThreeDisplayModes) {
    const auto all = lines();
    const auto& modes = all[4];
    ASSERT_EQ(modes.popUpButton_IntBacked_values.size(), 3u);
    // The values are the same as the positions, 0 to 2, and the first is the default.
    for (Int i = 0; i < 3; ++i) EXPECT_EQ(modes.popUpButton_IntBacked_values[std::size_t(i)].value, i);
    EXPECT_EQ(modes.popUpButton_IntBacked_defaultValue, 0);
}

TEST(RandomBrandTest, drawsFromTheChosenBrandsOrFromAllWhenNoneIsChosen) {
    const auto managers = managersWithBrands({"Apple", "NotoEmoji", "Twemoji"});
    NamedMode mode("Speckle");
    // Fixes the random draws for the rest of this test, so the loops below give the same result in
    // each run.
    qm::ScopedRandomSource seeded(7);

    SaverSettingsLinesData chosen("Speckle_");
    // This is the key of Random's brand line, here stored under the mode's own prefix.
    chosen.stringArray("Random_brands", std::vector<std::string>{"Twemoji"});
    for (int i = 0; i < 20; ++i) EXPECT_EQ(mode.randomSaver_brand(managers, chosen).name(), "Twemoji");

    SaverSettingsLinesData none("Speckle_");
    // An empty list is stored on purpose: it counts as no choice and opens all the manager's
    // brands, instead of leaving nothing to draw from.
    none.stringArray("Random_brands", std::vector<std::string>{});
    std::set<std::string> seen;
    // With three brands and 200 draws, a brand that is never seen points to a missing candidate
    // and not to bad luck.
    for (int i = 0; i < 200; ++i) seen.insert(mode.randomSaver_brand(managers, none).name());
    EXPECT_EQ(seen, (std::set<std::string>{"Apple", "NotoEmoji", "Twemoji"}));
}

}  // namespace
}  // namespace saver
