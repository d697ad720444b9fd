// The Box2D side of a physics world (internal to the layer).
#pragma once

#include <box2d/box2d.h>

namespace sk::detail {

// Box2D's own filter bits are 16 bits wide; the platform's masks have 32.
class MaskFilter final : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
};

struct PhysicsWorldImpl {
    b2World world{b2Vec2(0.0f, -9.8f)};
    MaskFilter filter;
    PhysicsWorldImpl() { world.SetContactFilter(&filter); }
};

}  // namespace sk::detail
