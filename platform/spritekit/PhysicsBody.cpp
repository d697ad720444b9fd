/*
 * Stores a body's settings and mirrors them in a Box2D body while it is in a world.
 * PhysicsWorld::add() calls joinWorld(), which builds the Box2D body from the fields; leaveWorld()
 * saves the motion and destroys it. In between, setters write both the field and the live body.
 * body_, world_ and node_ are set and cleared together, so a null body_ means outside a world.
 * Lengths are in points here and in metres in Box2D.
 */
#include "spritekit/PhysicsBody.h"

#include "spritekit/Node.h"
#include "spritekit/PhysicsWorld.h"
#include "spritekit/detail/PhysicsWorldImpl.h"

#include <cmath>

namespace sk {

namespace {

constexpr double ppm = PhysicsWorld::pointsPerMetre;

b2Vec2 metres(cg::Point p) { return b2Vec2(float(p.x / ppm), float(p.y / ppm)); }

// Box2D asserts that angles, velocities and densities are finite, so NaN and infinity give way to
// the fallback.
float finiteOr(double value, double fallback) { return float(std::isfinite(value) ? value : fallback); }

}  // namespace

PhysicsBody::PhysicsBody(Private, Kind kind) : kind_(kind) {}

// Box2D and the world both keep plain pointers to this object, so it must leave before its memory
// goes.
PhysicsBody::~PhysicsBody() { leaveWorld(); }

std::shared_ptr<PhysicsBody> PhysicsBody::circle(double radius) {
    auto body = std::make_shared<PhysicsBody>(Private{}, Kind::circle);
    // Zero, negative and non-finite radii become 0.01 points, so that the circle keeps an area to
    // take its mass from.
    body->radius_ = std::isfinite(radius) && radius > 0 ? radius : 0.01;
    return body;
}

std::shared_ptr<PhysicsBody> PhysicsBody::edgeChain(const cg::Path& path) {
    auto body = std::make_shared<PhysicsBody>(Private{}, Kind::edgeChain);
    body->dynamic_ = false;
    cg::Point current, start;
    bool hasCurrent = false;
    // Each line becomes one segment: a move to (0, 0), lines to (10, 0) and (10, 10) and a close
    // give three, the last from (10, 10) to (0, 0).
    for (const auto& e : path.elements()) {
        switch (e.type) {
            case cg::Path::ElementType::moveTo:
                current = start = e.points[0];
                hasCurrent = true;
                break;
            case cg::Path::ElementType::lineTo:
                if (hasCurrent) body->segments_.emplace_back(current, e.points[0]);
                current = e.points[0];
                hasCurrent = true;
                break;
            case cg::Path::ElementType::quadCurveTo:
                // A curve adds no segment but still moves the current point to its end, where the
                // next line starts.
                current = e.points[1];
                break;
            case cg::Path::ElementType::curveTo:
                current = e.points[2];
                break;
            case cg::Path::ElementType::closeSubpath:
                // A subpath already back at its start needs no closing segment, which would have
                // no length.
                if (hasCurrent && !(current == start)) body->segments_.emplace_back(current, start);
                current = start;
                break;
        }
    }
    return body;
}

void PhysicsBody::joinWorld(PhysicsWorld& world, Node& node, std::size_t index) {
    b2BodyDef def;
    def.type = dynamic_ && kind_ == Kind::circle ? b2_dynamicBody : b2_staticBody;
    def.position = metres(node.position());
    def.angle = finiteOr(node.zRotation(), 0);
    def.linearVelocity = b2Vec2(finiteOr(velocity_.dx / ppm, 0), finiteOr(velocity_.dy / ppm, 0));
    def.angularVelocity = finiteOr(angularVelocity_, 0);
    def.linearDamping = finiteOr(linearDamping_, 0.1);
    def.angularDamping = finiteOr(angularDamping_, 0.1);
    def.fixedRotation = !allowsRotation_;
    def.gravityScale = affectedByGravity_ ? 1.0f : 0.0f;
    // Leads from a Box2D body back to this object; the collision filter reads the masks through
    // it.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    b2Body* body = world.impl().world.CreateBody(&def);
    // Box2D creates no body while its world is stepping. The fields then stay unset, and
    // PhysicsWorld::add() does not list the body.
    if (!body) return;
    b2FixtureDef fixture;
    fixture.density = finiteOr(density_, 1);
    fixture.friction = finiteOr(friction_, 0.2);
    fixture.restitution = finiteOr(restitution_, 0.2);
    if (kind_ == Kind::circle) {
        b2CircleShape circle;
        circle.m_radius = float(radius_ / ppm);
        // CreateFixture() clones the shape, so a local one is enough.
        fixture.shape = &circle;
        body->CreateFixture(&fixture);
    } else {
        // Points are relative to the body's origin, so the chain follows the node's position and
        // rotation.
        for (const auto& [a, b] : segments_) {
            if (a == b) continue;
            b2EdgeShape edge;
            edge.SetTwoSided(metres(a), metres(b));
            fixture.shape = &edge;
            body->CreateFixture(&fixture);
        }
    }
    world_ = &world;
    node_ = &node;
    body_ = body;
    index_ = index;
}

void PhysicsBody::leaveWorld() {
    if (!body_) return;
    // The body keeps its motion for a later world.
    const b2Vec2 v = body_->GetLinearVelocity();
    velocity_ = {double(v.x) * ppm, double(v.y) * ppm};
    angularVelocity_ = body_->GetAngularVelocity();
    // The velocities must be read before this call frees the body. world_ is still needed for the
    // removal from the list, so the pointers are cleared last.
    world_->impl().world.DestroyBody(body_);
    world_->remove(*this);
    worldWentAway();
}

// Also called by the world's destructor, which frees the Box2D bodies itself. The motion is not
// saved on that path, so the getters return the values last stored.
void PhysicsBody::worldWentAway() {
    body_ = nullptr;
    world_ = nullptr;
    node_ = nullptr;
}

void PhysicsBody::nodeMoved(cg::Point position, double zRotation) {
    if (!body_) return;
    body_->SetTransform(metres(position), finiteOr(zRotation, 0));
    // SetTransform() does not wake a sleeping body, which would otherwise hang at its new place
    // without falling.
    body_->SetAwake(true);
}

void PhysicsBody::putPlaceIntoNode() {
    if (!body_ || !node_) return;
    const b2Vec2 p = body_->GetPosition();
    node_->takePhysicsPlace({double(p.x) * ppm, double(p.y) * ppm}, double(body_->GetAngle()));
}

void PhysicsBody::refilter() {
    if (!body_) return;
    // Existing contacts remember the filter's earlier answer; this makes Box2D ask again at the
    // next step.
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

void PhysicsBody::setDynamic(bool dynamic) {
    // An edge chain stays static whatever is asked for.
    dynamic_ = dynamic && kind_ == Kind::circle;
    if (body_) body_->SetType(dynamic_ ? b2_dynamicBody : b2_staticBody);
}

void PhysicsBody::setAffectedByGravity(bool affected) {
    affectedByGravity_ = affected;
    if (body_) body_->SetGravityScale(affected ? 1.0f : 0.0f);
}

void PhysicsBody::setAllowsRotation(bool allows) {
    allowsRotation_ = allows;
    if (body_) body_->SetFixedRotation(!allows);
}

void PhysicsBody::setCategoryBitMask(std::uint32_t mask) {
    category_ = mask;
    refilter();
}

void PhysicsBody::setCollisionBitMask(std::uint32_t mask) {
    collision_ = mask;
    refilter();
}

// Contacts that already exist keep their mixed value; the new one counts for later contacts. The
// same holds for friction.
void PhysicsBody::setRestitution(double restitution) {
    restitution_ = restitution;
    if (body_)
        for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) f->SetRestitution(finiteOr(restitution, 0.2));
}

void PhysicsBody::setFriction(double friction) {
    friction_ = friction;
    if (body_)
        for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) f->SetFriction(finiteOr(friction, 0.2));
}

void PhysicsBody::setDensity(double density) {
    density_ = density;
    if (!body_) return;
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) f->SetDensity(finiteOr(density, 1));
    // Box2D does not recompute the mass when a fixture's density changes until this is called.
    body_->ResetMassData();
}

void PhysicsBody::setLinearDamping(double damping) {
    linearDamping_ = damping;
    if (body_) body_->SetLinearDamping(finiteOr(damping, 0.1));
}

void PhysicsBody::setAngularDamping(double damping) {
    angularDamping_ = damping;
    if (body_) body_->SetAngularDamping(finiteOr(damping, 0.1));
}

cg::Vector PhysicsBody::velocity() const {
    // In a world the simulation changes the live velocity, and the field lags behind until
    // leaveWorld() copies it back.
    if (!body_) return velocity_;
    const b2Vec2 v = body_->GetLinearVelocity();
    return {double(v.x) * ppm, double(v.y) * ppm};
}

void PhysicsBody::setVelocity(cg::Vector velocity) {
    velocity_ = velocity;
    if (body_) body_->SetLinearVelocity(b2Vec2(finiteOr(velocity.dx / ppm, 0), finiteOr(velocity.dy / ppm, 0)));
}

double PhysicsBody::angularVelocity() const { return body_ ? double(body_->GetAngularVelocity()) : angularVelocity_; }

void PhysicsBody::setAngularVelocity(double radiansPerSecond) {
    angularVelocity_ = radiansPerSecond;
    if (body_) body_->SetAngularVelocity(finiteOr(radiansPerSecond, 0));
}

}  // namespace sk
