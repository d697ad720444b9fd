// Frames of an easel canvas at 1920 x 1080 and 3840 x 2160 on the headless GPU: the
// main thread's CPU time per frame (the benchmark's time, thread CPU clock around
// draw(in:)), and the GPU time of the easel's copy to the screen (counter gpu_copy_ms,
// the canvas's own GPU average over frames that only copy).
#include "ZarpySaver/classes/EaselCanvasView.h"

#include "foundation/OSLog.h"
#include "metal/Metal.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>

namespace {

// The canvas's managers with nothing but the GPU and the bundle's shaders.
class BenchManagers : public saver::CanvasManagers {
public:
    BenchManagers() : device_(mtl::createSystemDefaultDevice()) {
        if (!device_) return;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe");
        library_ = device_->makeLibrary(exe.parent_path() / "Blinkvista.resources" / "shaders");
    }
    bool ready() const { return device_ && library_; }
    std::shared_ptr<mtl::Device> device() const override { return device_; }
    std::shared_ptr<mtl::Library> library() const override { return library_; }
    std::shared_ptr<mtl::DepthStencilState> depthStencilState() const override { return nullptr; }
    std::shared_ptr<saver::CanvasTextureBundle> textureBundle(const emojis::Brand& brand) override {
        return std::make_shared<Bundle>(brand);
    }
    std::vector<emojis::Brand> brands() const override { return {emojis::Brand("Apple")}; }
    std::shared_ptr<saver::CanvasTransmitter> makeTransmitter(std::shared_ptr<saver::EmojiProvider>,
                                                              std::shared_ptr<saver::CanvasTextureBundle>,
                                                              const saver::TransmitterSettings*) override {
        return std::make_shared<Feed>();
    }

private:
    struct Bundle : saver::CanvasTextureBundle {
        explicit Bundle(emojis::Brand b) : brand_(std::move(b)) {}
        const emojis::Brand& brand() const override { return brand_; }
        const std::vector<std::shared_ptr<mtl::Texture>>& metalTextures() const override { return none_; }
        emojis::Brand brand_;
        std::vector<std::shared_ptr<mtl::Texture>> none_;
    };
    struct Feed : saver::CanvasTransmitter {
        void startFrame(std::int64_t) override {}
        void endFrame(std::int64_t) override {}
        void advanceToNextSack() override {}
    };
    std::shared_ptr<mtl::Device> device_;
    std::shared_ptr<mtl::Library> library_;
};

// Paints the easel once (a clear), then only copies it.
class CopyOnlyEasel : public saver::EaselCanvasView {
public:
    CopyOnlyEasel(cg::Rect frame, std::shared_ptr<saver::CanvasManagers> managers)
        : EaselCanvasView(frame, saver::CanvasViewType::screenSaverRegular, "Bench", std::move(managers),
                          std::nullopt, saver::CanvasTiming{60, 1 << 30}, emojis::Brand("Apple"), nullptr) {}
    void easel_draw(const std::shared_ptr<mtl::Texture>& into, mtl::CommandBuffer& commandBuffer, std::int64_t,
                    bool) override {
        mtl::RenderPassDescriptor pass;
        pass.colorAttachments[0].texture = into;
        pass.colorAttachments[0].loadAction = mtl::LoadAction::clear;
        pass.colorAttachments[0].clearColor = {0.2, 0.4, 0.6, 1};
        commandBuffer.makeRenderCommandEncoder(pass)->endEncoding();
    }
};

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void easelFrame(benchmark::State& state) {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    oslog::setStderrEnabled(false);  // an easel logs every frame it does not paint
    auto managers = std::make_shared<BenchManagers>();
    if (!managers->ready()) {
        state.SkipWithError("no GPU or no shader library");
        return;
    }
    const double width = double(state.range(0)), height = double(state.range(1));
    auto canvas = saver::makeCanvas<CopyOnlyEasel>(cg::Rect{0, 0, width, height}, managers);
    canvas->mtkView->draw();  // paints the easel
    canvas->cv_canvasKeyPressed(saver::CanvasKey::resetAverages);
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        canvas->mtkView->draw();
        state.SetIterationTime(threadCpuSeconds() - start);
    }
    auto finish = canvas->commandQueue->makeCommandBuffer();
    finish->commit();
    finish->waitUntilCompleted();
    state.counters["gpu_copy_ms"] = canvas->averages().gpu.value;
    state.counters["cpu_ms_canvas"] = canvas->averages().updating.value + canvas->averages().encoding.value;
}

BENCHMARK(easelFrame)->Args({1920, 1080})->Args({3840, 2160})    // Frames wait for the software GPU; a fixed count keeps the run short.
    ->Iterations(120)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
