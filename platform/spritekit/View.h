// Stand-in for SKView, a MetalKit view (so that the canvas base takes it as its
// animation view and frame captures find its frames). Each frame, at the view's rate and
// while the presented scene is not paused: update with dispatch::nowSeconds(), the
// actions by the frame's elapsed time, didEvaluateActions, the physics step,
// didSimulatePhysics, didFinishUpdate; then the frame is drawn, paused or not. The
// elapsed time of a frame is capped at 0.25 s. Presenting a scene sets a paused view
// running; a scene that is no longer presented is not stepped and is freed once nothing
// else holds it. The overlays (frame rate and node count in the lower right, body
// outlines) are plain, enough to be seen. A left click goes to the presented scene.
// Not covered: fields (showsFields draws nothing), asynchronous rendering, transparency,
// frame-rate overlays' exact look, converting points between view and scene.
#pragma once

#include "metal/mtk/View.h"
#include "spritekit/Scene.h"
#include "spritekit/Texture.h"
#include "spritekit/Transition.h"

#include <memory>

namespace mtl {
class CommandQueue;
}

namespace sk {

class LabelNode;
namespace detail {
class Renderer;
}

class View : public mtk::View, public mtk::ViewDelegate {
public:
    View(Private, cg::Rect frame, std::shared_ptr<mtl::Device> device);
    // The system's default device when none is given; nullptr when there is no GPU.
    static std::shared_ptr<View> make(cg::Rect frame, std::shared_ptr<mtl::Device> device = nullptr);
    ~View() override;

    bool ignoresSiblingOrder = false;
    bool showsFPS = false;
    bool showsNodeCount = false;
    bool showsPhysics = false;
    bool showsFields = false;

    void presentScene(std::shared_ptr<Scene> scene);
    void presentScene(std::shared_ptr<Scene> scene, std::shared_ptr<Transition> transition);
    // The presented scene (during a transition, the incoming one).
    std::shared_ptr<Scene> scene() const { return scene_; }
    bool isInTransition() const { return transition_.has_value(); }

    // texture(from:): the node's picture at the view's scale; for the scene the whole
    // frame with its background, at the drawable size. nullptr without a drawable size.
    std::shared_ptr<Texture> texture(const Node& from);

    void mouseDown(const ns::Event& event) override;

    // The frame loop's two halves: the scene's step at the time, then drawing.
    void advance(double now);
    void drawFrame();
    detail::Renderer& renderer() { return *renderer_; }

    void drawInMTKView(mtk::View& view) override;
    void drawableSizeWillChange(mtk::View& view, cg::Size size) override;
    std::string className() const override { return "sk::View"; }

private:
    struct Fade {
        std::shared_ptr<Scene> outgoing;
        std::shared_ptr<Transition> transition;
        double start = 0;
    };
    void fitScene(Scene& scene);
    void collect(Node& root, cg::Rect region, double scale, bool background);
    void addOverlays(const Scene& scene);

    std::shared_ptr<Scene> scene_;
    std::optional<Fade> transition_;
    std::optional<double> lastTime_;
    std::unique_ptr<detail::Renderer> renderer_;
    std::shared_ptr<mtl::CommandQueue> queue_;

    // The overlays' counter line.
    std::shared_ptr<LabelNode> counterLabel_;
    double fpsSince_ = 0;
    long framesSince_ = 0;
    double fps_ = 0;
};

using ViewPtr = std::shared_ptr<View>;

}  // namespace sk
