/*
 * Checks that flags survive the trip to a JSON file and back, and what is lost or refused on the
 * way. The tests write into a temporary directory, either through persistToFile or as raw text,
 * and read the result with loadFlags. Problems do not surface as exceptions: they show up as an
 * empty list or a skipped flag together with a log line, which a capture object collects. The last
 * test covers the region codes and the printed diagnostics.
 */
#include "Emojis/FlagsStorager.h"

#include "tests/support/TestSupport.h"
#include "foundation/OSLog.h"

#include <gtest/gtest.h>


namespace {

using emojis::FlagsStorager;
using Flag = FlagsStorager::Flag;
using Region = FlagsStorager::ContinentRegion;

// Builds a valid flag in which only the code, tags and URL vary, so that a test names just the
// values it is about.
Flag flag(std::string code, std::set<std::string> tags = {}, std::optional<ns::URL> url = std::nullopt) {
    return Flag{code, emojis::Emoji("\U0001F1E9\U0001F1EA"), {{"en", "Germany"}}, "Deutschland", std::move(tags),
                Region::europe, std::move(url)};
}

std::string read(const std::filesystem::path& p) { return bvtest::readFile(p); }

TEST(FlagsStoragerTest, writesTagsSortedAndReadsThemBack) {
    bvtest::TempDir dir;
    const auto file = dir / "flags.json";
    FlagsStorager storager;
    // The tags go in as a set with capitals sorted first, and one of them is empty.
    storager.persistToFile({flag("DE", {"Red", "blue", "Green", ""})}, file);
    const std::string json = read(file);
    // In the file the order ignores case, giving blue, Green, Red, and the empty tag is gone.
    EXPECT_NE(json.find("\"tags\": \"blue, Green, Red\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"url\": \"\""), std::string::npos);
    const auto flags = storager.loadFlags(file);
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0].tags, (std::set<std::string>{"Red", "blue", "Green"}));
    // A missing URL is written as an empty string, and that string is read back as no URL.
    EXPECT_EQ(flags[0].url, std::nullopt);
    EXPECT_EQ(flags[0].emoji.string(), "\U0001F1E9\U0001F1EA");
    EXPECT_EQ(flags[0].names.at("en"), "Germany");
    EXPECT_EQ(flags[0].continentRegion, Region::europe);

    // Tags are stored as one comma-separated string, so a comma inside a tag does not survive:
    // "a,b" returns as the two tags a and b.
    storager.persistToFile({flag("X", {"a,b"}, ns::URL::from("https://example.org/de"))}, file);
    const auto again = storager.loadFlags(file);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].tags, (std::set<std::string>{"a", "b"}));
    ASSERT_TRUE(again[0].url);
    EXPECT_EQ(again[0].url->absoluteString(), "https://example.org/de");
}

TEST(FlagsStoragerTest, writesCodesAndKeysInOrder) {
    bvtest::TempDir dir;
    const auto file = dir / "flags.json";
    // The capture has to exist before persistToFile runs, since it is to hold the line logged
    // during that call.
    oslog::Capture capture;
    auto second = flag("A");
    second.localName = "second";
    FlagsStorager().persistToFile({flag("B"), flag("A"), second}, file);
    const std::string json = read(file);
    EXPECT_LT(json.find("\"A\""), json.find("\"B\""));
    std::size_t at = 0;
    for (const char* key : {"code", "continent", "localName", "names", "string", "tags", "url"}) {
        // Searching from the position of the previous key makes this a check of order: a key that
        // stands before its predecessor is not found there.
        const auto next = json.find(std::string("\"") + key + "\"", at);
        ASSERT_NE(next, std::string::npos) << key;
        at = next;
    }
    // Of two flags with one code the first is written, and the second is logged.
    EXPECT_EQ(json.find("second"), std::string::npos);
    EXPECT_TRUE(capture.contains("Two flags with the code A"));
}

TEST(FlagsStoragerTest, readsWhatTheFileSays) {
    bvtest::TempDir dir;
    const auto file = dir / "flags.json";
    // The inner "code" wins over the dictionary key X, and the unknown key "extra" is ignored. In
    // this raw literal \n reaches the JSON parser as an escape for a line break, which is trimmed
    // from the tag like a space. An unusable URL becomes none without failing the file.
    bvtest::writeFile(file, R"({"dict": {"X": {"code": "Y", "string": "x", "names": {}, "localName": "",
        "tags": " a ,\n b,, c ", "continent": "ce", "url": "not a url", "extra": 1}}})");
    const auto flags = FlagsStorager().loadFlags(file);
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0].code, "Y");
    EXPECT_EQ(flags[0].tags, (std::set<std::string>{"a", "b", "c"}));
    EXPECT_EQ(flags[0].continentRegion, Region::centralAmerica);
    EXPECT_EQ(flags[0].url, std::nullopt);
}

TEST(FlagsStoragerTest, badFilesGiveAnEmptyListAndALogLine) {
    bvtest::TempDir dir;
    struct Case { const char* name; const char* text; };
    // A null text means that the file is not created. The others lack the "url" key, hold a number
    // as a name, use an unknown region or break the JSON syntax.
    const Case cases[] = {
        {"missing.json", nullptr},
        {"nokey.json", R"({"dict": {"A": {"code": "A", "string": "x", "names": {}, "localName": "", "tags": "", "continent": "eu"}}})"},
        {"names.json", R"({"dict": {"A": {"code": "A", "string": "x", "names": {"en": 1}, "localName": "", "tags": "", "continent": "eu", "url": ""}}})"},
        {"region.json", R"({"dict": {"A": {"code": "A", "string": "x", "names": {}, "localName": "", "tags": "", "continent": "zz", "url": ""}}})"},
        {"syntax.json", "{"},
    };
    for (const auto& c : cases) {
        const auto file = dir / c.name;
        if (c.text) bvtest::writeFile(file, c.text);
        // A new capture for each case keeps the log line of an earlier file from satisfying this
        // one.
        oslog::Capture capture;
        EXPECT_TRUE(FlagsStorager().loadFlags(file).empty()) << c.name;
        EXPECT_TRUE(capture.contains("Cannot load from " + file.string())) << c.name;
    }
}

TEST(FlagsStoragerTest, regionsAndDiagnostics) {
    EXPECT_EQ(FlagsStorager::rawValue(Region::none), "-");
    EXPECT_EQ(FlagsStorager::rawValue(Region::centralAmerica), "ce");
    EXPECT_EQ(FlagsStorager::code(Region::northAmerica), "north_america");
    EXPECT_EQ(FlagsStorager::continentRegion("eu"), Region::europe);
    // Region codes are matched with their case, and an unknown code gives no value instead of
    // Region::none.
    EXPECT_EQ(FlagsStorager::continentRegion("EU"), std::nullopt);
    FlagsStorager storager;
    EXPECT_TRUE(storager.parse_OfficialLanguageCodesForCountryCodes().empty());
    testing::internal::CaptureStdout();
    storager.testCountryCodes();
    // With no language codes parsed, nothing follows the colon on these lines.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Languages in DE:\nLanguages in AT:\nLanguages in US:\nLanguages in NL:\nLanguages in CH:\n");
}

}  // namespace
