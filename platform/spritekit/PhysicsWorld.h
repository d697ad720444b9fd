// Stand-in for SKPhysicsWorld on a Box2D 2.4 world: gravity in metres per second
// squared and a speed factor. The world advances in fixed steps of 1/60 s (velocity
// iterations 8, position iterations 3), at most four a frame, the rest of a step
// carried to the next frame; after the steps every dynamic body's place goes into its
// node. 150 points are one metre. Pairs collide when each dynamic body of the pair has a
// collision mask that shares a bit with the other's category (static bodies are never
// affected). Not covered: joints, fields, contact delegates, ray casts, body queries.
#pragma once

#include "coregraphics/Geometry.h"

#include <memory>
#include <vector>

namespace sk {

class Node;
class PhysicsBody;

namespace detail {
struct PhysicsWorldImpl;
}

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static constexpr double pointsPerMetre = 150;
    static constexpr double stepSeconds = 1.0 / 60;
    static constexpr int maxStepsPerFrame = 4;

    cg::Vector gravity() const { return gravity_; }
    void setGravity(cg::Vector gravity);
    double speed = 1;

    // Bodies in the world now (those of nodes in the scene).
    int bodyCount() const;
    const std::vector<PhysicsBody*>& bodies() const { return bodies_; }
    // Steps taken so far.
    long stepCount() const { return stepCount_; }

    // The frame loop: advances by the elapsed seconds times the speed.
    void simulate(double elapsedSeconds);

    // Nodes join and leave; a body joins only one world at a time.
    void add(PhysicsBody& body, Node& node);
    void remove(PhysicsBody& body);

    detail::PhysicsWorldImpl& impl() { return *impl_; }

private:
    std::unique_ptr<detail::PhysicsWorldImpl> impl_;
    cg::Vector gravity_{0, -9.8};
    double carried_ = 0;
    long stepCount_ = 0;
    std::vector<PhysicsBody*> bodies_;
};

}  // namespace sk
