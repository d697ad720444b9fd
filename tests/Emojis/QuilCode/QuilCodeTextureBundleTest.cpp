// The keycap source as the grid canvas uses it: a texture bundle of brand QuilCodeBlue.
#include "Emojis/MetalManager.h"
#include "Emojis/QuilCode/QuilCodeAssetsSource.h"

#include "../Metal/TextureTestSupport.h"
#include "QuillmarkAll/foundation/UserDefaults+Quillmark.h"
#include "foundation/FileManager.h"
#include "foundation/OSLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace emojis;
namespace fs = std::filesystem;

namespace {

// Keeps the cache folder empty before and after a test, so the first bundle of a test has to be
// generated and a later one can come from the cache.
class QuilCodeTextureBundleTest : public texturetest::GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        // User defaults outlive a process, so a crash marker left by an earlier run is cleared
        // before a manager is built.
        qm::QuillmarkUserDefaults::setBool(std::nullopt, MetalManager::crashMarkerKey);
        fs::remove_all(cacheDir());
    }
    void TearDown() override { fs::remove_all(cacheDir()); }

    // The last part has to equal the name that bundle passes to the manager, or the cleanup would
    // miss the cache.
    static fs::path cacheDir() {
        return ns::FileManager::defaultManager().urls(ns::SearchPathDirectory::caches, ns::SearchPathDomainMask::user).front() /
               "qc-bundle";
    }

    // Builds a new source and a new manager on every call, so a second call has to find the first
    // one's textures on disk, as a later process would.
    std::shared_ptr<MtlEmojiBrandTextureBundle> bundle() {
        const AnyAssetSource source(std::make_shared<QuilCodeAssetsSource>(160, "blue"));
        MetalManager manager(device_, nullptr, MetalManager::EmojisConfiguration{82, "NOAPPLE", {}},
                             std::map<Brand, AnyAssetSource>{{Brand::QuilCodeBlue(), source}}, true, "qc-bundle");
        return manager.textureBundle(source, Brand::QuilCodeBlue(), false);
    }

    // Flattens the array textures into one list, texture by texture and slice by slice, which lets
    // the test use an emoji number as an index into it.
    static std::vector<cg::ImagePtr> slices(const MtlEmojiBrandTextureBundle& b) {
        std::vector<cg::ImagePtr> out;
        for (const auto& t : b.metalTextures())
            for (std::size_t s = 0; s < t->arrayLength(); ++s) out.push_back(texturetest::sliceImage(*t, s));
        return out;
    }
};

}  // namespace

TEST_F(QuilCodeTextureBundleTest, theKeycapBundleComesBackAlikeInALaterProcess) {
    const QuilCodeAssetsSource keys(160, "blue");
    oslog::Capture log;
    const auto first = bundle();
    EXPECT_EQ(first->eids(), keys.eids());
    EXPECT_TRUE(first->eids_missing().empty());
    // The space key's eid holds a space: written in its escaped form, the brand is cached.
    EXPECT_FALSE(log.contains("Not caching textures"));
    EXPECT_TRUE(log.contains("🍤 Generating cached textures for QuilCodeBlue"));

    // This capture starts after the first bundle is made, so the missing "Generating" line speaks
    // for the second call alone.
    oslog::Capture later;
    const auto second = bundle();
    EXPECT_TRUE(later.contains("🍤 Loading cached textures for QuilCodeBlue"));
    EXPECT_FALSE(later.contains("🍤 Generating"));
    EXPECT_EQ(second->eids(), first->eids());
    const auto a = slices(*first);
    const auto b = slices(*second);
    ASSERT_EQ(a.size(), 109u);
    ASSERT_EQ(b.size(), a.size());
    // Equal bytes at equal indexes show that the trip through the cache changes neither the pixels
    // nor the order.
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i]->packedBytes(), b[i]->packedBytes()) << i;
    EXPECT_EQ(second->emojiNumber(EmojiIdentifier({'A', 0x20E3})), first->emojiNumber(EmojiIdentifier({'A', 0x20E3})));
    // Two blank bundles would be equal as well, so one known key is checked for visible pixels.
    EXPECT_FALSE(a[std::size_t(*first->emojiNumber(EmojiIdentifier({'A', 0x20E3})))]->isFullyTransparent());

    // The sheet is made from the second bundle, so it shows what came back from the cache.
    if (const char* folder = std::getenv("BLINKVISTA_TEST_ARTIFACTS")) {
        EXPECT_TRUE(texturetest::writeContactSheet(b, 11, fs::path(folder) / "keycaps-blue-slices.png"));
    }
}
