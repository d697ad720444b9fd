// Stand-in for SKNode: position, rotation, scale, alpha, z position, hidden and paused
// flags, a name, the ordered children with weak links to the parent and the scene,
// frames (rotated content gives its bounding box), actions by key and an optional
// physics body. Adding a node that already has a parent stops the process, as
// SpriteKit raises. Not covered: constraints, user data, reach, coordinate conversion
// between arbitrary nodes, search patterns in names ("//", "*").
#pragma once

#include "coregraphics/Geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sk {

class Action;
class PhysicsBody;
class Scene;

class Node : public std::enable_shared_from_this<Node> {
public:
    Node() = default;
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    static std::shared_ptr<Node> make();

    cg::Point position() const { return position_; }
    // Moves the node's physics body along.
    void setPosition(cg::Point position);
    double zRotation() const { return zRotation_; }
    void setZRotation(double radians);
    double xScale = 1;
    double yScale = 1;
    double alpha = 1;
    double zPosition = 0;
    bool isHidden = false;
    bool isPaused = false;
    std::optional<std::string> name;

    const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
    std::shared_ptr<Node> parent() const { return parent_.lock(); }
    std::shared_ptr<Scene> scene() const { return scene_.lock(); }
    // Stops the process for a node that has a parent, or for a node added below itself.
    void addChild(std::shared_ptr<Node> node);
    void removeFromParent();
    void removeAllChildren();
    // A direct child with exactly that name.
    std::shared_ptr<Node> childNode(std::string_view withName) const;

    // The content's bounding box in the parent's coordinates (a point at the position
    // for a node without content).
    cg::Rect frame() const;
    // The frame united with every descendant's, in the parent's coordinates.
    virtual cg::Rect calculateAccumulatedFrame() const;
    // Accumulated frames in scene coordinates overlap; touching edges count.
    bool intersects(const Node& other) const;

    // Actions are copied when run; running one under a key replaces the action of that key.
    void run(const std::shared_ptr<Action>& action);
    void run(const std::shared_ptr<Action>& action, std::string withKey);
    std::shared_ptr<Action> action(std::string_view forKey) const;
    void removeAction(std::string_view forKey);
    void removeAllActions();
    bool hasActions() const;

    const std::shared_ptr<PhysicsBody>& physicsBody() const { return physicsBody_; }
    void setPhysicsBody(std::shared_ptr<PhysicsBody> body);

    // Parent coordinates from the node's own.
    cg::AffineTransform localTransform() const;
    // Scene coordinates from the node's own (the scene's own transform is not applied).
    cg::AffineTransform sceneTransform() const;
    // The content in the node's own coordinates; null for a node without content.
    virtual cg::Rect contentRect() const { return cg::Rect::null(); }
    virtual Scene* asScene() { return nullptr; }
    const Scene* asScene() const { return const_cast<Node*>(this)->asScene(); }

    // The scene's frame loop: runs the node's actions by the elapsed time.
    void advanceActions(double seconds);
    // The physics step puts the body's place into its node without moving the body back.
    void takePhysicsPlace(cg::Point position, double zRotation);

protected:
    // The node joined (scene set) or left (nullptr) a scene.
    virtual void didChangeScene(Scene* scene);

private:
    struct RunningAction {
        std::string key;
        std::shared_ptr<Action> action;
    };
    void setSceneInSubtree(const std::shared_ptr<Scene>& scene);
    void eraseChild(const Node& child);
    void compactActions();

    cg::Point position_;
    double zRotation_ = 0;
    std::weak_ptr<Node> parent_;
    std::weak_ptr<Scene> scene_;
    std::vector<std::shared_ptr<Node>> children_;
    std::vector<RunningAction> actions_;
    bool evaluatingActions_ = false;
    bool actionsRemoved_ = false;
    std::shared_ptr<PhysicsBody> physicsBody_;
};

using NodePtr = std::shared_ptr<Node>;

}  // namespace sk
