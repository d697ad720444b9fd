/*
 * Runs the physics party inside a canvas and turns the settings' text values into the scene's
 * enums, drawing a concrete one for random. The constructor makes the SpriteKit view, finishInit
 * shows a plain scene, and start puts the party in its place on a later turn of the main queue.
 * Methods reach the party through skView_'s current scene, so they must cope with the placeholder.
 */
#include "ZarpySaver/sharedClasses/BucketPartyView.h"

#include "Emojis/MetalManager.h"

#include "QuillmarkAll/grids/RandomDraws.h"

#include "foundation/Dispatch.h"
#include "foundation/Fatal.h"
#include "foundation/MachineFault.h"
#include "metal/Metal.h"

namespace saver {

namespace UiSettings {

// These texts are both the pop-up's values and its localization keys, so changing one makes values
// stored earlier read back as random.
std::string_view rawValue(RainStyle style) {
    switch (style) {
        case RainStyle::leftToRight: return "leftToRight";
        case RainStyle::rightToLeft: return "rightToLeft";
        case RainStyle::kitt: return "kitt";
        case RainStyle::anywhere: return "anywhere";
        case RainStyle::random: return "random";
    }
    return "random";
}

std::string_view rawValue(PlatformConfiguration configuration) {
    switch (configuration) {
        case PlatformConfiguration::bucket: return "bucket";
        case PlatformConfiguration::platform: return "platform";
        case PlatformConfiguration::layeredPlatforms: return "layeredPlatforms";
        case PlatformConfiguration::random: return "random";
    }
    return "random";
}

// Compares exactly against the rawValue of each listed style: "kitt" gives kitt, "Kitt" gives
// random. A style left out of allRainStyles would also read back as random.
RainStyle rainStyleFrom(std::string_view text) {
    for (RainStyle s : allRainStyles)
        if (rawValue(s) == text) return s;
    return RainStyle::random;
}

PlatformConfiguration platformConfigurationFrom(std::string_view text) {
    for (PlatformConfiguration c : allPlatformConfigurations)
        if (rawValue(c) == text) return c;
    return PlatformConfiguration::random;
}

// The draw happens when the settings are made, not per scene: the view keeps the result in
// settings_, so scenes it makes later get the same style.
BucketPartyScene::Settings::RainStyle rs(RainStyle style) {
    using S = BucketPartyScene::Settings::RainStyle;
    switch (style) {
        case RainStyle::leftToRight: return S::leftToRight;
        case RainStyle::rightToLeft: return S::rightToLeft;
        case RainStyle::kitt: return S::kitt;
        case RainStyle::anywhere: return S::anywhere;
        case RainStyle::random: break;
    }
    constexpr S four[]{S::leftToRight, S::rightToLeft, S::kitt, S::anywhere};
    return four[qm::randomBelow(4)];
}

BucketPartyScene::Settings::PlatformConfiguration pc(PlatformConfiguration configuration) {
    using C = BucketPartyScene::Settings::PlatformConfiguration;
    switch (configuration) {
        case PlatformConfiguration::bucket: return C::bucket;
        case PlatformConfiguration::platform: return C::platform;
        case PlatformConfiguration::layeredPlatforms: return C::layeredPlatforms;
        case PlatformConfiguration::random: break;
    }
    // The bound in randomBelow must equal this array's length; a draw of 2 gives layeredPlatforms.
    constexpr C three[]{C::bucket, C::platform, C::layeredPlatforms};
    return three[qm::randomBelow(3)];
}

}  // namespace UiSettings

namespace {

std::shared_ptr<sk::View> makeSkView(cg::Rect frame, const emojis::EmojiManagers& managers) {
    std::shared_ptr<mtl::Device> device;
    if (managers.metalManager()) device = managers.metalManager()->config().device;
    auto view = sk::View::make({0, 0, frame.size.width, frame.size.height}, device);
    if (!view) qm::fatalMachineFault("No Metal device for the party's SpriteKit view");
    view->setPaused(true);
    // Lets SpriteKit draw siblings of equal zPosition in any order, so nodes that must overlap in
    // a set order need different zPositions.
    view->ignoresSiblingOrder = true;
    view->showsFPS = false;
    view->showsNodeCount = false;
    view->showsPhysics = false;
    view->showsFields = false;
    return view;
}

}  // namespace

// emojiManagers must not be moved into the base here, because makeSkView reads it in the same
// argument list and C++ leaves the order of evaluation open.
BucketPartyView::BucketPartyView(cg::Rect frame, CanvasViewType canvasViewType, std::string saverCode,
                                 emojis::EmojiManagers emojiManagers, emojis::Brand brand,
                                 BucketPartyScene::Settings settings)
    : CanvasView(frame, canvasViewType, std::move(saverCode), emojiManagers, makeSkView(frame, emojiManagers)),
      skView_(std::static_pointer_cast<sk::View>(animationView())),
      settings_(std::move(settings)),
      brand_(std::move(brand)),
      textureCacher_(std::make_shared<SpriteKitEmojiTextureCacher>()) {}

void BucketPartyView::finishInit() {
    CanvasView::finishInit();
    auto placeholder = sk::Scene::make(skView_->bounds().size);
    placeholder->scaleMode = sk::SceneScaleMode::resizeFill;
    placeholder->backgroundColor = zarpySaverBackgroundColor.components();
    skView_->presentScene(placeholder);
    // With a weak pointer the view may go away before the queued turn, which then does nothing. A
    // shared_ptr must already own the view, so this can't run in the constructor.
    std::weak_ptr<CanvasView> weak = weak_from_this();
    dispatch::Queue::main().async([weak] {
        if (auto self = weak.lock()) static_cast<BucketPartyView&>(*self).start();
    });
}

std::shared_ptr<BucketPartyScene> BucketPartyView::partyScene() const {
    return std::dynamic_pointer_cast<BucketPartyScene>(skView_->scene());
}

// A party may already be there, as when nextSack was pressed before the queued turn; it is kept
// and just given the current pause state.
void BucketPartyView::start() {
    if (auto party = partyScene()) {
        party->isPaused = !isRunning();
        return;
    }
    presentNewPartyScene();
}

void BucketPartyView::presentNewPartyScene() {
    auto scene = BucketPartyScene::make(canvasViewType, emojiManagers, textureCacher_, frame().size,
                                        flag_drawRenderingData(), brand_, settings_,
                                        zarpySaverBackgroundColor.components());
    scene->scaleMode = sk::SceneScaleMode::resizeFill;
    // A scene made while the canvas is paused waits for the canvas to resume.
    scene->isPaused = !isRunning();
    skView_->presentScene(scene);
}

// With no party yet, the base keeps the flag and presentNewPartyScene passes it on.
void BucketPartyView::setFlag_drawRenderingData(bool on) {
    CanvasView::setFlag_drawRenderingData(on);
    skView_->showsFPS = on;
    skView_->showsNodeCount = on;
    skView_->showsPhysics = on;
    if (auto party = partyScene()) party->setShowDebuggingOverlays(on);
}

// Before the start this pauses just the placeholder; the party takes its own pause state from
// isRunning() when it is made.
void BucketPartyView::cv_pauseCanvasAnimation() {
    if (auto scene = skView_->scene()) scene->isPaused = true;
}

void BucketPartyView::cv_unpauseCanvasAnimation() {
    if (auto scene = skView_->scene()) scene->isPaused = false;
}

bool BucketPartyView::cv_canvasKeyPressed(CanvasKey key) {
    switch (key) {
        case CanvasKey::renderingData:
            setFlag_drawRenderingData(!flag_drawRenderingData());
            return true;
        case CanvasKey::versionInfo:
            setFlag_drawVersionInfo(!flag_drawVersionInfo());
            return true;
        case CanvasKey::nextBrand:
            if (auto party = partyScene()) party->advanceToNextBrand();
            return true;
        // The new scene starts from brand_ and settings_ again, so a brand reached with nextBrand
        // is dropped.
        case CanvasKey::nextSack:
            presentNewPartyScene();
            return true;
        default:
            return false;
    }
}

// Calls onCompletion before returning, once on every path, with null when there is no scene or no
// texture.
void BucketPartyView::cv_cgImageForScreenshot(std::function<void(cg::ImagePtr)> onCompletion) {
    auto scene = skView_->scene();
    if (!scene) {
        onCompletion(nullptr);
        return;
    }
    auto texture = skView_->texture(*scene);
    onCompletion(texture ? texture->cgImage() : nullptr);
}

}  // namespace saver
