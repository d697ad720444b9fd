// A view with a scene on the shared headless GPU, driven by a manual clock: the view's
// frame timer fires at its rate as the clock advances.
#pragma once

#include "spritekit/SpriteKit.h"
#include "tests/platform/metal/GpuFixture.h"

#include "foundation/Clock.h"

#include <gtest/gtest.h>

#include <memory>

namespace sktest {

class SceneRun {
public:
    explicit SceneRun(cg::Size size = {64, 64}, int framesPerSecond = 60, double scale = 1) {
        view = sk::View::make({0, 0, size.width, size.height}, gputest::device());
        view->setBackingScaleFactor(scale);
        view->setPreferredFramesPerSecond(framesPerSecond);
        view->setPaused(true);
    }
    ~SceneRun() {
        if (view) view->setPaused(true);
    }

    double now() const { return dispatch::nowSeconds(); }
    void present(std::shared_ptr<sk::Scene> scene) {
        view->presentScene(std::move(scene));
        start = now();
    }
    // Runs the clock (and the frames due) until that many seconds after the presentation.
    void runUntil(double secondsAfterStart) {
        const double left = start + secondsAfterStart - now();
        if (left > 0) clock.advance(left);
    }
    void runFor(double seconds) { clock.advance(seconds); }

    dispatch::ManualClock clock;
    std::shared_ptr<sk::View> view;
    double start = 0;
};

// A scene that counts its calls.
class CountingScene : public sk::Scene {
public:
    using sk::Scene::Scene;
    static std::shared_ptr<CountingScene> make(cg::Size size) { return std::make_shared<CountingScene>(size); }
    void update(double currentTime) override {
        ++updates;
        lastUpdateTime = currentTime;
        if (onUpdate) onUpdate();
    }
    void mouseDown(const ns::Event& event) override {
        ++clicks;
        lastClick = event.locationInWindow();
    }
    int updates = 0;
    double lastUpdateTime = 0;
    int clicks = 0;
    cg::Point lastClick;
    std::function<void()> onUpdate;
};

}  // namespace sktest
