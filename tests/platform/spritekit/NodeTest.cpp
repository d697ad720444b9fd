// The node tree, frames and action keys, without a view.
#include "spritekit/SpriteKit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Works on nodes directly, with no view and no frame loop: tree links, frames and intersections
// are read straight after a change, and actions move on only when a test calls advanceActions.
// Parents own their children and children point back weakly, so a test's own pointers decide when
// a detached node dies. Action tests count block runs through captured locals.
TEST(NodeTest, childrenKeepTheirOrderAndWeakLinksUp) {
    auto scene = sk::Scene::make({100, 100});
    auto a = sk::Node::make(), b = sk::Node::make(), c = sk::Node::make();
    a->name = "a";
    b->name = "b";
    scene->addChild(a);
    scene->addChild(b);
    a->addChild(c);
    EXPECT_EQ(scene->children(), (std::vector<sk::NodePtr>{a, b}));
    EXPECT_EQ(c->parent(), a);
    EXPECT_EQ(c->scene(), scene);
    EXPECT_EQ(scene->childNode("b"), b);
    EXPECT_EQ(scene->childNode("c"), nullptr);
    // Names match by exact case.
    EXPECT_EQ(scene->childNode("B"), nullptr);
    // Counts a, b and the nested c, but not the scene itself.
    EXPECT_EQ(scene->nodeCount(), 3);
    a->removeFromParent();
    EXPECT_EQ(a->parent(), nullptr);
    // Taking a out takes its whole branch along: c is still a's child but no longer has a scene.
    EXPECT_EQ(c->scene(), nullptr);
    EXPECT_EQ(scene->children(), (std::vector<sk::NodePtr>{b}));
    std::weak_ptr<sk::Node> gone = a;
    // A child's link up does not hold its parent.
    a.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(c->parent(), nullptr);
}

TEST(NodeTest, aNodeWithAParentCannotBeAddedAgain) {
    auto first = sk::Node::make(), second = sk::Node::make(), child = sk::Node::make();
    first->addChild(child);
    EXPECT_DEATH(second->addChild(child), "already has a parent");
    // Here first has no parent, so the check above would let it through; it is refused because
    // child already hangs below it, and the link would close a ring. Death checks run in a process
    // of their own, so the tree here stays as it was.
    EXPECT_DEATH(child->addChild(first), "below itself");
}

TEST(NodeTest, framesBoundRotatedContent) {
    auto sprite = sk::SpriteNode::make(cg::Color::white(), {20, 10});
    sprite->setPosition({100, 50});
    EXPECT_EQ(sprite->frame(), (cg::Rect{90, 45, 20, 10}));
    // The box is centred on the position, so a quarter turn swaps its sides: 10 wide from 95 to
    // 105 and 20 high from 40 to 60.
    sprite->setZRotation(M_PI / 2);
    const cg::Rect r = sprite->frame();
    EXPECT_NEAR(r.origin.x, 95, 1e-9);
    EXPECT_NEAR(r.origin.y, 40, 1e-9);
    EXPECT_NEAR(r.size.width, 10, 1e-9);
    EXPECT_NEAR(r.size.height, 20, 1e-9);
    auto child = sk::SpriteNode::make(cg::Color::white(), {2, 2});
    child->setPosition({30, 0});
    sprite->addChild(child);
    // The child sits 30 points up once the parent is turned.
    const cg::Rect all = sprite->calculateAccumulatedFrame();
    // The child's centre lands at (100, 80) and its half height is 1, hence 81. The lower limit of
    // 40 is still the sprite's own.
    EXPECT_NEAR(all.maxY(), 81, 1e-9);
    EXPECT_NEAR(all.minY(), 40, 1e-9);
}

TEST(NodeTest, intersectsCountsTouchingEdgesAndTheSceneIsItsFrame) {
    auto scene = sk::Scene::make({100, 100});
    auto a = sk::SpriteNode::make(cg::Color::white(), {10, 10});
    auto b = sk::SpriteNode::make(cg::Color::white(), {10, 10});
    scene->addChild(a);
    scene->addChild(b);
    struct Case { cg::Point b; bool meets; };
    // With a spanning -5 to 5, b at 10 starts at 5 and just touches, while at 10.5 it leaves a gap
    // of half a point.
    for (const Case c : {Case{{5, 0}, true}, Case{{10, 0}, true}, Case{{10.5, 0}, false}, Case{{0, -10}, true}}) {
        SCOPED_TRACE(c.b.description());
        b->setPosition(c.b);
        EXPECT_EQ(a->intersects(*b), c.meets);
        EXPECT_EQ(b->intersects(*a), c.meets);
    }
    struct Place { cg::Point at; bool inside; };
    // The scene covers 0 to 100. At y = -4 the sprite reaches up to 1 and overlaps it; at -6 it
    // ends at -1 and misses.
    for (const Place p : {Place{{50, 50}, true}, Place{{50, -4}, true}, Place{{50, -6}, false}, Place{{120, 50}, false}}) {
        SCOPED_TRACE(p.at.description());
        a->setPosition(p.at);
        EXPECT_EQ(a->intersects(*scene), p.inside);
    }
}

TEST(NodeTest, actionKeysReplaceAndRemove) {
    auto node = sk::Node::make();
    int a = 0, b = 0;
    node->run(sk::Action::repeatForever(sk::Action::run([&] { ++a; })), "k");
    // The repeated block takes no time, so one advance is one run. That makes the counts below
    // exact: a gets a single run before it is replaced, and b one before it is removed.
    node->advanceActions(0.1);
    node->run(sk::Action::repeatForever(sk::Action::run([&] { ++b; })), "k");
    node->advanceActions(0.1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    node->removeAction("k");
    node->advanceActions(0.1);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(node->hasActions());
    // One action without a key and one with, since removeAllActions has to clear both kinds.
    node->run(sk::Action::wait(1));
    node->run(sk::Action::wait(2), "w");
    node->removeAllActions();
    EXPECT_FALSE(node->hasActions());
}

TEST(NodeTest, aBlockMayRemoveItsOwnActionOrAddOthers) {
    auto node = sk::Node::make();
    int later = 0;
    // The block changes the node's actions while they are being advanced. The removal must not
    // break that pass, and the added action must wait for the next one: later is 0 after the first
    // advance and 1 after the second, when the finished action is dropped as well.
    node->run(sk::Action::repeatForever(sk::Action::run([&] {
                  node->removeAction("self");
                  node->run(sk::Action::run([&] { ++later; }));
              })),
              "self");
    node->advanceActions(0.1);
    EXPECT_EQ(node->action("self"), nullptr);
    EXPECT_EQ(later, 0);
    node->advanceActions(0.1);
    EXPECT_EQ(later, 1);
    EXPECT_FALSE(node->hasActions());
}

}  // namespace
