// The physics party's scene: emoji of one random sack rain from a row of slots above
// the top edge into a bucket, onto a wide platform or onto two shelves, and pile up
// under SpriteKit's physics. Emoji that fall out below are counted in a sweep once a
// second; past the eviction count the walls go, everything falls away, and a fresh scene
// with a new sack fades in. The scene's action blocks hold it weakly, so that a replaced
// scene is freed with its nodes, bodies and world.
#pragma once

#include "ZarpySaver/classes/CanvasView.h"
#include "ZarpySaver/sharedClasses/SpriteKitEmojiTextureCacher.h"

#include "Emojis/Brand.h"
#include "Emojis/EmojiManagers.h"
#include "Emojis/EmojiSack.h"
#include "Emojis/assetSources/AssetSource.h"

#include "coregraphics/Path.h"
#include "spritekit/SpriteKit.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace saver {

class BucketPartyScene : public sk::Scene {
public:
    using Int = std::int64_t;

    struct Status {
        Int fallenOutOfBoundsCount = 0;
        bool destructionInitiated = false;
        Int currentSlot = 0;
    };

    struct Settings {
        enum class RainStyle { leftToRight, rightToLeft, kitt, anywhere };
        enum class PlatformConfiguration { bucket, platform, layeredPlatforms };

        std::vector<emojis::EmojiSack> sacks;
        double addInterval = 2.0;
        RainStyle rainStyle = RainStyle::leftToRight;
        Int rainSlotCount = 2;
        PlatformConfiguration partyConfiguration = PlatformConfiguration::bucket;
        bool moonGravity = false;
        bool allowRotation = true;
        double physicsBodyShrinkFactor = 0.9;
        Int dissolveAfterEvictionCount = 20;
    };

    static std::string_view rawValue(Settings::RainStyle style);
    static std::string_view rawValue(Settings::PlatformConfiguration configuration);
    // The drop positions left to right: span 0.5 w for the platform, else 0.6 w, at
    // 1.5 sprite heights above the top edge.
    static std::vector<cg::Point> rainSlots(Settings::PlatformConfiguration configuration, cg::Size size,
                                            cg::Size emojiSpriteSize, Int count);
    // The slots in the order the style uses them; kitt runs there and back.
    static std::vector<cg::Point> ordered(std::vector<cg::Point> slots, Settings::RainStyle style);

    struct Private {};
    BucketPartyScene(Private, CanvasViewType canvasViewType, emojis::EmojiManagers emojiManagers,
                     std::shared_ptr<SpriteKitEmojiTextureCacher> textureCacher, cg::Size size,
                     bool showDebuggingOverlays, emojis::Brand brand, Settings settings, cg::Color backgroundColor);
    // Builds and populates the scene; the adder starts with its first emoji.
    static std::shared_ptr<BucketPartyScene> make(CanvasViewType canvasViewType, emojis::EmojiManagers emojiManagers,
                                                  std::shared_ptr<SpriteKitEmojiTextureCacher> textureCacher,
                                                  cg::Size size, bool showDebuggingOverlays, emojis::Brand brand,
                                                  Settings settings, cg::Color backgroundColor);

    bool showDebuggingOverlays() const { return showDebuggingOverlays_; }
    // Also shows or hides the count label.
    void setShowDebuggingOverlays(bool on);
    // Emoji added from now on come in the next brand's art; earlier ones keep theirs.
    void advanceToNextBrand();

    void update(double currentTime) override;
    void mouseDown(const ns::Event& event) override;

    // One emoji from the current slot.
    void addEmoji();

    const Status& status() const { return status_; }
    const Settings& settings() const { return settings_; }
    const emojis::EmojiSack& sack() const { return sack_; }
    const emojis::Brand& brand() const { return brand_; }
    const emojis::AnyAssetSource& assetSource() const { return assetSource_; }
    cg::Size emojiSpriteSize() const { return emojiSpriteSize_; }
    const std::vector<std::shared_ptr<sk::ShapeNode>>& walls() const { return walls_; }
    const std::vector<cg::Point>& rainSlotsInOrder() const { return rainSlots_; }
    const std::shared_ptr<sk::LabelNode>& debugLabelNode() const { return debugLabelNode_; }
    Int updateCounter() const { return updateCounter_; }
    CanvasViewType canvasViewType() const { return canvasViewType_; }
    const std::shared_ptr<SpriteKitEmojiTextureCacher>& textureCacher() const { return textureCacher_; }

private:
    void populate();
    void startRenewal();
    void renew();
    emojis::AnyAssetSource sourceFor(const emojis::Brand& brand) const;

    Status status_;
    emojis::EmojiManagers ems_;
    emojis::Brand brand_;
    emojis::AnyAssetSource assetSource_;
    emojis::EmojiSack sack_;
    Settings settings_;
    cg::Size emojiSpriteSize_;
    std::vector<std::shared_ptr<sk::ShapeNode>> walls_;
    std::vector<cg::Point> rainSlots_;
    std::shared_ptr<sk::LabelNode> debugLabelNode_;
    bool showDebuggingOverlays_;
    std::shared_ptr<SpriteKitEmojiTextureCacher> textureCacher_;
    CanvasViewType canvasViewType_;
    Int updateCounter_ = 0;
    // The sweep's list, kept so that sweeps take nothing from the heap.
    std::vector<std::shared_ptr<sk::Node>> evicted_;
};

// The wall shapes, each a shape node at the origin with an edge-chain body of category 2.
namespace WallFactory {
std::shared_ptr<sk::ShapeNode> bucket_tenth_sixth(cg::Size size);
std::shared_ptr<sk::ShapeNode> platform(cg::Size size);
// The left shelf high and the right one low, or the reverse, by a coin toss.
std::vector<std::shared_ptr<sk::ShapeNode>> layeredPlatforms(cg::Size size);
std::vector<std::shared_ptr<sk::ShapeNode>> layeredPlatforms(cg::Size size, bool leftHigh);
std::vector<std::shared_ptr<sk::ShapeNode>> walls(BucketPartyScene::Settings::PlatformConfiguration configuration,
                                                  cg::Size size);
}  // namespace WallFactory

// A shelf of `width` units of size.width / divisor starting at unit `position`, at
// height yOffset, with optional walls of the given heights at its ends.
cg::Path procentualPlatform_walled(cg::Size size, double divisor, double position, double width, double yOffset,
                                   std::optional<double> leftWallHeight, std::optional<double> rightWallHeight);
// A copy of the path moved by (dx, dy).
cg::Path shift(const cg::Path& path, double dx, double dy);

}  // namespace saver
