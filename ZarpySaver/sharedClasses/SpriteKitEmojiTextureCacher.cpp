/*
 * Makes SpriteKit textures from emoji images and keeps them in a cache limited by count and cost.
 * texture gives null when the source has no usable image; texture_fallback tries up to three
 * candidates through it and ends with a transparent texture. An evicted texture is made again on
 * its next request.
 */
#include "ZarpySaver/sharedClasses/SpriteKitEmojiTextureCacher.h"

#include "foundation/OSLog.h"

namespace saver {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "SpriteKitEmojiTextureCacher");
    return l;
}

}  // namespace

SpriteKitEmojiTextureCacher::SpriteKitEmojiTextureCacher() {
    cache_.setName("ZarpyTextureCache");
    cache_.setCountLimit(countLimit);
    cache_.setTotalCostLimit(totalCostLimit);
}

// The source's code is part of the key so that two sources can each keep their own image of one
// emoji.
std::string SpriteKitEmojiTextureCacher::key(const emojis::EmojiIdentifier& eid, const emojis::AnyAssetSource& az) {
    return az.code() + "-" + eid.filename();
}

// Pixel area divided by 100, rounded down: 160 by 160 costs 256, while 9 by 9 costs 0 and weighs
// on the count limit alone.
std::size_t SpriteKitEmojiTextureCacher::cost(const cg::Image& image) {
    return std::size_t(image.width()) * std::size_t(image.height()) / 100;
}

sk::TexturePtr SpriteKitEmojiTextureCacher::texture(const emojis::EmojiIdentifier& eid,
                                                    const emojis::AnyAssetSource& az) {
    if (!az.hasImage(eid)) return nullptr;
    const std::string k = key(eid, az);
    if (auto cached = cache_.object(k)) return *cached;
    cg::ImagePtr image = az.cgImage(eid);
    if (!image || image->width() == 0 || image->height() == 0) {
        // Once per emoji: the party asks again at every add.
        if (undelivered_.insert(k).second)
            logger().error("☢️ %{public}s reports an image for %{public}s but delivers none", az.code(), eid.filename());
        // The failure isn't cached, so a later request asks the source again.
        return nullptr;
    }
    auto made = sk::Texture::make(image);
    cache_.setObject(made, k, cost(*image));
    return made;
}

sk::TexturePtr SpriteKitEmojiTextureCacher::texture_fallback(const emojis::EmojiIdentifier& eid,
                                                             const emojis::AnyAssetSource& az) {
    if (auto t = texture(eid, az)) return t;
    if (auto t = texture(emojis::EmojiIdentifier::goodFallback(), az)) return t;
    const auto eids = az.eids();
    if (!eids.empty())
        if (auto t = texture(eids.front(), az)) return t;
    // Nothing to show; a transparent sprite still falls and piles up like the others.
    if (!transparent_) {
        logger().error("☢️ %{public}s has no image to show; its emoji stay transparent", az.code());
        // Four zero bytes make one clear pixel. The texture is kept outside cache_, so it can't be
        // evicted, and it serves every source.
        transparent_ = sk::Texture::make(cg::Image::make(1, 1, std::vector<std::uint8_t>(4, 0)));
    }
    return transparent_;
}

}  // namespace saver
