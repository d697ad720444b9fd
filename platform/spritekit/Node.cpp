/*
 * Keeps the node tree and carries its changes to scenes, physics bodies and actions. Parents own
 * their children, while the links to parent and scene are weak. addChild() and removeFromParent()
 * both go through setSceneInSubtree(), where didChangeScene() moves bodies into or out of the
 * physics world. Nodes must be held by a shared_ptr before they get children, because the parent
 * link comes from weak_from_this().
 */
#include "spritekit/Node.h"

#include "spritekit/Action.h"
#include "spritekit/PhysicsBody.h"
#include "spritekit/PhysicsWorld.h"
#include "spritekit/Scene.h"

#include "foundation/Fatal.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace sk {

Node::~Node() {
    // Children outlive their parent only when held elsewhere; they become roots.
    for (auto& child : children_) {
        child->parent_.reset();
        child->setSceneInSubtree(nullptr);
    }
}

std::shared_ptr<Node> Node::make() { return std::make_shared<Node>(); }

void Node::setPosition(cg::Point position) {
    position_ = position;
    if (physicsBody_) physicsBody_->nodeMoved(position_, zRotation_);
}

void Node::setZRotation(double radians) {
    zRotation_ = radians;
    if (physicsBody_) physicsBody_->nodeMoved(position_, zRotation_);
}

// Going through setPosition() instead would send the place back to the body and wake it after each
// step, so it could never come to rest and sleep.
void Node::takePhysicsPlace(cg::Point position, double zRotation) {
    position_ = position;
    zRotation_ = zRotation;
}

void Node::addChild(std::shared_ptr<Node> node) {
    qm::precondition(node != nullptr, "addChild: no node");
    qm::precondition(!node->asScene(), "addChild: a scene cannot be a child");
    // SpriteKit's own words, misspelling included.
    if (node->parent_.lock())
        qm::fatal(fmt::format("Attemped to add a SKNode which already has a parent: {}",
                              node->name ? *node->name : std::string("(unnamed)")));
    // The walk starts at this node, so adding a node to itself is caught as well. A cycle would
    // keep its nodes alive through their own pointers and make the subtree walks endless.
    for (const Node* n = this; n; n = n->parent_.lock().get())
        qm::precondition(n != node.get(), "addChild: a node cannot be added below itself");
    // Set the parent before the scene: didChangeScene() compares the two to decide whether the
    // body joins the world.
    node->parent_ = weak_from_this();
    children_.push_back(node);
    // A scene hands itself down; other nodes hand down the scene they are in. Without one, the
    // subtree waits until an ancestor joins a scene.
    std::shared_ptr<Scene> scene = asScene() ? std::static_pointer_cast<Scene>(shared_from_this()) : scene_.lock();
    if (scene) node->setSceneInSubtree(scene);
}

void Node::removeFromParent() {
    auto parent = parent_.lock();
    if (!parent) return;
    // The parent may hold the last strong pointer, and erasing it would destroy this node in the
    // middle of the call.
    auto keep = shared_from_this();
    setSceneInSubtree(nullptr);
    parent_.reset();
    parent->eraseChild(*this);
}

void Node::removeAllChildren() {
    while (!children_.empty()) children_.back()->removeFromParent();
}

void Node::eraseChild(const Node& child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == &child; });
    if (it != children_.end()) children_.erase(it);
}

void Node::setSceneInSubtree(const std::shared_ptr<Scene>& scene) {
    // A subtree shares its parent's scene, so an unchanged scene here ends the walk for the
    // children too.
    if (scene_.lock() == scene) return;
    // Leaving first, so that a body leaves its old world before it joins another.
    if (auto old = scene_.lock()) {
        didChangeScene(nullptr);
        old->nodeLeft();
    }
    scene_ = scene;
    if (scene) {
        didChangeScene(scene.get());
        scene->nodeJoined();
    }
    for (auto& child : children_) child->setSceneInSubtree(scene);
}

void Node::didChangeScene(Scene* scene) {
    if (!physicsBody_) return;
    // Box2D works in scene coordinates, which match a node's position only directly below the
    // scene. Bodies of deeper nodes stay out of the world.
    if (scene && parent_.lock().get() == scene) scene->physicsWorld()->add(*physicsBody_, *this);
    else physicsBody_->leaveWorld();
}

std::shared_ptr<Node> Node::childNode(std::string_view withName) const {
    for (const auto& child : children_)
        if (child->name && *child->name == withName) return child;
    return nullptr;
}

cg::AffineTransform Node::localTransform() const {
    const double c = std::cos(zRotation_), s = std::sin(zRotation_);
    // Scale comes first, then rotation, then the move: with xScale 2, a quarter turn and position
    // (10, 0), the point (1, 0) lands on (10, 2).
    return {c * xScale, s * xScale, -s * yScale, c * yScale, position_.x, position_.y};
}

cg::AffineTransform Node::sceneTransform() const {
    cg::AffineTransform t = cg::AffineTransform::identity();
    // Goes from the innermost transform outwards and stops before the scene. In a tree without a
    // scene the root's transform is included.
    for (const Node* n = this; n && !n->asScene(); n = n->parent_.lock().get()) t = t.concatenating(n->localTransform());
    return t;
}

cg::Rect Node::frame() const {
    const cg::Rect content = contentRect();
    if (content.isNull()) return {position_, cg::Size{0, 0}};
    return content.applying(localTransform());
}

cg::Rect Node::calculateAccumulatedFrame() const {
    cg::Rect all = frame();
    const auto t = localTransform();
    for (const auto& child : children_) {
        const cg::Rect r = child->calculateAccumulatedFrame();
        // A child's frame is in this node's coordinates, so it needs this node's transform before
        // it can join the union.
        if (!r.isNull()) all = all.unionWith(r.applying(t));
    }
    return all;
}

bool Node::intersects(const Node& other) const {
    auto inScene = [](const Node& n) -> cg::Rect {
        // A scene stands for its own frame, so that a node that fell out of it stops
        // meeting it.
        if (n.asScene()) return n.frame();
        // This frame is already in the parent's coordinates, so only the parent's transform to the
        // scene is still to be applied.
        const cg::Rect r = n.calculateAccumulatedFrame();
        auto parent = n.parent_.lock();
        return parent ? r.applying(parent->sceneTransform()) : r;
    };
    const cg::Rect a = inScene(*this), b = inScene(other);
    if (a.isNull() || b.isNull()) return false;
    return a.minX() <= b.maxX() && b.minX() <= a.maxX() && a.minY() <= b.maxY() && b.minY() <= a.maxY();
}

void Node::run(const std::shared_ptr<Action>& action) { run(action, std::string()); }

void Node::run(const std::shared_ptr<Action>& action, std::string withKey) {
    if (!action) return;
    // An empty key means no key: such actions replace nothing, and lookup or removal by key passes
    // over them.
    if (!withKey.empty()) removeAction(withKey);
    actions_.push_back({std::move(withKey), action->copy()});
}

std::shared_ptr<Action> Node::action(std::string_view forKey) const {
    for (const auto& a : actions_)
        if (a.action && !a.key.empty() && a.key == forKey) return a.action;
    return nullptr;
}

void Node::removeAction(std::string_view forKey) {
    for (auto& a : actions_)
        if (a.action && !a.key.empty() && a.key == forKey) {
            // The entry is emptied but not erased, because advanceActions() may be walking the
            // list by index while a block calls this.
            a.action.reset();
            actionsRemoved_ = true;
        }
    if (!evaluatingActions_) compactActions();
}

void Node::removeAllActions() {
    for (auto& a : actions_) a.action.reset();
    actionsRemoved_ = true;
    if (!evaluatingActions_) compactActions();
}

bool Node::hasActions() const {
    return std::any_of(actions_.begin(), actions_.end(), [](const auto& a) { return a.action != nullptr; });
}

void Node::compactActions() {
    if (!actionsRemoved_) return;
    std::erase_if(actions_, [](const RunningAction& a) { return a.action == nullptr; });
    actionsRemoved_ = false;
}

void Node::advanceActions(double seconds) {
    if (actions_.empty()) return;
    // A block or a removal action may release the last outside pointer to this node during the
    // loop.
    auto keep = shared_from_this();
    // A block can call this again on the same node; only the outermost pass may compact the list,
    // or the indices of the outer one would shift.
    const bool outer = !evaluatingActions_;
    evaluatingActions_ = true;
    // Actions run by a block during this pass start with the next frame.
    const std::size_t count = actions_.size();
    for (std::size_t i = 0; i < count && i < actions_.size(); ++i) {
        // This copy keeps the action alive if its own block removes it, or if a new action makes
        // the vector reallocate.
        std::shared_ptr<Action> a = actions_[i].action;
        if (!a) continue;
        // Zero or more means that the action has ended. The slot is checked again, since the
        // action may have been removed while it ran.
        if (a->advance(*this, seconds) >= 0 && i < actions_.size() && actions_[i].action == a) {
            actions_[i].action.reset();
            actionsRemoved_ = true;
        }
    }
    if (outer) {
        evaluatingActions_ = false;
        compactActions();
    }
}

void Node::setPhysicsBody(std::shared_ptr<PhysicsBody> body) {
    if (physicsBody_ == body) return;
    // The old body leaves while this node still holds it; the new one joins under the same
    // condition as in didChangeScene().
    if (physicsBody_) physicsBody_->leaveWorld();
    physicsBody_ = std::move(body);
    if (!physicsBody_) return;
    auto scene = scene_.lock();
    if (scene && parent_.lock().get() == scene.get()) scene->physicsWorld()->add(*physicsBody_, *this);
}

}  // namespace sk
