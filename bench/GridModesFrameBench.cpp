// The process's CPU time per frame, the GPU's work waited for (CanvasFrameTiming.h; counter
// main_thread_ms: the animator's step and the grid canvas's encoding) at 1920 x 1080 over the real catalogue, bags and dramas, with the
// brand's textures prepared before measuring: the slow flip's 60-frames preset (50 flips
// a frame on 40-pixel tiles), the drama with 250 running scenes on 60-pixel tiles and an
// add rate of 1, and the grouped sprinkle preset (100 elements a step on 40-pixel tiles).
#include "BenchSupport.h"
#include "CanvasFrameTiming.h"

#include "ZarpySaver/classes/LeggedSacksProvider.h"
#include "ZarpySaver/classes/savers/grid/MatrixAnimatorCanvasView.h"
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_Drama.h"
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_Grouped.h"
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_SlowFlip.h"
#include "ZarpySaver/saverOnlyClasses/SaversBrain.h"

#include "Emojis/EmojiBagManager.h"
#include "Emojis/EmojiDramaManager.h"
#include "Emojis/EmojiInfoManager.h"
#include "Emojis/EmojiSack.h"
#include "Emojis/TypeManager.h"
#include "metal/Metal.h"
#include "metal/mtk/View.h"

#include <benchmark/benchmark.h>

namespace {

// The order of the two statics matters: the private folders are set up before the brain is built,
// and at exit the brain's static pointer is released before the folders go. Both are made once, on
// the first call, and shared by the benchmarks here.
std::shared_ptr<saver::SaversBrain> brain() {
    static bench::PrivateFolders folders("bench-grid");
    static const auto instance = std::make_shared<saver::SaversBrain>();
    return instance;
}

// The tile size sets the load: 40 gives 48 x 27 = 1,296 cells, 60 gives 32 x 18 = 576.
std::shared_ptr<saver::MatrixAnimatorCanvasView> canvasFor(const emojis::EmojiManagers& managers, float tile,
                                                           std::shared_ptr<saver::MatrixAnimator> animator) {
    return saver::makeCanvas<saver::MatrixAnimatorCanvasView>(
        cg::Rect{0, 0, 1920, 1080}, cg::Float(1), saver::CanvasViewType::screenSaverRegular, "Bench", managers,
        managers.tm()->brand_goodDefault(), tile, std::move(animator));
}

// Draws the warm-up frames untimed, then leaves the timing to timeFrames; the benchmarks use
// manual time, and nothing here sets it. The cell count is read last, so it describes the board
// after the final frame, not an average.
void measure(benchmark::State& state, saver::MatrixAnimatorCanvasView& canvas, int warmUp) {
    for (int i = 0; i < warmUp; ++i) canvas.mtkView->draw();
    benchcanvas::timeFrames(state, canvas);
    benchcanvas::waitForGpu(canvas);
    state.counters["cells"] = double(canvas.matrix.fillCount());
}

// Calls brain() first, so that the private folders are in place before the device is created. On
// false the benchmark is already marked as skipped, and the caller must return without measuring.
bool haveGpu(benchmark::State& state) {
    brain();
    if (mtl::createSystemDefaultDevice()) return true;
    state.SkipWithError("no GPU");
    return false;
}

void BM_SlowFlipFrame(benchmark::State& state) {
    if (!haveGpu(state)) return;
    // The reference outlives the pointer returned here because the static inside brain() keeps the
    // object alive.
    const auto& managers = *brain()->emojiManagers;
    auto sacks = managers.sm()->sacksAtLeastAllSack(managers.bm()->enabledBagsFor_fallbackToAll({}),
                                                    managers.tm()->brand_goodDefault());
    auto provider = std::make_shared<saver::LeggedSacksProvider>(std::move(sacks), 1);
    auto animator = std::make_shared<saver::MatrixAnimator_SlowFlip>(
        managers, saver::MatrixAnimator_SlowFlip::Settings{50, true, 300}, saver::SaverTiming::sixtyFps, provider);
    auto canvas = canvasFor(managers, 40, animator);
    measure(state, *canvas, 200);
}
// A fixed iteration count stops the library from choosing its own, so a fast and a slow machine
// run equally many iterations after the same warm-up.
BENCHMARK(BM_SlowFlipFrame)->Iterations(250)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DramaFrame(benchmark::State& state) {
    if (!haveGpu(state)) return;
    const auto& managers = *brain()->emojiManagers;
    auto animator = std::make_shared<saver::MatrixAnimator_Drama>(
        managers, managers.dm()->all(), saver::MatrixAnimator_Drama::Settings{250, 1, false});
    auto canvas = canvasFor(managers, 60, animator);
    // The longest warm-up of the three, to let scenes gather before timing starts.
    measure(state, *canvas, 400);
    // canvasFor was given a copy of the pointer, so the animator can still be asked how many
    // scenes were really running at the end, which may differ from the 250 in the settings.
    state.counters["scenes"] = double(animator->runningDramas.size());
}
BENCHMARK(BM_DramaFrame)->Iterations(250)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GroupedSprinkleFrame(benchmark::State& state) {
    if (!haveGpu(state)) return;
    const auto& managers = *brain()->emojiManagers;
    saver::MatrixAnimator_GroupedSettings s;
    s.groups = managers.eim()->subgroups();
    s.mode = saver::MatrixAnimator_GroupedSettings::Mode::sprinkle;
    s.modeSprinkleMultiplier = 100;
    s.epf = 100;
    s.presentationHaltTuration = 600;
    s.skinToneFilterType = saver::MatrixAnimator_GroupedSettings::SkinToneFilter::oneEachRandomSkinTone;
    auto animator = std::make_shared<saver::MatrixAnimator_Grouped>(managers, s, saver::SaverTiming::sixtyFps);
    auto canvas = canvasFor(managers, 40, animator);
    // At 100 elements a step, 30 warm-up frames place about 3,000, over twice the 1,296 cells.
    measure(state, *canvas, 30);
}
BENCHMARK(BM_GroupedSprinkleFrame)->Iterations(250)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
