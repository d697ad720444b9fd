// Quantising and encoding an animation of 60 frames of 512 × 512 pixels, as GIF (median
// cut per frame) and as animated PNG. The frames are smooth gradients with a moving
// disc, so that every frame has far more than 256 colours.
#include "QuillmarkAll/CoreGraphics/ImageHelper.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

const std::vector<cg::ImagePtr>& frames() {
    static const std::vector<cg::ImagePtr> list = [] {
        std::vector<cg::ImagePtr> v;
        constexpr int size = 512;
        for (int f = 0; f < 60; ++f) {
            std::vector<std::uint8_t> bytes;
            bytes.reserve(std::size_t(size) * size * 4);
            const double cx = 256 + 180 * std::cos(f * 0.1), cy = 256 + 180 * std::sin(f * 0.1);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const bool disc = (x - cx) * (x - cx) + (y - cy) * (y - cy) < 60 * 60;
                    bytes.insert(bytes.end(), {std::uint8_t(x / 2), std::uint8_t(y / 2),
                                               std::uint8_t(disc ? 255 : (x + y + f * 4) / 4), 255});
                }
            v.push_back(cg::Image::make(size, size, std::move(bytes)));
        }
        return v;
    }();
    return list;
}

void BM_AnimatedGif60x512(benchmark::State& state) {
    const auto& images = frames();
    for (auto _ : state) benchmark::DoNotOptimize(qm::ImageHelper::createAnimatedGif(images, 30, false, true));
}
BENCHMARK(BM_AnimatedGif60x512)->Unit(benchmark::kMillisecond);

void BM_AnimatedPng60x512(benchmark::State& state) {
    const auto& images = frames();
    for (auto _ : state) benchmark::DoNotOptimize(qm::ImageHelper::createAnimatedPng(images, 30, false));
}
BENCHMARK(BM_AnimatedPng60x512)->Unit(benchmark::kMillisecond);

}  // namespace
