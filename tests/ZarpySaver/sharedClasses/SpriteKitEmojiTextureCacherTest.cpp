// The party's texture cache: one texture per emoji image of a source, the fallbacks in
// their order, and no stop for sources that fail.
#include "ZarpySaver/sharedClasses/SpriteKitEmojiTextureCacher.h"

#include "tests/ZarpySaver/sharedClasses/PartyTestSupport.h"

#include <gtest/gtest.h>

namespace {

using emojis::AnyAssetSource;
using emojis::EmojiIdentifier;
using partytest::DrawnSource;
using partytest::eid;
using saver::SpriteKitEmojiTextureCacher;

// Pins the cache's settings, which a change to the cacher's constructor would alter without any
// other test here noticing.
TEST(SpriteKitEmojiTextureCacherTest, theCacheHasItsNameAndLimits) {
    SpriteKitEmojiTextureCacher cacher;
    EXPECT_EQ(cacher.cache().name(), "ZarpyTextureCache");
    EXPECT_EQ(cacher.cache().countLimit(), 5000u);
    EXPECT_EQ(cacher.cache().totalCostLimit(), 13429760u);
}

// All lookups use one cacher. The source counts its cgImage calls, so one call after three lookups
// shows that the second and third were answered from the cache, also on the fallback path.
TEST(SpriteKitEmojiTextureCacherTest, theSameEmojiTwiceIsOneTextureDecodedOnce) {
    auto source = std::make_shared<DrawnSource>("Apple_160", std::vector<EmojiIdentifier>{eid(0x1F436)});
    const AnyAssetSource az(source);
    SpriteKitEmojiTextureCacher cacher;
    auto first = cacher.texture(eid(0x1F436), az);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cacher.texture(eid(0x1F436), az), first);
    EXPECT_EQ(cacher.texture_fallback(eid(0x1F436), az), first);
    EXPECT_EQ(source->cgImageCalls, 1);
    // DrawnSource draws squares of 40 pixels unless told otherwise.
    EXPECT_EQ(first->size(), (cg::Size{40, 40}));
}

// The key is the source's code, a dash and the scalars in lowercase hex joined by dashes; the
// joiner 200d stays in it. The same emoji from another source therefore gets an entry of its own.
TEST(SpriteKitEmojiTextureCacherTest, twoSourcesGiveTwoEntriesUnderCodeDashFileName) {
    const std::vector<EmojiIdentifier> eids{EmojiIdentifier({0x1F469, 0x200D, 0x1F680})};
    const AnyAssetSource apple(std::make_shared<DrawnSource>("Apple_160", eids));
    const AnyAssetSource noto(std::make_shared<DrawnSource>("NotoEmoji_72", eids));
    SpriteKitEmojiTextureCacher cacher;
    auto a = cacher.texture(eids[0], apple);
    auto n = cacher.texture(eids[0], noto);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(n, nullptr);
    EXPECT_NE(a, n);
    EXPECT_EQ(SpriteKitEmojiTextureCacher::key(eids[0], apple), "Apple_160-1f469-200d-1f680");
    // A miss becomes nullptr here and fails the comparison, as a and n are known not to be null.
    EXPECT_EQ(cacher.cache().object("Apple_160-1f469-200d-1f680").value_or(nullptr), a);
    EXPECT_EQ(cacher.cache().object("NotoEmoji_72-1f469-200d-1f680").value_or(nullptr), n);
    EXPECT_EQ(cacher.cache().count(), 2u);
}

// The division drops the remainder: 123 x 45 is 5535 and costs 55, 9 x 11 is 99 and costs nothing,
// 1 x 100 costs 1.
TEST(SpriteKitEmojiTextureCacherTest, theCostIsWidthTimesHeightOverAHundred) {
    struct Case { int width, height; std::size_t cost; };
    for (const Case& c : {Case{160, 160, 256}, Case{123, 45, 55}, Case{9, 11, 0}, Case{1, 100, 1}}) {
        // Four bytes for each pixel, all zero; the cost depends on the size alone.
        auto image = cg::Image::make(c.width, c.height, std::vector<std::uint8_t>(std::size_t(c.width * c.height * 4)));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(SpriteKitEmojiTextureCacher::cost(*image), c.cost) << c.width << " x " << c.height;
    }
    // The same rule through the cacher: a drawn image of 160 x 160 must add 25600 / 100 = 256 to
    // the cache's total.
    const AnyAssetSource az(std::make_shared<DrawnSource>("Apple_160", std::vector<EmojiIdentifier>{eid(0x1F436)},
                                                          std::vector<EmojiIdentifier>{}, 160));
    SpriteKitEmojiTextureCacher cacher;
    cacher.texture(eid(0x1F436), az);
    EXPECT_EQ(cacher.cache().totalCost(), 256u);
}

// Each row asks for 0x1F436, which only the first row's source has. It stands last there, behind
// the bouquet, so a fallback taken too early would show.
TEST(SpriteKitEmojiTextureCacherTest, aMissingEmojiFallsBackToTheBouquetThenToTheFirstEmoji) {
    const auto bouquet = EmojiIdentifier::goodFallback();
    struct Case {
        const char* name;
        std::vector<EmojiIdentifier> eids;
        std::vector<EmojiIdentifier> undeliverable;
        std::optional<EmojiIdentifier> expected;  // none: the transparent texture
    };
    // An undelivered bouquet is listed by its source but gives no image, so the search has to go
    // on to the first emoji instead of stopping there.
    const std::vector<Case> cases{
        {"the emoji itself", {eid(0x1F431), bouquet, eid(0x1F436)}, {}, eid(0x1F436)},
        {"the bouquet", {eid(0x1F431), bouquet}, {}, bouquet},
        {"the first emoji", {eid(0x1F431), eid(0x1F42D)}, {}, eid(0x1F431)},
        {"an undelivered bouquet", {eid(0x1F431), bouquet}, {bouquet}, eid(0x1F431)},
        {"nothing delivered", {eid(0x1F431)}, {eid(0x1F431)}, std::nullopt},
        {"no image at all", {}, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AnyAssetSource az(std::make_shared<DrawnSource>("Twemoji_160", c.eids, c.undeliverable));
        SpriteKitEmojiTextureCacher cacher;
        auto texture = cacher.texture_fallback(eid(0x1F436), az);
        ASSERT_NE(texture, nullptr);
        if (c.expected) {
            // The fallback must be the very texture that a direct request for the expected emoji
            // gives, not a second one made from the same image.
            EXPECT_EQ(texture, cacher.texture(*c.expected, az));
        } else {
            // The last resort is one pixel with alpha 0, and asking again gives the same texture,
            // not a new one.
            EXPECT_EQ(texture->size(), (cg::Size{1, 1}));
            EXPECT_EQ(texture->cgImage()->pixel(0, 0).a, 0);
            EXPECT_EQ(cacher.texture_fallback(eid(0x1F436), az), texture);
        }
    }
}

// Two ways to get no image: 0x1F436 is listed but not delivered, 0x1F431 is not listed at all.
// Neither may leave an entry in the cache.
TEST(SpriteKitEmojiTextureCacherTest, aSourceThatCannotDeliverAReportedImageAnswersNone) {
    const AnyAssetSource az(std::make_shared<DrawnSource>("Apple_160", std::vector<EmojiIdentifier>{eid(0x1F436)},
                                                          std::vector<EmojiIdentifier>{eid(0x1F436)}));
    SpriteKitEmojiTextureCacher cacher;
    EXPECT_EQ(cacher.texture(eid(0x1F436), az), nullptr);
    EXPECT_EQ(cacher.texture(eid(0x1F431), az), nullptr);
    EXPECT_EQ(cacher.cache().count(), 0u);
}

}  // namespace
