/*
 * Runs a scene's frames and draws them. drawInMTKView() calls advance(), which takes the scene
 * through its update, actions and physics, and then drawFrame(), which collects the nodes, adds
 * the overlays and encodes them for the drawable. texture() uses the same collecting and encoding
 * for an offscreen target and reads the pixels back. presentScene() swaps scenes; a fade keeps the
 * outgoing one in transition_, and lastTime_ serves as the clock for both the steps and the fade.
 */
#include "spritekit/View.h"

#include "spritekit/LabelNode.h"
#include "spritekit/PhysicsBody.h"
#include "spritekit/PhysicsWorld.h"
#include "spritekit/detail/Renderer.h"

#include "foundation/Clock.h"
#include "foundation/Dispatch.h"
#include "foundation/OSLog.h"
#include "metal/CommandBuffer.h"
#include "metal/CommandQueue.h"
#include "metal/Device.h"
#include "metal/Drawable.h"
#include "metal/RenderPass.h"
#include "metal/Texture.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace sk {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "SKView");
    return l;
}

// Longest time one frame may pass on: after a stall of 2 s the actions and physics move by 0.25 s.
constexpr double maxFrameSeconds = 0.25;

mtl::ClearColor premultiplied(const cg::Color& c) {
    return {c.red * c.alpha, c.green * c.alpha, c.blue * c.alpha, c.alpha};
}

// Outlines of the bodies for the physics overlay, in scene points.
void outlineBodies(const PhysicsWorld& world, std::vector<ShapeVertex>& out) {
    detail::StrokeStyle style{cg::Color(0.35, 0.75, 1.0, 1), 1.5, 0, cg::LineCap::butt, cg::LineJoin::bevel,
                              cg::Color::clear()};
    cg::Path path;
    for (const PhysicsBody* body : world.bodies()) {
        const Node* node = body->node();
        // A body without a node has no transform to place its outline with.
        if (!node) continue;
        const cg::AffineTransform t = node->localTransform();
        path = cg::Path();
        if (body->kind() == PhysicsBody::Kind::circle) {
            const double r = body->radius();
            path.addEllipse({-r, -r, 2 * r, 2 * r});
            // A spoke from the centre along the x axis makes the circle's rotation visible.
            path.move({0, 0});
            path.addLine({r, 0});
        } else {
            for (const auto& [a, b] : body->segments()) {
                path.move(a);
                path.addLine(b);
            }
        }
        // out already holds earlier outlines; only the vertices added from here on are in this
        // body's coordinates and get its transform.
        const std::size_t from = out.size();
        detail::tessellate(path, style, out);
        for (std::size_t i = from; i < out.size(); ++i) {
            const cg::Point p = cg::Point{out[i].x, out[i].y}.applying(t);
            out[i].x = float(p.x);
            out[i].y = float(p.y);
        }
    }
}

}  // namespace

// device must not be null, as the queue is made from it; make() checks that first.
View::View(Private, cg::Rect frame, std::shared_ptr<mtl::Device> device)
    : mtk::View(mtk::View::Private{}, frame, device),
      renderer_(std::make_unique<detail::Renderer>(device)),
      queue_(device->makeCommandQueue()) {}

std::shared_ptr<View> View::make(cg::Rect frame, std::shared_ptr<mtl::Device> device) {
    if (!device) device = mtl::createSystemDefaultDevice();
    if (!device) {
        logger().error("☢️ No Metal device for a SpriteKit view");
        return nullptr;
    }
    auto view = std::make_shared<View>(Private{}, frame, std::move(device));
    // The view is its own delegate. This waits until after make_shared, because no shared pointer
    // to the view exists inside the constructor.
    view->setDelegate(std::static_pointer_cast<mtk::ViewDelegate>(view));
    view->armTimer();
    return view;
}

View::~View() = default;

void View::fitScene(Scene& scene) {
    if (scene.scaleMode != SceneScaleMode::resizeFill) {
        // One flag for the whole process: the line is logged once, whatever the number of views
        // and scenes.
        static bool logged = false;
        if (!logged) logger().info("Only the resize-fill scale mode is covered; scenes draw as resize-fill");
        logged = true;
    }
    const cg::Size size = bounds().size;
    if (!(scene.size() == size)) scene.setSize(size);
}

void View::presentScene(std::shared_ptr<Scene> scene) {
    transition_.reset();
    if (scene_ != scene) {
        if (scene_) scene_->setView(nullptr);
        scene_ = std::move(scene);
        if (scene_) {
            scene_->setView(std::static_pointer_cast<View>(shared_from_this()));
            fitScene(*scene_);
        }
    }
    // Restarts the clock, so the new scene's first step leaves out the time before it was
    // presented.
    lastTime_ = dispatch::nowSeconds();
    if (isPaused()) setPaused(false);
}

void View::presentScene(std::shared_ptr<Scene> scene, std::shared_ptr<Transition> transition) {
    // Without two different scenes and a positive duration it is a plain cut. The negated
    // comparison also catches a NaN duration.
    if (!transition || !(transition->duration() > 0) || !scene_ || !scene || scene == scene_) {
        presentScene(std::move(scene));
        return;
    }
    transition_.reset();
    // Taken before presentScene() replaces scene_. The fade is stored after that call, which
    // clears transition_ and sets lastTime_, so the dereference below has a value and the fade
    // starts at that moment.
    auto outgoing = scene_;
    presentScene(std::move(scene));
    transition_ = Fade{std::move(outgoing), std::move(transition), *lastTime_};
}

void View::advance(double now) {
    const double elapsed = lastTime_ ? std::clamp(now - *lastTime_, 0.0, maxFrameSeconds) : 0.0;
    // Set before the early returns, so that neither a fade nor a paused scene leaves a long gap
    // for the next step.
    lastTime_ = now;
    ++framesSince_;
    if (now - fpsSince_ >= 0.5) {
        // Averaged over at least half a second: 30 frames in 0.5 s give 60.
        fps_ = framesSince_ / (now - fpsSince_);
        fpsSince_ = now;
        framesSince_ = 0;
    }
    if (transition_) {
        // Both scenes stand still; the incoming one starts with the next frame.
        if (now - transition_->start >= transition_->transition->duration() - 1e-9) {
            if (transition_->outgoing) transition_->outgoing->setView(nullptr);
            transition_.reset();
        }
        return;
    }
    if (!scene_ || scene_->isPaused) return;
    // Holds the scene to the end of the frame, even if its update or an action presents another
    // one.
    auto scene = scene_;
    fitScene(*scene);
    scene->update(now);
    scene->evaluateActions(elapsed);
    scene->didEvaluateActions();
    scene->physicsWorld()->simulate(elapsed);
    scene->didSimulatePhysics();
    scene->didFinishUpdate();
}

void View::collect(Node& root, cg::Rect region, double scale, bool background) {
    detail::Renderer::Frame frame;
    frame.region = region;
    frame.scale = scale;
    frame.ignoresSiblingOrder = ignoresSiblingOrder;
    if (background && transition_ && root.asScene()) {
        const double p = std::clamp((lastTime_.value_or(0) - transition_->start) / transition_->transition->duration(), 0.0, 1.0);
        // The veil rises to opaque at the midpoint and falls again: in a fade of 2 s, p is 0.25
        // after 0.5 s and 0.75 after 1.5 s, and both give alpha 0.5. drawFrame() switches scenes
        // at p = 0.5, behind the full veil.
        frame.veil = transition_->transition->color().withAlpha(p < 0.5 ? 2 * p : 2 - 2 * p);
    }
    renderer_->collect(root, frame);
}

void View::addOverlays(const Scene& scene) {
    if (showsPhysics) outlineBodies(*scene.physicsWorld(), renderer_->overlayTriangles());
    if (!showsFPS && !showsNodeCount) return;
    if (!counterLabel_) {
        counterLabel_ = LabelNode::make("");
        counterLabel_->setFontSize(14);
    }
    std::string text;
    if (showsNodeCount) text += fmt::format("nodes: {}", scene.nodeCount());
    if (showsFPS) text += fmt::format("{}{:.1f} fps", text.empty() ? "" : "   ", fps_);
    counterLabel_->setText(std::move(text));
    cg::Rect rect;
    const double scale = bounds().size.width > 0 ? drawableSize().width / bounds().size.width : 1;
    // texture() also fills rect, whose width sets the label 8 points from the right edge: 100 wide
    // in a view of 800, it starts at 692.
    if (const auto& t = counterLabel_->texture(scale, rect))
        renderer_->addOverlay(*t, {bounds().size.width - 8 - rect.size.width, 6, rect.size.width, rect.size.height});
}

void View::drawFrame() {
    Scene* shown = scene_.get();
    if (transition_ && transition_->outgoing) {
        const double p = (lastTime_.value_or(0) - transition_->start) / transition_->transition->duration();
        if (p < 0.5) shown = transition_->outgoing.get();
    }
    if (!shown) return;
    auto keep = shown->shared_from_this();
    fitScene(*shown);
    auto pass = currentRenderPassDescriptor();
    auto drawable = currentDrawable();
    // Skips the drawing only; advance() has already moved the scene on.
    if (!pass || !drawable) return;
    pass->colorAttachments[0].clearColor = premultiplied(shown->backgroundColor);
    // Pixels per point: a drawable 1600 wide over bounds of 800 gives 2.
    const double scale = bounds().size.width > 0 ? drawableSize().width / bounds().size.width : backingScaleFactor();
    collect(*shown, {0, 0, shown->size().width, shown->size().height}, scale, true);
    addOverlays(*shown);
    auto commandBuffer = queue_->makeCommandBuffer();
    if (!renderer_->encode(*commandBuffer, *pass)) return;
    commandBuffer->present(drawable);
    commandBuffer->commit();
}

void View::drawInMTKView(mtk::View&) {
    advance(dispatch::nowSeconds());
    drawFrame();
}

// Nothing to do: drawFrame() reads the sizes afresh each time.
void View::drawableSizeWillChange(mtk::View&, cg::Size) {}

// Blocks until the GPU is done. A scene fills the whole drawable size over its background colour;
// another node gets just its accumulated frame, on transparent. Returns nullptr for a drawable
// under one pixel, an empty frame, or a failed target or encoding.
std::shared_ptr<Texture> View::texture(const Node& from) {
    const cg::Size pixels = drawableSize();
    if (!(pixels.width >= 1 && pixels.height >= 1)) return nullptr;
    const double scale = bounds().size.width > 0 ? pixels.width / bounds().size.width : backingScaleFactor();
    Node& node = const_cast<Node&>(from);
    const bool isScene = node.asScene() != nullptr;
    cg::Rect region;
    std::size_t w = 0, h = 0;
    if (isScene) {
        fitScene(*node.asScene());
        region = {0, 0, node.asScene()->size().width, node.asScene()->size().height};
        w = std::size_t(pixels.width);
        h = std::size_t(pixels.height);
    } else {
        region = node.calculateAccumulatedFrame();
        // The frame is in the parent's coordinates; the parent's transform takes it to the
        // scene's.
        if (auto parent = node.parent()) region = region.applying(parent->sceneTransform());
        if (region.isNull() || region.isEmpty()) return nullptr;
        // Rounded up so that a part pixel is not cut off: 10.2 points at scale 2 need 21 pixels.
        w = std::size_t(std::ceil(region.size.width * scale));
        h = std::size_t(std::ceil(region.size.height * scale));
    }
    auto d = mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, w, h, false);
    d.usage = mtl::textureUsageRenderTarget | mtl::textureUsageShaderRead;
    auto target = device()->makeTexture(d);
    if (!target) return nullptr;
    mtl::RenderPassDescriptor pass;
    auto& colour = pass.colorAttachments[0];
    colour.texture = target;
    colour.loadAction = mtl::LoadAction::clear;
    colour.storeAction = mtl::StoreAction::store;
    colour.clearColor = isScene ? premultiplied(node.asScene()->backgroundColor) : mtl::ClearColor{0, 0, 0, 0};
    collect(node, region, scale, isScene);
    if (isScene) addOverlays(*node.asScene());
    auto commandBuffer = queue_->makeCommandBuffer();
    if (!renderer_->encode(*commandBuffer, pass)) return nullptr;
    commandBuffer->commit();
    // getBytes() below must not read before the GPU has finished writing.
    commandBuffer->waitUntilCompleted();
    std::vector<std::uint8_t> bytes(w * h * 4);
    target->getBytes(bytes.data(), w * 4, mtl::Region::make2D(0, 0, w, h), 0);
    // The target stores blue first; swapping bytes 0 and 2 of each pixel gives the red-first order
    // that Texture uploads.
    for (std::size_t i = 0; i < bytes.size(); i += 4) std::swap(bytes[i], bytes[i + 2]);
    auto image = cg::Image::make(int(w), int(h), std::move(bytes));
    auto texture = Texture::make(image);
    return texture;
}

void View::mouseDown(const ns::Event& event) {
    // The local copy keeps the scene alive if its handler presents another one.
    if (auto scene = scene_) scene->mouseDown(event);
}

}  // namespace sk
