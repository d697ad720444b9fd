// The frame benchmarks' timing of a Metal canvas: each timed iteration draws one frame
// and counts this thread's CPU time (the software GPU's own threads stay out), and the
// run ends by waiting for the GPU and reporting the canvas's running averages.
#pragma once

#include "ZarpySaver/classes/MetalCanvasView.h"

#include "metal/Metal.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace benchcanvas {

inline double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// One frame per iteration; beforeEach runs untimed ahead of every frame.
template <typename BeforeEach>
void timeFrames(benchmark::State& state, saver::MetalCanvasView& canvas, BeforeEach&& beforeEach) {
    for (auto _ : state) {
        beforeEach();
        const double start = threadCpuSeconds();
        canvas.mtkView->draw();
        state.SetIterationTime(threadCpuSeconds() - start);
    }
}

inline void timeFrames(benchmark::State& state, saver::MetalCanvasView& canvas) {
    timeFrames(state, canvas, [] {});
}

inline void finish(saver::MetalCanvasView& canvas, benchmark::State& state) {
    auto last = canvas.commandQueue->makeCommandBuffer();
    last->commit();
    last->waitUntilCompleted();
    const auto a = canvas.averages();
    state.counters["gpu_ms"] = a.gpu.value;
    state.counters["cpu_update_ms"] = a.updating.value;
    state.counters["cpu_encode_ms"] = a.encoding.value;
}

}  // namespace benchcanvas
