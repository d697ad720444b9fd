/*
 * Builds the whole set of managers from folders on disk and checks what each one ends up holding.
 * A JSON folder supplies entries, bags, dramas and artworks, and image folders supply the types
 * through providers. The optional managers are made on request, and a missing base file has to
 * stop the work before types are gathered. Standard output is captured around many of the factory
 * calls, and the duplicate test reads its warning from there.
 */
#include "Emojis/EmojiManagersHelper.h"

#include "EmojiManagersTestFixture.h"
#include "Emojis/Drawing/ArtworkManager.h"
#include "Emojis/EmojiBagManager.h"
#include "Emojis/EmojiDramaManager.h"
#include "Emojis/EmojiInfoManager.h"
#include "Emojis/MetalManager.h"
#include "Emojis/TypeManager.h"
#include "Metal/TextureTestSupport.h"
#include "foundation/FileManager.h"
#include "foundation/OSLog.h"

#include <gtest/gtest.h>

using namespace emojis;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> codesOf(const std::vector<EmojiType>& types) {
    std::vector<std::string> out;
    for (const auto& t : types) out.push_back(t.code().value());
    return out;
}

// The base class set-up runs before the folders are filled. Each test gets a fresh fixture object
// and so its own temporary folders, which is why one test can delete bases.json without harming
// the others.
class EmojiManagersHelperTest : public texturetest::GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        managerstest::writeJsonFiles(json_.path());
        managerstest::writeImages(images_.path(), "Twemoji", 72, {"😀", "😂", "😭"});
    }
    // One image folder with one brand and height, so the expected type list is just Twemoji_72.
    std::vector<EmojiTypeProvider> providers() const { return {EmojiTypeProvider::emojiAssetsDirectory(images_.path())}; }

    bvtest::TempDir json_;
    bvtest::TempDir images_;
};

}  // namespace

// The fixture has no "fonts" folder, which the font manager cannot do without: asking for
// artworks alone must not touch it.
TEST_F(EmojiManagersHelperTest, buildsTheAskedOptionalManagersOnly) {
    // Guards the premise of the test: if the fixture ever gained this folder, the checks below
    // would no longer show that the font manager was left alone.
    ASSERT_FALSE(fs::exists(json_ / "fonts"));
    testing::internal::CaptureStdout();
    const auto none = EmojiManagersHelper::createEmojiManagers(json_.path(), providers(), {});
    const auto artwork =
        EmojiManagersHelper::createEmojiManagers(json_.path(), providers(), {EmojiManagersHelper::OptionalManagers::artwork});
    // Asking for the same optional manager twice is accepted and has the same effect as asking
    // once.
    const auto sacksTwice = EmojiManagersHelper::createEmojiManagers(
        json_.path(), providers(), {EmojiManagersHelper::OptionalManagers::sacks, EmojiManagersHelper::OptionalManagers::sacks});
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(none.fm(), nullptr);
    EXPECT_EQ(none.am(), nullptr);
    EXPECT_EQ(none.sm(), nullptr);
    EXPECT_EQ(artwork.fm(), nullptr);
    EXPECT_EQ(artwork.sm(), nullptr);
    ASSERT_NE(artwork.am(), nullptr);
    // The artwork is named after its file, Dot.json.
    EXPECT_EQ(artwork.am()->availableArtworkNames(), (std::set<std::string>{"Dot"}));
    EXPECT_NE(sacksTwice.sm(), nullptr);
    EXPECT_EQ(sacksTwice.am(), nullptr);
}

TEST_F(EmojiManagersHelperTest, assemblesTheBundleFromTheFolder) {
    testing::internal::CaptureStdout();
    // The optional managers are left at their default here, and the providers arrive wrapped in a
    // container instead of as a plain vector.
    const auto m = EmojiManagersHelper::createEmojiManagers(json_.path(), EmojiTypeProviderContainer(providers()));
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(m.eim()->all().size(), managerstest::catalogueEmojis().size());
    EXPECT_EQ(codesOf(m.tm()->types()), std::vector<std::string>{"Twemoji_72"});
    EXPECT_EQ(m.tm()->brand_goodDefault(), Brand::Twemoji());
    EXPECT_EQ(m.bm()->all().size(), 3u);
    ASSERT_EQ(m.dm()->all().size(), 1u);
    EXPECT_EQ(m.dm()->all()[0].code().value(), "sob");

    ASSERT_NE(m.metalManager(), nullptr);
    const auto& config = m.metalManager()->emojisConfiguration();
    EXPECT_EQ(config.assetsVersions, 65);
    // No provider of the colour-emoji font was given.
    EXPECT_EQ(config.appleFontVersion, "NOAPPLE");
    // This list is not simply the emojis with pictures: 😀 has an image in the fixture and is
    // absent, while 🤕 has none and is listed.
    EXPECT_EQ(config.eids, (std::vector<EmojiIdentifier>{EmojiIdentifier({0x1F602}), EmojiIdentifier({0x1F915}),
                                                         EmojiIdentifier({0x1F62D})}));
}

TEST_F(EmojiManagersHelperTest, aFolderWithoutBasesFailsBeforeCollectingTypes) {
    fs::remove(json_ / "bases.json");
    // Logging is captured from before the call, so the absence of the types line shows that
    // reading the bases failed first.
    oslog::Capture log;
    EXPECT_THROW(EmojiManagersHelper::createEmojiManagers(json_.path(), providers(), {}), std::exception);
    EXPECT_FALSE(log.contains("Types = "));
    EXPECT_THROW(EmojiManagersHelper::createEmojiInfos(json_.path()), std::exception);
}

// Needs no GPU fixture, because these parts are made without the Metal manager. Two image folders
// with different brands let the order of types be checked.
TEST(EmojiManagersHelperParts, buildTheirManagersAlone) {
    bvtest::TempDir json, a, b;
    managerstest::writeJsonFiles(json.path());
    managerstest::writeImages(a.path(), "Twemoji", 72, {"😀"});
    managerstest::writeImages(b.path(), "NotoEmoji", 36, {"😀"});
    testing::internal::CaptureStdout();
    const auto infos = EmojiManagersHelper::createEmojiInfos(json.path());
    const auto eim = EmojiManagersHelper::createEmojiInfoManager(json.path());
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(infos.size(), managerstest::catalogueEmojis().size());
    // The entries keep the order in which the fixture wrote them, where 😂 is second.
    EXPECT_EQ(infos[1].emoji().string(), "😂");
    EXPECT_EQ(eim->all().size(), infos.size());

    const auto tm = EmojiManagersHelper::createTypeManager({a.path(), b.path()});
    // The type manager lists its types by brand.
    EXPECT_EQ(codesOf(tm->types()), (std::vector<std::string>{"NotoEmoji_36", "Twemoji_72"}));
    EXPECT_EQ(tm->types()[1].source().code(), "dir_Twemoji_72");
    // Twemoji's folder was passed first, yet NotoEmoji is the default here; with Twemoji alone,
    // the earlier test expects Twemoji.
    EXPECT_EQ(tm->brand_goodDefault(), Brand::NotoEmoji());
    EXPECT_TRUE(tm->brands_world().empty());

    EXPECT_EQ(EmojiManagersHelper::createEmojiBagManager(json / "bags")->all().size(), 3u);
    EXPECT_EQ(EmojiManagersHelper::TestWorldBrands(),
              (std::vector<Brand>{Brand::Apple(), Brand::Twemoji(), Brand::NotoEmoji()}));
}

TEST_F(EmojiManagersHelperTest, warnsAboutDuplicateTypes) {
    auto twice = providers();
    // Pushing back a vector's own element is well defined even when the vector has to grow.
    twice.push_back(twice.front());
    testing::internal::CaptureStdout();
    const auto m = EmojiManagersHelper::createEmojiManagers(json_.path(), twice, {});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Found duplicate types: [Twemoji_72]"), std::string::npos) << out;
    // The warning is not an error: the repeated type is dropped and one remains.
    EXPECT_EQ(codesOf(m.tm()->types()), std::vector<std::string>{"Twemoji_72"});
}
