/*
 * Checks the image cache and the placeholder drawn for emoji without an image. A counting source
 * records how often an image is really made, so a cache hit shows as a counter that does not move.
 * Requests go from the cacher through an EmojiType to its source, and results land in one of two
 * caches: cache1 for images, cache2 for bitmaps. Free functions such as cgImage use the shared
 * cacher, which each make() replaces, so a test that relies on it makes its own first.
 */
#include "Emojis/EmojiImageCacher.h"

#include "Emojis/UniversalPlaceholder.h"
#include "assetSources/FakeAssetSource.h"
#include "foundation/OSLog.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace emojis;

namespace {

const EmojiIdentifier grinning({0x1F600});
const EmojiIdentifier absent({0x1F4A9});

// Counts how often images are made, and may claim images it then does not give.
class CountingSource : public bvtest::FakeAssetSource {
public:
    // A liar still lists its eids as available, but both image methods return null.
    CountingSource(std::vector<EmojiIdentifier> eids, bool liar = false)
        : FakeAssetSource("count", std::move(eids), 16), liar_(liar) {}
    ns::ImagePtr image(const EmojiIdentifier& eid) const override {
        ++made;
        // The base method is named outright because a plain cgImage call would reach the override
        // below and count one image twice.
        return liar_ ? nullptr : ns::Image::make(FakeAssetSource::cgImage(eid));
    }
    cg::ImagePtr cgImage(const EmojiIdentifier& eid) const override {
        ++made;
        return liar_ ? nullptr : FakeAssetSource::cgImage(eid);
    }
    // Mutable because the image methods that count are const.
    mutable std::atomic<int> made = 0;

private:
    bool liar_;
};

EmojiType typeOver(std::shared_ptr<CountingSource> source, std::int64_t heidth, const char* brand = "Apple") {
    return EmojiType(EmojiType::Code(Brand(brand), heidth), std::move(source));
}

TEST(EmojiImageCacherTest, makesAnImageOncePerTypeAndEid) {
    auto cacher = EmojiImageCacher::make();
    auto source = std::make_shared<CountingSource>(std::vector{grinning});
    const auto at72 = typeOver(source, 72), at160 = typeOver(source, 160);

    auto first = cacher->cgImage(grinning, at160);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cacher->cgImage(grinning, at160), first);
    EXPECT_EQ(source->made, 1);
    // The height is part of the key, so the same emoji at 72 is made anew, bringing the count to
    // 2.
    EXPECT_NE(cacher->cgImage(grinning, at72), nullptr);
    EXPECT_EQ(source->made, 2);

    auto image = cacher->image(grinning, at160);
    EXPECT_EQ(cacher->image(grinning, at160), image);
    // The bitmap already cached for this key does not serve the image request: the source is asked
    // a third time, and the result goes into the other cache.
    EXPECT_EQ(source->made, 3);
    EXPECT_EQ(cacher->cache1().count(), 1u);
    EXPECT_EQ(cacher->cache2().count(), 2u);
}

TEST(EmojiImageCacherTest, answersNoneForEidsTheTypeLacksAndCachesNothing) {
    auto cacher = EmojiImageCacher::make();
    auto source = std::make_shared<CountingSource>(std::vector{grinning});
    const auto type = typeOver(source, 160);
    EXPECT_EQ(cacher->cgImage(absent, type), nullptr);
    EXPECT_EQ(cacher->image(absent, type), nullptr);
    // Zero shows that the source is not asked for an image at all once the type is found to lack
    // the eid.
    EXPECT_EQ(source->made, 0);
    EXPECT_EQ(cacher->cache1().count() + cacher->cache2().count(), 0u);
}

TEST(EmojiImageCacherTest, sourceThatClaimsButGivesNoImageIsLoggedAndAnsweredWithNone) {
    auto cacher = EmojiImageCacher::make();
    auto source = std::make_shared<CountingSource>(std::vector{grinning}, true);
    const auto type = typeOver(source, 160);
    oslog::Capture log;
    EXPECT_EQ(cacher->cgImage(grinning, type), nullptr);
    EXPECT_EQ(cacher->image(grinning, type), nullptr);
    EXPECT_TRUE(log.contains("☢️ No image for key \"Apple_160-1f600\" although the source has one"));
    EXPECT_EQ(cacher->cgImage(grinning, type), nullptr);
    // Three requests, three attempts: a failure is not remembered, so a source that recovers can
    // still deliver later.
    EXPECT_EQ(source->made, 3);
}

TEST(EmojiImageCacherTest, keysCostsAndLimits) {
    auto source = std::make_shared<CountingSource>(std::vector{grinning});
    EXPECT_EQ(EmojiImageCacher::cacheKey(grinning, typeOver(source, 160)), "Apple_160-1f600");
    EXPECT_EQ(EmojiImageCacher::cacheKey(EmojiIdentifier({0x1F44D, 0x1F3FD}), typeOver(source, 72, "OpenMoji")),
              "OpenMoji_72-1f44d-1f3fd");

    auto bitmap = bvtest::FakeAssetSource::solidImage({1, 2, 3, 255}, 9);
    // The costs fit the area divided by 100 and rounded down: 9 x 9 = 81 gives 0, and 160 x 160 =
    // 25600 gives 256.
    EXPECT_EQ(EmojiImageCacher::cost(*bitmap), 0u);
    EXPECT_EQ(EmojiImageCacher::cost(*bvtest::FakeAssetSource::solidImage({1, 2, 3, 255}, 160)), 256u);
    // An image is charged by its own size and not by that of its 9 x 9 bitmap: 50.7 x 40.2 is
    // about 2038, which gives 20.
    EXPECT_EQ(EmojiImageCacher::cost(*ns::Image::make(bitmap, cg::Size(50.7, 40.2))), 20u);

    auto cacher = EmojiImageCacher::make();
    EXPECT_EQ(cacher->cache1().name(), "ZarpyImageCache1");
    EXPECT_EQ(cacher->cache2().name(), "ZarpyImageCache2");
    EXPECT_EQ(cacher->cache1().countLimit(), 5000u);
    EXPECT_EQ(cacher->cache2().totalCostLimit(), 13429760u);
}

TEST(EmojiImageCacherTest, theLastCacherMadeIsShared) {
    auto first = EmojiImageCacher::make();
    auto second = EmojiImageCacher::make();
    EXPECT_EQ(EmojiImageCacher::shared(), second);
    auto source = std::make_shared<CountingSource>(std::vector{grinning});
    const auto type = typeOver(source, 160);
    EXPECT_NE(cgImage(grinning, type), nullptr);
    // The free function filled the newer cacher. The older one stays empty, but still works when
    // called directly.
    EXPECT_EQ(second->cache2().count(), 1u);
    EXPECT_EQ(first->cache2().count(), 0u);
    EXPECT_NE(first->cgImage(grinning, type), nullptr);
}

TEST(UniversalPlaceholderTest, symbolGeometry) {
    struct Case {
        cg::Rect frame;
        cg::Rect bar, ring, outline;
        cg::Float ringWidth, frameWidth;
    };
    // In the first case the bar is 24% of the width and 4% of the height, 38.4 and 6.4, rounded to
    // 38 x 6 and centred at (160 - 38) / 2 = 61. The second shows that a half rounds up (12.5 to
    // 13) and that line widths follow the width, not the height. The third shows that the frame's
    // origin is added.
    const Case cases[] = {
        {{0, 0, 160, 160}, {61, 77, 38, 6}, {40, 40, 80, 80}, {16, 16, 128, 128}, 4.8, 1.6},
        {{0, 0, 100, 50}, {38, 24, 24, 2}, {25, 13, 50, 25}, {10, 5, 80, 40}, 3, 1},
        {{10, 20, 100, 100}, {48, 68, 24, 4}, {35, 45, 50, 50}, {20, 30, 80, 80}, 3, 1},
    };
    for (const auto& c : cases) {
        const auto g = zarpyFaceStopGeometry(c.frame);
        EXPECT_EQ(g.bar, c.bar);
        EXPECT_EQ(g.ring, c.ring);
        EXPECT_EQ(g.frame, c.outline);
        EXPECT_DOUBLE_EQ(g.ringLineWidth, c.ringWidth);
        EXPECT_DOUBLE_EQ(g.frameLineWidth, c.frameWidth);
        // The two corner radii are fixed and do not scale with the frame.
        EXPECT_EQ(g.barRadius, 2);
        EXPECT_EQ(g.frameRadius, 10);
    }
}

TEST(UniversalPlaceholderTest, oneImagePerHeightAndHintForEveryEmojiWithoutImage) {
    EmojiImageCacher::make();
    auto source = std::make_shared<CountingSource>(std::vector{grinning});
    const auto type = typeOver(source, 160, "PlaceholderTest");
    const Emoji poo("💩"), tomato("🍅");

    auto a = imageOrUnniversalPlaceholderImage(poo, type, false);
    auto b = imageOrUnniversalPlaceholderImage(tomato, type, false);
    // This compares pointers: two different emoji share one placeholder object.
    EXPECT_EQ(a, b);
    auto retina = imageOrUnniversalPlaceholderImage(poo, type, true);
    // The hint selects a separate object, even though the pixels checked next are the same.
    EXPECT_NE(retina, a);
    EXPECT_EQ(retina->cgImage()->packedBytes(), a->cgImage()->packedBytes());
    EXPECT_EQ(a->size(), cg::Size(160, 160));

    const auto bitmap = a->cgImage();
    // The points follow from the 160 geometry above: the outline starts at 16, so the corner is
    // clear; the bar covers 61 to 99 across and 77 to 83 down; the ring's top edge lies at y = 40,
    // and its 4.8 line covers about 37.6 to 42.4.
    EXPECT_EQ(bitmap->pixel(0, 0).a, 0);
    EXPECT_EQ(bitmap->pixel(80, 80), (cg::PixelRGBA{255, 255, 255, 255}));  // the bar
    EXPECT_EQ(bitmap->pixel(80, 60).a, 0);                                   // inside the ring
    EXPECT_GT(bitmap->pixel(80, 40).a, 200);                                 // on the ring

    auto own = imageOrUnniversalPlaceholderImage(Emoji("😀"), type, false);
    EXPECT_NE(own, a);
    // The fake source paints a colour derived from the eid, which proves that this is the emoji's
    // own image and not the placeholder, whose corner is clear.
    EXPECT_EQ(own->cgImage()->pixel(2, 2), bvtest::FakeAssetSource::colourFor(grinning));
}

}  // namespace
