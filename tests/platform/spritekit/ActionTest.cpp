// Actions' timing on the view's frame loop, on a manual clock.
#include "SceneRun.h"

#include <cmath>

namespace {

using sk::Action;
using sktest::CountingScene;
using sktest::SceneRun;

// Puts actions on scenes and nodes, moves a manual clock to chosen instants and checks there how
// often blocks ran and how far nodes moved. All tests but one go through a SceneRun: actions are
// set up, the scene is presented, then runUntil takes the clock to an absolute time or runFor adds
// a span to it. The remaining test has no view and drives advanceActions by hand. Blocks report
// through counters captured by reference, which are the state shared between the frames and the
// checks.
TEST(ActionTest, aRepeatedBlockUnderAKeyRunsAtOnceThenEveryHalfSecondUntilRemovedOrReplaced) {
    SceneRun run;
    auto scene = CountingScene::make({64, 64});
    int n = 0, other = 0;
    scene->run(Action::repeatForever(Action::sequence({Action::run([&] { ++n; }), Action::wait(0.5)})), "tick");
    run.present(scene);
    run.runUntil(1.0 / 60);
    EXPECT_EQ(n, 1);
    // The runs fall at about 0, 0.5 and 1.0 s, hence three. The extra 0.01 s makes sure that the
    // frame due at 1.0 s has come.
    run.runUntil(1.01);
    EXPECT_EQ(n, 3);
    ASSERT_NE(scene->action("tick"), nullptr);

    // Left alive, the action would run again at 1.5, 2.0 and 2.5 s, so a count that is still 3 at
    // 3 s shows that it is gone.
    scene->removeAction("tick");
    EXPECT_EQ(scene->action("tick"), nullptr);
    run.runUntil(3);
    EXPECT_EQ(n, 3);

    scene->run(Action::repeatForever(Action::sequence({Action::run([&] { ++n; }), Action::wait(0.5)})), "tick");
    // No frame comes between these two calls, so the action replaced under the shared key has no
    // chance to run and n stays at 3. Its successor runs at about 3.0, 3.5 and 4.0 s.
    scene->run(Action::repeatForever(Action::sequence({Action::run([&] { ++other; }), Action::wait(0.5)})), "tick");
    run.runUntil(4.01);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(other, 3);
}

// Time left over when a wait ends inside a frame has to carry into the next round. At 24 frames a
// second, 0.1 s is 2.4 frames; rounding each wait up to 3 frames would stretch it to 0.125 s and
// give 9 runs instead of the 11 at 0, 0.1 … 1.0 s.
TEST(ActionTest, aTenthOfASecondWaitRepeatsTenTimesASecondAtAnyFrameRate) {
    for (int fps : {24, 60, 144}) {
        SCOPED_TRACE(fps);
        SceneRun run({32, 32}, fps);
        auto scene = CountingScene::make({32, 32});
        int n = 0;
        scene->run(Action::repeatForever(Action::sequence({Action::run([&] { ++n; }), Action::wait(0.1)})));
        run.present(scene);
        run.runUntil(1.05);
        EXPECT_EQ(n, 11);
    }
}

TEST(ActionTest, moveByAddsItsPathThenTheSequenceRemovesTheNode) {
    for (int fps : {30, 60, 144}) {
        SCOPED_TRACE(fps);
        SceneRun run({32, 32}, fps);
        auto scene = CountingScene::make({32, 32});
        auto node = sk::Node::make();
        node->setPosition({100, 500});
        scene->addChild(node);
        node->run(Action::sequence({Action::moveBy(5, -150, 5), Action::wait(5), Action::removeFromParent()}));
        run.present(scene);
        run.runUntil(2.5);
        // Halfway through its 5 s the move has added half of (5, -150) to (100, 500), which is
        // (102.5, 425).
        EXPECT_NEAR(node->position().x, 102.5, 0.01);
        EXPECT_NEAR(node->position().y, 425, 0.01);
        run.runUntil(5.0);
        EXPECT_NEAR(node->position().x, 105, 1e-9);
        EXPECT_NEAR(node->position().y, 350, 1e-9);
        // The sequence is now inside its 5 s wait: the move adds nothing more, and removal is not
        // due until 5 + 5 = 10 s.
        run.runUntil(7.0);
        EXPECT_NEAR(node->position().x, 105, 1e-9);
        EXPECT_NEAR(node->position().y, 350, 1e-9);
        EXPECT_NE(node->parent(), nullptr);
        run.runUntil(10.0);
        EXPECT_EQ(node->parent(), nullptr);
    }
}

TEST(ActionTest, twoMovesAddUp) {
    SceneRun run;
    auto scene = CountingScene::make({64, 64});
    auto node = sk::Node::make();
    scene->addChild(node);
    node->run(Action::moveBy(10, 0, 1));
    // Without a key the second action does not replace the first. Both run at once and add their
    // own offsets, so neither may write an absolute position over the other's.
    node->run(Action::moveBy(0, 20, 2));
    run.present(scene);
    run.runUntil(2.5);
    EXPECT_NEAR(node->position().x, 10, 1e-9);
    EXPECT_NEAR(node->position().y, 20, 1e-9);
}

TEST(ActionTest, aPausedNodeAndTheNodesBelowItGoOnWhereTheyStopped) {
    SceneRun run;
    auto scene = CountingScene::make({64, 64});
    auto parent = sk::Node::make();
    auto child = sk::Node::make();
    scene->addChild(parent);
    parent->addChild(child);
    parent->setPosition({100, 500});
    child->setPosition({100, 500});
    parent->run(Action::moveBy(5, -150, 5));
    child->run(Action::moveBy(5, -150, 5));
    run.present(scene);
    run.runUntil(1.0);
    // Pausing the parent alone must also hold the child's own action. The 3 s until 4.0 do not
    // count for either move, so the 5 s moves end at 8.0 s; at 7.9 s about 3 points of height are
    // still to go.
    parent->isPaused = true;
    const cg::Point stopped = child->position();
    run.runUntil(4.0);
    EXPECT_EQ(child->position(), stopped);
    parent->isPaused = false;
    run.runUntil(7.9);
    EXPECT_GT(parent->position().y, 350.5);
    EXPECT_GT(child->position().y, 350.5);
    run.runUntil(8.0);
    for (const auto& n : {parent, child}) {
        EXPECT_NEAR(n->position().x, 105, 1e-9);
        EXPECT_NEAR(n->position().y, 350, 1e-9);
    }
}

// A round of zero length could repeat without end inside one frame. The repeat must yield after
// one round, giving 60 runs in 60 frames; the second action checks the same for a sequence whose
// wait is zero.
TEST(ActionTest, aRepeatThatTakesNoTimeRunsOncePerFrame) {
    SceneRun run;
    auto scene = CountingScene::make({64, 64});
    int n = 0;
    scene->run(Action::repeatForever(Action::run([&] { ++n; })));
    scene->run(Action::repeatForever(Action::sequence({Action::wait(0), Action::run([] {})})));
    run.present(scene);
    run.runUntil(1.0);
    EXPECT_EQ(n, 60);
    EXPECT_EQ(scene->updates, 60);
}

TEST(ActionTest, updateComesOncePerFrameBeforeTheActionsAndNotWhileTheSceneIsPaused) {
    SceneRun run;
    auto scene = CountingScene::make({64, 64});
    std::vector<std::string> order;
    scene->onUpdate = [&] { order.push_back("update"); };
    scene->run(Action::repeatForever(Action::run([&] { order.push_back("action"); })));
    run.present(scene);
    run.runUntil(2.0 / 60);
    EXPECT_EQ(order, (std::vector<std::string>{"update", "action", "update", "action"}));
    EXPECT_NEAR(scene->lastUpdateTime, run.now(), 1e-6);

    scene->isPaused = true;
    run.runUntil(1.0);
    EXPECT_EQ(scene->updates, 2);
    scene->isPaused = false;
    // One frame after the pause brings one update, from 2 to 3: the frames missed meanwhile are
    // not made up. A relative runFor is used as the clock already stands at 1.0 s.
    run.runFor(1.0 / 60);
    EXPECT_EQ(scene->updates, 3);
}

// Progress belongs to the copy a node holds, not to the action passed in. Half a second on the
// first node leaves the original unused, so the second node also starts from the beginning and
// reaches 5 of 10 points.
TEST(ActionTest, actionsAreCopiedWhenRun) {
    auto node = sk::Node::make();
    auto move = Action::moveBy(10, 0, 1);
    node->run(move, "a");
    EXPECT_NE(node->action("a"), move);
    node->advanceActions(0.5);
    EXPECT_NEAR(node->position().x, 5, 1e-9);
    auto other = sk::Node::make();
    other->run(move);
    other->advanceActions(0.5);
    EXPECT_NEAR(other->position().x, 5, 1e-9);
}

TEST(ActionTest, aStallIsCappedAtAQuarterSecond) {
    SceneRun run;
    auto scene = CountingScene::make({64, 64});
    auto node = sk::Node::make();
    scene->addChild(node);
    node->run(Action::moveBy(100, 0, 1));
    run.present(scene);
    run.runUntil(1.0 / 60);
    const double before = node->position().x;
    // The main loop stalls: one frame comes two seconds later.
    run.view->setPaused(true);
    // With the view paused the clock moves on without frames. The single advance by hand then sees
    // a 2 s gap, of which 0.25 s counts: at 100 points a second that is 25 points.
    run.runFor(2.0);
    run.view->advance(run.now());
    EXPECT_NEAR(node->position().x - before, 25, 1e-6);
}

}  // namespace
