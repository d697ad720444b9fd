/*
 * Checks how a TypeManager turns a list of providers into sorted brands and types, answers lookups
 * on them and settles on a default brand. A manager is built from the providers, the brands known
 * in general and the preferred brand. Most providers wrap a fake source with a single emoji, so
 * results turn on brand names and sizes and not on art; the start-up test reads prepared art from
 * the bundle instead. Building a manager also sets process-wide state, the sprite map cache limit
 * and the shared image cacher, and writes log lines, so a log capture has to be open before the
 * manager is made.
 */
#include "Emojis/TypeManager.h"

#include "Emojis/SpriteMap.h"
#include "assetSources/FakeAssetSource.h"
#include "foundation/Bundle.h"
#include "foundation/OSLog.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace emojis;

namespace {

// Not in name order, while brands_all() is expected back sorted. JoyPixels and NotoEmoji have no
// type in fiveTypes(), which lets the tests tell a brand that is merely known from one that can be
// used.
const std::vector<Brand> worldBrands = {Brand::Apple(), Brand::OpenMoji(), Brand::JoyPixels(), Brand::Twemoji(),
                                        Brand::NotoEmoji()};

// The code joins brand and size, so existing("Apple", 20) becomes "Apple_20". The source holds the
// same single emoji whatever the brand, so types differ by their code alone.
EmojiTypeProvider existing(const char* brand, std::int64_t heidth) {
    return EmojiTypeProvider::existingEmojiType(
        EmojiType(EmojiType::Code(Brand(brand), heidth), bvtest::FakeAssetSource("f", {EmojiIdentifier({0x1F600})})));
}

// Comparing lists of strings checks order and members at once, and a failure prints readable
// codes.
std::vector<std::string> codesOf(const std::vector<EmojiType>& types) {
    std::vector<std::string> out;
    for (const auto& t : types) out.push_back(t.code().value());
    return out;
}
std::vector<std::string> namesOf(const std::vector<Brand>& brands) {
    std::vector<std::string> out;
    for (const auto& b : brands) out.push_back(b.name());
    return out;
}

// Neither brands nor sizes are in order, so a manager that merely kept the input order would fail
// the expected lists.
std::vector<EmojiTypeProvider> fiveTypes() {
    return {existing("Twemoji", 72), existing("Apple", 160), existing("OpenMoji", 72), existing("Apple", 20),
            existing("Twemoji", 36)};
}

TEST(TypeManagerTest, listsBrandsAndTheirTypes) {
    oslog::Capture log;
    const TypeManager tm(fiveTypes(), worldBrands, Brand::Apple());
    EXPECT_EQ(namesOf(tm.brands()), (std::vector<std::string>{"Apple", "OpenMoji", "Twemoji"}));
    // Within a brand the sizes compare as numbers. As text, "Apple_160" would come before
    // "Apple_20".
    EXPECT_EQ(codesOf(tm.types()), (std::vector<std::string>{"Apple_20", "Apple_160", "OpenMoji_72", "Twemoji_36", "Twemoji_72"}));
    // The representative of a brand is its largest size: 160 over 20 for Apple, 72 over 36 for
    // Twemoji.
    EXPECT_EQ(codesOf(tm.types_brandRepresentatives()), (std::vector<std::string>{"Apple_160", "OpenMoji_72", "Twemoji_72"}));
    EXPECT_EQ(tm.typeSmallestOfBrand(Brand::Twemoji())->code().value(), "Twemoji_36");
    EXPECT_EQ(tm.typeLargestOfBrand(Brand::Apple())->code().value(), "Apple_160");
    EXPECT_FALSE(tm.typeLargestOfBrand(Brand::JoyPixels()).has_value());
    // A size must match exactly. 40 lies between Apple's 20 and 160, yet no nearest size is
    // offered.
    EXPECT_FALSE(tm.typeOfBrand(Brand::Apple(), 40).has_value());
    EXPECT_EQ(tm.typeOfBrand(Brand::Apple(), 20)->code().value(), "Apple_20");
    EXPECT_EQ(codesOf(tm.typesSortedWith(Brand::Apple())), (std::vector<std::string>{"Apple_20", "Apple_160"}));
    EXPECT_EQ(namesOf(tm.brands_all()), (std::vector<std::string>{"Apple", "JoyPixels", "NotoEmoji", "OpenMoji", "Twemoji"}));
    EXPECT_EQ(tm.brand_goodDefault(), Brand::Apple());
    EXPECT_TRUE(tm._duplicateTypeCodesFoundWhileParsing().empty());
    EXPECT_TRUE(log.contains("3 Brands = [\"Apple\", \"OpenMoji\", \"Twemoji\"]"));
    EXPECT_TRUE(log.contains("5 Types = [\"Apple_20\", \"Apple_160\", \"OpenMoji_72\", \"Twemoji_36\", \"Twemoji_72\"]"));
}

TEST(TypeManagerTest, looksBrandsAndTypesUp) {
    const TypeManager tm(fiveTypes(), worldBrands, Brand::Apple());
    // brand() minds letter case and brandByName() does not. Both find nothing for JoyPixels, which
    // is in worldBrands but has no type here.
    EXPECT_FALSE(tm.brand("apple").has_value());
    EXPECT_EQ(tm.brand("Apple"), Brand::Apple());
    EXPECT_FALSE(tm.brand("JoyPixels").has_value());
    EXPECT_EQ(tm.brandByName("apple"), Brand::Apple());
    EXPECT_EQ(tm.brandByName("APPLE"), Brand::Apple());
    EXPECT_FALSE(tm.brandByName("joypixels").has_value());
    // An absent code gives an absent type, so an optional code can be passed on without a check.
    EXPECT_FALSE(tm.type(std::nullopt).has_value());
    EXPECT_EQ(tm.type(EmojiType::Code(Brand::Apple(), 160))->code().value(), "Apple_160");
    EXPECT_FALSE(tm.type(EmojiType::Code(Brand::Apple(), 161)).has_value());
}

TEST(TypeManagerTest, withoutTypesThePellowFallbackIsTheOneTypeAndTheDefault) {
    oslog::Capture log;
    // Even with no providers the manager holds one type, so code that takes the first type or the
    // default brand has something to work with. Apple cannot be the default without a type, and
    // the log names the brand used instead.
    const TypeManager tm({}, worldBrands, Brand::Apple());
    EXPECT_EQ(codesOf(tm.types()), std::vector<std::string>{"Pellow_160"});
    EXPECT_EQ(namesOf(tm.brands()), std::vector<std::string>{"Pellow"});
    EXPECT_EQ(tm.brand_goodDefault(), Brand::Pellow());
    EXPECT_TRUE(log.contains("Default brand \"Apple\" has no types, the default is \"Pellow\""));
    EXPECT_FALSE(tm.appleColorEmojiFontBridge().has_value());
    EXPECT_EQ(tm.types().front().source().count(), 10);
}

// On Linux there is rarely an Apple font; the default must still be a brand with types.
TEST(TypeManagerTest, defaultBrandWithoutTypesFallsBackToTheFirstBrandWithTypes) {
    // Twemoji is given first and OpenMoji still wins, so the order of the providers does not
    // decide.
    const TypeManager tm({existing("Twemoji", 72), existing("OpenMoji", 72)}, worldBrands, Brand::Apple());
    EXPECT_EQ(tm.brand_goodDefault(), Brand::OpenMoji());
    EXPECT_FALSE(tm.typesSortedWith(tm.brand_goodDefault()).empty());
}

// A junk folder that sorts first ("AAA/72/1f600.png") never becomes every tile's art.
TEST(TypeManagerTest, withoutThePreferredBrandTheFreeBrandsComeBeforeAFolderThatSortsFirst) {
    struct Case {
        std::vector<EmojiTypeProvider> providers;
        Brand expected;
    };
    // Together the rows give the ranking NotoEmoji, OpenMoji, Twemoji, and after them the other
    // brands. Size does not count: NotoEmoji at 72 beats OpenMoji at 160. Nor does the number of
    // types among free and other brands: Twemoji with one type beats Zed with two.
    const Case cases[] = {
        {{existing("AAA", 72), existing("Twemoji", 72), existing("NotoEmoji", 72), existing("OpenMoji", 160)},
         Brand::NotoEmoji()},
        {{existing("AAA", 72), existing("Twemoji", 72), existing("OpenMoji", 72)}, Brand::OpenMoji()},
        {{existing("AAA", 72), existing("Twemoji", 36), existing("Zed", 72), existing("Zed", 160)}, Brand::Twemoji()},
        // No free brand: the one with the most types, the first of equals.
        {{existing("AAA", 72), existing("Zed", 36), existing("Zed", 72)}, Brand("Zed")},
        {{existing("AAA", 72), existing("Zed", 36)}, Brand("AAA")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.name());
        // A fresh capture for each row, so that a line logged for an earlier row cannot satisfy
        // this one.
        oslog::Capture log;
        const TypeManager tm(c.providers, worldBrands, Brand::Apple());
        EXPECT_EQ(tm.brand_goodDefault(), c.expected);
        EXPECT_TRUE(log.contains("Default brand \"Apple\" has no types, the default is \"" + c.expected.name() + "\""));
    }
    // The preferred brand, when it has types, stays the default.
    const TypeManager withApple({existing("AAA", 72), existing("NotoEmoji", 72), existing("Apple", 40)}, worldBrands,
                                Brand::Apple());
    EXPECT_EQ(withApple.brand_goodDefault(), Brand::Apple());
}

TEST(TypeManagerTest, fallbackTypeIsTenSystemFontEmoji) {
    const auto& fallback = EmojiTypes::Fallback_160();
    // Equal addresses show that one object is handed out, not a new one built for each call.
    EXPECT_EQ(&fallback, &EmojiTypes::Fallback_160());
    EXPECT_EQ(fallback.code().value(), "Pellow_160");
    // The text gives the full count of ten but lists just the first five emojis.
    EXPECT_EQ(fallback.source().info(), "Pellow 10 emojis: 🥳, 🏊, 🥘, 🐳, 🐄");
    // The order is that of the source and is not sorted: 1F3CA follows 1F973.
    const std::vector<EmojiIdentifier> expected = {
        EmojiIdentifier({0x1F973}), EmojiIdentifier({0x1F3CA}), EmojiIdentifier({0x1F958}), EmojiIdentifier({0x1F433}),
        EmojiIdentifier({0x1F404}), EmojiIdentifier({0x1F345}), EmojiIdentifier({0x1F51F}), EmojiIdentifier({0x1F4D6}),
        EmojiIdentifier({0x1F538}), EmojiIdentifier({0x1F6BF})};
    EXPECT_EQ(fallback.source().eids(), expected);
    const auto made = EmojiTypes::pellow(64, {Emoji("😀")});
    EXPECT_EQ(made.code().value(), "Pellow_64");
    // The number in the code is also the width of the images in pixels, here 64.
    EXPECT_EQ(made.source().cgImage(EmojiIdentifier({0x1F600}))->width(), 64);
}

TEST(TypeManagerTest, setsTheSpriteMapCacheLimitAndMakesTheSharedCacher) {
    // Starting from 7 shows that the 3 read back was set by the constructor. The limit outlives
    // this test, so later tests in the same process start from the changed value.
    SpriteMapMruCache::si().setMaximumNumberOfCachedSpriteMaps(7);
    const TypeManager tm(fiveTypes(), worldBrands, Brand::Apple());
    EXPECT_EQ(SpriteMapMruCache::si().maximumNumberOfCachedSpriteMaps(), 3);
    EXPECT_EQ(EmojiImageCacher::shared(), tm.emojiImageCacher());
}

TEST(TypeManagerTest, rendersSevenLinesForOneType) {
    // The list of known brands is empty and X is still listed, so a brand with types need not be
    // among the known ones.
    const TypeManager tm({existing("X", 160)}, {}, Brand("X"));
    const auto lines = tm.render();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], std::string(81, '-'));
    EXPECT_EQ(lines[1], "Brands:");
    EXPECT_EQ(lines[2], "   X");
    EXPECT_EQ(lines[3], std::string(81, '-'));
    EXPECT_EQ(lines[4], "EmojiTypes:");
    // The line joins the type's code, the number of emojis after "#" and the description of the
    // wrapped source.
    EXPECT_EQ(lines[5], "   X_160-#1, AnyAssetSource(1 eids, Fake f)");
    std::string arrows;
    // Each arrow is U+2B06 followed by the variation selector U+FE0F, six bytes in UTF-8, so the
    // 38 arrows make a line of 228 bytes.
    for (int i = 0; i < 38; ++i) arrows += "\u2B06\uFE0F";
    EXPECT_EQ(lines[6], arrows);
}

// The start-up providers over the prepared art: font (none here), asset tree, sprite maps.
TEST(TypeManagerTest, startUpProvidersOverThePreparedArt) {
    auto bundle = ns::Bundle::main();
    // The order of the two checks matters: without a bundle there is no resource path to ask for.
    // A machine without the art skips the test and does not fail it.
    if (!bundle || !std::filesystem::is_directory(bundle->resourcePath() / "EmojiAssets"))
        GTEST_SKIP() << "EmojiAssets is not prepared (scripts/prepare-assets fills it)";
    const auto assets = bundle->resourcePath() / "EmojiAssets";
    const TypeManager tm({EmojiTypeProvider::appleColorEmoji(std::nullopt), EmojiTypeProvider::emojiAssetsDirectory(assets),
                          EmojiTypeProvider::spriteMaps(assets)},
                         worldBrands, Brand::Apple());
    for (const char* brand : {"NotoEmoji", "OpenMoji", "Twemoji"}) {
        SCOPED_TRACE(brand);
        // The lines below dereference the brand's largest type, so a missing brand has to end the
        // test here.
        ASSERT_TRUE(tm.brand(brand).has_value());
        EXPECT_EQ(codesOf(tm.typesSortedWith(Brand(brand))),
                  (std::vector<std::string>{std::string(brand) + "_72", std::string(brand) + "_160"}));
        // A lower bound and not an exact count, so art with more emojis still passes.
        EXPECT_GT(tm.typeLargestOfBrand(Brand(brand))->source().count(), 3000);
    }
    EXPECT_FALSE(tm.typesSortedWith(tm.brand_goodDefault()).empty());
    // The default can be foretold only when no Apple type was found, since Apple is the preferred
    // brand and would win otherwise.
    if (!tm.brand("Apple")) {
        EXPECT_EQ(tm.brand_goodDefault(), Brand::NotoEmoji());
    }
}

}  // namespace
