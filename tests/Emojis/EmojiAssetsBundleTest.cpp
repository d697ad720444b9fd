// The texture bundles of the prepared emoji art (EmojiAssets/<brand>/<height>/, made by
// scripts/prepare-assets), read back through the GPU layer.
#include "Emojis/MetalManager.h"
#include "Emojis/assetSources/AssetSourzeDir.h"

#include "Metal/TextureTestSupport.h"
#include "foundation/Bundle.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace emojis;
namespace fs = std::filesystem;

namespace {

// Nothing is returned both when there is no main bundle and when it has no such folder, so a
// machine without prepared art skips the tests instead of failing them.
std::optional<fs::path> assetsRoot() {
    auto bundle = ns::Bundle::main();
    if (!bundle) return std::nullopt;
    auto root = bundle->resourcePath() / "EmojiAssets";
    if (!fs::is_directory(root)) return std::nullopt;
    return root;
}

// The three samples differ in shape: a single scalar, a base with a skin tone, and a flag made of
// two regional indicators. Each takes its own path from file name to identifier.
const EmojiIdentifier grinning({0x1F600});
const EmojiIdentifier thumbsMedium({0x1F44D, 0x1F3FD});
const EmojiIdentifier germany({0x1F1E9, 0x1F1EA});

class EmojiAssetsBundleTest : public texturetest::GpuTest, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        // The base class comes first, since the tests use the device it provides. A skip further
        // down in this method keeps the test body from running at all.
        GpuTest::SetUp();
        auto root = assetsRoot();
        if (!root) GTEST_SKIP() << "EmojiAssets is not prepared (scripts/prepare-assets fills it)";
        // The parameter serves as the folder name here and as the brand in the tests, so both must
        // be spelled alike.
        brandFolder_ = *root / GetParam();
        if (!fs::is_directory(brandFolder_ / "160")) GTEST_SKIP() << "no prepared art for " << GetParam();
    }
    fs::path brandFolder_;
};

TEST_P(EmojiAssetsBundleTest, bundleSlicesMatchTheirSourceImages) {
    const AnyAssetSource source{AssetSourze::Dir(brandFolder_ / "160")};
    // A folder that was only partly filled should fail here instead of passing with a handful of
    // images.
    ASSERT_GT(source.count(), 3000);
    MetalManager manager(device_, nullptr, {82, "NOAPPLE", {}}, {}, false, MetalManager::saverCachesSubDir);
    auto bundle = manager.textureBundle(source, Brand(GetParam()), false);
    EXPECT_EQ(bundle->totalEmojisCount(), source.count());
    EXPECT_TRUE(bundle->eids_missing().empty()) << bundle->eids_missing().size() << " images did not load";
    // One texture holds 1875 slices, and adding 1874 before dividing rounds up: 1875 images need
    // one texture, 1876 need two.
    ASSERT_EQ(bundle->metalTextures().size(), std::size_t((source.count() + 1874) / 1875));

    // An emoji's number gives both its texture and its slice: number 2000 is slice 125 of texture
    // 1. The number is read without a check, so the caller has to make sure first that the emoji
    // has one.
    auto slice = [&](const EmojiIdentifier& eid) {
        const auto p = std::size_t(*bundle->emojiNumber(eid));
        return texturetest::sliceBytes(*bundle->metalTextures()[p / 1875], p % 1875);
    };
    for (const auto& eid : {grinning, thumbsMedium, germany}) {
        SCOPED_TRACE(eid.description());
        ASSERT_TRUE(bundle->emojiNumber(eid).has_value());
        auto image = source.cgImage(eid);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(texturetest::maxDifference(slice(eid), texturetest::scaledBytes(*image, 160)), 0);
        // Equal bytes alone would also be found if the image and the slice were both blank, so the
        // slice must show something.
        EXPECT_FALSE(cg::Image::make(160, 160, slice(eid))->isFullyTransparent());
    }

    std::vector<cg::ImagePtr> first;
    // The first texture is full, as there are more than 3000 images, so 48 slices can be read from
    // it. They are written out for a look by eye, under a name that differs for each brand so that
    // the runs do not overwrite each other.
    for (std::size_t s = 0; s < 48; ++s) first.push_back(texturetest::sliceImage(*bundle->metalTextures()[0], s));
    const auto sheet = bvtest::picturesFolder() / (std::string("blinkvista-contact-") + GetParam() + ".png");
    EXPECT_TRUE(texturetest::writeContactSheet(first, 8, sheet));
}

// The smaller tile height is drawn up to the bundle's 160 × 160 slices.
TEST_P(EmojiAssetsBundleTest, smallerHeightsAreScaledUpToTheSlice) {
    if (!fs::is_directory(brandFolder_ / "72")) GTEST_SKIP() << "no 72 folder for " << GetParam();
    const AssetSourze::Dir source(brandFolder_ / "72");
    const std::vector<EmojiIdentifier> eids = {grinning, thumbsMedium, germany};
    auto tuple = MetalHelper::create2DTextureArray_cgImages(device_, MtlEmojiBrandTextureBundle::EmojiSize, false,
                                                            nullptr, 3, [&](std::int64_t i) {
                                                                // The slice number is used as an index into the list
                                                                // above, so slice i must show emoji i. The loop
                                                                // below relies on that order.
                                                                return source.cgImage(eids[std::size_t(i)]);
                                                            });
    ASSERT_TRUE(tuple.missing.empty());
    for (std::size_t i = 0; i < eids.size(); ++i) {
        auto image = source.cgImage(eids[i]);
        ASSERT_NE(image, nullptr);
        // Without this check the comparison could pass with art that already had the full size,
        // and nothing would have been scaled.
        EXPECT_EQ(image->height(), 72);
        EXPECT_EQ(texturetest::maxDifference(texturetest::sliceBytes(*tuple.textures[0], i),
                                             texturetest::scaledBytes(*image, 160)),
                  0);
    }
}

// Both tests run once for each name, and each brand is skipped or fails on its own.
INSTANTIATE_TEST_SUITE_P(PreparedBrands, EmojiAssetsBundleTest, testing::Values("NotoEmoji", "OpenMoji", "Twemoji"));

}  // namespace
