// The common settings lines: the fixed pop-up tables, the narrowed frame interval, and
// the bag, drama, font and brand lines built from managers over small fixtures.
#include "ZarpySaver/classes/settingsVollers/CommonSaverSettingsLineTypes.h"

#include "Emojis/EmojiBagManager.h"
#include "Emojis/EmojiDramaManager.h"
#include "Emojis/EmojiFontManager.h"
#include "Emojis/EmojiManagers.h"
#include "Emojis/TypeManager.h"
#include "QuillmarkAll/foundation/QuillmarkLocalization.h"

#include "foundation/OSLog.h"
#include "foundation/UserDefaults.h"

#include "../../../support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

namespace saver {
namespace {

using Common = CommonSaverSettingsLineTypes;
using qm::QuillmarkLocalization;

// Keeps the order of the pop-up, so comparing the result checks the order of the entries as well
// as their values.
std::vector<Int> intValues(const SettingsLine& line) {
    std::vector<Int> out;
    for (const auto& e : line.popUpButton_IntBacked_values) out.push_back(e.value);
    return out;
}

std::vector<std::string> stringValues(const SettingsLine& line) {
    std::vector<std::string> out;
    for (const auto& e : line.popUpButton_StringBacked_values) out.push_back(e.value);
    return out;
}

// Gives the codes in display order, which for bags differs from the order of the default values.
std::vector<std::string> entryCodes(const SettingsLine& line) {
    std::vector<std::string> out;
    for (const auto& e : line.multiSelect_entries) out.push_back(e.code());
    return out;
}

// Managers over fixture bags and dramas, the bundle's pixel fonts, and English names
// for two bags that sort them against their codes.
class CommonLinesTest : public testing::Test {
protected:
    void SetUp() override {
        const auto bags = temp_.path() / "bags";
        // Seven emoji, two more than a bag's preview shows, so the cut can be seen.
        bvtest::writeFile(bags / "animals.json", R"({"code": "animals", "emojis": "🐶,🐱,🐭,🐹,🐰,🦊,🐻"})");
        bvtest::writeFile(bags / "faces.json", R"({"code": "faces", "emojis": "😀,😃"})");
        bvtest::writeFile(bags / "zoo.json", R"({"code": "zoo", "emojis": "🦓"})");
        // A bag without emoji is still listed; its preview is a row of dashes.
        bvtest::writeFile(bags / "empty.json", R"({"code": "empty", "emojis": ""})");
        // This bag must not turn up in the entries or in the default values; the expected lists
        // leave it out.
        bvtest::writeFile(bags / "_hidden.json", R"({"code": "_hidden", "emojis": "🙈"})");
        const auto dramas = temp_.path() / "dramas";
        bvtest::writeFile(dramas / "three.json",
                          R"({"code": "three", "actors": "😀,😃,😄", "speed": "everyHalf", "averageNumberOfRepetitions": 1})");
        // Twelve actors, with 🔟 in tenth place and 🐶 in eleventh, so that the two sides of the
        // limit of ten can be told apart.
        bvtest::writeFile(dramas / "twelve.json",
                          R"({"code": "twelve", "actors": "1️⃣,2️⃣,3️⃣,4️⃣,5️⃣,6️⃣,7️⃣,8️⃣,9️⃣,🔟,🐶,🐱", "speed": "everyHalf", "averageNumberOfRepetitions": 1})");
        const auto strings = temp_.path() / "Saver.resources" / "en.lproj" / "Localizable.strings";
        // Alpha lifts zoo, last by code, to the top of the list. The two equal names show what
        // happens on a tie, and the empty bag has no name here on purpose of the fallback check.
        bvtest::writeFile(strings, "\"Bag_zoo\" = \"Alpha\";\n\"Bag_animals\" = \"Same\";\n\"Bag_faces\" = \"Same\";\n");
        ::unsetenv("LANGUAGE");
        ::setenv("LANG", "C", 1);
        // The language choice sits in the standard defaults, outside the fixture, so a value left
        // there could change the names the tests expect. It is removed before the localization is
        // reset and given the fixture's bundle.
        ns::UserDefaults::standard().removeObject("QuillmarkLocalization_CurrentLanguageKey");
        QuillmarkLocalization::resetForTesting();
        QuillmarkLocalization::setMainBundle(ns::Bundle::atPath(temp_.path() / "Saver.resources"));

        // The second place, for the type manager, is null here. Brand lines made from these
        // managers therefore come out empty, and the brand test builds managers of its own that
        // reuse only the bags and dramas.
        managers_ = std::make_unique<emojis::EmojiManagers>(
            nullptr, nullptr, nullptr, std::make_shared<emojis::EmojiBagManager>(bags),
            std::make_shared<emojis::EmojiDramaManager>(dramas),
            std::make_shared<emojis::EmojiFontManager>(bvtest::sourceDir() / "resources/bundle/Emojis_Emojis.bundle/jsons/fonts"));
    }
    // Localization state and standard defaults are shared by the whole process, so both are put
    // back for the tests that follow.
    void TearDown() override {
        QuillmarkLocalization::resetForTesting();
        ns::UserDefaults::standard().removeObject("QuillmarkLocalization_CurrentLanguageKey");
    }

    SettingsLine line(const Common& kind) { return Common::factory(kind, *managers_); }

    // Declared before managers_ and so destroyed after it: the folder outlives the managers that
    // were built from its files.
    bvtest::TempDir temp_;
    std::unique_ptr<emojis::EmojiManagers> managers_;
};

TEST_F(CommonLinesTest, everyLineIsGlobalWithItsCodeAndKind) {
    struct Case { Common kind; const char* code; SettingsLineType type; };
    // The code does not always repeat the factory's name: brand gives brandName, and emojiDramas
    // gives emojiActors.
    const Case cases[] = {
        {Common::timerIntervalInTicks(), "timerIntervalInTicks", SettingsLineType::popUpButton_IntBacked},
        {Common::brand(), "brandName", SettingsLineType::popUpButton_StringBacked},
        {Common::emojiHeidth(), "emojiHeidth", SettingsLineType::popUpButton_StringBacked},
        {Common::font(), "font", SettingsLineType::popUpButton_StringBacked},
        {Common::emojiBags(), "emojiBags", SettingsLineType::multiSelect},
        {Common::emojiBagsThickness(), "emojiBagsThickness", SettingsLineType::slider_Int},
        {Common::emojiDramas(), "emojiActors", SettingsLineType::multiSelect},
        {Common::setProgressInterval(), "setProgressInterval", SettingsLineType::popUpButton_IntBacked},
        {Common::emojiProgressInterval(), "emojiProgressInterval", SettingsLineType::slider_ArrayIntBacked},
        {Common::presentationHaltTuration(), "presentationHaltTuration", SettingsLineType::popUpButton_IntBacked},
        {Common::movingSpeed(), "movingSpeed", SettingsLineType::popUpButton_IntBacked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const auto l = line(c.kind);
        EXPECT_EQ(l.codePrefix, "Global");
        EXPECT_EQ(l.code, c.code);
        EXPECT_EQ(l.type, c.type);
        EXPECT_FALSE(l.hiddenTitle);
        EXPECT_TRUE(l.titles.empty());
        EXPECT_FALSE(l.glueSide.has_value());
        EXPECT_FALSE(l.width.has_value());
    }
}

TEST_F(CommonLinesTest, frameIntervalNarrowsInclusivelyAndKeepsDefaultOne) {
    const auto all = line(Common::timerIntervalInTicks());
    // The values count ticks of a sixtieth of a second: 1 is titled 60 FPS, 60 is once a second
    // and 3600 once a minute.
    EXPECT_EQ(intValues(all), (std::vector<Int>{1, 2, 3, 4, 6, 10, 12, 15, 20, 30, 60, 120, 180, 300, 600, 3600}));
    EXPECT_EQ(all.popUpButton_IntBacked_values.front().title, qm::localize("60 FPS", "TimerIntervalEnum"));
    // The fixture's strings hold no such entry, so the title falls back to the table's name, an
    // underscore and the key.
    EXPECT_EQ(all.popUpButton_IntBacked_values.front().title, "TimerIntervalEnum_60 FPS");

    // Either bound may be missing, which leaves that side open. A value equal to a bound stays: 10
    // to 600 keeps both ends, while a maximum of 59 stops at 30.
    struct Case { std::optional<Int> min, max; std::vector<Int> expected; };
    const Case cases[] = {
        {std::nullopt, 600, {1, 2, 3, 4, 6, 10, 12, 15, 20, 30, 60, 120, 180, 300, 600}},
        {10, 600, {10, 12, 15, 20, 30, 60, 120, 180, 300, 600}},
        {60, std::nullopt, {60, 120, 180, 300, 600, 3600}},
        {std::nullopt, 59, {1, 2, 3, 4, 6, 10, 12, 15, 20, 30}},
    };
    for (const auto& c : cases) {
        const auto l = line(Common::timerIntervalInTicks(c.min, c.max));
        EXPECT_EQ(intValues(l), c.expected);
        // The default does not follow the narrowing: with a minimum of 10 it is still 1, a value
        // the pop-up then no longer offers.
        EXPECT_EQ(l.popUpButton_IntBacked_defaultValue, 1);
    }
}

TEST_F(CommonLinesTest, fixedTables) {
    const auto heidth = line(Common::emojiHeidth());
    // The heights are kept as strings, although they are numbers, because the line is of the
    // string-backed kind; the default is a string too.
    EXPECT_EQ(stringValues(heidth), (std::vector<std::string>{"40", "60", "80", "100", "160", "200", "240"}));
    EXPECT_EQ(heidth.popUpButton_StringBacked_values.front().title, "40 Pixels");
    EXPECT_EQ(heidth.popUpButton_StringBacked_defaultValue, "160");

    const auto thickness = line(Common::emojiBagsThickness());
    EXPECT_EQ(thickness.slider_Int_minValue, 1);
    EXPECT_EQ(thickness.slider_Int_maxValue, 100);
    EXPECT_EQ(thickness.slider_Int_defaultValue, 1);

    const auto sets = line(Common::setProgressInterval());
    EXPECT_EQ(intValues(sets),
              (std::vector<Int>{60, 120, 180, 300, 600, 1200, 1800, 3600, 18000, 36000, 72000, 216000}));
    // In ticks, 3600 is one minute; the last entry, 216000 = 60 × 60 × 60, is the one titled as
    // every hour.
    EXPECT_EQ(sets.popUpButton_IntBacked_defaultValue, 3600);
    EXPECT_EQ(sets.popUpButton_IntBacked_values.back().title, "TimerIntervalEnum_Every hour");

    const auto progress = line(Common::emojiProgressInterval());
    std::vector<Int> stops;
    for (const auto& e : progress.intArrayBacked_values) stops.push_back(e.value);
    // Not every stop is a duration. The two negative values and the largest Int are markers with
    // titles of their own, and the slider's order is the order of this list, not the numeric one:
    // -1000 stands before -2000.
    EXPECT_EQ(stops, (std::vector<Int>{-1000, -2000, 30, 60, 300, 600, 3600, 36000, std::numeric_limits<Int>::max()}));
    EXPECT_EQ(progress.intArrayBacked_values[0].title, "EmojiProgressInterval_NULL");
    EXPECT_EQ(progress.intArrayBacked_values[1].title, "EmojiProgressInterval_MIN");
    // 30 ticks at 60 a second are half a second.
    EXPECT_EQ(progress.intArrayBacked_values[2].title, "0.5s");
    EXPECT_EQ(progress.intArrayBacked_values[8].title, "EmojiProgressInterval_OFF");
    EXPECT_EQ(progress.intArrayBacked_defaultValue, 60);

    const auto halt = line(Common::presentationHaltTuration());
    EXPECT_EQ(intValues(halt), (std::vector<Int>{30, 60, 120, 300, 600, 1800, 3600}));
    // Two seconds, at 60 ticks a second.
    EXPECT_EQ(halt.popUpButton_IntBacked_defaultValue, 120);
    EXPECT_EQ(halt.popUpButton_IntBacked_values.front().title, "HaltInterval_Half a second");

    const auto speed = line(Common::movingSpeed());
    EXPECT_EQ(intValues(speed), (std::vector<Int>{1, 2, 10, 30, 60, 120, 300, 600, 1800, 3600}));
    EXPECT_EQ(speed.popUpButton_IntBacked_defaultValue, 60);
    // An interval of 30 ticks means two steps a second, which the title gives both ways.
    EXPECT_EQ(speed.popUpButton_IntBacked_values[3].title, "MovingSpeed_2 FPS - Half a second");
    for (const auto& e : speed.popUpButton_IntBacked_values) EXPECT_FALSE(e.disabled);
}

TEST_F(CommonLinesTest, bagsAreSortedByTheirNamesAndAllSelectedByDefault) {
    const auto bags = line(Common::emojiBags());
    // "Alpha" (zoo) first, "Bag_empty" without a translation next; the two bags named
    // "Same" keep the manager's order.
    EXPECT_EQ(entryCodes(bags), (std::vector<std::string>{"zoo", "empty", "animals", "faces"}));
    // The default values keep the manager's order, here by code, while the entries above are
    // sorted by name. Comparing the two lists position by position would therefore go wrong.
    EXPECT_EQ(bags.multiSelect_defaultValues, (std::vector<std::string>{"animals", "empty", "faces", "zoo"}));
    // The dashes stand in for the missing emoji, and the name is the prefix Bag_ with the code, as
    // no translation exists.
    EXPECT_EQ(bags.multiSelect_entries[1].title().string(), "-----\tBag_empty");
    EXPECT_EQ(bags.height, 200);

    const auto& animals = bags.multiSelect_entries[2];
    // The entry itself starts unselected although its code is among the default values; only that
    // separate list says what is chosen at first.
    EXPECT_FALSE(animals.selected());
    EXPECT_FALSE(animals.disabled());
    // Five emoji at most, then the localized name after the tab.
    EXPECT_EQ(animals.title().string(), "🐶🐱🐭🐹🐰\tSame");
    // The preview and the rest of the title are separate runs, so attributes are read from a run
    // and not from the string as a whole.
    ASSERT_EQ(animals.title().runs().size(), 2u);
    const auto& attributes = animals.title().runs()[0].attributes;
    ASSERT_TRUE(attributes.paragraphStyle.has_value());
    EXPECT_EQ(attributes.paragraphStyle->firstLineHeadIndent, 0.1);
    ASSERT_EQ(attributes.paragraphStyle->tabStops.size(), 1u);
    // The tab stop starts the names at 104 points, in one column however many emoji come before
    // them.
    EXPECT_EQ(attributes.paragraphStyle->tabStops[0].location, 104);
    EXPECT_EQ(attributes.paragraphStyle->tabStops[0].alignment, ns::TextTab::Alignment::left);
    ASSERT_TRUE(attributes.font.has_value());
    EXPECT_EQ(attributes.font->pointSize(), 14);
}

TEST_F(CommonLinesTest, dramasShowAtMostTenActorsBetweenZeroWidthSpaces) {
    const auto dramas = line(Common::emojiDramas());
    EXPECT_EQ(entryCodes(dramas), (std::vector<std::string>{"three", "twelve"}));
    EXPECT_EQ(dramas.multiSelect_defaultValues, (std::vector<std::string>{"three", "twelve"}));
    // The zero-width spaces stand only between actors: three actors have two of them, and none
    // comes before the tab.
    EXPECT_EQ(dramas.multiSelect_entries[0].title().string(), "😀\u200B😃\u200B😄\tDrama_three");
    const std::string twelve = dramas.multiSelect_entries[1].title().string();
    // Compares from the tab to the end, which checks the name without spelling out the ten actors
    // before it.
    EXPECT_EQ(twelve.substr(twelve.find('\t')), "\tDrama_twelve");
    // The eleventh actor must be gone while the tenth is still there, which pins the limit to
    // exactly ten.
    EXPECT_EQ(twelve.find("🐶"), std::string::npos);
    EXPECT_NE(twelve.find("🔟"), std::string::npos);
    // The column of names starts further right than the 104 of the bags, as up to ten actors come
    // before it instead of five.
    EXPECT_EQ(dramas.multiSelect_entries[0].title().runs()[0].attributes.paragraphStyle->tabStops[0].location, 202);
}

TEST_F(CommonLinesTest, fontsFromTheFontManager) {
    const auto fonts = line(Common::font());
    ASSERT_FALSE(fonts.popUpButton_StringBacked_values.empty());
    const auto& fm = *managers_->fm();
    // Each font of the manager has one entry, with the code as the stored value and the name with
    // its pixel height as the title.
    EXPECT_EQ(fonts.popUpButton_StringBacked_values.size(), fm.all().size());
    const auto& first = fm.all().front();
    EXPECT_EQ(fonts.popUpButton_StringBacked_values.front().value, first.code());
    EXPECT_EQ(fonts.popUpButton_StringBacked_values.front().title,
              first.name() + " (" + std::to_string(first.height()) + " Pixel)");
    EXPECT_EQ(fonts.popUpButton_StringBacked_defaultValue, fm.defaultFont().code());

    // Leaving out the last argument leaves these managers without a font manager.
    const emojis::EmojiManagers withoutFonts(nullptr, nullptr, nullptr, managers_->bm(), managers_->dm());
    // The capture has to exist before the line is built, since the message is logged during that
    // call.
    oslog::Capture capture;
    const auto none = Common::factory(Common::font(), withoutFonts);
    EXPECT_TRUE(none.popUpButton_StringBacked_values.empty());
    // A missing manager still gives a line, but with no entries and no default, so code that reads
    // the default has to allow for its absence.
    EXPECT_FALSE(none.popUpButton_StringBacked_defaultValue.has_value());
    EXPECT_TRUE(capture.contains("No font manager"));
}

TEST_F(CommonLinesTest, brandsFromTheTypeManager) {
    auto tm = std::make_shared<emojis::TypeManager>(std::vector<emojis::EmojiTypeProvider>{},
                                                    std::vector<emojis::Brand>{emojis::Brand("Twemoji"), emojis::Brand("Apple")},
                                                    emojis::Brand("Apple"));
    const emojis::EmojiManagers managers(nullptr, tm, nullptr, managers_->bm(), managers_->dm());
    const auto brands = Common::factory(Common::brand(), managers);
    // Only two brands are passed in, yet brands_all must hold at least three, so the expected
    // names are read from the manager instead of being written out here.
    std::vector<std::string> expected;
    for (const auto& brand : tm->brands_all()) expected.push_back(brand.name());
    ASSERT_GE(expected.size(), 3u);
    EXPECT_EQ(stringValues(brands), expected);
    // Brand names are shown as they are, without the localization prefix that other untranslated
    // titles get.
    for (const auto& e : brands.popUpButton_StringBacked_values) EXPECT_EQ(e.title, e.value);
    EXPECT_EQ(brands.popUpButton_StringBacked_defaultValue, tm->brand_goodDefault().name());

    // Without the colour-emoji font every emoji may show in a bag's preview.
    ASSERT_FALSE(tm->appleColorEmojiFontBridge().has_value());
    // Entry 3 is the faces bag, last in the order zoo, empty, animals, faces.
    EXPECT_EQ(Common::factory(Common::emojiBags(), managers).multiSelect_entries[3].title().string(), "😀😃\tSame");

    oslog::Capture capture;
    const auto none = Common::factory(Common::brand(), *managers_);
    EXPECT_TRUE(none.popUpButton_StringBacked_values.empty());
    EXPECT_TRUE(capture.contains("No type manager"));
}

TEST_F(CommonLinesTest, emptyManagersGiveEmptyLists) {
    // Covers two kinds of emptiness: the bag manager is null, while the drama manager exists but
    // was given no folder. Both lead to empty lists.
    const emojis::EmojiManagers empty(nullptr, nullptr, nullptr, nullptr, std::make_shared<emojis::EmojiDramaManager>());
    const auto dramas = Common::factory(Common::emojiDramas(), empty);
    EXPECT_TRUE(dramas.multiSelect_entries.empty());
    EXPECT_TRUE(dramas.multiSelect_defaultValues.empty());
    const auto bags = Common::factory(Common::emojiBags(), empty);
    EXPECT_TRUE(bags.multiSelect_entries.empty());
    // The height is fixed and does not shrink with the number of entries.
    EXPECT_EQ(bags.height, 200);
}

TEST_F(CommonLinesTest, theListFormKeepsOrderAndRepeats) {
    const auto lines = Common::factory(
        {Common::movingSpeed(), Common::emojiBags(), Common::movingSpeed(), Common::timerIntervalInTicks(std::nullopt, 2)},
        *managers_);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].code, "movingSpeed");
    EXPECT_EQ(lines[1].code, "emojiBags");
    EXPECT_EQ(lines[2].code, "movingSpeed");
    // The bound passed for this one kind applies to its own line: a maximum of 2 leaves 1 and 2.
    EXPECT_EQ(intValues(lines[3]), (std::vector<Int>{1, 2}));
}

TEST(AttributedStringWithTest, joinsWithATabAndTheGivenFont) {
    const auto text = attributedStringWith("a", 50, "b", ct::Font::boldSystemFont(20));
    EXPECT_EQ(text.string(), "a\tb");
    // Checks each run, since a run lacking the font or the tab stop would be laid out differently
    // from its neighbours.
    for (const auto& run : text.runs()) {
        EXPECT_EQ(run.attributes.font->pointSize(), 20);
        EXPECT_EQ(run.attributes.paragraphStyle->tabStops.at(0).location, 50);
    }
}

}  // namespace
}  // namespace saver
