#include "spritekit/Scene.h"

#include "spritekit/PhysicsBody.h"
#include "spritekit/PhysicsWorld.h"

namespace sk {

Scene::Scene(cg::Size size) : size_(size), physicsWorld_(std::make_shared<PhysicsWorld>()) {}

std::shared_ptr<Scene> Scene::make(cg::Size size) { return std::make_shared<Scene>(size); }

Scene::~Scene() {
    // The nodes go after the world; their bodies must not reach into it then.
    for (PhysicsBody* body : std::vector<PhysicsBody*>(physicsWorld_->bodies())) body->leaveWorld();
}

void Scene::setSize(cg::Size size) { size_ = size; }

void Scene::update(double) {}
void Scene::didEvaluateActions() {}
void Scene::didSimulatePhysics() {}
void Scene::didFinishUpdate() {}
void Scene::mouseDown(const ns::Event&) {}

void Scene::evaluateActions(double seconds) {
    // Gathered first: actions add and remove nodes while they run.
    running_.clear();
    auto gather = [&](auto& self, const std::shared_ptr<Node>& node) -> void {
        if (node->isPaused) return;
        running_.push_back(node);
        for (const auto& child : node->children()) self(self, child);
    };
    gather(gather, shared_from_this());
    for (std::size_t i = 0; i < running_.size(); ++i) {
        Node& node = *running_[i];
        if (&node == this || node.scene().get() == this) node.advanceActions(seconds);
    }
    // Keeps the capacity, drops the references.
    for (auto& n : running_) n.reset();
    running_.clear();
}

void Scene::nodeJoined() {
    ++treeNodes_;
    // The scene itself is gathered too.
    if (running_.capacity() < treeNodes_ + 1) running_.reserve(2 * (treeNodes_ + 1));
}

long Scene::nodeCount() const {
    long count = 0;
    auto walk = [&](auto& self, const Node& node) -> void {
        for (const auto& child : node.children()) {
            ++count;
            self(self, *child);
        }
    };
    walk(walk, *this);
    return count;
}

}  // namespace sk
