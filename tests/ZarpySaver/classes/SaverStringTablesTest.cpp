// The string tables the registry, Random, Speckle and the physics party read: every
// language's table is sound and holds every key they ask for. Every registered mode's
// settings rows and the texts its controls look up have a text in every language.
#include "ZarpySaver/classes/Repertory.h"
#include "ZarpySaver/classes/savers/speckle/SizeDistribution.h"
#include "ZarpySaver/saverOnlyClasses/SaverRegistrations.h"
#include "ZarpySaver/sharedClasses/BucketPartyView.h"

#include "tests/support/TestSupport.h"

#include "Emojis/EmojiBagManager.h"
#include "Emojis/EmojiDramaManager.h"
#include "Emojis/EmojiFontManager.h"
#include "Emojis/EmojiTypeProvider.h"
#include "Emojis/TypeManager.h"
#include "QuillmarkAll/foundation/QuillmarkLocalization.h"

#include "foundation/Bundle.h"
#include "foundation/StringsTable.h"
#include "foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace saver {
namespace {

// Reads resources/bundle/<language>.lproj/<name>.strings, so table("de", "SaverName") reads
// de.lproj/SaverName.strings. A parse problem is reported with EXPECT, which marks the test as
// failed but still returns the entries, so the caller's key checks run as well.
std::map<std::string, std::string> table(const std::string& language, const std::string& name) {
    const auto file = bvtest::sourceDir() / "resources/bundle" / (language + ".lproj") / (name + ".strings");
    const auto parse = ns::parseStringsTable(bvtest::readFile(file));
    EXPECT_FALSE(parse.problem) << file << ": " << parse.problem.value_or("");
    return parse.entries;
}

TEST(SaverStringTablesTest, everyLanguageNamesEveryModeIntervalDisplayModeAndSizeMix) {
    // Written out by hand and not taken from the registrations, so a new mode is checked by this
    // test only once its code is added here.
    const std::vector<std::string> codes{"BucketParty", "PatternsInTheRain", "Drama", "SlowFlip", "UnicodeSubcategories",
                                         "Alphabet", "Words", "BlinkvistaCommercial", "Speckle", "FlyingCubes",
                                         "DuckZoomer", "DuckDrops", "DuckSinus", "DuckStarfield", "DuckRollingmojis",
                                         "GooseAllEmojisParade", "GooseVerySimple", "Blank", "Random"};
    // The keys are the English wordings themselves. Rewording an interval where it is looked up
    // therefore means changing the key in each language's table and here.
    const std::vector<std::string> intervals{"Never", "Every three seconds", "Every minute", "Every five minutes",
                                             "Every ten minutes", "Every twenty minutes", "Every hour",
                                             "Every three hours"};
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        const auto names = table(language, "SaverName");
        for (const auto& code : codes) EXPECT_TRUE(names.count(code)) << code;
        const auto timer = table(language, "TimerIntervalEnum");
        for (const auto& key : intervals) EXPECT_TRUE(timer.count(key)) << key;
        const auto displays = table(language, "MultipleDisplayMode");
        for (const char* key : {"MainOnly", "AllSame", "AllDifferent"}) EXPECT_TRUE(displays.count(key)) << key;
        const auto general = table(language, "Localizable");
        // The mixes come from the program's own list, so a new one needs no change here, only a
        // "Speckle_SizeDistributionStruct_" entry with its code in both languages.
        for (const auto& mix : SizeDistribution::theGoodSdValues())
            EXPECT_TRUE(general.count("Speckle_SizeDistributionStruct_" + mix.code())) << mix.code();
    }
}

TEST(SaverStringTablesTest, everyLanguageTitlesTheConfigureSheetsButtonsAndItsAlert) {
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        const auto general = table(language, "Localizable");
        // These keys are whole English texts, and "%@", "…" and the final full stop belong to
        // them. A text changed in one place only no longer matches its entry.
        for (const char* key : {"OK", "Cancel", "About…", "Donate…", "Close", "The settings could not be stored",
                                "Blink Vista uses them until it ends, but will not find them again: %@.",
                                "cannot write %@ (%@)", "the settings file %@ is damaged and cannot be moved aside"})
            EXPECT_TRUE(general.count(key)) << key;
    }
}

TEST(SaverStringTablesTest, everyLanguageTitlesThePartysChoicesEveryBundledBagAndTheAllSack) {
    // The all-sack is put in by hand because the other codes come from file names in the bags
    // directory.
    std::vector<std::string> bagCodes{"all-sack"};
    // A bag's code is its file name without the extension: bags/x.json gives "x", which needs the
    // entry "Bag_x" in Localizable.
    for (const auto& entry :
         std::filesystem::directory_iterator(bvtest::sourceDir() / "resources/bundle/Emojis_Emojis.bundle/jsons/bags"))
        if (entry.path().extension() == ".json") bagCodes.push_back(entry.path().stem().string());
    // Guards the loops below against passing on an almost empty directory. The all-sack counts
    // too, so more than 50 codes means at least 50 bag files. ASSERT ends the test here, as the
    // later checks would say little.
    ASSERT_GT(bagCodes.size(), 50u);
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        const auto styles = table(language, "BucketParty_RainStyle");
        // The raw values serve as the keys of the party's tables, so renaming one means renaming
        // its entry in both languages.
        for (auto s : UiSettings::allRainStyles) EXPECT_TRUE(styles.count(std::string(UiSettings::rawValue(s))));
        const auto configurations = table(language, "BucketParty_PlatformConfiguration");
        for (auto c : UiSettings::allPlatformConfigurations)
            EXPECT_TRUE(configurations.count(std::string(UiSettings::rawValue(c))));
        const auto general = table(language, "Localizable");
        for (const auto& code : bagCodes) EXPECT_TRUE(general.count("Bag_" + code)) << code;
    }
}

TEST(SaverStringTablesTest, everyTableHasTheSameKeysInEveryLanguage) {
    const auto bundle = bvtest::sourceDir() / "resources/bundle";
    // Collects the table names of both directories in one set, so a table that exists only in
    // German is compared too, and one that exists in both is compared once.
    std::set<std::string> names;
    for (const char* language : {"en", "de"})
        for (const auto& entry : std::filesystem::directory_iterator(bundle / (std::string(language) + ".lproj")))
            if (entry.path().extension() == ".strings") names.insert(entry.path().stem().string());
    ASSERT_FALSE(names.empty());
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const auto english = table("en", name), german = table("de", name);
        // One direction alone would miss the surplus keys of the other table, so both are walked.
        // Only keys are compared; a text left untranslated passes.
        for (const auto& [key, text] : english) EXPECT_TRUE(german.count(key)) << "only in English: " << key;
        for (const auto& [key, text] : german) EXPECT_TRUE(english.count(key)) << "only in German: " << key;
    }
}

// The lines as the configure sheet gets them: the bundle's bags, dramas and fonts, and a
// type manager with two placeholder brands (brand names are shown as they are).
emojis::EmojiManagers bundleManagers() {
    const auto jsons = bvtest::sourceDir() / "resources/bundle/Emojis_Emojis.bundle/jsons";
    const auto& placeholder = emojis::EmojiTypes::Fallback_160();
    std::vector<emojis::EmojiTypeProvider> providers;
    std::vector<emojis::Brand> brands{emojis::Brand::Apple(), emojis::Brand::Twemoji()};
    // The two types differ in the brand in their code and share the source of the fallback type,
    // which is enough for listing them as choices.
    for (const auto& brand : brands)
        providers.push_back(emojis::EmojiTypeProvider::existingEmojiType(
            emojis::EmojiType(emojis::EmojiType::Code(brand, 160), placeholder.source())));
    auto tm = std::make_shared<emojis::TypeManager>(providers, brands, brands.front());
    // The first and third managers stay null, so building the settings lines in this test has to
    // get by without them. The bag, drama and font managers read the real bundle.
    return emojis::EmojiManagers(nullptr, tm, nullptr, std::make_shared<emojis::EmojiBagManager>(jsons / "bags"),
                                 std::make_shared<emojis::EmojiDramaManager>(jsons / "dramas"),
                                 std::make_shared<emojis::EmojiFontManager>(jsons / "fonts"));
}

// Every text a line shows besides its row title: pop-up items, list entries, slider
// stops and check-box titles.
std::vector<std::string> elementTitles(const SettingsLine& line) {
    // Starts with a copy of the plain titles and appends the other lists. A list the line does not
    // use is empty and adds nothing, so the caller need not know what kind of control the line
    // describes.
    std::vector<std::string> out(line.titles);
    for (const auto& e : line.popUpButton_IntBacked_values) out.push_back(e.title);
    for (const auto& e : line.popUpButton_StringBacked_values) out.push_back(e.title);
    for (const auto& e : line.multiSelect_entries) out.push_back(e.title().string());
    for (const auto& e : line.intArrayBacked_values) out.push_back(e.title);
    for (const auto& e : line.floatArrayBacked_values) out.push_back(e.title);
    return out;
}

// The chosen language lives in static state and in the user defaults, beyond a single test object.
// The fixture therefore clears it before and after the test, and speak() switches it in between.
class ModeSettingsTextsTest : public testing::Test {
protected:
    // Gives the test a fixed starting point, so that neither the locale of the machine nor a
    // language stored by an earlier run has a say in the texts.
    void SetUp() override {
        ::unsetenv("LANGUAGE");
        ::setenv("LANG", "C", 1);
        ns::UserDefaults::standard().removeObject("QuillmarkLocalization_CurrentLanguageKey");
    }
    // Without this, tests that run later in the same process would inherit the last language
    // spoken here, "de", together with its bundle and debug options.
    void TearDown() override {
        qm::QuillmarkLocalization::resetForTesting();
        ns::UserDefaults::standard().removeObject("QuillmarkLocalization_CurrentLanguageKey");
    }
    // The bundle's tables in one language; a key that language lacks comes back wrapped
    // in "$$$" instead of falling back to English or to the key.
    static void speak(const std::string& language) {
        using qm::QuillmarkLocalization;
        // The reset comes first because speak() runs once per language in the same test: the
        // second call must not build on the state of the first. The bundle is set before the
        // language that is to be read from it.
        QuillmarkLocalization::resetForTesting();
        QuillmarkLocalization::setMainBundle(ns::Bundle::atPath(bvtest::sourceDir() / "resources/bundle"));
        QuillmarkLocalization::setCurrentLanguage(language);
        QuillmarkLocalization::setDebugOptions(true, false);
        // Makes sure the switch took effect, as texts of the wrong language would pass unnoticed.
        // A failing ASSERT leaves only speak(); the calling test goes on.
        ASSERT_EQ(QuillmarkLocalization::currentLanguage(), language);
    }
    // An empty text counts as missing, as does one with "$$$" anywhere in it, so a composed title
    // with a single missing part is caught too.
    static bool found(const std::string& text) { return !text.empty() && text.find("$$$") == std::string::npos; }
};

TEST_F(ModeSettingsTextsTest, everyModesRowsAndTheirChoicesHaveTextsInEveryLanguage) {
    const auto managers = bundleManagers();
    // The exact number has to be changed along with the dramas in the bundle. Both checks stop the
    // test early, since empty managers would yield lines with hardly any choices to look at.
    ASSERT_EQ(managers.dm()->all().size(), 20u);
    ASSERT_GT(managers.bm()->all_userFacing().size(), 50u);
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        speak(language);
        // The probe itself: a key no table has is caught.
        EXPECT_FALSE(found(qm::localize("NoMode_noLine", "SaverSettings")));

        // Each language gets a registry of its own, filled by moving the descriptions in and
        // concluded before it is read.
        Repertory repertory;
        for (auto& d : saverRegistrations()) repertory.registerDescription(std::move(d));
        repertory.concludeRegistration();
        std::size_t rows = 0;
        std::set<std::string> keys;
        for (const auto& description : repertory.screenSaverDescriptions()) {
            SCOPED_TRACE(description->code);
            // Built after the language is set: the lines carry their texts already looked up.
            for (const auto& line : description->settingsLines(managers)) {
                // Recorded before the test for a hidden title, so the key check at the end also
                // sees lines without a visible title.
                keys.insert(line.key());
                // A hidden title needs no text and does not count as a row, but the choices of
                // such a line are still checked below.
                if (!line.hiddenTitle) {
                    ++rows;
                    // The row title's lookup: prefix "SaverSettings", no table.
                    EXPECT_TRUE(found(qm::localize(line.key(), "SaverSettings"))) << "SaverSettings_" << line.key();
                }
                for (const auto& title : elementTitles(line)) EXPECT_TRUE(found(title)) << line.key() << ": " << title;
            }
        }
        // A walk over empty managers or a short registry would pass too easily.
        EXPECT_GT(rows, 90u);
        // A sample of shared and mode-specific lines that must have come up in the walk. The row
        // count alone would not show that one of them had dropped out.
        for (const char* key : {"Global_emojiActors", "Global_emojiBags", "Global_font", "Global_randomSaverCodes",
                                "PatternsInTheRain_rain_dropVelocities", "FlyingCubes_cubeBools"})
            EXPECT_TRUE(keys.count(key)) << key;
    }
}

}  // namespace
}  // namespace saver
