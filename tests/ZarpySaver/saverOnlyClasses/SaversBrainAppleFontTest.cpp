// A colour-emoji font placed where the saver looks for one ("Downloads/Apple Color
// Emoji.ttc" in the home folder) makes the "Apple" brand appear at start-up, with one
// type per strike, and its glyphs become the brand's images.
#include "ZarpySaver/saverOnlyClasses/SaversBrain.h"

#include "tests/Emojis/support/SbixFontBuilder.h"
#include "tests/ZarpySaver/saverOnlyClasses/BrainTestSupport.h"
#include "tests/ZarpySaver/support/SaverGpu.h"

#include "Emojis/EmojiIdentifier.h"
#include "Emojis/EmojiImageCacher.h"
#include "Emojis/TypeManager.h"

#include "foundation/FileManager.h"

#include <gtest/gtest.h>

namespace saver {
namespace {

TEST(SaversBrainAppleFontTest, aFontInDownloadsBringsTheAppleBrandAndItsGlyphs) {
    SAVERTEST_REQUIRE_GPU(savertest::gpuDevice());
    savertest::clearSaverStore();
    const auto fontFile = ns::FileManager::defaultManager().homeDirectoryForCurrentUser() / "Downloads" / "Apple Color Emoji.ttc";
    bvtest::writeBytes(fontFile, bvtest::standardFixture().collectionWithThisSecond());

    bvtest::TempDir dir;
    auto brain = std::make_shared<SaversBrain>(SaversBrain::Places{savertest::smallEmojiAssets(dir)});
    ASSERT_TRUE(brain->emojiManagers.has_value());
    const auto& tm = brain->emojiManagers->tm();
    ASSERT_TRUE(tm->appleColorEmojiFontBridge().has_value());

    auto apple = tm->brandByName("Apple");
    ASSERT_TRUE(apple.has_value());
    std::vector<std::int64_t> heidths;
    for (const auto& t : tm->typesSortedWith(*apple)) heidths.push_back(t.pixelHeidth());
    EXPECT_EQ(heidths, (std::vector<std::int64_t>{20, 40}));

    // Glyphs 2 ("u1F600") and 12 ("u1F600.0") of the fixture both name this emoji; the
    // image is one of their solid colours from the 40 strike.
    auto type = tm->typeOfBrand(*apple, 40);
    ASSERT_TRUE(type.has_value());
    auto image = emojis::cgImage(*emojis::EmojiIdentifier::fromHexString("1F600"), *type);
    ASSERT_TRUE(image);
    const auto p = image->pixel(image->width() / 2, image->height() / 2);
    bool fromTheFont = false;
    for (int glyph : {2, 12}) {
        const auto c = bvtest::solidPngColour(bvtest::SbixFontBuilder::seedFor(glyph, 40));
        fromTheFont = fromTheFont || (p == cg::PixelRGBA{c[0], c[1], c[2], 255});
    }
    EXPECT_TRUE(fromTheFont) << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a);
    savertest::clearSaverStore();
}

}  // namespace
}  // namespace saver
