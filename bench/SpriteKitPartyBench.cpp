// Frames of a SpriteKit scene at 1920 x 1080 on the headless GPU: circle sprites over 32
// textures tumbling into a bucket of edges (those that fall out are thrown in again from
// the top), 2,000 and 200 of them. The benchmark's time is the main thread's CPU time
// per frame; counters split it into update with actions, the physics step and the
// drawing pass (records, encoding, commit), and give the GPU time of a frame and the
// malloc calls per frame (Box2D's allocators included), counted by a malloc over glibc's
// __libc_malloc on the main thread.
#include "PartyFrameSupport.h"

#include "spritekit/SpriteKit.h"
#include "spritekit/detail/Renderer.h"

#include "coregraphics/Context.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

using benchparty::countingMallocs;
using benchparty::mallocCalls;
using benchparty::threadCpuSeconds;

std::vector<std::shared_ptr<sk::Texture>> discTextures() {
    std::vector<std::shared_ptr<sk::Texture>> textures;
    for (int i = 0; i < 32; ++i) {
        auto context = cg::Context::makeBitmap(64, 64);
        context->setFillColor(cg::Color(0.3 + i * 0.02, 1.0 - i * 0.025, (i * 53 % 256) / 255.0, 1));
        context->fillEllipse(cg::Rect{1, 1, 62, 62});
        textures.push_back(sk::Texture::make(context->makeImage()));
    }
    return textures;
}

void partyFrame(benchmark::State& state) {
    const auto& device = benchparty::headlessDevice();
    if (!device) {
        state.SkipWithError("no GPU device");
        return;
    }
    const int count = int(state.range(0));
    const double w = 1920, h = 1080;
    auto view = sk::View::make({0, 0, w, h}, device);
    view->ignoresSiblingOrder = true;
    auto scene = sk::Scene::make({w, h});
    scene->scaleMode = sk::SceneScaleMode::resizeFill;
    cg::Path bucket;
    bucket.move({w / 10, 700});
    bucket.addLine({w / 10, 54});
    bucket.addLine({9 * w / 10, 54});
    bucket.addLine({9 * w / 10, 700});
    auto walls = sk::ShapeNode::make(bucket);
    walls->setLineCap(cg::LineCap::round);
    walls->setLineJoin(cg::LineJoin::round);
    walls->setGlowWidth(3);
    walls->setPhysicsBody(sk::PhysicsBody::edgeChain(bucket));
    walls->physicsBody()->setCategoryBitMask(2);
    scene->addChild(walls);

    const auto textures = discTextures();
    std::mt19937 random(7);
    std::uniform_real_distribution<double> across(w / 10 + 30, 9 * w / 10 - 30), spin(-6, 6), sideways(-190, 190);
    std::vector<std::shared_ptr<sk::SpriteNode>> sprites;
    const double size = count > 500 ? 24 : 48;
    for (int i = 0; i < count; ++i) {
        auto sprite = sk::SpriteNode::make(textures[std::size_t(i) % textures.size()], {size, size});
        sprite->setPosition({across(random), h + 30 + double(i) * 2});
        auto body = sk::PhysicsBody::circle(size * 0.45);
        body->setCategoryBitMask(1);
        body->setCollisionBitMask(3);
        body->setRestitution(0.4);
        body->setLinearDamping(0.2);
        body->setAngularDamping(0);
        body->setVelocity({sideways(random), 0});
        body->setAngularVelocity(spin(random));
        sprite->setPhysicsBody(body);
        scene->addChild(sprite);
        sprites.push_back(sprite);
    }
    int added = 0;
    scene->run(sk::Action::repeatForever(sk::Action::sequence({sk::Action::run([&] { ++added; }), sk::Action::wait(0.2)})));
    view->presentScene(scene);
    view->setPaused(true);

    double now = 100;
    std::size_t rethrow = 0;
    double updateSeconds = 0, physicsSeconds = 0, drawSeconds = 0, gpuSeconds = 0;
    long frames = 0, mallocs = 0;
    auto frame = [&](bool measure) {
        now += 1.0 / 60;
        // A few that fell out come back in at the top, so the pile keeps tumbling.
        for (int k = 0; k < 4; ++k) {
            auto& s = sprites[rethrow++ % sprites.size()];
            if (s->position().y < -50) s->setPosition({across(random), h + 40});
        }
        mallocCalls = 0;
        countingMallocs = measure;
        const double t0 = threadCpuSeconds();
        scene->update(now);
        scene->evaluateActions(1.0 / 60);
        scene->didEvaluateActions();
        const double t1 = threadCpuSeconds();
        scene->physicsWorld()->simulate(1.0 / 60);
        scene->didSimulatePhysics();
        scene->didFinishUpdate();
        const double t2 = threadCpuSeconds();
        view->drawFrame();
        const double t3 = threadCpuSeconds();
        countingMallocs = false;
        if (measure) {
            updateSeconds += t1 - t0;
            physicsSeconds += t2 - t1;
            drawSeconds += t3 - t2;
            gpuSeconds += view->renderer().lastGpuSeconds();
            mallocs += mallocCalls;
            ++frames;
        }
        return t3 - t0;
    };
    for (int i = 0; i < 240; ++i) frame(false);
    for (auto _ : state) state.SetIterationTime(frame(true));
    const double n = double(std::max(frames, 1L));
    state.counters["update_actions_ms"] = updateSeconds / n * 1e3;
    state.counters["physics_ms"] = physicsSeconds / n * 1e3;
    state.counters["draw_ms"] = drawSeconds / n * 1e3;
    state.counters["gpu_ms"] = gpuSeconds / n * 1e3;
    state.counters["mallocs_per_frame"] = double(mallocs) / n;
    state.counters["records"] = double(view->renderer().recordCount());
    state.counters["draws"] = double(view->renderer().drawCount());
    view->presentScene(nullptr);
}

BENCHMARK(partyFrame)->Arg(2000)->Arg(200)->Iterations(120)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
