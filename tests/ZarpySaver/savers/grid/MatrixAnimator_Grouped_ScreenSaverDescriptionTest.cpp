// The Alphabet and Unicode-subcategories descriptions: their settings lines, the groups
// each builds (in the interface language, one skin-tone representative per family) and
// the random presets.
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_Grouped_ScreenSaverDescription.h"

#include "tests/ZarpySaver/savers/grid/GridTestCatalogue.h"
#include "tests/support/TestSupport.h"

#include "Emojis/QuilCode/QuilCodeAssetsSource.h"
#include "QuillmarkAll/foundation/QuillmarkLocalization.h"
#include "QuillmarkAll/grids/RandomSource.h"
#include "foundation/Bundle.h"
#include "foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace saver {
namespace {

using qm::QuillmarkLocalization;
using Settings = MatrixAnimator_GroupedSettings;

// Gives each test a private resource bundle and a fresh localization state. The descriptions are
// built before SetUp runs, so the tests that switch language later also show that titles are
// looked up at each call.
class GroupedDescriptionsTest : public testing::Test {
protected:
    void SetUp() override {
        // The bundle's own tables in English and German, and a French folder so that the
        // interface can be switched to a language without an alphabet.
        const auto bundle = temp_.path() / "Saver.resources";
        const auto source = bvtest::sourceDir() / "resources/bundle";
        std::filesystem::create_directories(bundle);
        for (const char* language : {"en", "de"})
            std::filesystem::copy(source / (std::string(language) + ".lproj"), bundle / (std::string(language) + ".lproj"),
                                  std::filesystem::copy_options::recursive);
        // One entry is enough to make French selectable. It holds none of the words used in group
        // titles, which is what the fallback to English is tested with.
        bvtest::writeFile(bundle / "fr.lproj" / "Localizable.strings", "\"Hello\" = \"Bonjour\";\n");
        ::unsetenv("LANGUAGE");
        ::setenv("LANG", "C", 1);
        // A language stored earlier would compete with the one a test sets. Removing it, along
        // with the environment changes above, gives every test the same start.
        ns::UserDefaults::standard().removeObject("QuillmarkLocalization_CurrentLanguageKey");
        QuillmarkLocalization::resetForTesting();
        QuillmarkLocalization::setMainBundle(ns::Bundle::atPath(bundle));
    }
    // The localization state and the user defaults are shared by the whole process, so they are
    // reset here for the tests that run afterwards.
    void TearDown() override {
        QuillmarkLocalization::resetForTesting();
        ns::UserDefaults::standard().removeObject("QuillmarkLocalization_CurrentLanguageKey");
    }
    // Settings as they would be stored for one description: keys starting with its code belong to
    // it alone, those starting with Global are shared. The numbers differ from the slider defaults
    // of 1, so a value that was not read shows up.
    static SaverSettingsLinesData stored(const std::string& code) {
        SaverSettingsLinesData d(code + "_");
        d.int_values[code + "_mode"] = 0;
        d.int_values[code + "_drawPerVuelta"] = 2;
        d.int_values[code + "_modeSprinkleMultiplier"] = 3;
        d.bool_values[code + "_groupsInAToZOrder"] = true;
        d.int_values["Global_timerIntervalInTicks"] = 120;
        d.int_values["Global_presentationHaltTuration"] = 300;
        return d;
    }

    bvtest::TempDir temp_;
    emojis::EmojiManagers managers_ = gridtest::catalogueAndBrands();
    MatrixAnimator_Alphabet_ScreenSaverDescription alphabet_;
    MatrixAnimator_UnicodeSubcategories_ScreenSaverDescription subcategories_;
};

TEST_F(GroupedDescriptionsTest, settingsLinesOfBothModes) {
    QuillmarkLocalization::setCurrentLanguage("de");
    // The casts give both pointers the common base type. Without them the list would hold two
    // different pointer types and the loop could not deduce one.
    for (const MatrixAnimator_Grouped_ScreenSaverDescription* d :
         {static_cast<const MatrixAnimator_Grouped_ScreenSaverDescription*>(&alphabet_),
          static_cast<const MatrixAnimator_Grouped_ScreenSaverDescription*>(&subcategories_)}) {
        SCOPED_TRACE(d->code);
        const auto lines = d->settingsLines(managers_);
        // The order is part of the check, and the fixed positions used below depend on it: 2 is
        // the checkbox, 3 the interval, 4 and 7 the sliders, 6 the mode.
        const std::vector<std::string> keys{"Global_brandName", "Global_emojiHeidth", d->code + "_groupsInAToZOrder",
                                            "Global_timerIntervalInTicks", d->code + "_drawPerVuelta",
                                            "Global_presentationHaltTuration", d->code + "_mode",
                                            d->code + "_modeSprinkleMultiplier"};
        // Must stop the test on a mismatch, since the following lines index into the vector
        // without another size check.
        ASSERT_EQ(lines.size(), keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(lines[i].key(), keys[i]);
        EXPECT_EQ(lines[2].type, SettingsLineType::checkboxBool);
        EXPECT_EQ(lines[2].checkbox_defaultValues, std::vector<bool>{true});
        for (const auto& v : lines[3].popUpButton_IntBacked_values) EXPECT_LE(v.value, 300);
        // Together with the loop above this pins the upper end of the interval choices: 300 is
        // offered, comes last, and nothing exceeds it.
        EXPECT_EQ(lines[3].popUpButton_IntBacked_values.back().value, 300);
        struct Slider { std::size_t at; std::int64_t min, max, byDefault; };
        for (const Slider s : {Slider{4, 1, 10, 1}, Slider{7, 1, 30, 1}}) {
            EXPECT_EQ(lines[s.at].type, SettingsLineType::slider_Int);
            EXPECT_EQ(lines[s.at].slider_Int_minValue, s.min);
            EXPECT_EQ(lines[s.at].slider_Int_maxValue, s.max);
            EXPECT_EQ(lines[s.at].slider_Int_defaultValue, s.byDefault);
        }
        const auto& mode = lines[6];
        EXPECT_EQ(mode.type, SettingsLineType::popUpButton_IntBacked);
        ASSERT_EQ(mode.popUpButton_IntBacked_values.size(), 3u);
        const char* german[] = {"Blöcke", "Blöcke (gemischt)", "Verstreut"};
        for (std::size_t i = 0; i < 3; ++i) {
            // The value of each choice is its position, and this is the number kept in the
            // settings: 0 for blocks, 1 for shuffled blocks, 2 for sprinkling.
            EXPECT_EQ(mode.popUpButton_IntBacked_values[i].value, std::int64_t(i));
            EXPECT_EQ(mode.popUpButton_IntBacked_values[i].title, german[i]);
            EXPECT_FALSE(mode.popUpButton_IntBacked_values[i].disabled);
        }
        EXPECT_EQ(mode.popUpButton_IntBacked_defaultValue, 0);
    }
    // The same description object now answers in English, so the titles are not kept from the
    // German call.
    QuillmarkLocalization::setCurrentLanguage("en");
    EXPECT_EQ(alphabet_.settingsLines(managers_)[6].popUpButton_IntBacked_values[1].title, "Blocks (shuffled)");
}

TEST_F(GroupedDescriptionsTest, alphabetGroupsFollowTheInterfaceLanguage) {
    QuillmarkLocalization::setCurrentLanguage("fr");
    // Confirms that the switch took effect. Had the language stayed English, the English titles
    // below would prove nothing about the fallback.
    ASSERT_EQ(QuillmarkLocalization::currentLanguage(), "fr");
    auto groups = alphabet_.groups(managers_);
    ASSERT_EQ(groups.size(), 26u);
    // French has no alphabet of its own here, so the 26 English groups appear. Index 10 is K,
    // counting from A at 0, and tabs separate the words.
    EXPECT_EQ(groups[10].code, "Emojis\twith\tK");

    QuillmarkLocalization::setCurrentLanguage("de");
    groups = alphabet_.groups(managers_);
    ASSERT_EQ(groups.size(), 26u);
    EXPECT_EQ(groups[0].code, "Emojis\tmit\tA");
    // The title on a wide board: EMOJIS, tab, MIT, tab and the letter in keycaps.
    for (auto& g : groups) g = emojis::EmojiGroup(g.code, g.emojis, g.hasAtLeastOneSkinToneSupportingEmoji);
    Settings s;
    // With a single group the first title must be the one for A, whatever order the animator would
    // choose among several.
    s.groups = {groups[0]};
    MatrixAnimator_Grouped animator(managers_, s, SaverTiming::sixtyFps);
    // The title has 6 + 1 + 3 + 1 + 1 = 12 characters, so forty columns show it without cutting.
    EmojiMatrix board(40, 20);
    animator.setup(board);
    const auto* title = dynamic_cast<MatrixDrawingCommand_Line<emojis::EmojiIdentifier>*>(animator.commands()[0].get());
    ASSERT_NE(title, nullptr);
    // The group code is in mixed case while the title is compared in capitals, so the animator
    // changes the case before making keycaps.
    EXPECT_EQ(title->elements, emojis::KeycapedEmojiIdentifiersTransformer::eidsArray("EMOJIS\tMIT\tA"));
    // Every emoji shown is in the catalogue.
    for (const auto& g : groups)
        for (const auto& e : g.emojis) EXPECT_TRUE(managers_.eim()->isAvailable(e)) << e.string();
}

TEST_F(GroupedDescriptionsTest, subgroupsKeepOnePersonPerFamilyInTheMediumTone) {
    const auto groups = subcategories_.groups(managers_);
    // The catalogue's subgroups map one to one to groups; none is dropped or merged.
    EXPECT_EQ(groups.size(), managers_.eim()->subgroups().size());
    const auto it = std::find_if(groups.begin(), groups.end(), [](const auto& g) { return g.code == "hand-fingers-open"; });
    ASSERT_NE(it, groups.end());
    ASSERT_TRUE(it->hasAtLeastOneSkinToneSupportingEmoji);
    std::set<emojis::UInt32s> families;
    for (const auto& e : it->emojis) {
        EXPECT_EQ(e.firstSkinTone(), emojis::SkinTone::type4) << e.string();
        // Removing the tones gives all variants of one hand the same key, so a failed insert means
        // that a family appears twice, for example as a medium and a dark wave.
        EXPECT_TRUE(families.insert(emojis::removeSkinTones(e.uint32s())).second) << "twice: " << e.string();
    }
    EXPECT_EQ(it->emojis.front().string(), "👋🏽");

    // Shown in a tone drawn per emoji, each family still once.
    Settings s;
    s.groups = {*it};
    s.skinToneFilterType = Settings::SkinToneFilter::oneEachRandomSkinTone;
    MatrixAnimator_Grouped animator(managers_, s, SaverTiming::sixtyFps);
    std::set<emojis::SkinTone::Case> tones;
    // One run need not show every tone, so the tones are pooled over five runs, while the check
    // for repeated families starts afresh in each.
    for (int run = 0; run < 5; ++run) {
        // Without a filter argument the rows follow the filter in the animator's settings, here a
        // separate draw for each emoji.
        const auto rows = animator.rowsFor(*it, std::nullopt);
        ASSERT_EQ(rows.size(), it->emojis.size());
        std::set<emojis::UInt32s> shown;
        for (const auto& row : rows) {
            EXPECT_TRUE(shown.insert(emojis::removeSkinTones(row.emoji().uint32s())).second);
            // An emoji in the neutral tone carries no tone at all, so the empty result is counted
            // as neutral. That makes six possible cases: five tones and neutral.
            tones.insert(row.emoji().firstSkinTone().value_or(emojis::SkinTone::neutral).value());
        }
    }
    EXPECT_EQ(tones.size(), 6u);
}

TEST_F(GroupedDescriptionsTest, storedAndRandomSettings) {
    const auto d = stored("Alphabet");
    const auto a = alphabet_.animator(managers_, d, std::nullopt);
    EXPECT_EQ(a->settings().mode, Settings::Mode::blocks);
    EXPECT_EQ(a->settings().epf, 2);
    EXPECT_EQ(a->settings().modeSprinkleMultiplier, 3);
    EXPECT_EQ(a->settings().presentationHaltTuration, 300);
    EXPECT_EQ(a->settings().skinToneFilterType, Settings::SkinToneFilter::oneEachRandomSkinTone);
    // An interval of 120 ticks, at sixty a second, is two seconds. It is reached with one frame
    // per second and drawing on every second frame.
    EXPECT_EQ(a->timing().fps(), 1);
    EXPECT_EQ(a->timing().drawFrameInterval(), 2);
    // The stored data holds no height, so 160 is the default that applies when the choice is not
    // random.
    EXPECT_EQ(alphabet_.choice(managers_, d, false).emojiHeidth, 160);

    auto odd = stored("UnicodeSubcategories");
    // 7 lies outside the three modes 0 to 2 and falls back to blocks, while the valid 2 below is
    // taken as stored.
    odd.int_values["UnicodeSubcategories_mode"] = 7;
    EXPECT_EQ(subcategories_.animator(managers_, odd, std::nullopt)->settings().mode, Settings::Mode::blocks);
    odd.int_values["UnicodeSubcategories_mode"] = 2;
    EXPECT_EQ(subcategories_.animator(managers_, odd, std::nullopt)->settings().mode, Settings::Mode::sprinkle);

    std::set<std::string> brands;
    int blocks = 0, sprinkles = 0;
    for (std::uint64_t seed = 0; seed < 60; ++seed) {
        qm::ScopedRandomSource seeded(seed);
        const auto c = subcategories_.choice(managers_, d, true);
        ASSERT_TRUE(c.randomSettingsInt.has_value());
        brands.insert(c.brand.name());
        // The number from the choice must be handed on to the animator. The height comes from the
        // one and the settings from the other, and they belong to the same preset only if both
        // work from the same number.
        const auto animator = subcategories_.animator(managers_, d, c.randomSettingsInt);
        const auto& s = animator->settings();
        // The stored data says 300, so 600 shows that a random preset replaces the stored value
        // instead of mixing with it.
        EXPECT_EQ(s.presentationHaltTuration, 600);
        EXPECT_TRUE(s.groupsInAToZOrder);
        if (s.mode == Settings::Mode::blocks) {
            ++blocks;
            // Two presets exist, and their values go together: large emoji drawn one per step as
            // blocks, or small ones sprinkled a hundred per step with a multiplier of 100.
            EXPECT_EQ(c.emojiHeidth, 100);
            EXPECT_EQ(s.epf, 1);
            EXPECT_EQ(s.modeSprinkleMultiplier, 1);
        } else {
            ++sprinkles;
            EXPECT_EQ(s.mode, Settings::Mode::sprinkle);
            EXPECT_EQ(c.emojiHeidth, 40);
            EXPECT_EQ(s.epf, 100);
            EXPECT_EQ(s.modeSprinkleMultiplier, 100);
        }
    }
    // Requires both presets to turn up regularly over the sixty seeds, so neither branch above
    // goes unchecked.
    EXPECT_GT(blocks, 10);
    EXPECT_GT(sprinkles, 10);
    // Comparing whole sets demands that each of the three brands was drawn at least once and that
    // no other brand was.
    EXPECT_EQ(brands, (std::set<std::string>{"Apple", "NotoEmoji", "Twemoji"}));
}

}  // namespace
}  // namespace saver
