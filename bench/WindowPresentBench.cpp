// What showing frames in an X11 window costs over drawing them headless: a Metal view of
// 1920 x 1080 clears and presents its drawable, once without a window and once attached
// to a window of the same size on a private Xvfb that this program starts. Per presented
// frame it reports the wall time (the benchmark's time), the CPU of this process
// (cpu_ms_process, all threads) and of the X server (cpu_ms_xserver), the part of the
// process's CPU spent inside the view's present (cpu_ms_present: the read-back and the
// request to the server), and the frames a second when nothing paces them (fps). The window run minus the headless run is what
// presenting adds. Runs on Mesa's software renderer unless LIBGL_ALWAYS_SOFTWARE is set
// otherwise.
#include "metal/Metal.h"
#include "metal/mtk/View.h"

#include "PrivateXServer.h"

#include "foundation/OSLog.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include <unistd.h>

namespace {

constexpr int width = 1920, height = 1080;

bench::PrivateXServer& server() {
    static bench::PrivateXServer s(width, height);
    return s;
}

class Clearing : public mtk::ViewDelegate {
public:
    explicit Clearing(std::shared_ptr<mtl::CommandQueue> queue) : queue_(std::move(queue)) {}
    void drawInMTKView(mtk::View& view) override {
        auto pass = view.currentRenderPassDescriptor();
        if (!pass) return;
        pass->colorAttachments[0].clearColor = {0.1, 0.3, 0.5, 1};
        auto commands = queue_->makeCommandBuffer();
        commands->makeRenderCommandEncoder(*pass)->endEncoding();
        commands->present(view.currentDrawable());
        commands->commit();
    }
    void drawableSizeWillChange(mtk::View&, cg::Size) override {}

private:
    std::shared_ptr<mtl::CommandQueue> queue_;
};

void present(benchmark::State& state) {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    oslog::setMinimumLevel(oslog::Level::error);
    auto& x = server();
    if (!x.error.empty()) return state.SkipWithError(x.error.c_str());
    auto device = mtl::createSystemDefaultDevice();
    if (!device) return state.SkipWithError("no GPU");
    auto queue = device->makeCommandQueue();
    const bool windowed = state.range(0) != 0;

    ::Display* display = XOpenDisplay(nullptr);
    if (!display) return state.SkipWithError("cannot open the private X display");
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);

    auto view = mtk::View::make({0, 0, double(width), double(height)}, device);
    view->setPaused(true);
    auto delegate = std::make_shared<Clearing>(queue);
    view->setDelegate(delegate);
    if (windowed && !view->attachToX11Window(window)) return state.SkipWithError("no X11 EGL window surface");
    const auto finish = [&] {
        auto last = queue->makeCommandBuffer();
        last->commit();
        last->waitUntilCompleted();
    };
    for (int i = 0; i < 10; ++i) view->draw();
    finish();

    std::int64_t frames = 0;
    const double cpu0 = bench::ownCpuSeconds(), server0 = x.cpuSeconds(), present0 = view->presentingCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        view->draw();
        ++frames;
    }
    finish();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    state.counters["cpu_ms_process"] = (bench::ownCpuSeconds() - cpu0) * 1e3 / double(frames);
    state.counters["cpu_ms_xserver"] = (x.cpuSeconds() - server0) * 1e3 / double(frames);
    state.counters["cpu_ms_present"] = (view->presentingCpuSeconds() - present0) * 1e3 / double(frames);
    state.counters["fps"] = double(frames) / wall;
    view->detachFromWindow();
    view.reset();
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

// 0: headless, 1: in the window. The frames follow each other as fast as the GPU thread
// completes them (three in flight), so their count, not a time, keeps the run short.
BENCHMARK(present)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
