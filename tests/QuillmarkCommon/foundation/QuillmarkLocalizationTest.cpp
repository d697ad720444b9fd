/*
 * Looks up texts in a small bundle with English and German tables written to disk for each test. A
 * lookup tries the current language, then English, then returns a given default or the key. The
 * current language lives in static state and in the user defaults, so each test starts and ends by
 * clearing both. Further tests cover the language change notice, the choice of a default language,
 * the filling of format texts and the two debug options.
 */
#include "QuillmarkAll/foundation/QuillmarkLocalization.h"

#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"

#include "../../support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using qm::QuillmarkLocalization;

// A bundle with English and German tables, as the saver's resource folder has them.
class LocalizationTest : public testing::Test {
protected:
    // The tables are written before the bundle is opened. The language variables are fixed so that
    // the machine's own settings can't choose the language, and the stored language is removed
    // before the reset so that an earlier test's choice is not read back.
    void SetUp() override {
        // OnlyEnglish, Plain and Hostile are absent from the German table, which gives the
        // fallback tests something to miss.
        bvtest::writeFile(dir_ / "en.lproj" / "Localizable.strings",
                          "\"Bag_faces\" = \"Faces\";\n\"OnlyEnglish\" = \"English only\";\n\"Hello\" = \"Hello\";\n"
                          "\"Count\" = \"%2$@ has %1$@ emoji\";\n\"Plain\" = \"%@ and %d, 100%%\";\n\"Hostile\" = \"%s%n%x %@\";");
        bvtest::writeFile(dir_ / "de.lproj" / "Localizable.strings",
                          "\"Bag_faces\" = \"Gesichter\";\n\"Hello\" = \"Hallo\";\n\"Count\" = \"%2$@ hat %1$@ Emoji\";");
        ::unsetenv("LANGUAGE");
        ::setenv("LANG", "C", 1);
        ns::UserDefaults::standard().removeObject("QuillmarkLocalization_CurrentLanguageKey");
        QuillmarkLocalization::resetForTesting();
        QuillmarkLocalization::setMainBundle(ns::Bundle::atPath(dir_));
    }
    void TearDown() override {
        QuillmarkLocalization::resetForTesting();
        ns::UserDefaults::standard().removeObject("QuillmarkLocalization_CurrentLanguageKey");
    }
    bvtest::TempDir temp_;
    // Built from temp_, so it must stay declared after it: members are initialised in the order of
    // declaration.
    std::filesystem::path dir_ = temp_.path() / "Saver.resources";
};

TEST_F(LocalizationTest, fallsBackFromCurrentLanguageToEnglishToTheKey) {
    QuillmarkLocalization::setCurrentLanguage("de");
    struct Case { std::string got; const char* expected; };
    // The second argument is a prefix joined to the key with an underscore, so "faces" with "Bag"
    // looks up Bag_faces. The last case passes its own default, which wins over returning the key.
    const Case cases[] = {
        {qm::localize("faces", "Bag"), "Gesichter"},
        {qm::localize("Hello"), "Hallo"},
        {qm::localize("OnlyEnglish"), "English only"},
        {qm::localize("Nowhere"), "Nowhere"},
        {qm::localize("x", ""), "_x"},
        {QuillmarkLocalization::localizedStringFor("Nowhere", nullptr, std::nullopt, "fallback"), "fallback"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
    QuillmarkLocalization::setCurrentLanguage("en");
    EXPECT_EQ(qm::localize("faces", "Bag"), "Faces");
}

TEST_F(LocalizationTest, languageChangesAreStoredAndAnnouncedOnce) {
    int posted = 0;
    auto& center = ns::NotificationCenter::defaultCenter();
    auto token = center.addObserver("QuillmarkLocalization_LanguageChangeNotification", nullptr, [&](const ns::Notification&) { ++posted; });
    EXPECT_EQ(QuillmarkLocalization::availableLanguages(), (std::vector<std::string>{"de", "en"}));
    QuillmarkLocalization::setCurrentLanguage("de");
    // Setting the language that is already current posts nothing.
    QuillmarkLocalization::setCurrentLanguage("de");
    QuillmarkLocalization::setCurrentLanguage("fr");  // not in the bundle: ignored
    // The observer captures a local variable by reference, so it must be removed before the test
    // returns.
    center.removeObserver(token);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(QuillmarkLocalization::currentLanguage(), "de");
    EXPECT_EQ(ns::UserDefaults::standard().string("QuillmarkLocalization_CurrentLanguageKey"), "de");
    // A new process reads the stored language back.
    QuillmarkLocalization::resetForTesting();
    // The reset also drops the bundle, so it has to be set again before the stored language can be
    // used.
    QuillmarkLocalization::setMainBundle(ns::Bundle::atPath(dir_));
    EXPECT_EQ(QuillmarkLocalization::currentLanguage(), "de");
    EXPECT_EQ(qm::localize("Hello"), "Hallo");
}

TEST_F(LocalizationTest, defaultLanguageFollowsTheUsersLanguagesThatTheBundleHas) {
    // With LANG=C and no LANGUAGE there is no usable wish, and English is the answer.
    EXPECT_EQ(QuillmarkLocalization::defaultLanguage(), "en");
    ::setenv("LANGUAGE", "de_CH:en", 1);
    // de_CH has no table of its own and is matched by its language part, de. The variable is read
    // on each call, so no reset is needed between these checks.
    EXPECT_EQ(QuillmarkLocalization::defaultLanguage(), "de");
    ::setenv("LANGUAGE", "ja", 1);
    // The bundle has no Japanese table, so the result is English again.
    EXPECT_EQ(QuillmarkLocalization::defaultLanguage(), "en");
    ::unsetenv("LANGUAGE");
    EXPECT_EQ(QuillmarkLocalization::displayNameForLanguage("de"), "German");
}

TEST_F(LocalizationTest, formatsFromTablesAreFilledWithoutPrintf) {
    QuillmarkLocalization::setCurrentLanguage("de");
    // The number in a specifier picks the argument: %2$@ takes "Anna" and %1$@ takes 3, which lets
    // a translation change the word order.
    EXPECT_EQ(qm::formatLocalize("Count", std::nullopt, 3, "Anna"), "Anna hat 3 Emoji");
    QuillmarkLocalization::setCurrentLanguage("en");
    EXPECT_EQ(qm::formatLocalize("Count", std::nullopt, 3, "Anna"), "Anna has 3 emoji");
    // Specifiers without a number take the arguments in turn, and %% becomes a single percent
    // sign.
    EXPECT_EQ(qm::formatLocalize("Plain", std::nullopt, "a", 7), "a and 7, 100%");
    // printf's dangerous conversions stay text; a missing argument leaves its specifier.
    EXPECT_EQ(qm::formatLocalize("Hostile", std::nullopt), "%s%n%x %@");
    // Positions start at 1, so %0$@ is no argument, and %3$@ lies beyond the single one given.
    // Both stay as text and use nothing up, so the plain %@ still gets "a".
    EXPECT_EQ(qm::substituteFormat("%3$@|%0$@|%@", {"a"}), "%3$@|%0$@|a");
}

TEST_F(LocalizationTest, dollarWrapMarksTextsThatFellBack) {
    QuillmarkLocalization::setCurrentLanguage("de");
    QuillmarkLocalization::setDebugOptions(true, false);
    // The mark wraps the key, not the English text "English only". A text found in German stays
    // unmarked.
    EXPECT_EQ(qm::localize("OnlyEnglish"), "$$$OnlyEnglish$$$");
    EXPECT_EQ(qm::localize("Hello"), "Hallo");
    EXPECT_EQ(QuillmarkLocalization::getDebugOptions(), std::make_pair(true, false));
}

TEST_F(LocalizationTest, missingKeysAreAppendedToAFileInTheHomeFolder) {
    QuillmarkLocalization::setCurrentLanguage("de");
    const auto file = std::filesystem::path(std::getenv("HOME")) / "ZarpyFaceMissingKeys.txt";
    // The file is only appended to, so one left by an earlier run would spoil the count of
    // headers.
    std::filesystem::remove(file);
    testing::internal::CaptureStdout();
    QuillmarkLocalization::setDebugOptions(false, true);
    QuillmarkLocalization::setDebugOptions(false, true);  // already open: no second header
    qm::localize("x", "Bag");
    qm::localize("Title");
    qm::localize("Hello");  // present in German
    QuillmarkLocalization::setDebugOptions(false, false);
    // Switching the option off closed the file, so this opens it again and adds a second header.
    QuillmarkLocalization::setDebugOptions(false, true);
    QuillmarkLocalization::setDebugOptions(false, false);
    // The path is printed when the file is opened. Taking the captured output here also ends the
    // capture.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Writing missing keys to = " + file.string()), std::string::npos);
    const std::string text = bvtest::readFile(file);
    const std::string rule(78, '=');
    // The full key is on the left and the text without its prefix on the right, in the form of a
    // strings table.
    EXPECT_NE(text.find("\"Bag_x\" = \"x\";\n"), std::string::npos);
    EXPECT_NE(text.find("\"Title\" = \"Title\";\n"), std::string::npos);
    EXPECT_EQ(text.find("Hello"), std::string::npos);
    EXPECT_NE(text.find(", Language:Optional(\"de\"):"), std::string::npos);
    // Two header blocks: one per time the file was opened.
    EXPECT_NE(text.find(rule), text.rfind(rule));
    // The second match is also the last, so there are exactly two. A rule longer than 78 signs
    // would match again one place further on and fail here.
    EXPECT_EQ(text.find(rule, text.find(rule) + 1), text.rfind(rule));
}

}  // namespace
