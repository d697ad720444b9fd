// The physics party's textures: one SpriteKit texture per emoji image of a source, kept
// in a bounded cache so that every sprite of an emoji shares it and its image is decoded
// once. A canvas owns one and hands it to every scene it makes, so renewals keep it.
#pragma once

#include "Emojis/EmojiIdentifier.h"
#include "Emojis/assetSources/AssetSource.h"

#include "foundation/Cache.h"
#include "spritekit/Texture.h"

#include <string>
#include <unordered_set>

namespace saver {

class SpriteKitEmojiTextureCacher {
public:
    static constexpr std::size_t countLimit = 5000;
    static constexpr std::size_t totalCostLimit = 13429760;

    SpriteKitEmojiTextureCacher();
    SpriteKitEmojiTextureCacher(const SpriteKitEmojiTextureCacher&) = delete;
    SpriteKitEmojiTextureCacher& operator=(const SpriteKitEmojiTextureCacher&) = delete;

    // The emoji's texture, else the bouquet's, else the source's first emoji's; a source
    // that delivers none of them gets one transparent texture (logged once).
    sk::TexturePtr texture_fallback(const emojis::EmojiIdentifier& eid, const emojis::AnyAssetSource& az);
    // None when the source has no image for the emoji or cannot deliver the one it reports.
    sk::TexturePtr texture(const emojis::EmojiIdentifier& eid, const emojis::AnyAssetSource& az);

    // Source code + "-" + the emoji's file name.
    static std::string key(const emojis::EmojiIdentifier& eid, const emojis::AnyAssetSource& az);
    // Width × height / 100 in pixels.
    static std::size_t cost(const cg::Image& image);

    ns::Cache<std::string, sk::TexturePtr>& cache() { return cache_; }

private:
    ns::Cache<std::string, sk::TexturePtr> cache_;
    sk::TexturePtr transparent_;
    std::unordered_set<std::string> undelivered_;
};

}  // namespace saver
