// The coordinator's start-up against the real bundle: the settings reset rule and the
// build number, the start line, the managers it bundles, the texture manager's disk-cache
// switch, the device choice and the registry it fills.
#include "ZarpySaver/saverOnlyClasses/SaversBrain.h"

#include "tests/ZarpySaver/saverOnlyClasses/BrainTestSupport.h"
#include "tests/ZarpySaver/support/SaverGpu.h"

#include "ZarpySaver/classes/MetalCanvasView.h"

#include "Emojis/AppleEmojis/AppleColorEmojiFontBridge.h"
#include "Emojis/EmojiInfoManager.h"
#include "Emojis/MetalManager.h"
#include "Emojis/MtlEmojiBrandTextureBundle.h"
#include "Emojis/TypeManager.h"
#include "QuillmarkAll/foundation/Bundle+Quillmark.h"
#include "QuillmarkAll/foundation/UserDefaults+Quillmark.h"
#include "QuillmarkAll/grids/Version.h"

#include "foundation/Bundle.h"
#include "foundation/OSLog.h"
#include "foundation/ScreenSaverDefaults.h"
#include "metal/Texture.h"
#include "screensaver/HostOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace saver {
namespace {

class SaversBrainStartupTest : public testing::Test {
protected:
    void SetUp() override {
        SAVERTEST_REQUIRE_GPU(savertest::gpuDevice());
        savertest::clearSaverStore();
        assets_ = savertest::smallEmojiAssets(dir_);
    }
    void TearDown() override {
        savertest::clearSaverStore();
        ::unsetenv("BLINKVISTAENV_DISKCACHE");
    }
    std::shared_ptr<SaversBrain> brain() { return std::make_shared<SaversBrain>(SaversBrain::Places{assets_}); }
    static ss::ScreenSaverDefaults store() { return ss::ScreenSaverDefaults(SaverSettingsModuleName); }
    static std::int64_t bundleBuild() { return qm::cfBundleVersion(*ns::Bundle::main()); }

    bvtest::TempDir dir_;
    std::filesystem::path assets_;
};

TEST_F(SaversBrainStartupTest, resetsSettingsOfOldOrUnknownBuildsAndRaisesTheBuildNumber) {
    ASSERT_GE(bundleBuild(), 48);
    struct Case {
        std::optional<std::int64_t> stored;
        bool resets;
        std::string logLine;
    };
    const Case cases[] = {
        {std::nullopt, true, "Found buildNumber nil saver in settings. Resetting."},
        {47, true, "Found buildNumber 47 saver in settings. Resetting."},
        {48, false, ""},
        {bundleBuild() + 9, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "none");
        savertest::clearSaverStore();
        auto s = store();
        qm::qmSetString(s, std::string("Speckle"), "repertoryCode");
        qm::qmSetString(s, std::string("kept"), "ssld_Speckle_size");
        qm::qmSetInt(s, c.stored, "buildNumber");
        s.synchronize();
        oslog::Capture log;
        auto b = brain();
        EXPECT_EQ(b->saverSettings->repertoryCode(), c.resets ? "Random" : "Speckle");
        auto after = store();
        EXPECT_EQ(qm::qmStringForKey(after, "ssld_Speckle_size").has_value(), !c.resets);
        EXPECT_EQ(qm::qmIntForKey(after, "buildNumber"), std::max(c.resets ? 0 : c.stored.value_or(0), bundleBuild()));
        if (c.resets) { EXPECT_TRUE(log.contains(c.logLine)); }
        EXPECT_FALSE(log.contains("Did reset Blink Vista settings"));
    }
}

TEST_F(SaversBrainStartupTest, theResetSwitchResetsWhateverItsValueAndCase) {
    for (const char* key : {"blinkvistaenv_reset", "BlinkVistaEnv_RESET"}) {
        SCOPED_TRACE(key);
        savertest::clearSaverStore();
        auto s = store();
        qm::qmSetBool(s, false, key);
        qm::qmSetInt(s, 60, "buildNumber");
        qm::qmSetString(s, std::string("Speckle"), "repertoryCode");
        s.synchronize();
        oslog::Capture log;
        auto b = brain();
        EXPECT_TRUE(log.contains("💛💛 Did reset Blink Vista settings.."));
        EXPECT_FALSE(log.contains("Found buildNumber"));
        EXPECT_EQ(b->saverSettings->repertoryCode(), "Random");
        // The reset removes the switch too; the build number is the installed one.
        auto after = store();
        EXPECT_FALSE(qm::qmBoolForKey(after, key).has_value());
        EXPECT_EQ(qm::qmIntForKey(after, "buildNumber"), bundleBuild());
    }
}

TEST_F(SaversBrainStartupTest, logsItsStartAndBundlesEveryManager) {
    oslog::Capture log;
    auto b = brain();
    const auto version = qm::Version::from(qm::cfBundleShortVersionString(*ns::Bundle::main()));
    ASSERT_TRUE(version);
    EXPECT_TRUE(log.contains("💛💛 Blink Vista started (eu.blinkvista.Blinkvista, Version " + version->description() +
                             ", Build " + std::to_string(bundleBuild()) + ")."));
    EXPECT_TRUE(log.contains("Chosen GPU: "));

    ASSERT_TRUE(b->emojiManagers);
    const auto& m = *b->emojiManagers;
    ASSERT_TRUE(m.eim() && m.tm() && m.bm() && m.dm() && m.metalManager() && m.fm() && m.am() && m.sm());
    EXPECT_FALSE(m.eim()->all().empty());
    // The texture manager's catalogue: every fully qualified row, components left out.
    std::size_t qualified = 0;
    for (const auto& info : m.eim()->all()) qualified += info.status() == emojis::EmojiInfo3::Status::fullyQualified;
    const auto& configuration = m.metalManager()->emojisConfiguration();
    EXPECT_EQ(configuration.eids.size(), qualified);
    EXPECT_EQ(configuration.assetsVersions, 82);
    EXPECT_EQ(configuration.appleFontVersion, emojis::appleColorEmojiFontVersionText(m.tm()->appleColorEmojiFontBridge()));
    if (!m.tm()->appleColorEmojiFontBridge()) { EXPECT_EQ(configuration.appleFontVersion, "NOAPPLE"); }
    // One source per brand with types; the small folder gives NotoEmoji.
    EXPECT_TRUE(m.tm()->brand("NotoEmoji"));
    EXPECT_EQ(m.metalManager()->brand2source().count(emojis::Brand("NotoEmoji")), 1u);
    EXPECT_TRUE(m.metalManager()->useDiskCache());
    EXPECT_EQ(m.metalManager()->cacheDirUrl().filename(), "eu.blinkvista.Blinkvista");
    EXPECT_EQ(m.metalManager()->config().device, b->device());
    EXPECT_NE(m.metalManager()->config().library->makeFunction("v_emojiQuad"), nullptr);

    const auto& all = b->repertory.screenSaverDescriptions();
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all[all.size() - 2]->code, "Blank");
    EXPECT_EQ(all.back()->code, "Random");
    EXPECT_NE(b->repertory["Speckle"], nullptr);
}

// A warm start reads the last used brand ahead while it builds everything else; the
// first canvas then shows that bundle, as a plain load from the files would give it.
TEST_F(SaversBrainStartupTest, theFirstCanvasOfAWarmStartGetsTheBundleItsStartReadAhead) {
    ss::setRequestedModeCode(std::string("Speckle"));
    const auto slices = [](const emojis::MtlEmojiBrandTextureBundle& bundle) {
        std::vector<std::vector<std::uint8_t>> out;
        for (const auto& texture : bundle.metalTextures())
            for (std::size_t s = 0; s < texture->arrayLength(); ++s) {
                std::vector<std::uint8_t> bytes(160 * 160 * 4);
                texture->getBytes(bytes.data(), 160 * 4, 0, mtl::Region::make2D(0, 0, 160, 160), 0, s);
                out.push_back(std::move(bytes));
            }
        return out;
    };
    const auto shownBundle = [](const std::vector<savertest::Display>& displays) {
        auto canvas = std::dynamic_pointer_cast<MetalCanvasView>(displays.front().view->canvasView());
        return canvas ? canvas->brandEmojiTextureBundle : nullptr;
    };
    std::vector<std::vector<std::uint8_t>> built;
    std::vector<emojis::EmojiIdentifier> eids;
    {
        auto first = brain();
        auto displays = savertest::makeDisplays(first, {{0, 0, 320, 200}});
        auto bundle = shownBundle(displays);
        ASSERT_NE(bundle, nullptr);
        built = slices(*bundle);
        eids = bundle->eids();
    }
    oslog::Capture log;
    auto second = brain();
    auto displays = savertest::makeDisplays(second, {{0, 0, 320, 200}});
    auto bundle = shownBundle(displays);
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(log.contains("🍤 Loading cached textures for NotoEmoji"));
    EXPECT_FALSE(log.contains("Generating"));
    EXPECT_FALSE(log.contains("unusable"));
    EXPECT_EQ(bundle->eids(), eids);
    EXPECT_TRUE(slices(*bundle) == built);
    EXPECT_FALSE(qm::QuillmarkUserDefaults::ud().object(emojis::MetalManager::crashMarkerKey).has_value());
    ss::setRequestedModeCode(std::nullopt);
}

TEST_F(SaversBrainStartupTest, theDiskCacheFollowsTheEnvironmentThenTheSettings) {
    struct Case {
        const char* environment;
        std::optional<bool> stored;
        bool on;
    };
    const Case cases[] = {{nullptr, std::nullopt, true}, {nullptr, false, false}, {"no", true, false}, {"1", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.environment ? c.environment : "unset") + (c.stored ? (*c.stored ? "/true" : "/false") : "/none"));
        savertest::clearSaverStore();
        auto s = store();
        qm::qmSetInt(s, 60, "buildNumber");
        qm::qmSetBool(s, c.stored, "blinkvistaenv_diskcache");
        s.synchronize();
        if (c.environment) ::setenv("BLINKVISTAENV_DISKCACHE", c.environment, 1);
        else ::unsetenv("BLINKVISTAENV_DISKCACHE");
        EXPECT_EQ(brain()->emojiManagers->metalManager()->useDiskCache(), c.on);
    }
}

TEST_F(SaversBrainStartupTest, aStoredGpuTextListsTheDevicesAndFallsBackToTheDefault) {
    for (const char* text : {"", "x", "7", "-1"}) {
        SCOPED_TRACE(text);
        savertest::clearSaverStore();
        auto s = store();
        qm::qmSetInt(s, 60, "buildNumber");
        qm::qmSetString(s, std::string(text), "blinkvistaenv_gpu");
        s.synchronize();
        oslog::Capture log;
        auto b = brain();
        EXPECT_TRUE(log.contains("GPU #0: "));
        EXPECT_EQ(b->device()->name(), mtl::createSystemDefaultDevice()->name());
    }
    savertest::clearSaverStore();
    oslog::Capture quiet;
    brain();
    EXPECT_FALSE(quiet.contains("GPU #0: "));
}

}  // namespace
}  // namespace saver
