// The managers every mode description, canvas and settings panel needs, in one value.
// Copies share the managers; only the artwork and sack managers may be set afterwards.
#pragma once

#include <memory>

namespace emojis {

class EmojiInfoManager;
class EmojiBagManager;
class EmojiDramaManager;
class EmojiFontManager;
class ArtworkManager;
class SacksManager;
// The type and texture managers come with the image side of the library; the bundle
// only holds them.
class TypeManager;
class MetalManager;

class EmojiManagers {
public:
    EmojiManagers(std::shared_ptr<const EmojiInfoManager> emojiInfoManager, std::shared_ptr<TypeManager> typeManager,
                  std::shared_ptr<MetalManager> metalManager, std::shared_ptr<EmojiBagManager> emojiBagManager,
                  std::shared_ptr<EmojiDramaManager> emojiDramaManager,
                  std::shared_ptr<EmojiFontManager> fontManager = nullptr,
                  std::shared_ptr<SacksManager> sacksManager = nullptr,
                  std::shared_ptr<ArtworkManager> artworkManager = nullptr)
        : eim_(std::move(emojiInfoManager)),
          tm_(std::move(typeManager)),
          bm_(std::move(emojiBagManager)),
          dm_(std::move(emojiDramaManager)),
          metalManager_(std::move(metalManager)),
          fm_(std::move(fontManager)),
          am_(std::move(artworkManager)),
          sm_(std::move(sacksManager)) {}

    const std::shared_ptr<const EmojiInfoManager>& eim() const { return eim_; }
    const std::shared_ptr<TypeManager>& tm() const { return tm_; }
    const std::shared_ptr<EmojiBagManager>& bm() const { return bm_; }
    const std::shared_ptr<EmojiDramaManager>& dm() const { return dm_; }
    const std::shared_ptr<MetalManager>& metalManager() const { return metalManager_; }
    // The last three are null unless given; only artworks and sacks can be set later.
    const std::shared_ptr<EmojiFontManager>& fm() const { return fm_; }
    const std::shared_ptr<ArtworkManager>& am() const { return am_; }
    void setAm(std::shared_ptr<ArtworkManager> am) { am_ = std::move(am); }
    const std::shared_ptr<SacksManager>& sm() const { return sm_; }
    void setSm(std::shared_ptr<SacksManager> sm) { sm_ = std::move(sm); }

private:
    std::shared_ptr<const EmojiInfoManager> eim_;
    std::shared_ptr<TypeManager> tm_;
    std::shared_ptr<EmojiBagManager> bm_;
    std::shared_ptr<EmojiDramaManager> dm_;
    std::shared_ptr<MetalManager> metalManager_;
    std::shared_ptr<EmojiFontManager> fm_;
    std::shared_ptr<ArtworkManager> am_;
    std::shared_ptr<SacksManager> sm_;
};

}  // namespace emojis
