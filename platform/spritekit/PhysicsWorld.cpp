#include "spritekit/PhysicsWorld.h"

#include "spritekit/PhysicsBody.h"
#include "spritekit/detail/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

namespace sk {

namespace detail {

bool MaskFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    auto* bodyA = reinterpret_cast<PhysicsBody*>(a->GetBody()->GetUserData().pointer);
    auto* bodyB = reinterpret_cast<PhysicsBody*>(b->GetBody()->GetUserData().pointer);
    if (!bodyA || !bodyB) return true;
    auto affected = [](const PhysicsBody& self, const PhysicsBody& other) {
        return (self.collisionBitMask() & other.categoryBitMask()) != 0;
    };
    if (bodyA->isDynamic() && !affected(*bodyA, *bodyB)) return false;
    if (bodyB->isDynamic() && !affected(*bodyB, *bodyA)) return false;
    return true;
}

}  // namespace detail

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<detail::PhysicsWorldImpl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Bodies held elsewhere outlive the Box2D world; they forget it first.
    for (PhysicsBody* body : bodies_) body->worldWentAway();
}

void PhysicsWorld::setGravity(cg::Vector gravity) {
    gravity_ = gravity;
    impl_->world.SetGravity(b2Vec2(float(gravity.dx), float(gravity.dy)));
}

int PhysicsWorld::bodyCount() const { return impl_->world.GetBodyCount(); }

void PhysicsWorld::add(PhysicsBody& body, Node& node) {
    if (body.isInWorld()) body.leaveWorld();
    body.joinWorld(*this, node, bodies_.size());
    if (body.isInWorld()) bodies_.push_back(&body);
}

void PhysicsWorld::remove(PhysicsBody& body) {
    const std::size_t i = body.indexInWorld();
    if (i >= bodies_.size() || bodies_[i] != &body) return;
    bodies_[i] = bodies_.back();
    bodies_[i]->setIndexInWorld(i);
    bodies_.pop_back();
}

void PhysicsWorld::simulate(double elapsedSeconds) {
    if (!(elapsedSeconds > 0) || !(speed > 0) || !std::isfinite(speed)) return;
    carried_ += elapsedSeconds * speed;
    int steps = 0;
    // A frame time read from a nanosecond clock falls short of 1/60 s by a fraction.
    constexpr double slack = 1e-6;
    while (carried_ >= stepSeconds - slack && steps < maxStepsPerFrame) {
        impl_->world.Step(float(stepSeconds), 8, 3);
        carried_ = std::max(0.0, carried_ - stepSeconds);
        ++steps;
    }
    // Time beyond the steps a frame may take is dropped, so that a slow machine does
    // not fall ever further behind.
    carried_ = std::min(carried_, stepSeconds);
    stepCount_ += steps;
    if (steps == 0) return;
    for (PhysicsBody* body : bodies_)
        if (body->isDynamic()) body->putPlaceIntoNode();
}

}  // namespace sk
