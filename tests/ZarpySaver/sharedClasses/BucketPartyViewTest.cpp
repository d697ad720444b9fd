// The party's canvas and settings: the lines and their reading, the presets, the queued
// start, pause, the overlay flag, the keys, screenshots and the freeing of replaced
// scenes.
#include "ZarpySaver/sharedClasses/BucketPartyView_ScreenSaverDescription.h"

#include "tests/ZarpySaver/sharedClasses/PartyTestSupport.h"

#include "Emojis/EmojiSack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include "QuillmarkAll/foundation/QuillmarkLocalization.h"

#include <cmath>
#include <set>

namespace {

using saver::BucketPartyScene;
using saver::BucketPartyView;
using saver::BucketPartyView_ScreenSaverDescription;
using saver::CanvasKey;
using saver::SaverSettingsLinesData;
using saver::SettingsLineType;
using C = BucketPartyScene::Settings::PlatformConfiguration;
using S = BucketPartyScene::Settings::RainStyle;
namespace UiSettings = saver::UiSettings;

// Test bodies hold their views as locals, so a view is destroyed before the clock and managers it
// was built on. Each test gets a new fixture, and with it a clock that nothing has advanced yet.
class BucketPartyViewTest : public ::testing::Test {
protected:
    // The returned view has its start queued and is paused: partyScene() stays null until runFor()
    // lets the clock turn, and the scene then made stays paused until unpauseMe(). Other tests
    // rest on the defaults here, such as the Apple brand for "Apple_160" and the 400 by 300 size
    // for the click at its centre.
    std::shared_ptr<BucketPartyView> makeView(BucketPartyScene::Settings settings = partytest::settings(),
                                              cg::Size size = {400, 300}) {
        return saver::makeCanvas<BucketPartyView>(cg::Rect{0, 0, size.width, size.height},
                                                  saver::CanvasViewType::screenSaverRegular, "BucketParty", managers,
                                                  emojis::Brand("Apple"), std::move(settings));
    }
    // The queued start and the view's frames, on the manual clock.
    void runFor(double seconds) { clock.advance(seconds); }

    // Declared first, so it is built before the managers and the description and destroyed after
    // them.
    dispatch::ManualClock clock;
    emojis::EmojiManagers managers = partytest::makePartyManagers();
    BucketPartyView_ScreenSaverDescription description;
};

// The order of the keys is part of the check, and the indices used below depend on it.
TEST_F(BucketPartyViewTest, theLinesComeInSheetOrderWithTheirDefaults) {
    const auto lines = description.settingsLines(managers);
    std::vector<std::string> keys;
    for (const auto& l : lines) keys.push_back(l.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"Global_brandName", "Global_emojiBags", "BucketParty_addInterval",
                                              "BucketParty_rainStyle", "BucketParty_rainSlotCount",
                                              "BucketParty_platformConfiguration", "BucketParty_evictionCount",
                                              "BucketParty_allowRotation", "BucketParty_moonGravity"}));
    // This has to be an ASSERT: a shorter list must end the test here, before the lines up to
    // index 8 are read out of range.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[2].type, SettingsLineType::slider_Double);
    EXPECT_EQ(lines[2].slider_Double_minValue, 0.1);
    EXPECT_EQ(lines[2].slider_Double_maxValue, 5.0);
    EXPECT_EQ(lines[2].slider_Double_defaultValue, 2.0);
    EXPECT_EQ(lines[2].suffix, "s");
    EXPECT_EQ(lines[3].type, SettingsLineType::popUpButton_StringBacked);
    std::vector<std::string> styles;
    for (const auto& v : lines[3].popUpButton_StringBacked_values) styles.push_back(v.value);
    EXPECT_EQ(styles, (std::vector<std::string>{"leftToRight", "rightToLeft", "kitt", "anywhere", "random"}));
    EXPECT_EQ(lines[3].popUpButton_StringBacked_defaultValue, "random");
    // The title is compared with a lookup in the style's own table instead of a literal, which
    // keeps the shown text apart from the stored value "kitt".
    EXPECT_EQ(lines[3].popUpButton_StringBacked_values[2].title,
              qm::localize("kitt", std::nullopt, nullptr, std::string("BucketParty_RainStyle")));
    EXPECT_EQ(lines[4].type, SettingsLineType::slider_Int);
    EXPECT_EQ(lines[4].slider_Int_minValue, 1);
    EXPECT_EQ(lines[4].slider_Int_maxValue, 10);
    EXPECT_EQ(lines[4].slider_Int_defaultValue, 2);
    std::vector<std::string> configurations;
    for (const auto& v : lines[5].popUpButton_StringBacked_values) configurations.push_back(v.value);
    EXPECT_EQ(configurations, (std::vector<std::string>{"bucket", "platform", "layeredPlatforms", "random"}));
    EXPECT_EQ(lines[5].popUpButton_StringBacked_defaultValue, "random");
    EXPECT_EQ(lines[6].slider_Int_minValue, 1);
    EXPECT_EQ(lines[6].slider_Int_maxValue, 100);
    EXPECT_EQ(lines[6].slider_Int_defaultValue, 20);
    EXPECT_EQ(lines[7].type, SettingsLineType::checkboxBool);
    EXPECT_EQ(lines[7].checkbox_defaultValues, (std::vector<bool>{true}));
    EXPECT_EQ(lines[8].checkbox_defaultValues, (std::vector<bool>{false}));
}

// Each value differs from its line's default (0.5 against 2.0, 4 against 2, 7 against 20, both
// checkboxes flipped), so a value that was dropped and replaced by its default shows up in the
// tests. Keep that so when changing one.
SaverSettingsLinesData stored() {
    SaverSettingsLinesData d(std::string("BucketParty_"));
    d.string_values["Global_brandName"] = "Twemoji";
    d.stringArray_values["Global_emojiBags"] = {"food"};
    d.double_values["BucketParty_addInterval"] = 0.5;
    d.string_values["BucketParty_rainStyle"] = "kitt";
    d.int_values["BucketParty_rainSlotCount"] = 4;
    d.string_values["BucketParty_platformConfiguration"] = "platform";
    d.int_values["BucketParty_evictionCount"] = 7;
    d.bool_values["BucketParty_allowRotation"] = false;
    d.bool_values["BucketParty_moonGravity"] = true;
    return d;
}

// Returns the codes as a set, so the comparison ignores the order of the sacks and folds
// duplicates together.
std::set<std::string> sackCodes(const BucketPartyScene::Settings& s) {
    std::set<std::string> out;
    for (const auto& sack : s.sacks) out.insert(sack.code().value());
    return out;
}

// The last argument of choice() picks the source: false reads the stored lines, true takes the
// random route tested further down.
TEST_F(BucketPartyViewTest, storedValuesAreReadBack) {
    const auto c = description.choice(managers, stored(), false);
    EXPECT_EQ(c.brand, emojis::Brand("Twemoji"));
    EXPECT_EQ(sackCodes(c.settings), (std::set<std::string>{"food"}));
    EXPECT_EQ(c.settings.addInterval, 0.5);
    EXPECT_EQ(c.settings.rainStyle, S::kitt);
    EXPECT_EQ(c.settings.rainSlotCount, 4);
    EXPECT_EQ(c.settings.partyConfiguration, C::platform);
    EXPECT_EQ(c.settings.dissolveAfterEvictionCount, 7);
    EXPECT_FALSE(c.settings.allowRotation);
    EXPECT_TRUE(c.settings.moonGravity);
    // None of the nine lines carries this factor, so it has to come from choice() itself and not
    // from the stored data.
    EXPECT_EQ(c.settings.physicsBodyShrinkFactor, 0.9);
}

// Each case spoils one value and leaves the other two as stored() set them. This shows that a bad
// value is replaced by its own default and neither clamped to the nearest bound nor allowed to
// reset its neighbours.
TEST_F(BucketPartyViewTest, storedValuesOutsideTheirLinesTakeTheDefaults) {
    struct Case { const char* key; double value; };
    // The bounds are 0.1 to 5, 1 to 10 and 1 to 100, so 0, 11 and 101 lie just outside the
    // whole-number ones. NaN is listed because it compares false with everything: a check for
    // "below the minimum or above the maximum" would let it through.
    for (const Case& c : {Case{"addInterval", 0}, Case{"addInterval", 5.5}, Case{"addInterval", -1},
                          Case{"addInterval", std::nan("")}, Case{"rainSlotCount", 0}, Case{"rainSlotCount", 11},
                          Case{"evictionCount", 0}, Case{"evictionCount", 101}}) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        auto d = stored();
        const std::string key = std::string("BucketParty_") + c.key;
        // The map in which stored() put the key decides the type. Only addInterval is a double, so
        // the NaN case never reaches the integer cast, where its conversion would be undefined.
        if (d.double_values.count(key)) d.double_values[key] = c.value;
        else d.int_values[key] = std::int64_t(c.value);
        const auto s = description.choice(managers, d, false).settings;
        // For evictionCount 101, for example, the three expectations come to 0.5, 4 and 20: two
        // stored values and one default.
        EXPECT_EQ(s.addInterval, std::string(c.key) == "addInterval" ? 2.0 : 0.5);
        EXPECT_EQ(s.rainSlotCount, std::string(c.key) == "rainSlotCount" ? 2 : 4);
        EXPECT_EQ(s.dissolveAfterEvictionCount, std::string(c.key) == "evictionCount" ? 20 : 7);
    }
    // No stored brand, or one the type manager lacks: its good default.
    auto d = stored();
    // This name is not among the three brands makePartyManagers() registers, and Apple is the one
    // it hands the type manager as its default.
    d.string_values["Global_brandName"] = "Nonesuch";
    EXPECT_EQ(description.choice(managers, d, false).brand, emojis::Brand("Apple"));
}

// Random is a value of the settings only. The scene gets a concrete style and configuration, so an
// unknown or absent stored value must end in a draw among the real ones.
TEST_F(BucketPartyViewTest, unlistedStylesAndPlatformsCountAsRandom) {
    EXPECT_EQ(UiSettings::rainStyleFrom("zigzag"), UiSettings::RainStyle::random);
    // Matching is case-sensitive: "kitt" is a style, "Kitt" is not.
    EXPECT_EQ(UiSettings::rainStyleFrom("Kitt"), UiSettings::RainStyle::random);
    EXPECT_EQ(UiSettings::platformConfigurationFrom("trampoline"), UiSettings::PlatformConfiguration::random);
    // Each raw value has to read back as the style it came from, or a saved choice would change on
    // the next load.
    for (auto s : UiSettings::allRainStyles) EXPECT_EQ(UiSettings::rainStyleFrom(UiSettings::rawValue(s)), s);
    std::set<S> styles;
    std::set<C> configurations;
    auto d = stored();
    d.string_values["BucketParty_rainStyle"] = "zigzag";
    d.string_values.erase("BucketParty_platformConfiguration");
    // With even draws, the chance that one of four styles never turns up in 200 rounds is about 4
    // * 0.75^200, roughly 4e-25, so the exact counts below are not a source of chance failures.
    for (int i = 0; i < 200; ++i) {
        const auto s = description.choice(managers, d, false).settings;
        styles.insert(s.rainStyle);
        configurations.insert(s.partyConfiguration);
    }
    EXPECT_EQ(styles.size(), 4u);
    EXPECT_EQ(configurations.size(), 3u);
}

// On the random route the bags still come from the stored lines, while the brand comes from
// "Random_brands" and the remaining choices from one of three presets.
TEST_F(BucketPartyViewTest, randomSettingsTakeAPresetAndTheStoredBags) {
    std::set<double> intervals;
    for (int i = 0; i < 60; ++i) {
        auto d = stored();
        d.stringArray_values["Random_brands"] = {"NotoEmoji"};
        const auto c = description.choice(managers, d, true);
        EXPECT_EQ(c.brand, emojis::Brand("NotoEmoji"));
        EXPECT_EQ(sackCodes(c.settings), (std::set<std::string>{"food"}));
        // stored() holds false for rotation, so true here shows that the stored checkbox is not
        // consulted.
        EXPECT_TRUE(c.settings.allowRotation);
        bool matches = false;
        for (int p = 0; p < 3; ++p) {
            const auto preset = BucketPartyView_ScreenSaverDescription::preset(p);
            // All six fields must agree with the same preset. Checking them one by one against any
            // preset would accept a mixture of two.
            matches = matches || (c.settings.addInterval == preset.addInterval &&
                                  c.settings.rainStyle == preset.rainStyle &&
                                  c.settings.rainSlotCount == preset.rainSlotCount &&
                                  c.settings.partyConfiguration == preset.partyConfiguration &&
                                  c.settings.moonGravity == preset.moonGravity &&
                                  c.settings.dissolveAfterEvictionCount == preset.dissolveAfterEvictionCount);
        }
        EXPECT_TRUE(matches);
        // The interval alone cannot tell the presets apart, since two of them use 0.2. Adding the
        // slot count gives 3.2, 10.3 and 2.2, one number for each preset.
        intervals.insert(c.settings.addInterval + double(c.settings.rainSlotCount));
    }
    // Sixty even draws miss one of three presets with a chance of about 3 * (2/3)^60, below one in
    // a billion.
    EXPECT_EQ(intervals.size(), 3u);
    struct Preset { double interval; S style; std::int64_t slots; C configuration; bool moon; std::int64_t eviction; };
    const Preset expected[]{{0.2, S::anywhere, 3, C::platform, true, 10},
                            {0.3, S::kitt, 10, C::bucket, false, 100},
                            {0.2, S::leftToRight, 2, C::layeredPlatforms, false, 20}};
    for (int p = 0; p < 3; ++p) {
        const auto s = BucketPartyView_ScreenSaverDescription::preset(p);
        EXPECT_EQ(s.addInterval, expected[p].interval);
        EXPECT_EQ(s.rainStyle, expected[p].style);
        EXPECT_EQ(s.rainSlotCount, expected[p].slots);
        EXPECT_EQ(s.partyConfiguration, expected[p].configuration);
        EXPECT_EQ(s.moonGravity, expected[p].moon);
        EXPECT_EQ(s.dissolveAfterEvictionCount, expected[p].eviction);
    }
    // Without Random's brands, any of the type manager's.
    std::set<std::string> brands;
    // stored() names Twemoji as the global brand, yet all three brands must turn up: the random
    // route ignores that line.
    for (int i = 0; i < 60; ++i) brands.insert(description.choice(managers, stored(), true).brand.name());
    EXPECT_EQ(brands.size(), 3u);
}

// Goes through the description as a host would, so the size, saver code and brand must all arrive
// by way of the factory's arguments and the stored lines.
TEST_F(BucketPartyViewTest, theFactoryBuildsTheCanvasOfTheDescriptionsSize) {
    auto canvas = description.viewFactory(saver::CanvasViewDescription{saver::CanvasViewType::screenSaverPreview,
                                                                       {296, 184}, 1},
                                          managers, stored(), false);
    auto party = std::dynamic_pointer_cast<BucketPartyView>(canvas);
    ASSERT_NE(party, nullptr);
    EXPECT_EQ(party->frame(), (cg::Rect{0, 0, 296, 184}));
    EXPECT_EQ(party->saverCode, "BucketParty");
    EXPECT_EQ(party->brand(), emojis::Brand("Twemoji"));
    party->unpauseMe();
    runFor(0.01);
    ASSERT_NE(party->partyScene(), nullptr);
    // The sprite height is a tenth of the canvas height, 184 / 10 = 18.4, compared with a
    // tolerance because it is computed in floating point.
    EXPECT_NEAR(party->partyScene()->emojiSpriteSize().height, 18.4, 1e-9);
    EXPECT_EQ(party->partyScene()->assetSource().code(), "Twemoji_40");
}

TEST_F(BucketPartyViewTest, theStartComesOnTheNextTurnWithAPlaceholderBefore) {
    auto view = makeView();
    auto placeholder = view->skView()->scene();
    ASSERT_NE(placeholder, nullptr);
    // The view already shows a scene, but partyScene() answers only for a real party scene, so
    // callers must allow for null until the start has run.
    EXPECT_EQ(view->partyScene(), nullptr);
    EXPECT_EQ(placeholder->scaleMode, sk::SceneScaleMode::resizeFill);
    EXPECT_EQ(placeholder->backgroundColor, cg::Color(0, 0, 0, 1));
    EXPECT_TRUE(view->skView()->ignoresSiblingOrder);
    view->unpauseMe();
    // A hundredth of a second is enough for the queued start to run.
    runFor(0.01);
    auto scene = view->partyScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->isPaused);
    EXPECT_EQ(scene->size(), (cg::Size{400, 300}));
    EXPECT_EQ(scene->scaleMode, sk::SceneScaleMode::resizeFill);
    runFor(1);
    // The settings add an emoji every 2 seconds, yet one must be there after about one: the first
    // does not wait for a full interval.
    EXPECT_GE(partytest::sprites(*scene).size(), 1u);
    // A second start keeps the scene.
    view->start();
    EXPECT_EQ(view->partyScene(), scene);
}

// The pause belongs to the canvas and not to a scene. Whichever scene is current follows it, and
// one made later takes it over.
TEST_F(BucketPartyViewTest, aSceneMadeWhileTheCanvasIsPausedStartsPaused) {
    auto view = makeView();
    runFor(0.01);
    auto scene = view->partyScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->isPaused);
    view->unpauseMe();
    EXPECT_FALSE(scene->isPaused);
    view->pauseMe();
    EXPECT_TRUE(scene->isPaused);
    // The key replaces the scene even while paused, and the replacement must not start moving by
    // itself.
    EXPECT_TRUE(view->cv_canvasKeyPressed(CanvasKey::nextSack));
    ASSERT_NE(view->partyScene(), scene);
    EXPECT_TRUE(view->partyScene()->isPaused);
    view->unpauseMe();
    EXPECT_FALSE(view->partyScene()->isPaused);
}

// The view keeps the flag itself, sets the SpriteKit view's counters at once and hands the flag to
// the party scene when that is made.
TEST_F(BucketPartyViewTest, theOverlayFlagBeforeTheSceneReachesTheSceneMadeAfter) {
    auto view = makeView();
    EXPECT_TRUE(view->cv_canvasKeyPressed(CanvasKey::renderingData));
    EXPECT_TRUE(view->flag_drawRenderingData());
    EXPECT_TRUE(view->skView()->showsFPS);
    EXPECT_TRUE(view->skView()->showsNodeCount);
    EXPECT_TRUE(view->skView()->showsPhysics);
    EXPECT_FALSE(view->skView()->showsFields);
    // "b" before the scene: nothing to move on.
    EXPECT_TRUE(view->cv_canvasKeyPressed(CanvasKey::nextBrand));
    view->unpauseMe();
    runFor(0.01);
    auto scene = view->partyScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->showDebuggingOverlays());
    EXPECT_FALSE(scene->debugLabelNode()->isHidden);
    // Had the earlier brand key been remembered, this would read "NotoEmoji_160", as it does after
    // the key in the next test.
    EXPECT_EQ(scene->assetSource().code(), "Apple_160");
    // The same key switches the flag off again and this time reaches a scene that is already
    // running.
    EXPECT_TRUE(view->cv_canvasKeyPressed(CanvasKey::renderingData));
    EXPECT_FALSE(scene->showDebuggingOverlays());
    EXPECT_TRUE(scene->debugLabelNode()->isHidden);
    EXPECT_FALSE(view->skView()->showsFPS || view->skView()->showsNodeCount || view->skView()->showsPhysics);
}

TEST_F(BucketPartyViewTest, theKeysAnswerAsTheCanvasTakesThem) {
    auto view = makeView();
    view->unpauseMe();
    runFor(0.01);
    // Holding the first scene keeps its address from being reused, so the later comparison of the
    // two pointers is reliable.
    auto first = view->partyScene();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(view->cv_canvasKeyPressed(CanvasKey::versionInfo));
    EXPECT_TRUE(view->flag_drawVersionInfo());
    EXPECT_TRUE(view->cv_canvasKeyPressed(CanvasKey::nextBrand));
    // The brand key changes the asset source of the running scene in place, moving to the brand
    // after Apple in the type manager's list. The view's own brand stays as it was, which is why
    // the scene made next starts with Apple again.
    EXPECT_EQ(first->assetSource().code(), "NotoEmoji_160");
    EXPECT_TRUE(view->cv_canvasKeyPressed(CanvasKey::nextSack));
    auto second = view->partyScene();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // The sack key swaps scenes at once. Only the renewal tested below uses a fade.
    EXPECT_FALSE(view->skView()->isInTransition());
    // The new scene keeps the canvas's brand and settings, drawn once.
    EXPECT_EQ(second->brand(), emojis::Brand("Apple"));
    EXPECT_EQ(second->settings().rainStyle, view->settings().rainStyle);
    // False tells the caller that the canvas did not take the key.
    for (CanvasKey key : {CanvasKey::orientation, CanvasKey::resetAverages, CanvasKey::digit1, CanvasKey::digit5,
                          CanvasKey::digit0})
        EXPECT_FALSE(view->cv_canvasKeyPressed(key));
}

TEST_F(BucketPartyViewTest, theScreenshotIsThePartysFrameOrNothingWithoutAScene) {
    {
        // Built directly instead of through makeView(), and the clock is not advanced, so there is
        // no party scene to picture.
        BucketPartyView bare(cg::Rect{0, 0, 64, 48}, saver::CanvasViewType::screenSaverRegular, "BucketParty",
                             managers, emojis::Brand("Apple"), partytest::settings());
        // The flag proves that the callback ran. Without it, a callback that never came would
        // pass, since the check for null sits inside it. It also has to run before the call
        // returns.
        bool called = false;
        bare.cv_cgImageForScreenshot([&](cg::ImagePtr image) {
            called = true;
            EXPECT_EQ(image, nullptr);
        });
        EXPECT_TRUE(called);
    }
    auto view = makeView(partytest::settings(), {64, 48});
    view->unpauseMe();
    runFor(0.5);
    cg::ImagePtr shot;
    view->cv_cgImageForScreenshot([&](cg::ImagePtr image) { shot = image; });
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width(), 64);
    EXPECT_EQ(shot->height(), 48);
}

// Follows one renewal: enough evictions start the dissolving, the old scene empties for a while,
// then a new one fades in. Under moon gravity the wait is 5 seconds instead of 2.
TEST_F(BucketPartyViewTest, theRenewalFadesInANewSceneAfterItsPause) {
    struct Case { bool moon; double wait; };
    for (const Case& c : {Case{false, 2}, Case{true, 5}}) {
        SCOPED_TRACE(c.moon ? "moon" : "earth");
        auto settings = partytest::settings();
        settings.dissolveAfterEvictionCount = 1;
        settings.moonGravity = c.moon;
        auto view = makeView(settings);
        view->unpauseMe();
        runFor(0.01);
        // Held weakly, and locked only within single statements, so that the test does not itself
        // keep the old scene alive when its release is checked at the end.
        std::weak_ptr<BucketPartyScene> old = view->partyScene();
        ASSERT_FALSE(old.expired());
        // Two nodes far below the scene's bottom edge count as evicted emojis and carry the count
        // past the limit of 1 set above.
        for (int i = 0; i < 2; ++i) {
            auto node = sk::SpriteNode::make(cg::Color::white(), {10, 10});
            node->setPosition({100, -400});
            old.lock()->addChild(node);
        }
        runFor(1.05);
        ASSERT_TRUE(old.lock()->status().destructionInitiated);
        // The walls are gone and no new emojis are added, so what is left can fall out of the
        // scene.
        EXPECT_TRUE(old.lock()->walls().front()->parent() == nullptr);
        EXPECT_EQ(old.lock()->action("emojiAdder"), nullptr);
        // Brackets the moment of the change: for the 2-second wait the old scene must still be
        // there after 1.9 seconds and the new one after 2.1.
        runFor(c.wait - 0.1);
        EXPECT_EQ(view->partyScene(), old.lock());
        runFor(0.2);
        auto fresh = view->partyScene();
        ASSERT_NE(fresh, nullptr);
        EXPECT_NE(fresh, old.lock());
        EXPECT_TRUE(view->skView()->isInTransition());
        EXPECT_EQ(fresh->settings().dissolveAfterEvictionCount, 1);
        EXPECT_EQ(fresh->settings().moonGravity, c.moon);
        // The cacher belongs to the view and is handed on, so a renewal does not start with an
        // empty one.
        EXPECT_EQ(fresh->textureCacher().get(), view->textureCacher().get());
        // A pause asked for during the fade holds after it.
        view->pauseMe();
        runFor(0.6);
        EXPECT_FALSE(view->skView()->isInTransition());
        EXPECT_TRUE(fresh->isPaused);
        EXPECT_TRUE(old.expired());
        fresh.reset();
    }
}

// Weak pointers expire only when the last owner lets go, so a cycle of shared pointers between
// scene, nodes, bodies and world would fail here.
TEST_F(BucketPartyViewTest, replacedScenesAreFreedWithTheirNodesBodiesAndWorld) {
    std::weak_ptr<BucketPartyScene> scene;
    std::weak_ptr<sk::PhysicsWorld> world;
    std::weak_ptr<sk::PhysicsBody> body;
    auto view = makeView();
    view->unpauseMe();
    runFor(0.5);
    // The shared pointer to the scene ends with the lambda, leaving only weak ones behind. At
    // least one emoji must be in the scene, because front() on an empty list is undefined.
    const auto keep = [&] {
        auto s = view->partyScene();
        scene = s;
        world = s->physicsWorld();
        body = partytest::sprites(*s).front()->physicsBody();
    };
    keep();
    EXPECT_TRUE(view->cv_canvasKeyPressed(CanvasKey::nextSack));
    runFor(0.1);
    EXPECT_TRUE(scene.expired());
    EXPECT_TRUE(world.expired());
    EXPECT_TRUE(body.expired());
    // Gives the new scene time to get its first emoji, which keep() needs.
    runFor(0.5);
    keep();
    // A mode switch lets go of the canvas.
    view.reset();
    runFor(0.1);
    EXPECT_TRUE(scene.expired());
    EXPECT_TRUE(world.expired());
    EXPECT_TRUE(body.expired());
}

// The title loses its name as soon as it is clicked away, so a lookup by name no longer finds it
// while it falls.
TEST_F(BucketPartyViewTest, aClickInTheViewDropsTheTitle) {
    auto view = makeView();
    view->unpauseMe();
    runFor(0.01);
    auto scene = view->partyScene();
    ASSERT_NE(scene, nullptr);
    // The shared pointer keeps the node readable even if the scene has let go of it by the last
    // check.
    auto title = scene->childNode("topLabelNode");
    ASSERT_NE(title, nullptr);
    view->skView()->mouseDown(ns::Event::mouseEvent(ns::EventType::leftMouseDown, {200, 150}));
    EXPECT_FALSE(title->name.has_value());
    runFor(5.1);
    // The bound comes to y = 100 in a scene 300 high, with y pointing up.
    EXPECT_LT(title->position().y, 300 - 60 - 140);
}

}  // namespace
