// Every mode's frame at 1920 x 1080 with its default settings, as the saver makes it:
// the coordinator's start-up (catalogue, the prepared art, the shaders found where the
// saver finds them, so BLINKVISTA_RESOURCES compares another set) and each mode's view
// built by its description from the stored settings. The time is the process's CPU per
// frame with the frame's GPU work waited for (CanvasFrameTiming.h), where a software
// rasteriser's threads do most of the work. Argument 1 draws as the saver does: the
// shader functions linked for the textures each draw binds, the canvases that draw in
// painter's order without a depth test, duck and goose quads cut to what their slice
// shows, and duck, goose and cube records drawn a bundle texture at a time. 0 links the
// functions for all sixteen textures, 2 keeps the depth test of the painter's order
// canvases, 3 draws whole slices, 4 draws the records at once, as each was before; run
// with --benchmark_filter=MODE to time one mode.
#include "BenchSupport.h"
#include "CanvasFrameTiming.h"

#include "ZarpySaver/classes/MetalCanvasView.h"
#include "ZarpySaver/classes/savers/duuse/InstanceCanvasView.h"
#include "ZarpySaver/saverOnlyClasses/SaverRegistrations.h"
#include "ZarpySaver/saverOnlyClasses/SaversBrain.h"

#include "appkit/ShaderDiskCache.h"
#include "metal/Metal.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

std::shared_ptr<saver::SaversBrain> brain() {
    static bench::PrivateFolders folders("bench-modes");
    static const auto instance = std::make_shared<saver::SaversBrain>();
    return instance;
}

constexpr int warmUpFrames = 30;

void modeFrame(benchmark::State& state, const std::string& code) {
    auto device = mtl::createSystemDefaultDevice();
    if (!device || !brain()->emojiManagers) {
        state.SkipWithError("no GPU");
        return;
    }
    const auto description = brain()->repertory[code];
    if (!description) {
        state.SkipWithError("no such mode");
        return;
    }
    const auto& managers = *brain()->emojiManagers;
    device->setSpecialisesToBoundTextures(state.range(0) != 0);
    saver::InstanceCanvasView::setPaintersOrderSkipsDepthTest(state.range(0) != 2);
    saver::InstanceCanvasView::setCutsQuadsToSliceBounds(state.range(0) != 3);
    saver::InstanceCanvasView::setDrawsTextureRunsApart(state.range(0) != 4);
    static const char* const labels[] = {"all sixteen textures", "as the saver draws", "painter's order depth-tested",
                                         "whole slices", "records at once"};
    state.SetLabel(labels[state.range(0)]);
    saver::SaverSettingsLinesData data(code + "_");
    brain()->saverSettings->enrich(data, description->settingsLines(managers));
    const saver::CanvasViewDescription where{saver::CanvasViewType::screenSaverRegular, {1920, 1080}, 1};
    auto canvas = std::dynamic_pointer_cast<saver::MetalCanvasView>(description->viewFactory(where, managers, data, false));
    if (!canvas) {
        state.SkipWithError("not a Metal canvas (BucketPartyBench times the party)");
        return;
    }
    for (int i = 0; i < warmUpFrames; ++i) canvas->mtkView->draw();
    canvas->cv_canvasKeyPressed(saver::CanvasKey::resetAverages);
    benchcanvas::timeFrames(state, *canvas);
    benchcanvas::finish(*canvas, state);
    device->setSpecialisesToBoundTextures(true);
    saver::InstanceCanvasView::setPaintersOrderSkipsDepthTest(true);
    saver::InstanceCanvasView::setCutsQuadsToSliceBounds(true);
    saver::InstanceCanvasView::setDrawsTextureRunsApart(true);
}

}  // namespace

int main(int argc, char** argv) {
    ns::ShaderDiskCache::prepare();
    for (const auto& description : saver::saverRegistrations()) {
        const std::string code = description->code;
        if (code == "Random" || code == "Blank") continue;
        // Frames wait for the software GPU; a fixed count keeps the run short.
        benchmark::RegisterBenchmark(("modeFrame/" + code).c_str(),
                                     [code](benchmark::State& state) { modeFrame(state, code); })
            ->Arg(0)
            ->Arg(1)
            ->Arg(2)
            ->Arg(3)
            ->Arg(4)
            ->Iterations(30)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
