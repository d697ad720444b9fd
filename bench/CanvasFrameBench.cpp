// Frames of an easel canvas at 1920 x 1080 and 3840 x 2160 on the headless GPU: the
// process's CPU time per frame with the GPU's work waited for (CanvasFrameTiming.h), and the GPU time of the easel's copy to the screen (counter gpu_copy_ms,
// the canvas's own GPU average over frames that only copy).
#include "bench/CanvasFrameTiming.h"
#include "ZarpySaver/classes/EaselCanvasView.h"

#include "Emojis/EmojiTypeProvider.h"
#include "Emojis/MetalManager.h"
#include "Emojis/TypeManager.h"
#include "foundation/Bundle.h"
#include "foundation/OSLog.h"
#include "metal/Metal.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>

namespace {

// The managers with nothing but the GPU, the bundle's shaders and the fallback type.
std::optional<emojis::EmojiManagers> benchManagers() {
    auto device = mtl::createSystemDefaultDevice();
    if (!device) return std::nullopt;
    auto library = device->makeLibrary(ns::Bundle::main()->resourcePath() / "shaders");
    auto types = std::make_shared<emojis::TypeManager>(std::vector<emojis::EmojiTypeProvider>{},
                                                       std::vector<emojis::Brand>{}, emojis::Brand("Apple"));
    auto textures = std::make_shared<emojis::MetalManager>(device, library, emojis::MetalManager::EmojisConfiguration{},
                                                           std::map<emojis::Brand, emojis::AnyAssetSource>{}, false,
                                                           emojis::MetalManager::saverCachesSubDir);
    return emojis::EmojiManagers(nullptr, types, textures, nullptr, nullptr);
}

// One emoji, over and over.
class OneEmojiProvider : public saver::EmojiProvider {
public:
    emojis::EmojiIdentifier nextEmojiIdentifier() override { return emojis::EmojiIdentifier({0x1F490}); }
    emojis::EmojiIdentifier queue0EmojiIdentifier() override { return emojis::EmojiIdentifier({0x1F490}); }
    void advanceToNextEmoji() override {}
    void advanceToNextSack() override {}
};

// Paints the easel once (a clear), then only copies it.
class CopyOnlyEasel : public saver::EaselCanvasView {
public:
    CopyOnlyEasel(cg::Rect frame, emojis::EmojiManagers managers)
        : EaselCanvasView(frame, saver::CanvasViewType::screenSaverRegular, "Bench", std::move(managers),
                          std::nullopt, saver::SaverTiming(60, 1 << 30), emojis::Brand("Apple"),
                          std::make_shared<OneEmojiProvider>()) {}
    void easel_draw(const std::shared_ptr<mtl::Texture>& into, mtl::CommandBuffer& commandBuffer, std::int64_t,
                    bool) override {
        mtl::RenderPassDescriptor pass;
        pass.colorAttachments[0].texture = into;
        pass.colorAttachments[0].loadAction = mtl::LoadAction::clear;
        pass.colorAttachments[0].clearColor = {0.2, 0.4, 0.6, 1};
        commandBuffer.makeRenderCommandEncoder(pass)->endEncoding();
    }
};

void easelFrame(benchmark::State& state) {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    oslog::setStderrEnabled(false);  // an easel logs every frame it does not paint
    auto managers = benchManagers();
    if (!managers) {
        state.SkipWithError("no GPU");
        return;
    }
    const double width = double(state.range(0)), height = double(state.range(1));
    auto canvas = saver::makeCanvas<CopyOnlyEasel>(cg::Rect{0, 0, width, height}, *managers);
    canvas->mtkView->draw();  // paints the easel
    canvas->cv_canvasKeyPressed(saver::CanvasKey::resetAverages);
    benchcanvas::timeFrames(state, *canvas);
    benchcanvas::waitForGpu(*canvas);
    state.counters["gpu_copy_ms"] = canvas->averages().gpu.value;
    state.counters["cpu_ms_canvas"] = canvas->averages().updating.value + canvas->averages().encoding.value;
}

BENCHMARK(easelFrame)->Args({1920, 1080})->Args({3840, 2160})    // Frames wait for the software GPU; a fixed count keeps the run short.
    ->Iterations(120)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
