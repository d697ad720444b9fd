// The string tables the registry, Random, Speckle and the physics party read: every
// language's table is sound and holds every key they ask for.
#include "ZarpySaver/classes/savers/speckle/SizeDistribution.h"
#include "ZarpySaver/sharedClasses/BucketPartyView.h"

#include "tests/support/TestSupport.h"

#include "foundation/StringsTable.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace saver {
namespace {

std::map<std::string, std::string> table(const std::string& language, const std::string& name) {
    const auto file = bvtest::sourceDir() / "resources/bundle" / (language + ".lproj") / (name + ".strings");
    const auto parse = ns::parseStringsTable(bvtest::readFile(file));
    EXPECT_FALSE(parse.problem) << file << ": " << parse.problem.value_or("");
    return parse.entries;
}

TEST(SaverStringTablesTest, everyLanguageNamesEveryModeIntervalDisplayModeAndSizeMix) {
    const std::vector<std::string> codes{"BucketParty", "PatternsInTheRain", "Drama", "SlowFlip", "UnicodeSubcategories",
                                         "Alphabet", "Words", "BlinkvistaCommercial", "Speckle", "FlyingCubes",
                                         "DuckZoomer", "DuckDrops", "DuckSinus", "DuckStarfield", "DuckRollingmojis",
                                         "GooseAllEmojisParade", "GooseVerySimple", "Blank", "Random"};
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
        for (const auto& mix : SizeDistribution::theGoodSdValues())
            EXPECT_TRUE(general.count("Speckle_SizeDistributionStruct_" + mix.code())) << mix.code();
    }
}

TEST(SaverStringTablesTest, everyLanguageTitlesTheConfigureSheetsButtons) {
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        const auto general = table(language, "Localizable");
        for (const char* key : {"OK", "Cancel", "About…", "Donate…", "Close"}) EXPECT_TRUE(general.count(key)) << key;
    }
}

TEST(SaverStringTablesTest, everyLanguageTitlesThePartysChoicesEveryBundledBagAndTheAllSack) {
    std::vector<std::string> bagCodes{"all-sack"};
    for (const auto& entry :
         std::filesystem::directory_iterator(bvtest::sourceDir() / "resources/bundle/Emojis_Emojis.bundle/jsons/bags"))
        if (entry.path().extension() == ".json") bagCodes.push_back(entry.path().stem().string());
    ASSERT_GT(bagCodes.size(), 50u);
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        const auto styles = table(language, "BucketParty_RainStyle");
        for (auto s : UiSettings::allRainStyles) EXPECT_TRUE(styles.count(std::string(UiSettings::rawValue(s))));
        const auto configurations = table(language, "BucketParty_PlatformConfiguration");
        for (auto c : UiSettings::allPlatformConfigurations)
            EXPECT_TRUE(configurations.count(std::string(UiSettings::rawValue(c))));
        const auto general = table(language, "Localizable");
        for (const auto& code : bagCodes) EXPECT_TRUE(general.count("Bag_" + code)) << code;
    }
}

}  // namespace
}  // namespace saver
