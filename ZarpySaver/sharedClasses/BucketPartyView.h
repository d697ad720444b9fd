// The physics party's canvas: a SpriteKit view under the canvas base that presents the
// party scene. It has no frame loop of its own (SpriteKit steps the scene); it starts
// the scene on the main queue's next turn, passes pause, the overlay flag and the keys
// on, and captures the scene's frame for a screenshot. Its texture cache serves every
// scene it makes.
#pragma once

#include "ZarpySaver/classes/CanvasView.h"
#include "ZarpySaver/sharedClasses/BucketPartyScene.h"
#include "ZarpySaver/sharedClasses/SpriteKitEmojiTextureCacher.h"

#include "spritekit/View.h"

namespace saver {

// The sheet's choices, with "random" beside the scene's own.
namespace UiSettings {

enum class RainStyle { leftToRight, rightToLeft, kitt, anywhere, random };
enum class PlatformConfiguration { bucket, platform, layeredPlatforms, random };

inline constexpr RainStyle allRainStyles[]{RainStyle::leftToRight, RainStyle::rightToLeft, RainStyle::kitt,
                                           RainStyle::anywhere, RainStyle::random};
inline constexpr PlatformConfiguration allPlatformConfigurations[]{
    PlatformConfiguration::bucket, PlatformConfiguration::platform, PlatformConfiguration::layeredPlatforms,
    PlatformConfiguration::random};

std::string_view rawValue(RainStyle style);
std::string_view rawValue(PlatformConfiguration configuration);
// Unknown texts count as random.
RainStyle rainStyleFrom(std::string_view text);
PlatformConfiguration platformConfigurationFrom(std::string_view text);
// The scene's style; random draws one of the four at each call.
BucketPartyScene::Settings::RainStyle rs(RainStyle style);
BucketPartyScene::Settings::PlatformConfiguration pc(PlatformConfiguration configuration);

}  // namespace UiSettings

class BucketPartyView : public CanvasView {
public:
    BucketPartyView(cg::Rect frame, CanvasViewType canvasViewType, std::string saverCode,
                    emojis::EmojiManagers emojiManagers, emojis::Brand brand, BucketPartyScene::Settings settings);

    bool flag_drawRenderingData() const override { return CanvasView::flag_drawRenderingData(); }
    void setFlag_drawRenderingData(bool on) override;
    void cv_pauseCanvasAnimation() override;
    void cv_unpauseCanvasAnimation() override;
    bool cv_canvasKeyPressed(CanvasKey key) override;
    void cv_cgImageForScreenshot(std::function<void(cg::ImagePtr)> onCompletion) override;

    // Presents the placeholder scene and queues the start.
    void finishInit() override;
    // The queued start: the party scene, made now unless it is there.
    void start();

    const std::shared_ptr<sk::View>& skView() const { return skView_; }
    // The presented scene when it is a party scene.
    std::shared_ptr<BucketPartyScene> partyScene() const;
    const BucketPartyScene::Settings& settings() const { return settings_; }
    const emojis::Brand& brand() const { return brand_; }
    const std::shared_ptr<SpriteKitEmojiTextureCacher>& textureCacher() const { return textureCacher_; }

private:
    void presentNewPartyScene();

    std::shared_ptr<sk::View> skView_;
    BucketPartyScene::Settings settings_;
    emojis::Brand brand_;
    std::shared_ptr<SpriteKitEmojiTextureCacher> textureCacher_;
};

}  // namespace saver
