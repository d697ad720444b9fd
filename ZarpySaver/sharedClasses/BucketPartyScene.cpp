/*
 * Runs a SpriteKit scene in which emoji drop onto walls until enough have fallen out, and then
 * replaces itself. make constructs the scene and populates it, which picks the sack, sets up walls
 * and slots and starts a repeating action that calls addEmoji. update sweeps out fallen nodes and,
 * past the limit, starts the renewal: walls and rain stop, a wait follows, and renew presents a
 * new scene from make with the same settings. The path functions at the end give the walls their
 * shapes.
 */
#include "ZarpySaver/sharedClasses/BucketPartyScene.h"

#include "Emojis/TypeManager.h"

#include "QuillmarkAll/foundation/QuillmarkLocalization.h"
#include "QuillmarkAll/grids/RandomDraws.h"

#include "foundation/OSLog.h"

#include <algorithm>
#include <cmath>

namespace saver {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "BucketPartyScene");
    return l;
}

// Also sets the title's distance from the top edge: 1.5 times 40 is 60.
constexpr double labelFontSize = 40;
const char* const titleColorHex = "FED56B";
constexpr double pi = 3.1415925;

// The same path is drawn and used as the edge chain, so what is seen is what emoji hit. An edge
// body has no mass and stays put under gravity and impacts.
std::shared_ptr<sk::ShapeNode> shapeObject(cg::Path path) {
    auto shape = sk::ShapeNode::make(path);
    auto body = sk::PhysicsBody::edgeChain(path);
    // Category 2 is one of the two bits in the collision mask that addEmoji sets. Change them
    // together, or emoji fall through the walls.
    body->setCategoryBitMask(2);
    shape->setPhysicsBody(std::move(body));
    shape->setLineCap(cg::LineCap::round);
    shape->setLineJoin(cg::LineJoin::round);
    shape->setGlowWidth(3);
    return shape;
}

std::shared_ptr<sk::LabelNode> label(std::string text, cg::Point position, std::string name) {
    auto node = sk::LabelNode::make("GillSans");
    node->setText(std::move(text));
    node->setFontSize(labelFontSize);
    node->setFontColor(cg::Color::fromHex(titleColorHex));
    node->setPosition(position);
    node->name = std::move(name);
    return node;
}

}  // namespace

std::string_view BucketPartyScene::rawValue(Settings::RainStyle style) {
    switch (style) {
        case Settings::RainStyle::leftToRight: return "leftToRight";
        case Settings::RainStyle::rightToLeft: return "rightToLeft";
        case Settings::RainStyle::kitt: return "kitt";
        case Settings::RainStyle::anywhere: return "anywhere";
    }
    // Reached only by a value outside the enumeration.
    return "leftToRight";
}

std::string_view BucketPartyScene::rawValue(Settings::PlatformConfiguration configuration) {
    switch (configuration) {
        case Settings::PlatformConfiguration::bucket: return "bucket";
        case Settings::PlatformConfiguration::platform: return "platform";
        case Settings::PlatformConfiguration::layeredPlatforms: return "layeredPlatforms";
    }
    return "bucket";
}

std::vector<cg::Point> BucketPartyScene::rainSlots(Settings::PlatformConfiguration configuration, cg::Size size,
                                                   cg::Size emojiSpriteSize, Int count) {
    const double w = size.width;
    // For a bucket, width 1000 and two slots, the span is 600 and the margin 200, which puts the
    // drops at 350 and 650; for the platform the span is 500 and they are at 375 and 625. Each
    // slot is the middle of its equal share of the span.
    const double span = configuration == Settings::PlatformConfiguration::platform ? 0.5 * w : 0.6 * w;
    std::vector<cg::Point> slots;
    for (Int i = 0; i < count; ++i)
        slots.push_back({(double(i) + 0.5) * span / double(count) + (w - span) / 2,
                         size.height + 1.5 * emojiSpriteSize.height});
    return slots;
}

std::vector<cg::Point> BucketPartyScene::ordered(std::vector<cg::Point> slots, Settings::RainStyle style) {
    switch (style) {
        case Settings::RainStyle::leftToRight:
        // The order does not matter for anywhere, because addEmoji draws the slot at random.
        case Settings::RainStyle::anywhere:
            return slots;
        case Settings::RainStyle::rightToLeft:
            std::reverse(slots.begin(), slots.end());
            return slots;
        case Settings::RainStyle::kitt: {
            // There and back: the inner slots again in reverse.
            const std::size_t n = slots.size();
            // Four slots 0 1 2 3 become 0 1 2 3 2 1. The ends are not repeated, as the cycle goes
            // on from 1 to 0 by itself. Fewer than three slots have no inner ones, and the test
            // also keeps n - 1 from wrapping around when there are none.
            if (n >= 3)
                for (std::size_t i = n - 1; i-- > 1;) slots.push_back(slots[i]);
            return slots;
        }
    }
    return slots;
}

// Sets starting values; populate makes the real choice of sack and art. Members are initialized in
// the order of their declaration, so sack_ can use brand_, which by then has been moved out of the
// parameter.
BucketPartyScene::BucketPartyScene(Private, CanvasViewType canvasViewType, emojis::EmojiManagers emojiManagers,
                                   std::shared_ptr<SpriteKitEmojiTextureCacher> textureCacher, cg::Size size,
                                   bool showDebuggingOverlays, emojis::Brand brand, Settings settings,
                                   cg::Color backgroundColor)
    : sk::Scene(size),
      ems_(std::move(emojiManagers)),
      brand_(std::move(brand)),
      assetSource_(emojis::EmojiTypes::Fallback_160().source()),
      sack_(emojis::EmojiBagCode(""), brand_, {}, false),
      settings_(std::move(settings)),
      showDebuggingOverlays_(showDebuggingOverlays),
      textureCacher_(std::move(textureCacher)),
      canvasViewType_(canvasViewType) {
    this->backgroundColor = backgroundColor;
}

std::shared_ptr<BucketPartyScene> BucketPartyScene::make(CanvasViewType canvasViewType,
                                                         emojis::EmojiManagers emojiManagers,
                                                         std::shared_ptr<SpriteKitEmojiTextureCacher> textureCacher,
                                                         cg::Size size, bool showDebuggingOverlays, emojis::Brand brand,
                                                         Settings settings, cg::Color backgroundColor) {
    auto scene = std::make_shared<BucketPartyScene>(Private{}, canvasViewType, std::move(emojiManagers),
                                                    std::move(textureCacher), size, showDebuggingOverlays,
                                                    std::move(brand), std::move(settings), backgroundColor);
    // Not done in the constructor, because populate calls weak_from_this, which gives an empty
    // pointer until a shared_ptr owns the scene.
    scene->populate();
    return scene;
}

// The screen saver preview takes the brand's smallest emoji type, other views the largest. With no
// type manager or no type for the brand, the fallback source is used, so the caller has a source
// in either case.
emojis::AnyAssetSource BucketPartyScene::sourceFor(const emojis::Brand& brand) const {
    std::optional<emojis::EmojiType> type;
    if (ems_.tm())
        type = canvasViewType_ == CanvasViewType::screenSaverPreview ? ems_.tm()->typeSmallestOfBrand(brand)
                                                                      : ems_.tm()->typeLargestOfBrand(brand);
    if (type) return type->source();
    logger().error("☢️ No emoji type for %{public}s, drawing placeholders", brand.name());
    return emojis::EmojiTypes::Fallback_160().source();
}

void BucketPartyScene::populate() {
    const cg::Size sz = size();
    const double w = sz.width, h = sz.height;

    if (!settings_.sacks.empty()) {
        // Drawn anew for each scene, which is how a renewal can change the sack while the settings
        // stay the same.
        sack_ = settings_.sacks[std::size_t(qm::randomBelow(settings_.sacks.size()))];
    } else {
        // The sacks manager answers no sack for a brand it does not know: rain the fallback.
        logger().error("☢️ No sack for %{public}s, raining the fallback emoji", brand_.name());
    }
    // A tenth of the height, at most 80: a height of 600 gives 60, one of 1080 gives 80. The size
    // must be set before the slots are computed, as their height above the edge depends on it.
    const double s = std::min(h / 10, 80.0);
    emojiSpriteSize_ = {s, s};
    assetSource_ = sourceFor(brand_);
    rainSlots_.reserve(std::size_t(2 * std::max<Int>(settings_.rainSlotCount, 1)));

    debugLabelNode_ = label("0", {w - 100, h * 0.5}, "debugLabelNode");
    // The label joins the scene even when hidden, so switching the overlays later is a matter of
    // this flag.
    debugLabelNode_->isHidden = !showDebuggingOverlays_;

    // Otherwise the physics world keeps its default gravity and speed.
    if (settings_.moonGravity) {
        physicsWorld()->setGravity({0, -1.62});
        physicsWorld()->speed = 1;
    }

    const std::string title = sack_.code().value().empty() ? std::string() : qm::localize(sack_.code().value(), "Bag");
    addChild(label(title, {w * 0.5, h - 1.5 * labelFontSize}, "topLabelNode"));
    addChild(debugLabelNode_);

    // Kept in walls_ so that startRenewal can take them out again.
    walls_ = WallFactory::walls(settings_.partyConfiguration, frame().size);
    for (const auto& wall : walls_) addChild(wall);

    // A count of zero or less is raised to one, so that addEmoji has a slot to use. The style's
    // order is fixed here once, and addEmoji just steps through it.
    rainSlots_ = ordered(rainSlots(settings_.partyConfiguration, frame().size, emojiSpriteSize_,
                                   std::max<Int>(settings_.rainSlotCount, 1)),
                         settings_.rainStyle);

    // The scene owns its actions, so a block holding it strongly would keep both alive for good.
    // The cast is sound because the pointer came from this scene.
    std::weak_ptr<sk::Node> weak = weak_from_this();
    // The emoji comes before the wait, so the first one does not take an interval to appear. The
    // key "emojiAdder" is the one startRenewal uses to stop the rain.
    run(sk::Action::repeatForever(sk::Action::sequence({sk::Action::run([weak] {
                                                            if (auto self = weak.lock())
                                                                static_cast<BucketPartyScene&>(*self).addEmoji();
                                                        }),
                                                        sk::Action::wait(settings_.addInterval)})),
        "emojiAdder");
}

void BucketPartyScene::setShowDebuggingOverlays(bool on) {
    showDebuggingOverlays_ = on;
    // update writes the text only while the label is visible, so a label just shown keeps its
    // older number until a sweep next removes something.
    if (debugLabelNode_) debugLabelNode_->isHidden = !on;
}

void BucketPartyScene::advanceToNextBrand() {
    if (!ems_.tm()) return;
    const auto& brands = ems_.tm()->brands();
    if (brands.empty()) return;
    auto it = std::find(brands.begin(), brands.end(), brand_);
    // A brand not in the list leads to the first one, and the last wraps around: with three
    // brands, index 2 gives (2 + 1) % 3 = 0. The sack stays, and renew hands the chosen brand on
    // to the next scene.
    const std::size_t next = it == brands.end() ? 0 : (std::size_t(it - brands.begin()) + 1) % brands.size();
    brand_ = brands[next];
    assetSource_ = sourceFor(brand_);
}

void BucketPartyScene::addEmoji() {
    const cg::Size sz = size();
    const auto& eids = sack_.eids();
    // An empty sack rains the fallback emoji, which also avoids a random draw from zero choices.
    const emojis::EmojiIdentifier& eid =
        eids.empty() ? emojis::EmojiIdentifier::goodFallback() : eids[std::size_t(qm::randomBelow(eids.size()))];
    auto sprite = sk::SpriteNode::make(textureCacher_->texture_fallback(eid, assetSource_), emojiSpriteSize_);

    // The body is smaller than the picture when the shrink factor is below 1: a sprite of 60 with
    // factor 0.9 gets a radius of 27 instead of 30, so round neighbours touch without a visible
    // gap.
    auto body = sk::PhysicsBody::circle(emojiSpriteSize_.height * 0.5 * settings_.physicsBodyShrinkFactor);
    body->setAffectedByGravity(true);
    body->setDynamic(true);
    body->setAllowsRotation(settings_.allowRotation);
    body->setCategoryBitMask(1);
    // 3 is 1 | 2: emoji collide with each other and with the walls.
    body->setCollisionBitMask(3);
    body->setRestitution(0.4);
    body->setLinearDamping(0.2);
    // A sideways push of up to a tenth of the width either way, -100 to 100 for a width of 1000,
    // spreads emoji that start from the same slot.
    body->setVelocity({qm::randomClosed(-sz.width / 10, sz.width / 10), 0});
    if (settings_.allowRotation) {
        body->setAngularDamping(0);
        // Degrees turned into radians and cut to three tenths: 360 gives about 1.88. With no
        // angular damping, the spin lasts until a contact changes it.
        body->setAngularVelocity(qm::randomClosed(-360.0, 360.0) * pi / 180 * 0.3);
    }
    sprite->setPhysicsBody(std::move(body));

    // Guards the remainders below against division by zero; the sprite has not joined the scene
    // yet and is simply dropped.
    if (rainSlots_.empty()) return;
    const std::size_t slot = settings_.rainStyle == Settings::RainStyle::anywhere
                                 ? std::size_t(qm::randomBelow(rainSlots_.size()))
                                 : std::size_t(status_.currentSlot) % rainSlots_.size();
    sprite->setPosition(rainSlots_[slot]);
    addChild(std::move(sprite));
    // Advances for anywhere too, where the value is not used to choose the slot.
    status_.currentSlot = (status_.currentSlot + 1) % Int(rainSlots_.size());
}

void BucketPartyScene::update(double) {
    ++updateCounter_;
    if (updateCounter_ % 60 != 0) return;

    // Nodes are collected first and removed afterwards, because removing them changes the list of
    // children being walked.
    evicted_.clear();
    // Both conditions count: an emoji partly below the edge stays while it still shows, and one
    // waiting above the top has a positive y. The walls' nodes sit at y = 0 and are not taken.
    for (const auto& child : children())
        if (child->position().y < 0 && !child->intersects(*this)) evicted_.push_back(child);
    bool renew = false;
    for (auto& node : evicted_) {
        node->removeFromParent();
        ++status_.fallenOutOfBoundsCount;
        // The limit itself is still allowed: with 20, the 21st node starts the renewal. The flag
        // stays set, so sweeps during the wait do not start another one.
        if (!status_.destructionInitiated && status_.fallenOutOfBoundsCount > settings_.dissolveAfterEvictionCount) {
            status_.destructionInitiated = true;
            renew = true;
        }
    }
    const bool removedAny = !evicted_.empty();
    // Lets go of the removed nodes now instead of at the next sweep; the vector keeps its
    // capacity.
    evicted_.clear();
    if (renew) startRenewal();
    if (removedAny && debugLabelNode_ && !debugLabelNode_->isHidden)
        debugLabelNode_->setText(std::to_string(status_.fallenOutOfBoundsCount));
}

void BucketPartyScene::startRenewal() {
    std::weak_ptr<sk::Node> weak = weak_from_this();
    // This action has no key, so removing "emojiAdder" from within it does not stop the sequence
    // itself.
    run(sk::Action::sequence({sk::Action::run([weak] {
                                  auto self = weak.lock();
                                  if (!self) return;
                                  auto& scene = static_cast<BucketPartyScene&>(*self);
                                  for (const auto& wall : scene.walls_) wall->removeFromParent();
                                  scene.removeAction("emojiAdder");
                              }),
                              sk::Action::wait(settings_.moonGravity ? 5 : 2), sk::Action::run([weak] {
                                  if (auto self = weak.lock()) static_cast<BucketPartyScene&>(*self).renew();
                              })}));
}

void BucketPartyScene::renew() {
    auto view = this->view();
    // A scene that is no longer shown has nowhere to present a successor, so none is built.
    if (!view) return;
    // Brand and overlay switch are taken as they are now; counts, slot position and sack start
    // afresh.
    auto next = make(canvasViewType_, ems_, textureCacher_, size(), showDebuggingOverlays_, brand_, settings_,
                     backgroundColor);
    next->scaleMode = sk::SceneScaleMode::resizeFill;
    view->presentScene(next, sk::Transition::fade(backgroundColor, 0.5));
}

void BucketPartyScene::mouseDown(const ns::Event&) {
    // A click anywhere in the scene will do, as the event's position is not consulted. Once the
    // name is cleared, this lookup finds nothing and later clicks have no effect.
    auto node = childNode("topLabelNode");
    if (!node || !std::dynamic_pointer_cast<sk::LabelNode>(node)) return;
    // Once only: the title falls out and goes.
    node->name.reset();
    node->run(sk::Action::sequence(
        {sk::Action::moveBy(5, -150, 5), sk::Action::wait(5), sk::Action::removeFromParent()}));
}

namespace WallFactory {

// For 1200 by 600 the corners are (120, 160), (120, 60), (1080, 60) and (1080, 160). The top is
// open, and the rain's span from 0.2 w to 0.8 w lies within the walls at 0.1 w and 0.9 w.
std::shared_ptr<sk::ShapeNode> bucket_tenth_sixth(cg::Size size) {
    const double w = size.width, h = size.height;
    cg::Path path;
    path.move({w / 10, h / 6 + w / 20});
    path.addLine({w / 10, w / 20});
    path.addLine({9 * w / 10, w / 20});
    path.addLine({9 * w / 10, h / 6 + w / 20});
    return shapeObject(path);
}

// A floor on the bottom edge, twice as wide as the scene and centred on it, so emoji roll well out
// of sight before they drop off its ends.
std::shared_ptr<sk::ShapeNode> platform(cg::Size size) {
    cg::Path path;
    path.move({-size.width / 2, 0});
    path.addLine({3 * size.width / 2, 0});
    return shapeObject(path);
}

std::vector<std::shared_ptr<sk::ShapeNode>> layeredPlatforms(cg::Size size, bool leftHigh) {
    const double high = 4 * size.height / 10, low = size.height / 12;
    const double wall = size.height / 6;
    // Each shelf takes three of six units, so they meet in the middle. For a height of 600 the
    // high one is at 240 and the low one at 50, with walls of 100 at the outer ends; the open
    // inner ends let emoji spill from the high shelf to the low one.
    return {shapeObject(procentualPlatform_walled(size, 6, 0, 3, leftHigh ? high : low, wall, std::nullopt)),
            shapeObject(procentualPlatform_walled(size, 6, 3, 3, leftHigh ? low : high, std::nullopt, wall))};
}

std::vector<std::shared_ptr<sk::ShapeNode>> layeredPlatforms(cg::Size size) {
    // The chance is kept out of the other overload, which gives the same shelves for the same
    // arguments.
    return layeredPlatforms(size, qm::coinToss());
}

std::vector<std::shared_ptr<sk::ShapeNode>> walls(BucketPartyScene::Settings::PlatformConfiguration configuration,
                                                  cg::Size size) {
    using C = BucketPartyScene::Settings::PlatformConfiguration;
    switch (configuration) {
        case C::bucket: return {bucket_tenth_sixth(size)};
        case C::platform: return {platform(size)};
        case C::layeredPlatforms: return layeredPlatforms(size);
    }
    return {};
}

}  // namespace WallFactory

cg::Path procentualPlatform_walled(cg::Size size, double divisor, double position, double width, double yOffset,
                                   std::optional<double> leftWallHeight, std::optional<double> rightWallHeight) {
    // With width 1200, divisor 6, position 3, width 3, offset 50 and a right wall of 100, a unit
    // is 200 and the path runs (600, 50), (1200, 50), (1200, 150). Wall heights count from the
    // shelf, not from the bottom edge.
    const double u = size.width / divisor, y = yOffset;
    cg::Path path;
    // A left wall is drawn from its top downwards, so that wall, shelf and right wall form one
    // unbroken line.
    if (leftWallHeight) {
        path.move({position * u, y + *leftWallHeight});
        path.addLine({position * u, y});
    } else {
        path.move({position * u, y});
    }
    path.addLine({(position + width) * u, y});
    if (rightWallHeight) path.addLine({(position + width) * u, y + *rightWallHeight});
    return path;
}

cg::Path shift(const cg::Path& path, double dx, double dy) {
    cg::Path moved;
    const auto by = [&](cg::Point p) { return cg::Point{p.x + dx, p.y + dy}; };
    for (const auto& e : path.elements()) {
        switch (e.type) {
            case cg::Path::ElementType::moveTo: moved.move(by(e.points[0])); break;
            case cg::Path::ElementType::lineTo: moved.addLine(by(e.points[0])); break;
            // An element stores its control points first and its end point last, while the add
            // functions take the end point first; hence the changed order of indices here and for
            // the cubic curve.
            case cg::Path::ElementType::quadCurveTo: moved.addQuadCurve(by(e.points[1]), by(e.points[0])); break;
            case cg::Path::ElementType::curveTo:
                moved.addCurve(by(e.points[2]), by(e.points[0]), by(e.points[1]));
                break;
            case cg::Path::ElementType::closeSubpath: moved.closeSubpath(); break;
        }
    }
    return moved;
}

}  // namespace saver
