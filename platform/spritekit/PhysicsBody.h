// Stand-in for SKPhysicsBody: circles and edge chains (the path's line segments, each a
// two-sided Box2D edge on a static body, as the platform's edges collide on both
// sides). Properties keep their values while the body is outside a world and go to the
// Box2D body while it is in one; velocities are points per second. Not covered:
// polygon, rectangle, texture and edge-loop bodies, curves in edge paths, mass, charge,
// contact test masks, precise collision detection, pinning, resting queries.
#pragma once

#include "coregraphics/Geometry.h"
#include "coregraphics/Path.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class b2Body;

namespace sk {

class Node;
class PhysicsWorld;

class PhysicsBody {
public:
    enum class Kind { circle, edgeChain };
    struct Private {};
    PhysicsBody(Private, Kind kind);
    ~PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    // init(circleOfRadius:)
    static std::shared_ptr<PhysicsBody> circle(double radius);
    // init(edgeChainFrom:): the lines of the path; curves are left out.
    static std::shared_ptr<PhysicsBody> edgeChain(const cg::Path& path);

    Kind kind() const { return kind_; }
    double radius() const { return radius_; }
    const std::vector<std::pair<cg::Point, cg::Point>>& segments() const { return segments_; }

    bool isDynamic() const { return dynamic_; }
    void setDynamic(bool dynamic);
    bool affectedByGravity() const { return affectedByGravity_; }
    void setAffectedByGravity(bool affected);
    bool allowsRotation() const { return allowsRotation_; }
    void setAllowsRotation(bool allows);
    std::uint32_t categoryBitMask() const { return category_; }
    void setCategoryBitMask(std::uint32_t mask);
    std::uint32_t collisionBitMask() const { return collision_; }
    void setCollisionBitMask(std::uint32_t mask);
    double restitution() const { return restitution_; }
    void setRestitution(double restitution);
    double friction() const { return friction_; }
    void setFriction(double friction);
    double density() const { return density_; }
    void setDensity(double density);
    double linearDamping() const { return linearDamping_; }
    void setLinearDamping(double damping);
    double angularDamping() const { return angularDamping_; }
    void setAngularDamping(double damping);
    cg::Vector velocity() const;
    void setVelocity(cg::Vector velocity);
    double angularVelocity() const;
    void setAngularVelocity(double radiansPerSecond);

    // The node it belongs to while it is in a world.
    Node* node() const { return node_; }
    bool isInWorld() const { return body_ != nullptr; }

    // Used by the world and the node.
    void joinWorld(PhysicsWorld& world, Node& node, std::size_t index);
    void leaveWorld();
    void worldWentAway();
    void nodeMoved(cg::Point position, double zRotation);
    void putPlaceIntoNode();
    std::size_t indexInWorld() const { return index_; }
    void setIndexInWorld(std::size_t index) { index_ = index; }
    b2Body* box2dBody() const { return body_; }

private:
    void refilter();

    Kind kind_;
    double radius_ = 0;
    std::vector<std::pair<cg::Point, cg::Point>> segments_;
    bool dynamic_ = true;
    bool affectedByGravity_ = true;
    bool allowsRotation_ = true;
    std::uint32_t category_ = 0xFFFFFFFFu;
    std::uint32_t collision_ = 0xFFFFFFFFu;
    double restitution_ = 0.2;
    double friction_ = 0.2;
    double density_ = 1;
    double linearDamping_ = 0.1;
    double angularDamping_ = 0.1;
    cg::Vector velocity_;
    double angularVelocity_ = 0;

    PhysicsWorld* world_ = nullptr;
    Node* node_ = nullptr;
    b2Body* body_ = nullptr;
    std::size_t index_ = 0;
};

using PhysicsBodyPtr = std::shared_ptr<PhysicsBody>;

}  // namespace sk
