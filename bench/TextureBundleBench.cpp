// One full brand's texture bundle: built cold (every image decoded and drawn, the slices
// written to the disk cache) against loaded warm from that cache, with the resident
// memory the process gains by holding the bundle, which should be the texture bytes once
// and no second copy. The brand folder is $BLINKVISTA_BENCH_FOLDER, or the bundle's
// EmojiAssets/NotoEmoji/160. Caches and defaults go to a temporary folder. Runs on
// Mesa's software renderer unless LIBGL_ALWAYS_SOFTWARE is set otherwise.
#include "Emojis/MetalManager.h"
#include "Emojis/assetSources/AssetSourzeDir.h"
#include "foundation/Bundle.h"
#include "foundation/OSLog.h"
#include "metal/Device.h"
#include "metal/Texture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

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

// VmRSS of /proc/self/status, in bytes.
double residentBytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// Textures are deleted on the GPU thread after their last owner goes; a synchronous read
// of a small texture runs after those deletions, so memory is measured when they are done.
void settleGpu() {
    auto texture = fixture().device->makeTexture(mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::rgba8Unorm, 1, 1, false));
    std::uint8_t pixel[4];
    texture->getBytes(pixel, 4, mtl::Region::make2D(0, 0, 1, 1), 0);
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
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(f.home / "cache" / subDir);
        state.ResumeTiming();
        auto bundle = manager()->textureBundle(*f.source, Brand("Bench"), false);
        slices = bundle->totalEmojisCount();
        benchmark::DoNotOptimize(bundle);
    }
    state.counters["slices"] = double(slices);
    state.counters["MB_written"] = double(slices) * 102'400 / 1e6;
}
BENCHMARK(BM_ColdBuild)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_WarmLoad(benchmark::State& state) {
    auto& f = fixture();
    if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
    if (!fs::exists(f.home / "cache" / subDir / "sBench_textures.txt"))
        manager()->textureBundle(*f.source, Brand("Bench"), false);
    double growth = 0, textureBytes = 0, after = 0;
    for (auto _ : state) {
        state.PauseTiming();
        settleGpu();
        const double before = residentBytes();
        state.ResumeTiming();
        auto m = manager();
        auto bundle = m->textureBundle(*f.source, Brand("Bench"), false);
        state.PauseTiming();
        settleGpu();
        after = residentBytes();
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
    // About 1 when the process holds the texture bytes once.
    state.counters["rss_per_texture_byte"] = textureBytes > 0 ? growth / textureBytes : 0;
}
BENCHMARK(BM_WarmLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
