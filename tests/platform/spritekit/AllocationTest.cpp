// Once a scene has settled, its frames (update, actions, physics and the drawing pass's
// records) take nothing from the heap. Box2D's own allocators use malloc, which this
// count of operator new does not see; the benchmark counts those.
#include "SceneRun.h"

#include "spritekit/detail/Renderer.h"

// The saver's tests' replaced operator new and delete, linked into this binary too.
#include "tests/ZarpySaver/support/HeapCounting.h"

#include <memory>

namespace {

// Drives frames by hand on a paused view and counts heap allocations over a chosen stretch of
// them. A frame here is one advance of the view followed by the renderer's collect, with a time
// that grows by 1/60 s whatever the machine's speed. Allocation while a scene is being built or is
// settling is allowed, so counting starts after those frames and stops before the results are
// checked. The last test checks the counter itself.
TEST(AllocationTest, framesOfASettledSceneTakeNothingFromTheHeap) {
    auto device = gputest::device();
    ASSERT_NE(device, nullptr);
    auto view = sk::View::make({0, 0, 800, 600}, device);
    view->ignoresSiblingOrder = true;
    auto scene = sk::Scene::make({800, 600});
    scene->scaleMode = sk::SceneScaleMode::resizeFill;
    cg::Path floor;
    floor.move({0, 20});
    floor.addLine({800, 20});
    auto wall = sk::ShapeNode::make(floor);
    wall->setPhysicsBody(sk::PhysicsBody::edgeChain(floor));
    scene->addChild(wall);
    std::vector<std::shared_ptr<sk::Texture>> textures;
    for (int i = 0; i < 4; ++i)
        textures.push_back(sk::Texture::make(cg::Image::make(2, 2, std::vector<std::uint8_t>(16, std::uint8_t(60 * i)))));
    for (int i = 0; i < 200; ++i) {
        auto sprite = sk::SpriteNode::make(textures[std::size_t(i) % 4], {16, 16});
        // The sprites form 40 columns and 5 rows, 19 points apart, from (20, 40) to (761, 116).
        // Circles of radius 8 need 16 points, so none overlap at the start.
        sprite->setPosition({20 + double(i % 40) * 19, 40 + double(i / 40) * 19});
        sprite->setPhysicsBody(sk::PhysicsBody::circle(8));
        scene->addChild(sprite);
    }
    int ticks = 0;
    // Keeps an action firing in the counted frames too, so that they cover a running block and not
    // just idle nodes.
    scene->run(sk::Action::repeatForever(sk::Action::sequence({sk::Action::wait(0.1), sk::Action::run([&] { ++ticks; })})),
               "ticker");
    view->setPaused(true);
    view->presentScene(scene);
    view->setPaused(true);

    sk::detail::Renderer::Frame frame;
    frame.region = {0, 0, 800, 600};
    frame.ignoresSiblingOrder = true;
    double t = dispatch::nowSeconds();
    auto oneFrame = [&] {
        t += 1.0 / 60;
        view->advance(t);
        view->renderer().collect(*scene, frame);
    };
    // Ten seconds of frames let the bodies come to rest and the reused buffers reach their full
    // size before anything is counted.
    for (int i = 0; i < 600; ++i) oneFrame();
    EXPECT_EQ(view->renderer().recordCount(), 200u);
    savertest::startCountingHeapAllocations();
    for (int i = 600; i <= 1200; ++i) oneFrame();
    EXPECT_EQ(savertest::stopCountingHeapAllocations(), 0);
    // Shows that the action really ran: 1201 frames are about 20 s, or some 200 rounds of 0.1 s.
    EXPECT_GT(ticks, 100);
    // The 200 circles and the floor's edge chain.
    EXPECT_EQ(scene->physicsWorld()->bodyCount(), 201);
}

TEST(AllocationTest, theFrameAfterNodesJoinTakesNothingFromTheHeap) {
    auto device = gputest::device();
    ASSERT_NE(device, nullptr);
    auto view = sk::View::make({0, 0, 400, 300}, device);
    auto scene = sk::Scene::make({400, 300});
    view->presentScene(scene);
    view->setPaused(true);
    auto texture = sk::Texture::make(cg::Image::make(2, 2, std::vector<std::uint8_t>(16, 90)));
    sk::detail::Renderer::Frame frame;
    frame.region = {0, 0, 400, 300};
    double t = dispatch::nowSeconds();
    auto oneFrame = [&] {
        t += 1.0 / 60;
        view->advance(t);
        view->renderer().collect(*scene, frame);
    };
    oneFrame();
    // An action adds nodes, a parent with children among them, after the frame gathered
    // its list; the next frame gathers them into a list that grew when they joined.
    int round = 0;
    // The test loop sets this and the block clears it, so nodes join once a round even if the
    // block runs twice in a frame.
    bool addNow = false;
    scene->run(sk::Action::repeatForever(sk::Action::sequence({sk::Action::run([&] {
                                                                     if (!addNow) return;
                                                                     auto group = sk::Node::make();
                                                                     // The block reads round when it runs, so the groups
                                                                     // double from 5 to 160 children and push the list
                                                                     // past its earlier size again and again.
                                                                     for (int i = 0; i < 5 << round; ++i)
                                                                         group->addChild(sk::SpriteNode::make(texture, {4, 4}));
                                                                     scene->addChild(group);
                                                                     addNow = false;
                                                                 }),
                                                                 sk::Action::wait(0.5 / 60)})));
    for (; round < 6; ++round) {
        // The frame in which nodes join may allocate and is not counted; the one after it is. The
        // assertion between them proves that the nodes did join, without which a count of zero
        // would mean nothing.
        addNow = true;
        oneFrame();
        ASSERT_FALSE(addNow);
        savertest::startCountingHeapAllocations();
        oneFrame();
        EXPECT_EQ(savertest::stopCountingHeapAllocations(), 0) << "round " << round;
    }
}

// A counter that was not linked in or not started would report zero and let the other tests pass
// for nothing. One make_unique must count as one.
TEST(AllocationTest, theCounterSeesHeapAllocations) {
    savertest::startCountingHeapAllocations();
    auto p = std::make_unique<int>(3);
    EXPECT_EQ(savertest::stopCountingHeapAllocations(), 1);
}

}  // namespace
