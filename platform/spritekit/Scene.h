// Stand-in for SKScene: the root node of a tree, with its origin at the lower left
// (anchor (0, 0)), a size, a scale mode, a background colour, its physics world and a
// weak link to the view that presents it. The view calls the overridable steps of each
// frame: update(currentTime), didEvaluateActions(), didSimulatePhysics(),
// didFinishUpdate(); a left click in the view reaches mouseDown(event). Scale modes
// other than resize-fill (the scene's size follows the view's bounds in points) draw as
// resize-fill, with a log line. Not covered: cameras, listeners, audio, delegates,
// anchor points other than (0, 0), the other event handlers.
#pragma once

#include "appkit/Event.h"
#include "coregraphics/Color.h"
#include "spritekit/Node.h"

#include <memory>
#include <vector>

namespace sk {

class PhysicsWorld;
class View;

enum class SceneScaleMode { fill = 0, aspectFill = 1, aspectFit = 2, resizeFill = 3 };

class Scene : public Node {
public:
    explicit Scene(cg::Size size);
    // init(size:)
    static std::shared_ptr<Scene> make(cg::Size size);
    ~Scene() override;

    cg::Size size() const { return size_; }
    void setSize(cg::Size size);
    SceneScaleMode scaleMode = SceneScaleMode::fill;
    cg::Color backgroundColor{0.15, 0.15, 0.15, 1};
    const std::shared_ptr<PhysicsWorld>& physicsWorld() const { return physicsWorld_; }
    std::shared_ptr<View> view() const { return view_.lock(); }

    virtual void update(double currentTime);
    virtual void didEvaluateActions();
    virtual void didSimulatePhysics();
    virtual void didFinishUpdate();
    virtual void mouseDown(const ns::Event& event);

    cg::Rect contentRect() const override { return {0, 0, size_.width, size_.height}; }
    Scene* asScene() override { return this; }

    // The view's frame loop: every node's actions that are not paused, in tree order.
    void evaluateActions(double seconds);
    // Nodes in the tree below the scene.
    long nodeCount() const;
    void setView(const std::shared_ptr<View>& view) { view_ = view; }
    // Nodes tell their scene when they join and leave it, so that the frame loop's list
    // grows in the frame that adds them rather than in a later one.
    void nodeJoined();
    void nodeLeft() { --treeNodes_; }

private:
    cg::Size size_;
    std::shared_ptr<PhysicsWorld> physicsWorld_;
    std::weak_ptr<View> view_;
    std::vector<std::shared_ptr<Node>> running_;
    std::size_t treeNodes_ = 0;
};

using ScenePtr = std::shared_ptr<Scene>;

}  // namespace sk
