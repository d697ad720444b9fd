// Bodies on Box2D, stepped by the world as the view's frame loop steps it.
#include "spritekit/SpriteKit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using sk::PhysicsBody;

// One call of simulate with this length makes one world step, so 60 calls are one second of motion
// and stepCount reads 60.
constexpr double frame = 1.0 / 60;

struct Ball {
    std::shared_ptr<sk::Node> node;
    std::shared_ptr<PhysicsBody> body;
};

// Puts a circular body on a plain node and adds the node last, once body and place are set.
// Passing damped as false clears both dampings, so that distances can be worked out by hand as
// speed × time. The result holds both pointers: places are read from the node, velocities from the
// body.
Ball addBall(sk::Scene& scene, cg::Point at, double radius = 10, bool damped = true) {
    Ball b{sk::Node::make(), PhysicsBody::circle(radius)};
    if (!damped) {
        b.body->setLinearDamping(0);
        b.body->setAngularDamping(0);
    }
    b.node->setPhysicsBody(b.body);
    b.node->setPosition(at);
    scene.addChild(b.node);
    return b;
}

// The same path gives the shape and its edge body, and the node is not moved. points must not be
// empty, as the first one is read unchecked.
std::shared_ptr<sk::ShapeNode> addEdge(sk::Scene& scene, std::vector<cg::Point> points) {
    cg::Path path;
    path.move(points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) path.addLine(points[i]);
    auto shape = sk::ShapeNode::make(path);
    shape->setPhysicsBody(PhysicsBody::edgeChain(path));
    scene.addChild(shape);
    return shape;
}

void steps(sk::Scene& scene, int n) {
    for (int i = 0; i < n; ++i) scene.physicsWorld()->simulate(frame);
}

TEST(PhysicsTest, aReleasedCircleFallsAsBox2DsSemiImplicitStepsGo) {
    struct Case { cg::Vector gravity; double fallen; };
    // 9.8 × 150 × (1 + 2 + … + 60) / 3600 and the same under the moon's 1.62.
    for (const Case c : {Case{{0, -9.8}, 747.25}, Case{{0, -1.62}, 123.5}}) {
        SCOPED_TRACE(c.gravity.dy);
        auto scene = sk::Scene::make({800, 600});
        scene->physicsWorld()->setGravity(c.gravity);
        auto ball = addBall(*scene, {100, 1000}, 10, false);
        steps(*scene, 60);
        EXPECT_EQ(scene->physicsWorld()->stepCount(), 60);
        // The continuous ½ × 9.8 × 150 × 1² would be 735, so the 0.05 tolerance tells the stepped
        // sum from the exact parabola.
        EXPECT_NEAR(1000 - ball.node->position().y, c.fallen, 0.05);
        EXPECT_NEAR(ball.node->position().x, 100, 1e-4);
    }
}

TEST(PhysicsTest, aCircleComesToRestOnAnEdge) {
    auto scene = sk::Scene::make({800, 600});
    addEdge(*scene, {{0, 100}, {800, 100}});
    auto ball = addBall(*scene, {400, 300}, 36);
    steps(*scene, 600);
    // Ten seconds let the bounces die out. The centre then lies one radius, 36, above the edge at
    // 100, with 1.5 points of slack for the solver.
    EXPECT_NEAR(ball.node->position().y - 100, 36, 1.5);
    EXPECT_NEAR(ball.body->velocity().dy, 0, 1);
}

TEST(PhysicsTest, edgesCollideOnBothSides) {
    auto scene = sk::Scene::make({800, 600});
    scene->physicsWorld()->setGravity({0, 0});
    addEdge(*scene, {{0, 300}, {800, 300}});
    auto ball = addBall(*scene, {400, 200}, 20);
    // The ball comes from below, where the falling balls of the other tests come from above. In
    // two seconds at 300 points per second it would pass the edge; it touches when its centre is
    // at 280, and must end below with its speed reversed.
    ball.body->setVelocity({0, 300});
    steps(*scene, 120);
    EXPECT_LT(ball.node->position().y, 300 - 19);
    EXPECT_LT(ball.body->velocity().dy, 0);
}

TEST(PhysicsTest, masksDecideWhatCollides) {
    struct Case { std::uint32_t category, collision; bool stops; };
    // The edge is in category 2 and keeps its default collision mask, so the ball's collision mask
    // decides: 3 & 2 is not zero and stops it, while 0 & 2 and 1 & 2 are zero and let it fall
    // through.
    for (const Case c : {Case{1, 0, false}, Case{1, 3, true}, Case{1, 1, false}, Case{0xFFFFFFFFu, 0xFFFFFFFFu, true}}) {
        SCOPED_TRACE(c.collision);
        auto scene = sk::Scene::make({800, 600});
        auto edge = addEdge(*scene, {{0, 100}, {800, 100}});
        edge->physicsBody()->setCategoryBitMask(2);
        auto ball = addBall(*scene, {400, 200}, 20);
        ball.body->setCategoryBitMask(c.category);
        ball.body->setCollisionBitMask(c.collision);
        steps(*scene, 180);
        EXPECT_EQ(ball.node->position().y > 100, c.stops);
    }
}

TEST(PhysicsTest, aBodyWithoutRotationRollsDownASlopeUpright) {
    for (bool allows : {false, true}) {
        SCOPED_TRACE(allows);
        auto scene = sk::Scene::make({800, 600});
        addEdge(*scene, {{0, 400}, {800, 0}});
        // At x = 100 the slope's surface is at y = 350, so the centre starts 50 above it and the
        // ball lands almost at once. The bounds on x show that it has moved down the slope and not
        // yet run off its end at 800.
        auto ball = addBall(*scene, {100, 400}, 20);
        ball.body->setAllowsRotation(allows);
        steps(*scene, 60);
        EXPECT_LT(ball.node->position().x, 780);
        EXPECT_GT(ball.node->position().x, 200);
        if (allows) EXPECT_GT(std::abs(ball.node->zRotation()), 0.5);
        else EXPECT_EQ(ball.node->zRotation(), 0);
    }
}

TEST(PhysicsTest, velocitiesArePointsAndRadiansPerSecond) {
    auto scene = sk::Scene::make({800, 600});
    scene->physicsWorld()->setGravity({0, 0});
    auto ball = addBall(*scene, {100, 300}, 10, false);
    ball.body->setVelocity({150, 0});
    ball.body->setAngularVelocity(M_PI);
    steps(*scene, 60);
    // One second at 150 points per second leads from 100 to 250, and π radians per second make
    // half a turn. Both need the undamped ball.
    EXPECT_NEAR(ball.node->position().x, 250, 0.01);
    EXPECT_NEAR(ball.node->zRotation(), M_PI, 1e-4);
}

TEST(PhysicsTest, theWorldsSpeedScalesItsTime) {
    struct Case { double speed; double moved; };
    // The frames stay the same and only the world's speed differs: 60 frames at speed 2 move the
    // ball 150 × 2 = 300 points, and at speed 0 it stands still although it has a velocity.
    for (const Case c : {Case{0, 0}, Case{1, 150}, Case{2, 300}}) {
        SCOPED_TRACE(c.speed);
        auto scene = sk::Scene::make({800, 600});
        scene->physicsWorld()->setGravity({0, 0});
        scene->physicsWorld()->speed = c.speed;
        auto ball = addBall(*scene, {100, 300}, 10, false);
        ball.body->setVelocity({150, 0});
        steps(*scene, 60);
        EXPECT_NEAR(ball.node->position().x - 100, c.moved, 0.01);
    }
}

TEST(PhysicsTest, atMostFourStepsAFrame) {
    auto scene = sk::Scene::make({800, 600});
    // A quarter of a second is 15 frames long, but the count stops at 4.
    scene->physicsWorld()->simulate(0.25);
    EXPECT_EQ(scene->physicsWorld()->stepCount(), 4);
    // Half a frame adds just one step, so the 11 steps left out are not made up for in a burst.
    scene->physicsWorld()->simulate(0.5 / 60);
    EXPECT_EQ(scene->physicsWorld()->stepCount(), 5);
}

TEST(PhysicsTest, aBodyCountsInItsWorldOnlyWhileItsNodeIsInTheScene) {
    auto scene = sk::Scene::make({800, 600});
    auto world = scene->physicsWorld();
    auto holder = sk::Node::make();
    auto node = sk::Node::make();
    node->setPhysicsBody(PhysicsBody::circle(5));
    EXPECT_EQ(world->bodyCount(), 0);
    scene->addChild(node);
    EXPECT_EQ(world->bodyCount(), 1);
    node->removeFromParent();
    EXPECT_EQ(world->bodyCount(), 0);
    EXPECT_FALSE(node->physicsBody()->isInWorld());
    scene->addChild(node);
    // Taking the body off a node that is in the scene removes it from the world at once, and
    // giving the node a new one adds it at once; neither waits for a step.
    node->setPhysicsBody(nullptr);
    EXPECT_EQ(world->bodyCount(), 0);
    node->setPhysicsBody(PhysicsBody::circle(5));
    EXPECT_EQ(world->bodyCount(), 1);
    // Setting a node's place moves its body.
    node->setPosition({300, 200});
    // A single step lowers the node a little from its new place. Had the body kept its old place,
    // the step would have written that back to the node.
    steps(*scene, 1);
    EXPECT_NEAR(node->position().x, 300, 1e-3);
    EXPECT_LT(node->position().y, 200);
}

TEST(PhysicsTest, aBodyKeepsItsMotionBetweenWorlds) {
    auto scene = sk::Scene::make({800, 600});
    scene->physicsWorld()->setGravity({0, 0});
    auto ball = addBall(*scene, {100, 100}, 10, false);
    ball.body->setVelocity({60, 0});
    ball.node->removeFromParent();
    // Here the body belongs to no world, yet its velocity can be read. It must survive both
    // leaving the first world and entering the second.
    EXPECT_NEAR(ball.body->velocity().dx, 60, 1e-3);
    auto other = sk::Scene::make({800, 600});
    other->addChild(ball.node);
    EXPECT_NEAR(ball.body->velocity().dx, 60, 1e-3);
}

TEST(PhysicsTest, fiveHundredCirclesPouredIntoAVStayAboveIt) {
    auto scene = sk::Scene::make({1000, 1000});
    addEdge(*scene, {{100, 900}, {500, 100}, {900, 900}});
    std::vector<Ball> balls;
    for (int i = 0; i < 500; ++i) {
        // 25 rows of 20 balls: x runs from 300 to 680 and y from 950 to 1478. The gaps of 20 and
        // 22 exceed the diameter of 18, so no two balls overlap at the start.
        balls.push_back(addBall(*scene, {300 + double(i % 20) * 20, 950 + double(i / 20) * 22}, 9));
        balls.back().body->setRestitution(0.4);
    }
    steps(*scene, 20 * 60);
    int below = 0;
    for (const auto& b : balls) {
        const cg::Point p = b.node->position();
        // Above the V: over the line from its bottom to the side the ball is on.
        const double side = p.x < 500 ? 100 + (500 - p.x) * 2 : 100 + (p.x - 500) * 2;
        // At x = 400 the side is at 100 + 100 × 2 = 300, so a centre under 288 counts as fallen
        // through. The cap at 900 is the height of the rim, for balls beyond the V's ends, where
        // the line would go on rising.
        if (p.y < std::min(side, 900.0) - 12) ++below;
    }
    EXPECT_EQ(below, 0);
}

}  // namespace

namespace {

// Radius, velocity and damping are all given unusable values. Finite places alone would also hold
// for a body that never moves, so the last check asks that it still falls.
TEST(PhysicsTest, valuesThatAreNotNumbersFallBackInsteadOfReachingBox2D) {
    auto scene = sk::Scene::make({800, 600});
    auto node = sk::Node::make();
    auto body = PhysicsBody::circle(NAN);
    body->setVelocity({NAN, INFINITY});
    body->setLinearDamping(NAN);
    node->setPhysicsBody(body);
    node->setPosition({100, 300});
    scene->addChild(node);
    steps(*scene, 30);
    EXPECT_TRUE(std::isfinite(node->position().x));
    EXPECT_TRUE(std::isfinite(node->position().y));
    EXPECT_LT(node->position().y, 300);
}

}  // namespace
