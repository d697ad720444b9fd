// The view's life: running once a scene is presented, pausing, freeing replaced
// scenes, frame capture and clicks.
#include "SceneRun.h"

#include "appkit/Window.h"
#include "screensaver/Host.h"

namespace {

using sktest::CountingScene;
using sktest::SceneRun;

// SceneRun pauses the view when it makes it, so half a second of clock gives no image until a
// scene is presented. Presenting unpauses the view, and the next half second at 60 frames per
// second gives exactly 30 updates.
TEST(ViewTest, aPausedViewRunsOnceASceneIsPresented) {
    SceneRun run;
    auto scene = CountingScene::make({64, 64});
    ASSERT_TRUE(run.view->isPaused());
    run.runFor(0.5);
    EXPECT_EQ(run.view->presentedImage(), nullptr);
    run.present(scene);
    EXPECT_FALSE(run.view->isPaused());
    EXPECT_EQ(run.view->scene(), scene);
    EXPECT_EQ(scene->view(), run.view);
    run.runUntil(0.5);
    EXPECT_EQ(scene->updates, 30);
    EXPECT_NE(run.view->presentedImage(), nullptr);
}

TEST(ViewTest, aPausedSceneIsDrawnButNotStepped) {
    SceneRun run;
    auto scene = CountingScene::make({64, 64});
    scene->scaleMode = sk::SceneScaleMode::resizeFill;
    scene->backgroundColor = cg::Color(1, 0, 0, 1);
    auto ball = sk::Node::make();
    // The body would fall from here if the world were stepped, so an unchanged y shows that the
    // physics rests along with update.
    ball->setPosition({32, 60});
    ball->setPhysicsBody(sk::PhysicsBody::circle(4));
    scene->addChild(ball);
    scene->isPaused = true;
    run.present(scene);
    run.runUntil(0.5);
    EXPECT_EQ(scene->updates, 0);
    EXPECT_EQ(ball->position().y, 60);
    auto image = run.view->presentedImage();
    ASSERT_NE(image, nullptr);
    // The red background proves that frames are drawn while the scene is paused. The ball's node
    // is a plain one with no drawing of its own.
    EXPECT_EQ(image->pixel(2, 2).r, 255);
    scene->isPaused = false;
    run.runFor(0.5);
    EXPECT_GT(scene->updates, 0);
    EXPECT_LT(ball->position().y, 60);
}

TEST(ViewTest, theSceneFollowsTheViewsSize) {
    SceneRun run({80, 40});
    auto scene = CountingScene::make({10, 10});
    scene->scaleMode = sk::SceneScaleMode::resizeFill;
    run.present(scene);
    // The clock has not moved since the presentation, so resizeFill must take the view's size when
    // the scene is presented, not at its first frame. The later change of the view's size is given
    // one frame to arrive.
    EXPECT_EQ(scene->size(), (cg::Size{80, 40}));
    EXPECT_EQ(scene->frame(), (cg::Rect{0, 0, 80, 40}));
    run.view->setFrameSize({120, 60});
    run.runFor(1.0 / 60);
    EXPECT_EQ(scene->size(), (cg::Size{120, 60}));
}

TEST(ViewTest, aReplacedSceneIsFreedWithItsWorldEvenWhileItsActionsRun) {
    SceneRun run;
    std::weak_ptr<sk::Scene> gone;
    std::weak_ptr<sk::PhysicsWorld> goneWorld;
    std::weak_ptr<sk::PhysicsBody> goneBody;
    int ticks = 0;
    {
        // Only this block holds the scene, its world and the ball strongly. After it the view
        // alone keeps them alive, which the weak pointers outside can observe.
        auto scene = CountingScene::make({64, 64});
        gone = scene;
        goneWorld = scene->physicsWorld();
        auto ball = sk::Node::make();
        ball->setPhysicsBody(sk::PhysicsBody::circle(5));
        goneBody = ball->physicsBody();
        scene->addChild(ball);
        // The endless action belongs to the scene, so a block that captured the scene strongly
        // would form a cycle, and the scene could not be freed.
        std::weak_ptr<sk::Scene> weak = scene;
        scene->run(sk::Action::repeatForever(sk::Action::sequence({sk::Action::run([weak, &ticks] {
                                                                         if (auto s = weak.lock()) ++ticks;
                                                                     }),
                                                                     sk::Action::wait(0.1)})));
        run.present(scene);
    }
    run.runUntil(0.5);
    EXPECT_GT(ticks, 0);
    EXPECT_FALSE(gone.expired());
    // A plain presentation drops the old scene while its repeating action still has a next tick
    // due. World and body must go with it, so neither may be held from elsewhere.
    run.view->presentScene(CountingScene::make({64, 64}));
    run.runFor(0.2);
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(goneWorld.expired());
    EXPECT_TRUE(goneBody.expired());
}

TEST(ViewTest, aSceneReplacedByAFadeIsFreedWhenTheFadeEnds) {
    SceneRun run;
    std::weak_ptr<sk::Scene> gone;
    {
        auto scene = CountingScene::make({64, 64});
        gone = scene;
        run.present(scene);
    }
    run.view->presentScene(CountingScene::make({64, 64}), sk::Transition::fade(cg::Color(0, 0, 0, 1), 0.5));
    // Halfway through the fade the old scene is still needed for drawing. The next 0.3 seconds
    // bring the time to 0.55, just past the fade's 0.5.
    run.runFor(0.25);
    EXPECT_FALSE(gone.expired());
    run.runFor(0.3);
    EXPECT_TRUE(gone.expired());
    // Presenting during a fade ends it at once.
    std::weak_ptr<sk::Scene> second = run.view->scene();
    run.view->presentScene(CountingScene::make({64, 64}), sk::Transition::fade(cg::Color(0, 0, 0, 1), 0.5));
    run.runFor(0.1);
    // Only 0.1 of the second fade's 0.5 seconds has passed. The transition must be over before the
    // clock moves again, and the scene it was fading from is freed within 0.1 seconds instead of
    // the remaining 0.4.
    run.view->presentScene(CountingScene::make({64, 64}));
    EXPECT_FALSE(run.view->isInTransition());
    run.runFor(0.1);
    EXPECT_TRUE(second.expired());
}

TEST(ViewTest, itsFramesAreWhatTheHostCaptures) {
    SceneRun run({40, 30});
    auto scene = CountingScene::make({40, 30});
    scene->backgroundColor = cg::Color(0, 0, 1, 1);
    auto root = ns::View::make({0, 0, 40, 30});
    root->addSubview(run.view);
    run.present(scene);
    run.runFor(0.1);
    // The host is given the root, not the sprite view, so it has to find the frame of a view
    // nested below. The view fills the root, which puts the sampled pixel in the middle of the
    // blue scene.
    auto image = ss::Host::presentedFrame(*root);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixel(20, 15), (cg::PixelRGBA{0, 0, 255, 255}));
}

TEST(ViewTest, aLeftClickReachesTheSceneOfTheViewUnderIt) {
    SceneRun run({100, 80});
    auto scene = CountingScene::make({100, 80});
    run.present(scene);
    auto window = ns::Window::make({0, 0, 300, 200});
    auto content = ns::View::make({0, 0, 300, 200});
    window->setContentView(content);
    // In the window the view covers x from 150 to 250 and y from 100 to 180. The click at (20, 20)
    // misses it and the one at (160, 110) lies 10 points inside on both axes.
    run.view->setFrame({150, 100, 100, 80});
    content->addSubview(run.view);
    window->sendEvent(ns::Event::mouseEvent(ns::EventType::leftMouseDown, {20, 20}));
    EXPECT_EQ(scene->clicks, 0);
    window->sendEvent(ns::Event::mouseEvent(ns::EventType::leftMouseDown, {160, 110}));
    EXPECT_EQ(scene->clicks, 1);
    run.view->setHidden(true);
    window->sendEvent(ns::Event::mouseEvent(ns::EventType::leftMouseDown, {160, 110}));
    EXPECT_EQ(scene->clicks, 1);
    // A hidden view is passed over by hit testing, so the same point now belongs to the content
    // view behind it and the click count stays at 1.
    EXPECT_EQ(content->hitTest({160, 110}), content);
}

}  // namespace
