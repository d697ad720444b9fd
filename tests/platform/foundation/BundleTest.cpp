/*
 * Checks strings tables, resource bundles, the choice of language, the search for the installed
 * resources, and language names. The bundle tests work on a small resource folder that the fixture
 * writes anew for each test, and look at it through ns::Bundle. Language choice depends on
 * environment variables, which ScopedEnv changes for a block and then puts back. Broken input is
 * expected to keep what was read before the fault and to leave a message, which a log capture
 * picks up.
 */
#include "foundation/Bundle.h"
#include "foundation/Locale.h"
#include "foundation/OSLog.h"
#include "foundation/StringsTable.h"

#include "../../support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Sets an environment variable for one test.
class ScopedEnv {
public:
    // A null value removes the variable for the lifetime of the object. The old value is copied
    // first, because the pointer from getenv may not survive the setenv call.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    // A variable that was not set before is removed again instead of being left with some value.
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    // Has no value if the variable was not set, which differs from being set to an empty text.
    std::optional<std::string> old_;
};

TEST(StringsTableTest, readsThePlatformsFormat) {
    auto parsed = ns::parseStringsTable(
        "/* A comment */\n"
        "\"Bag_faces\" = \"Gesichter\";\n"
        "// line comment\n"
        "\"quote\" = \"say \\\"hi\\\"\\n\";\n"
        "unquoted = word;\n"
        "\"alone\";\n"
        "\"emoji\" = \"\\UD83D\\UDE00 \\U00e9\";\n");
    EXPECT_FALSE(parsed.problem);
    EXPECT_EQ(parsed.entries.at("Bag_faces"), "Gesichter");
    EXPECT_EQ(parsed.entries.at("quote"), "say \"hi\"\n");
    EXPECT_EQ(parsed.entries.at("unquoted"), "word");
    // An entry without a value stands for itself: the key is also the text.
    EXPECT_EQ(parsed.entries.at("alone"), "alone");
    // The first two \U escapes are a UTF-16 surrogate pair and must be joined into one character;
    // \U00e9 is a single unit.
    EXPECT_EQ(parsed.entries.at("emoji"), "😀 é");
}

TEST(StringsTableTest, readsUtf16WithByteOrderMark) {
    const std::string text = "\"k\" = \"ä\";";
    // Builds little-endian UTF-16 by hand: the byte order mark FF FE, then the low byte of each
    // unit before the high one. For ASCII the high byte is 0, and ä is U+00E4, so E4 is followed
    // by 0.
    std::string le = "\xFF\xFE";
    for (char c : std::string("\"k\" = \"")) le += c, le += '\0';
    le += "\xE4";
    le += '\0';
    for (char c : std::string("\";")) le += c, le += '\0';
    EXPECT_EQ(ns::parseStringsTable(le).entries.at("k"), "ä");
}

TEST(StringsTableTest, brokenTablesKeepTheEntriesBeforeTheFault) {
    struct Case { const char* text; const char* problem; };
    const Case cases[] = {
        {"\"a\" = \"1\";\n\"b\" = \"2\"\n\"c\" = \"3\";", "expected \";\" at line 3"},
        {"\"a\" = \"1\";\n\"b\" = \"unterminated;", "unterminated string at line 2"},
        {"\"a\" = \"1\";\n/* open", "unterminated comment at line 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = ns::parseStringsTable(c.text);
        // Must stop the test here, as the next line dereferences the problem.
        ASSERT_TRUE(parsed.problem);
        EXPECT_EQ(*parsed.problem, c.problem);
        EXPECT_EQ(parsed.entries.at("a"), "1");
    }
}

class BundleTest : public testing::Test {
protected:
    // Lays out two languages, of which only English has OnlyEnglish and only German has the table
    // Other, and a folder with two JSON files and one text file.
    void SetUp() override {
        bvtest::writeFile(dir_ / "Info.json", R"({"CFBundleIdentifier": "eu.blinkvista.test.bundle", "CFBundleVersion": "7"})");
        bvtest::writeFile(dir_ / "en.lproj" / "Localizable.strings", "\"Hello\" = \"Hello!\";\n\"OnlyEnglish\" = \"English\";");
        bvtest::writeFile(dir_ / "de.lproj" / "Localizable.strings", "\"Hello\" = \"Hallo!\";");
        bvtest::writeFile(dir_ / "de.lproj" / "Other.strings", "\"Hello\" = \"Servus\";");
        bvtest::writeFile(dir_ / "jsons" / "bags" / "b.json", "{}");
        bvtest::writeFile(dir_ / "jsons" / "bags" / "a.json", "{}");
        bvtest::writeFile(dir_ / "jsons" / "bags" / "notes.txt", "");
    }
    bvtest::TempDir temp_;
    // Its initializer uses temp_, so it has to be declared after it.
    std::filesystem::path dir_ = temp_.path() / "Test.resources";
};

TEST_F(BundleTest, readsManifestLanguagesAndResources) {
    auto bundle = ns::Bundle::atPath(dir_);
    ASSERT_TRUE(bundle);
    // Opening the same folder twice gives the same shared object.
    EXPECT_EQ(bundle, ns::Bundle::atPath(dir_));
    EXPECT_EQ(bundle->bundleIdentifier(), "eu.blinkvista.test.bundle");
    auto found = ns::Bundle::withIdentifier("eu.blinkvista.test.bundle");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->bundleIdentifier(), "eu.blinkvista.test.bundle");
    EXPECT_FALSE(ns::Bundle::withIdentifier("eu.blinkvista.test.nobody"));
    EXPECT_EQ(bundle->localizations(), (std::vector<std::string>{"de", "en"}));
    EXPECT_EQ(bundle->pathForResource("b", "json", "jsons/bags"), bundle->resourcePath() / "jsons/bags/b.json");
    EXPECT_EQ(bundle->pathForResource("en", "lproj"), bundle->resourcePath() / "en.lproj");
    EXPECT_FALSE(bundle->pathForResource("missing", "json"));
    // Both paths lead back to the existing Info.json, yet a name or subfolder that climbs out with
    // ".." is refused.
    EXPECT_FALSE(bundle->pathForResource("../Test.resources/Info", "json"));
    EXPECT_FALSE(bundle->pathForResource("Info", "json", "../Test.resources"));
    auto jsons = bundle->pathsForResources("json", "jsons/bags");
    // notes.txt is left out by its extension, and a.json comes first although b.json was written
    // first.
    ASSERT_EQ(jsons.size(), 2u);
    EXPECT_EQ(jsons[0].filename(), "a.json");
    EXPECT_FALSE(ns::Bundle::atPath(dir_ / "Info.json"));
}

TEST_F(BundleTest, preferredLanguagesComeFromTheEnvironment) {
    auto bundle = ns::Bundle::atPath(dir_);
    {
        // LANGUAGE goes before LANG. There is no folder for fr, de_AT falls back to de, and en
        // comes last, so "Hello" is found in German.
        ScopedEnv language("LANGUAGE", "fr:de_AT");
        ScopedEnv lang("LANG", "en_US.UTF-8");
        EXPECT_EQ(bundle->preferredLocalizations(), (std::vector<std::string>{"de", "en"}));
        EXPECT_EQ(bundle->localizedString("Hello"), "Hallo!");
    }
    {
        // LANGUAGE has to be unset here, so that a value from the surrounding environment cannot
        // take part in the choice.
        ScopedEnv language("LANGUAGE", nullptr);
        ScopedEnv all("LC_ALL", "C");
        EXPECT_EQ(bundle->preferredLocalizations(), (std::vector<std::string>{"en"}));
        EXPECT_EQ(bundle->localizedString("Hello"), "Hello!");
        // A missing key gives the fallback text, or the key itself if no fallback is passed.
        EXPECT_EQ(bundle->localizedString("Missing", "fallback"), "fallback");
        EXPECT_EQ(bundle->localizedString("Missing"), "Missing");
    }
}

TEST_F(BundleTest, aLanguageFolderOpensAsABundleOfItsOwnTables) {
    auto german = ns::Bundle::atPath(dir_ / "de.lproj");
    ASSERT_TRUE(german);
    EXPECT_EQ(german->localizedString("Hello"), "Hallo!");
    EXPECT_EQ(german->localizedString("Hello", "", "Other"), "Servus");
    // The language folder sees only its own tables: a key that exists just in English is not
    // looked up there.
    EXPECT_EQ(german->localizedString("OnlyEnglish", "zzz"), "zzz");
}

TEST_F(BundleTest, brokenManifestAndTablesAreLoggedAndSkipped) {
    bvtest::writeFile(dir_ / "Info.json", "{broken");
    bvtest::writeFile(dir_ / "en.lproj" / "Broken.strings", "\"a\" = \"1\";\n\"b\" = ");
    // Has to exist before the bundle is made and read, as the messages are looked for in it.
    oslog::Capture capture;
    auto bundle = std::make_shared<ns::Bundle>(dir_);
    EXPECT_FALSE(bundle->bundleIdentifier());
    EXPECT_TRUE(capture.contains((dir_ / "Info.json").string()));
    auto english = ns::Bundle::atPath(dir_ / "en.lproj");
    EXPECT_EQ(english->localizedString("a", "", "Broken"), "1");
    // The fault comes at the value of "b", so "a" keeps its value while "b" counts as missing and
    // gives its key.
    EXPECT_EQ(english->localizedString("b", "", "Broken"), "b");
    EXPECT_TRUE(capture.contains("Broken.strings"));
}

TEST(MainBundleTest, isTheInstalledResourceFolder) {
    auto bundle = ns::Bundle::main();
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->bundleIdentifier(), "eu.blinkvista.Blinkvista");
    auto* build = bundle->objectForInfoDictionaryKey("CFBundleVersion");
    ASSERT_TRUE(build && build->is_string());
    // The version is stored as text but compared as a number, since as text "100" would sort
    // before "48".
    EXPECT_GE(std::stoi(build->get<std::string>()), 48);
}

// The build tree keeps the resources beside the programs; an installation in share/ of
// its prefix, reached from the hack in libexec/xscreensaver and from the tools in bin.
TEST(MainBundleTest, findsTheResourcesOfTheBuildTreeAndOfAnInstallation) {
    bvtest::TempDir root;
    const auto build = root.path() / "build" / "bin";
    bvtest::writeFile(build / "Blinkvista.resources" / "Info.json", "{}");
    const auto prefix = root.path() / "prefix";
    bvtest::writeFile(prefix / "share" / "blinkvista" / "Info.json", "{}");
    // A folder without a manifest is not taken for the resources.
    std::filesystem::create_directories(prefix / "libexec" / "xscreensaver" / "Blinkvista.resources");
    struct Case {
        std::filesystem::path executable;
        std::filesystem::path expected;
    };
    // For the tool in bin, neither the folder beside it nor the share folder two levels up exists,
    // so the one a single level up is taken. In the last case no place holds a manifest, and the
    // folder beside the program is returned although it does not exist.
    const Case cases[] = {
        {build / "blinkvista", build / "Blinkvista.resources"},
        {prefix / "libexec" / "xscreensaver" / "blinkvista", prefix / "share" / "blinkvista"},
        {prefix / "bin" / "blinkvista-defaults", prefix / "share" / "blinkvista"},
        {root.path() / "elsewhere" / "blinkvista", root.path() / "elsewhere" / "Blinkvista.resources"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.executable.string());
        // Paths compare by their spelling, so the result must come without any ".." left in it.
        EXPECT_EQ(ns::installedResourceFolder(c.executable), c.expected.lexically_normal());
    }
    // Every place, in order, for the line that says none holds the resources.
    const auto hack = prefix / "libexec" / "xscreensaver" / "blinkvista";
    // The order is beside the program, then share two levels up, then share one level up.
    EXPECT_EQ(ns::resourceFolderCandidates(hack),
              (std::vector<std::filesystem::path>{prefix / "libexec" / "xscreensaver" / "Blinkvista.resources",
                                                  prefix / "share" / "blinkvista",
                                                  prefix / "libexec" / "share" / "blinkvista"}));
}

TEST(LocaleTest, namesLanguages) {
    // The name is given in the locale's own language, not in the language that is named; an
    // unknown code gives no value.
    EXPECT_EQ(ns::Locale("en").localizedStringForLanguageCode("de"), "German");
    EXPECT_EQ(ns::Locale("de").localizedStringForLanguageCode("en"), "Englisch");
    EXPECT_EQ(ns::Locale("en").localizedStringForLanguageCode("qqq"), std::nullopt);
    EXPECT_EQ(ns::Locale("en").localizedStringForLanguageCode(""), std::nullopt);
}

}  // namespace
