// The saver's start-up and its Speckle frames on the headless GPU, with the bundle's
// real emoji art.
//
// startUpToFirstFrame: the coordinator's start-up (catalogue, types, managers, device,
// shaders, registry), one wrapper view of 1920 x 1080 moved into its window (which
// installs Speckle and builds its brand's texture bundle) and its first presented frame,
// with an empty texture cache (argument 0) or a warm one (1), which an earlier run of the
// saver program fills in a process of its own. Counter process_to_first_frame_s (cold
// run) is the time from the start of this process to the first frame it presented;
// coordinator_ms, canvas_ms and first_frame_ms split the fastest start into its steps;
// first_start_ms and first_start_frame_ms are the process's first start, which compiles
// its shaders afresh as a new saver process does (warm_first_per_raw its ratio below).
// The GL context exists before the measured starts, and each start begins with the
// storage of the one before given back. The warm run also reads and uploads the same
// cache files plainly (raw_read_upload_ms: each file mapped and sent to a 2D-array
// texture at once, one after the other) and reports warm_per_raw, the start-up's time
// over that; raw_side_by_side_ms and warm_per_raw_side_by_side do the same with the
// files uploaded side by side on the two contexts, as the saver loads them. Both runs
// report the resident memory before the start-up (rss_before_MB), after the first frame
// (rss_MB), its peak in between (peak_rss_MB) and the cache's texture bytes × 1.1 +
// 64 MiB (memory_bound_MB).
//
// keycapBundle: the drawn-keycap bundle (blue, 160) that the grid mode builds at its
// start, drawn afresh with an empty cache (argument 0) or loaded from the disk cache
// (1); the difference is the start-up the cache saves. Its space keycap once kept the
// brand out of the cache, so every start drew all of its slices.
//
// speckleFrame: the process's CPU time per Speckle frame at 1920 x 1080, the frame's GPU
// work waited for (CanvasFrameTiming.h), with the mode's default settings at 1200, 6000
// and 30000 emoji a second (20, 100 and 500 specks a frame): the cost grows with the
// specks drawn. The second argument is 1 with the shader functions linked for the
// textures bound, 0 with them linked for all sixteen.
#include "BenchSupport.h"
#include "CanvasFrameTiming.h"

#include "ZarpySaver/classes/LeggedSacksProvider.h"
#include "ZarpySaver/classes/SaverWrapperView.h"
#include "ZarpySaver/classes/savers/speckle/SpeckleCanvasView.h"
#include "ZarpySaver/classes/savers/speckle/Speckle_ScreenSaverDescription.h"
#include "ZarpySaver/saverOnlyClasses/SaversBrain.h"

#include "Emojis/EmojiBagManager.h"
#include "Emojis/EmojiSack.h"
#include "Emojis/MetalManager.h"
#include "Emojis/QuilCode/QuilCodeAssetsSource.h"
#include "Emojis/TypeManager.h"

#include "appkit/Window.h"
#include "metal/Metal.h"
#include "metal/mtk/View.h"
#include "screensaver/HostOptions.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using bench::clockSeconds;

// The process's age: now minus its start in /proc/self/stat (clock ticks since boot).
double processAgeSeconds() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // Field 22 is the start time; the text after ") " begins at field 3.
    for (int i = 3; i <= 22 && fields >> field; ++i) {}
    const double ticks = std::strtod(field.c_str(), nullptr);
    return clockSeconds(CLOCK_BOOTTIME) - ticks / double(sysconf(_SC_CLK_TCK));
}

bench::PrivateFolders& folders() {
    static bench::PrivateFolders f("bench-saver");
    static const bool speckle = (ss::setRequestedModeCode(std::string("Speckle")), true);
    (void)speckle;
    return f;
}

bool firstFrameMeasured = false;

void settleGpu() { bench::releaseDrawnTextures(*mtl::createSystemDefaultDevice()); }

// The cache's slice files mapped and uploaded into 2D-array textures of 160 x 160
// slices, one trip per file, one file after the other or (sideBySide) each on a thread
// of its own and every other one on the context beside the GPU thread, as the saver
// loads them; the seconds of wall time, and the texture bytes.
std::pair<double, double> rawReadAndUpload(const std::shared_ptr<mtl::Device>& device, bool sideBySide) {
    constexpr std::size_t side = 160, sliceBytes = side * side * 4;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folders().root / "cache" / "eu.blinkvista.Blinkvista"))
        if (entry.path().extension() == ".bin") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<std::shared_ptr<mtl::Texture>> textures(files.size());
    std::vector<double> bytesUploaded(files.size(), 0);
    const auto upload = [&](std::size_t k) {
        const std::size_t size = std::filesystem::file_size(files[k]);
        const std::size_t slices = size / sliceBytes;
        if (slices == 0) return;
        const int fd = ::open(files[k].c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (mapped == MAP_FAILED) return;
        const auto* bytes = static_cast<const std::uint8_t*>(mapped);
        mtl::TextureDescriptor d;
        d.textureType = mtl::TextureType::type2DArray;
        d.width = d.height = side;
        d.arrayLength = slices;
        const auto region = mtl::Region::make2D(0, 0, side, side);
        if (sideBySide && k % 2 == 1) {
            textures[k] = device->makeTextureBeside(d);
            textures[k]->replaceSlicesBeside(region, 0, 0, slices, bytes, side * 4, sliceBytes);
        } else {
            textures[k] = device->makeTexture(d);
            textures[k]->replaceSlices(region, 0, 0, slices, bytes, side * 4, sliceBytes);
        }
        ::munmap(mapped, size);
        bytesUploaded[k] = double(slices * sliceBytes);
    };
    const double start = clockSeconds(CLOCK_MONOTONIC);
    std::vector<std::thread> threads;
    if (sideBySide) {
        for (std::size_t k = 1; k < files.size(); ++k) threads.emplace_back(upload, k);
        if (!files.empty()) upload(0);
    } else {
        for (std::size_t k = 0; k < files.size(); ++k) upload(k);
    }
    for (auto& t : threads) t.join();
    const double took = clockSeconds(CLOCK_MONOTONIC) - start;
    double total = 0;
    for (const double b : bytesUploaded) total += b;
    return {took, total};
}

// An earlier run of the saver itself, in a process of its own with the same folders,
// fills the cache that the measured starts load; they then begin in a process that has
// built nothing.
bool fillCacheWithTheSaver() {
    const auto saver = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "blinkvista";
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        ::execl(saver.c_str(), saver.c_str(), "--headless", "--mode", "Speckle", "--frames", "2",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    std::error_code ignored;
    for (const auto& entry :
         std::filesystem::directory_iterator(folders().root / "cache" / "eu.blinkvista.Blinkvista", ignored))
        if (entry.path().filename().string().ends_with("_textures.txt")) return true;
    return false;
}

void startUpToFirstFrame(benchmark::State& state) {
    folders();
    const bool warm = state.range(0) == 1;
    if (!mtl::createSystemDefaultDevice()) {
        state.SkipWithError("no GPU");
        return;
    }
    double age = 0, startUp = 1e300, after = 0, peak = 0, before = 0;
    bool measuredMemory = false;
    if (warm && !fillCacheWithTheSaver()) {
        state.SkipWithError("the saver did not fill the cache");
        return;
    }
    double fastestCoordinator = 0, fastestCanvas = 0, fastestFrame = 0, firstStart = 0, firstStartFrame = 0;
    for (auto _ : state) {
        std::error_code ignored;
        if (!warm) std::filesystem::remove_all(folders().root / "cache" / "eu.blinkvista.Blinkvista", ignored);
        // Memory counts for the run's first start only: a later one begins with the memory
        // of the one before not yet given back, which a new process does not have. Run
        // startUpToFirstFrame/1 alone for a warm start's figures in a fresh process.
        const bool first = !measuredMemory;
        settleGpu();
        bench::resetPeakResident();
        if (first) before = bench::residentBytes();
        const double start = clockSeconds(CLOCK_MONOTONIC);
        auto brain = std::make_shared<saver::SaversBrain>();
        const double coordinatorDone = clockSeconds(CLOCK_MONOTONIC);
        auto view = saver::SaverWrapperView::make({0, 0, 1920, 1080}, false, brain);
        auto window = ns::Window::make({0, 0, 1920, 1080});
        window->setContentView(view);
        const double canvasDone = clockSeconds(CLOCK_MONOTONIC);
        auto canvas = std::dynamic_pointer_cast<saver::MetalCanvasView>(view->canvasView());
        if (!canvas) {
            state.SkipWithError("Speckle was not installed");
            return;
        }
        // Shown when the GPU thread has presented it; the picture is read back untimed.
        const auto shownBefore = canvas->mtkView->presentedFrameCount();
        canvas->mtkView->draw();
        while (canvas->mtkView->presentedFrameCount() == shownBefore &&
               clockSeconds(CLOCK_MONOTONIC) - start < 10)
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        const double took = clockSeconds(CLOCK_MONOTONIC) - start;
        if (!canvas->mtkView->presentedImage()) {
            state.SkipWithError("no frame was presented");
            return;
        }
        state.SetIterationTime(took);
        if (took < startUp) {
            fastestCoordinator = coordinatorDone - start;
            fastestCanvas = canvasDone - coordinatorDone;
            fastestFrame = start + took - canvasDone;
        }
        if (first) {
            firstStart = took;
            firstStartFrame = start + took - canvasDone;
        }
        startUp = std::min(startUp, took);
        settleGpu();
        if (first) {
            after = bench::residentBytes();
            peak = bench::peakResidentBytes();
            measuredMemory = true;
        }
        if (!warm && !firstFrameMeasured) {
            age = processAgeSeconds();
            firstFrameMeasured = true;
        }
        view->stopAnimation();
        window->close();
    }
    if (age > 0) state.counters["process_to_first_frame_s"] = age;
    // The fastest start in its steps: the coordinator, the wrapper view's canvas (which
    // loads or builds the bundle) and the first frame.
    state.counters["coordinator_ms"] = fastestCoordinator * 1e3;
    state.counters["canvas_ms"] = fastestCanvas * 1e3;
    state.counters["first_frame_ms"] = fastestFrame * 1e3;
    // The process's first start, which has compiled nothing yet, as a saver process
    // starting afresh: its time and its first frame's part.
    state.counters["first_start_ms"] = firstStart * 1e3;
    state.counters["first_start_frame_ms"] = firstStartFrame * 1e3;
    state.counters["rss_MB"] = after / 1e6;
    state.counters["peak_rss_MB"] = peak / 1e6;
    state.counters["rss_before_MB"] = before / 1e6;
    // The textures of the brand the start-up loads: the cache files' slices.
    settleGpu();
    const auto [raw, textureBytes] = rawReadAndUpload(mtl::createSystemDefaultDevice(), false);
    state.counters["memory_bound_MB"] = bench::memoryBoundBytes(textureBytes) / 1e6;
    if (warm) {
        state.counters["raw_read_upload_ms"] = raw * 1e3;
        state.counters["warm_per_raw"] = startUp / raw;
        state.counters["warm_first_per_raw"] = firstStart / raw;
        settleGpu();
        const double sideBySide = rawReadAndUpload(mtl::createSystemDefaultDevice(), true).first;
        state.counters["raw_side_by_side_ms"] = sideBySide * 1e3;
        state.counters["warm_per_raw_side_by_side"] = startUp / sideBySide;
    }
}

BENCHMARK(startUpToFirstFrame)->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void keycapBundle(benchmark::State& state) {
    folders();
    const bool warm = state.range(0) == 1;
    auto device = mtl::createSystemDefaultDevice();
    if (!device) {
        state.SkipWithError("no GPU");
        return;
    }
    const emojis::AnyAssetSource source(std::make_shared<emojis::QuilCodeAssetsSource>(160, "blue"));
    const auto make = [&] {
        emojis::MetalManager manager(device, nullptr, emojis::MetalManager::EmojisConfiguration{82, "NOAPPLE", {}},
                                     {{emojis::Brand::QuilCodeBlue(), source}}, true, "bench-keycaps");
        return manager.textureBundle(source, emojis::Brand::QuilCodeBlue(), false);
    };
    const auto folder = folders().root / "cache" / "bench-keycaps";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (warm) make();
    for (auto _ : state) {
        if (!warm) std::filesystem::remove_all(folder, ignored);
        const double start = clockSeconds(CLOCK_MONOTONIC);
        auto bundle = make();
        state.SetIterationTime(clockSeconds(CLOCK_MONOTONIC) - start);
        if (!bundle || bundle->metalTextures().empty()) {
            state.SkipWithError("no keycap textures");
            return;
        }
        state.counters["slices"] = double(bundle->totalEmojisCount());
    }
}

BENCHMARK(keycapBundle)->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void speckleFrame(benchmark::State& state) {
    folders();
    auto device = mtl::createSystemDefaultDevice();
    if (!device) {
        state.SkipWithError("no GPU");
        return;
    }
    static const auto brain = std::make_shared<saver::SaversBrain>();
    const auto& managers = *brain->emojiManagers;
    // The mode's stored (default) settings at the rate asked for, as its description
    // makes them.
    const auto description = std::dynamic_pointer_cast<saver::Speckle_ScreenSaverDescription>(brain->repertory["Speckle"]);
    saver::SaverSettingsLinesData data("Speckle_");
    brain->saverSettings->enrich(data, description->settingsLines(managers));
    auto [settings, thickness] = description->choice(managers, data, false);
    settings.emojisPerSecond = saver::EmojisPerSecond{state.range(0)};
    settings.sceneDurationInSeconds = 1e6;
    auto sacks = managers.sm()->sacksAtLeastAllSack(managers.bm()->enabledBagsFor_fallbackToAll({}), settings.brand);
    auto provider = std::make_shared<saver::LeggedSacksProvider>(std::move(sacks), thickness);
    device->setSpecialisesToBoundTextures(state.range(1) != 0);
    state.SetLabel(state.range(1) ? "specialised" : "all sixteen textures");
    auto canvas = saver::makeCanvas<saver::SpeckleCanvasView>(cg::Rect{0, 0, 1920, 1080},
                                                               saver::CanvasViewType::screenSaverRegular, "Speckle",
                                                               managers, settings, provider);
    for (int i = 0; i < 10; ++i) canvas->mtkView->draw();
    canvas->cv_canvasKeyPressed(saver::CanvasKey::resetAverages);
    benchcanvas::timeFrames(state, *canvas);
    benchcanvas::finish(*canvas, state);
    state.counters["specks_per_frame"] = double(canvas->speckleRenderer->settings().instancesPerDraw);
    device->setSpecialisesToBoundTextures(true);
}

// Frames wait for the software GPU; a fixed count keeps the run short.
BENCHMARK(speckleFrame)
    ->ArgsProduct({{1200, 6000, 30000}, {0, 1}})
    ->Iterations(60)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
