// One full brand's texture bundle: built cold (every image decoded and drawn, the slices
// written to the disk cache) against loaded warm from that cache, with the resident
// memory the process gains by holding the bundle, which should be the texture bytes once
// and no second copy. The cold build is set against a plain libpng decode of the same
// files on as many threads as the build uses (raw_decode_ms, cold_per_raw_decode) and
// against what making and filling the same textures alone needs (gpu_floor_ms,
// gpu_floor_per_raw_decode); both runs report the resident memory after the build or
// load (rss_MB) and its peak during it (peak_rss_MB) against the texture bytes × 1.1 +
// 64 MiB (memory_bound_MB). The brand folder is $BLINKVISTA_BENCH_FOLDER, or the bundle's
// EmojiAssets/NotoEmoji/160. Caches and defaults go to a temporary folder. Runs on
// Mesa's software renderer unless LIBGL_ALWAYS_SOFTWARE is set otherwise.
#include "BenchSupport.h"

#include "Emojis/Metal/MetalHelper.h"
#include "Emojis/MetalManager.h"
#include "Emojis/assetSources/AssetSourzeDir.h"
#include "foundation/Bundle.h"
#include "foundation/OSLog.h"
#include "metal/Device.h"
#include "metal/Texture.h"

#include <benchmark/benchmark.h>

#include <png.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace emojis;

namespace {

const char* const subDir = "eu.blinkvista.bench-textures";

struct Fixture {
    std::shared_ptr<mtl::Device> device;
    std::optional<AnyAssetSource> source;
    fs::path home;
    std::string error;
};

Fixture& fixture() {
    static Fixture f = [] {
        Fixture f;
        f.home = fs::temp_directory_path() / ("blinkvista-bench-" + std::to_string(::getpid()));
        fs::create_directories(f.home / "cache");
        fs::create_directories(f.home / "config");
        ::setenv("XDG_CACHE_HOME", (f.home / "cache").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (f.home / "config").c_str(), 1);
        ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        oslog::setMinimumLevel(oslog::Level::error);

        fs::path folder;
        if (const char* given = std::getenv("BLINKVISTA_BENCH_FOLDER")) folder = given;
        else if (auto bundle = ns::Bundle::main()) folder = bundle->resourcePath() / "EmojiAssets" / "NotoEmoji" / "160";
        try {
            f.source = AnyAssetSource(AssetSourze::Dir(folder));
        } catch (const std::exception& e) {
            f.error = "no brand folder at " + folder.string() + " (run scripts/prepare-assets): " + e.what();
            return f;
        }
        f.device = mtl::createSystemDefaultDevice();
        if (!f.device) f.error = "no GPU device";
        return f;
    }();
    // The cache of a full brand is hundreds of megabytes: gone when the program ends.
    static const struct Remover {
        fs::path folder;
        ~Remover() {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } remover{f.home};
    return f;
}

using bench::memoryBoundBytes;
using bench::peakResidentBytes;
using bench::residentBytes;
using bench::resetPeakResident;

// Every image file of the source decoded to RGBA with libpng's simplified reader, on one
// thread per core; the seconds of wall time.
double rawParallelDecodeSeconds(const AnyAssetSource& source) {
    std::vector<fs::path> files;
    for (const auto& eid : source.eids()) files.push_back(source.url(eid));
    std::atomic<std::size_t> next = 0;
    std::atomic<std::size_t> decoded = 0;
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t)
        threads.emplace_back([&] {
            std::vector<std::uint8_t> pixels;
            for (std::size_t i = next++; i < files.size(); i = next++) {
                png_image image{};
                image.version = PNG_IMAGE_VERSION;
                if (!png_image_begin_read_from_file(&image, files[i].c_str())) continue;
                image.format = PNG_FORMAT_RGBA;
                pixels.resize(PNG_IMAGE_SIZE(image));
                if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) ++decoded;
                png_image_free(&image);
            }
        });
    for (auto& t : threads) t.join();
    benchmark::DoNotOptimize(decoded.load());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void settleGpu() { bench::settleGpu(*fixture().device); }

// What making and filling the bundle's textures alone needs, as the builder does it (each
// run on a thread of its own, every other one on the context beside the GPU thread), in
// the builder's chunks from memory that is already resident; the seconds of wall time.
double gpuFloorSeconds(std::int64_t slices) {
    auto& device = *fixture().device;
    const std::size_t side = 160, sliceBytes = side * side * 4;
    const std::vector<std::uint8_t> chunk(std::size_t(MetalHelper::chunkSlices) * sliceBytes, 0x5a);
    const auto region = mtl::Region::make2D(0, 0, side, side);
    const auto runs = MetalHelper::runs(slices);
    std::vector<std::shared_ptr<mtl::Texture>> textures(runs.size());
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < runs.size(); ++k)
        threads.emplace_back([&, k] {
            const bool beside = k % 2 == 1;
            mtl::TextureDescriptor d;
            d.textureType = mtl::TextureType::type2DArray;
            d.width = d.height = side;
            d.arrayLength = std::size_t(runs[k].second - runs[k].first);
            auto texture = beside ? device.makeTextureBeside(d) : device.makeTexture(d);
            for (std::size_t s = 0; s < d.arrayLength; s += std::size_t(MetalHelper::chunkSlices)) {
                const std::size_t n = std::min(d.arrayLength - s, std::size_t(MetalHelper::chunkSlices));
                if (beside) texture->replaceSlicesBeside(region, 0, s, n, chunk.data(), side * 4, sliceBytes);
                else texture->replaceSlices(region, 0, s, n, chunk.data(), side * 4, sliceBytes);
            }
            textures[k] = std::move(texture);
        });
    for (auto& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    textures.clear();
    settleGpu();
    return seconds;
}

std::unique_ptr<MetalManager> manager() {
    auto& f = fixture();
    return std::make_unique<MetalManager>(f.device, nullptr, MetalManager::EmojisConfiguration{82, "NOAPPLE", {}},
                                          std::map<Brand, AnyAssetSource>{}, true, subDir);
}

void BM_ColdBuild(benchmark::State& state) {
    auto& f = fixture();
    if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
    std::int64_t slices = 0;
    double build = 1e300, peak = 0, after = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(f.home / "cache" / subDir);
        settleGpu();
        resetPeakResident();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        auto bundle = manager()->textureBundle(*f.source, Brand("Bench"), false);
        build = std::min(build, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        settleGpu();
        after = residentBytes();
        peak = peakResidentBytes();
        slices = bundle->totalEmojisCount();
        benchmark::DoNotOptimize(bundle);
        bundle.reset();
        state.ResumeTiming();
    }
    double raw = 1e300, floor = 1e300;
    for (int i = 0; i < 2; ++i) raw = std::min(raw, rawParallelDecodeSeconds(*f.source));
    for (int i = 0; i < 2; ++i) floor = std::min(floor, gpuFloorSeconds(slices));
    const double textureBytes = double(slices) * 102'400;
    state.counters["slices"] = double(slices);
    state.counters["MB_written"] = textureBytes / 1e6;
    state.counters["threads"] = double(std::max(1u, std::thread::hardware_concurrency()));
    state.counters["raw_decode_ms"] = raw * 1e3;
    state.counters["cold_per_raw_decode"] = build / raw;
    state.counters["gpu_floor_ms"] = floor * 1e3;
    state.counters["gpu_floor_per_raw_decode"] = floor / raw;
    state.counters["texture_MB"] = textureBytes / 1e6;
    state.counters["rss_MB"] = after / 1e6;
    state.counters["peak_rss_MB"] = peak / 1e6;
    state.counters["memory_bound_MB"] = memoryBoundBytes(textureBytes) / 1e6;
}
BENCHMARK(BM_ColdBuild)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_WarmLoad(benchmark::State& state) {
    auto& f = fixture();
    if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
    if (!fs::exists(f.home / "cache" / subDir / "sBench_textures.txt"))
        manager()->textureBundle(*f.source, Brand("Bench"), false);
    double growth = 0, textureBytes = 0, after = 0, peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        settleGpu();
        const double before = residentBytes();
        resetPeakResident();
        state.ResumeTiming();
        auto m = manager();
        auto bundle = m->textureBundle(*f.source, Brand("Bench"), false);
        state.PauseTiming();
        settleGpu();
        after = residentBytes();
        peak = peakResidentBytes();
        growth = after - before;
        textureBytes = double(bundle->totalEmojisCount()) * 102'400;
        if (!bundle->eids_missing().empty()) state.SkipWithError("the cached bundle lost images");
        bundle.reset();
        m.reset();
        state.ResumeTiming();
    }
    state.counters["texture_MB"] = textureBytes / 1e6;
    state.counters["rss_growth_MB"] = growth / 1e6;
    state.counters["rss_MB"] = after / 1e6;
    state.counters["peak_rss_MB"] = peak / 1e6;
    state.counters["memory_bound_MB"] = memoryBoundBytes(textureBytes) / 1e6;
    // About 1 when the process holds the texture bytes once.
    state.counters["rss_per_texture_byte"] = textureBytes > 0 ? growth / textureBytes : 0;
}
BENCHMARK(BM_WarmLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
