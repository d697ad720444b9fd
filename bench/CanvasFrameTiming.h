// The frame benchmarks' timing of a Metal canvas: each timed iteration draws one frame,
// waits until the GPU has finished it, and counts the process's CPU time over both (the
// main thread's step and encoding, and the software rasteriser's threads, where most of
// a frame's cost lies). Counter main_thread_ms is the main thread's share. The run ends
// by reporting the canvas's running averages. Shaders come from the folder the saver
// takes them from, so BLINKVISTA_RESOURCES compares another set without copying binaries.
#pragma once

#include "ZarpySaver/classes/MetalCanvasView.h"

#include "foundation/Bundle.h"
#include "metal/Metal.h"
#include "metal/mtk/View.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>

namespace benchcanvas {

inline double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline double threadCpuSeconds() { return cpuSeconds(CLOCK_THREAD_CPUTIME_ID); }
inline double processCpuSeconds() { return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }

// The saver's shader folder: the bundle's, which BLINKVISTA_RESOURCES moves.
inline std::filesystem::path shaderFolder() { return ns::Bundle::main()->resourcePath() / "shaders"; }

// Returns when the GPU has run everything committed on the canvas's queue so far.
inline void waitForGpu(saver::MetalCanvasView& canvas) {
    auto last = canvas.commandQueue->makeCommandBuffer();
    last->commit();
    last->waitUntilCompleted();
}

// One frame per iteration; beforeEach runs untimed ahead of every frame.
template <typename BeforeEach>
void timeFrames(benchmark::State& state, saver::MetalCanvasView& canvas, BeforeEach&& beforeEach) {
    waitForGpu(canvas);
    double mainThread = 0;
    for (auto _ : state) {
        beforeEach();
        const double process = processCpuSeconds();
        const double thread = threadCpuSeconds();
        canvas.mtkView->draw();
        mainThread += threadCpuSeconds() - thread;
        waitForGpu(canvas);
        state.SetIterationTime(processCpuSeconds() - process);
    }
    state.counters["main_thread_ms"] = benchmark::Counter(mainThread * 1e3, benchmark::Counter::kAvgIterations);
}

inline void timeFrames(benchmark::State& state, saver::MetalCanvasView& canvas) {
    timeFrames(state, canvas, [] {});
}

inline void finish(saver::MetalCanvasView& canvas, benchmark::State& state) {
    waitForGpu(canvas);
    const auto a = canvas.averages();
    state.counters["gpu_ms"] = a.gpu.value;
    state.counters["cpu_update_ms"] = a.updating.value;
    state.counters["cpu_encode_ms"] = a.encoding.value;
}

}  // namespace benchcanvas
