// Frames of the goose canvas and the flying cubes on the headless GPU: the process's CPU
// time per frame with the GPU's work waited for (CanvasFrameTiming.h; counter
// main_thread_ms: the model's step, writing the records and encoding the draws) and the
// GPU time of the
// same frames (counter gpu_ms, the canvas's own GPU average).
//   - The parade over every catalogue emoji of a brand (the prepared NotoEmoji art when
//     there, else an image made for every catalogue emoji), at its first good setting
//     (tiny, spiral, 20 frames per lap, all tellers filled), at 1920 x 1080 and at
//     5120 x 2880, timing the frames that start a lap apart from the others.
//   - The very simple row of ten geese.
//   - The largest cube field, (0.1, √3) at fill 100: six draws per cube and batched.
#include "bench/CanvasFrameTiming.h"
#include "ZarpySaver/classes/savers/flyingCubes/FlyingCubesCanvasView.h"
#include "ZarpySaver/classes/savers/goose/GooseAnimator_AllEmojiParade.h"
#include "ZarpySaver/classes/savers/goose/GooseAnimator_VerySimple.h"
#include "ZarpySaver/classes/savers/goose/GooseCanvasView.h"

#include "Emojis/EmojiBagManager.h"
#include "Emojis/EmojiData/FullEmojisData.h"
#include "Emojis/EmojiInfoManager.h"
#include "Emojis/EmojiSack.h"
#include "Emojis/EmojiTypeProvider.h"
#include "Emojis/Jovus/JovuEmojiInfos3.h"
#include "Emojis/MetalManager.h"
#include "Emojis/TypeManager.h"
#include "Emojis/assetSources/AssetSource.h"
#include "Emojis/assetSources/AssetSourzeDir.h"
#include "foundation/OSLog.h"
#include "metal/Metal.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>

namespace {

namespace fs = std::filesystem;

// An image for every emoji asked for: a disc whose colour follows the scalars.
class EveryEmoji final : public emojis::AssetSource {
public:
    // The list only decides what eids(), eids_set() and count() report; cgImage draws a disc for
    // any identifier, listed or not.
    explicit EveryEmoji(std::vector<emojis::EmojiIdentifier> eids) : eids_(std::move(eids)) {}
    std::string info() const override { return "a disc for every emoji"; }
    // The same code as the emoji type made in fixture(), which is used whether the images come
    // from the art folder or from here.
    std::string code() const override { return "NotoEmoji_160"; }
    bool isStoredAsIndividualFiles() const override { return false; }
    std::vector<emojis::EmojiIdentifier> eids() const override { return eids_; }
    emojis::EidSet eids_set() const override { return {eids_.begin(), eids_.end()}; }
    std::int64_t count() const override { return std::int64_t(eids_.size()); }
    std::vector<std::string> excessFilenames() const override { return {}; }
    bool hasImage(const emojis::EmojiIdentifier&) const override { return true; }
    ns::ImagePtr image(const emojis::EmojiIdentifier&) const override { return nullptr; }
    // Draws the image afresh on every call and keeps nothing. The colour depends only on the
    // scalars, so the same identifier gives the same disc each time.
    cg::ImagePtr cgImage(const emojis::EmojiIdentifier& eid) const override {
        std::uint32_t h = 2166136261u;
        // An FNV-1a style hash that takes a whole scalar per step instead of a byte. The unsigned
        // product wraps by definition, and mixing before multiplying makes the order of the
        // scalars matter.
        for (auto v : eid.uint32s()) h = (h ^ v) * 16777619u;
        std::vector<std::uint8_t> rgba(32 * 32 * 4, 0);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // 15.5 is the centre of indices 0 to 31; the corners outside the radius stay
                // transparent zeros.
                if (std::hypot(x - 15.5, y - 15.5) > 15) continue;
                std::uint8_t* p = &rgba[std::size_t((y * 32 + x) * 4)];
                // The three low bytes of the hash become red, green and blue, and the top byte is
                // dropped: 0x11223344 gives 0x44, 0x33 and 0x22.
                p[0] = std::uint8_t(h);
                p[1] = std::uint8_t(h >> 8);
                p[2] = std::uint8_t(h >> 16);
                p[3] = 255;
            }
        return cg::Image::make(32, 32, std::move(rgba));
    }
    fs::path url(const emojis::EmojiIdentifier&) const override {
        throw emojis::AssetSourceError::assetsNotStoredAsIndividualFiles();
    }
    std::optional<emojis::PngData> pngData(const emojis::EmojiIdentifier&) const override { return std::nullopt; }

private:
    std::vector<emojis::EmojiIdentifier> eids_;
};

// What the three benchmarks share. managers is empty when there is no GPU, and source is the text
// that says in the labels which images were used.
struct Fixture {
    std::optional<emojis::EmojiManagers> managers;
    std::string source;
};

// The static is filled by the first benchmark that calls this and then kept for the whole process,
// so the catalogue is decoded and the managers are built once, outside any timed loop. The f
// inside the lambda is a separate local that is returned into the static one.
Fixture& fixture() {
    static Fixture f = [] {
        Fixture f;
        ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        oslog::setStderrEnabled(false);
        auto device = mtl::createSystemDefaultDevice();
        // The empty result is kept as well, so each later benchmark finds no managers and skips
        // without trying again.
        if (!device) return f;
        // A Linux path; where it does not exist, read_symlink throws. The location of the binary
        // is what the art folder is found from.
        const auto exe = fs::read_symlink("/proc/self/exe");
        auto library = device->makeLibrary(benchcanvas::shaderFolder());
        auto eim = std::make_shared<const emojis::EmojiInfoManager>(emojis::decodeCatalogue(emojis::base64EmojiProtoBuff));
        std::vector<emojis::EmojiIdentifier> catalogue;
        for (const auto& info : eim->all()) catalogue.push_back(info.emoji().eid());
        // The first parent_path drops the binary's name and the other three climb one folder each:
        // from /w/a/b/c/bench this looks in /w/EmojiAssets/NotoEmoji/160.
        const auto art = exe.parent_path().parent_path().parent_path().parent_path() / "EmojiAssets/NotoEmoji/160";
        std::optional<emojis::AnyAssetSource> source;
        // A folder that is missing, or one that cannot be read and throws, leaves source empty,
        // and the discs below take over. The benchmark therefore runs without the art, but its
        // times are then for other images, which is why the label names the source.
        try {
            if (fs::is_directory(art)) {
                source = emojis::AnyAssetSource(emojis::AssetSourze::Dir(art));
                f.source = "NotoEmoji art";
            }
        } catch (const std::exception&) {
        }
        if (!source) {
            source = emojis::AnyAssetSource(std::make_shared<EveryEmoji>(catalogue));
            f.source = "a disc for every catalogue emoji";
        }
        const emojis::Brand brand("NotoEmoji");
        auto types = std::make_shared<emojis::TypeManager>(
            std::vector<emojis::EmojiTypeProvider>{emojis::EmojiTypeProvider::existingEmojiType(
                emojis::EmojiType(emojis::EmojiType::Code::fromString("NotoEmoji_160"), *source))},
            std::vector<emojis::Brand>{brand}, brand);
        // Configured with the whole catalogue rather than just the bag, because the parade goes
        // over every catalogue emoji.
        auto textures = std::make_shared<emojis::MetalManager>(
            device, library, emojis::MetalManager::EmojisConfiguration{0, "", catalogue},
            std::map<emojis::Brand, emojis::AnyAssetSource>{{brand, *source}}, false,
            emojis::MetalManager::saverCachesSubDir);
        std::vector<emojis::Emoji> bagEmoji;
        // The bag holds the first 300 catalogue emoji, or all of them if there are fewer.
        for (std::size_t i = 0; i < 300 && i < catalogue.size(); ++i) bagEmoji.emplace_back(catalogue[i]);
        const auto noBagFiles = fs::temp_directory_path() / "blinkvista-goose-bench-bags";
        fs::create_directories(noBagFiles);
        auto bags = std::make_shared<emojis::EmojiBagManager>(
            noBagFiles, std::vector<emojis::EmojiBagDto>{emojis::EmojiBagDto(
                            emojis::EmojiBagCode("bench"), bagEmoji, std::nullopt, emojis::EmojiBagSkinToneHandling::nune,
                            false)});
        auto sacks = std::make_shared<emojis::SacksManager>(
            bags->all_userFacing(), types->types_brandRepresentatives(),
            std::unordered_set<emojis::EmojiIdentifier>(catalogue.begin(), catalogue.end()));
        f.managers = emojis::EmojiManagers(eim, types, textures, bags, nullptr, nullptr, sacks);
        return f;
    }();
    return f;
}

using benchcanvas::finish;
using benchcanvas::timeFrames;

// Arguments: width, height, whether the timed frames start a lap.
void paradeFrame(benchmark::State& state) {
    auto& f = fixture();
    if (!f.managers) {
        state.SkipWithError("no GPU");
        return;
    }
    // Picks which frames are timed; the canvas and the warm-up are the same either way.
    const bool lapStarts = state.range(2) != 0;
    state.SetLabel(f.source + (lapStarts ? ", lap-start frames" : ", frames within a lap"));
    // A copy that both configures the animator and supplies perLap below, so the frame numbers
    // computed there match the laps the animator runs.
    auto settings = saver::GooseAnimator_AllEmojiParade::Settings::goodSettings[0];
    auto canvas = saver::makeCanvas<saver::GooseCanvasView>(
        cg::Rect{0, 0, double(state.range(0)), double(state.range(1))}, saver::CanvasViewType::screenSaverRegular,
        "GooseBench", *f.managers, saver::GooseCanvasView::Settings{emojis::Brand("NotoEmoji")},
        std::make_shared<saver::GooseAnimator_AllEmojiParade>(settings));
    // At 20 frames per lap these 45 untimed frames cover more than two laps, so both lap starts
    // and ordinary frames have been drawn before the averages are reset.
    for (int i = 0; i < 45; ++i) canvas->mtkView->draw();
    canvas->cv_canvasKeyPressed(saver::CanvasKey::resetAverages);
    const std::int64_t perLap = settings.raceDefinition.strides_per_lap;
    // Lap 3 begins at frame 60 when a lap has 20 frames, which is past the 45 warm-up draws.
    std::int64_t lap = 3;
    // Runs untimed before each draw. With 20 frames per lap, lap starts give 60, 80, 100 and so
    // on. Otherwise the offset is 1 + lap % 19, which stays between 1 and 19 and so never lands on
    // a lap start: lap 3 gives 64, lap 4 gives 85, lap 19 gives 381. A lap must have at least two
    // frames, or the remainder would divide by zero.
    timeFrames(state, *canvas, [&] {
        // Each timed frame a new frame number: the first of a lap, or one within it.
        canvas->frameCounter77 = lap * perLap + (lapStarts ? 0 : 1 + lap % (perLap - 1));
        // Moves on a full lap per timed frame, so no frame number is used twice; lap is captured
        // by reference and keeps its value between calls.
        ++lap;
    });
    finish(*canvas, state);
    // Read after the timed loop, so this and the next two counters describe the state the last
    // frame left behind.
    state.counters["geese"] = double(canvas->realm.geese().size());
    state.counters["on_band"] = double(canvas->bandGeeseCount());
    state.counters["draw_calls"] = double(canvas->lastDrawCallCount());
}

// Takes no arguments: one canvas size and ten geese, as a small counterpart to the parade with the
// same managers.
void verySimpleFrame(benchmark::State& state) {
    auto& f = fixture();
    if (!f.managers) {
        state.SkipWithError("no GPU");
        return;
    }
    state.SetLabel(f.source);
    auto canvas = saver::makeCanvas<saver::GooseCanvasView>(
        cg::Rect{0, 0, 1920, 1080}, saver::CanvasViewType::screenSaverRegular, "GooseBench", *f.managers,
        saver::GooseCanvasView::Settings{emojis::Brand("NotoEmoji")},
        std::make_shared<saver::GooseAnimator_VerySimple>(saver::GooseAnimator_VerySimple::Settings{
            {1, qm::RacetrackPosition::RaceDefinition::maxLaps}, 10, 0.6f, false}));
    // A short warm-up, followed by the reset so that finish() averages only the timed frames.
    for (int i = 0; i < 5; ++i) canvas->mtkView->draw();
    canvas->cv_canvasKeyPressed(saver::CanvasKey::resetAverages);
    timeFrames(state, *canvas);
    finish(*canvas, state);
    state.counters["geese"] = double(canvas->realm.geese().size());
}

// Draws the same field with either way of issuing draws, so the two runs differ only in cubeDraws.
void cubesFrame(benchmark::State& state) {
    auto& f = fixture();
    if (!f.managers) {
        state.SkipWithError("no GPU");
        return;
    }
    const bool batched = state.range(0) != 0;
    state.SetLabel(batched ? "batched" : "six draws per cube");
    saver::FlyingCubesCanvasViewSettings settings;
    settings.brand = emojis::Brand("NotoEmoji");
    // Must stay the code of the bag that fixture() creates; it is the only bag passed to the bag
    // manager there.
    settings.bagCodes = {emojis::EmojiBagCode("bench")};
    settings.cubeHeidthFactor = 0.1f;
    // The square root of 3, rounded; together with the 0.1 above it sets the cube field named at
    // the top.
    settings.cubesDistanceFactor = 1.7320508076f;
    settings.fillPercentage = 100;
    settings.transmitterSettings = {3600, saver::EmojiProgressInterval::eachEmoji};
    auto canvas = saver::makeCanvas<saver::FlyingCubesCanvasView>(
        cg::Rect{0, 0, 1920, 1080}, saver::CanvasViewType::screenSaverRegular, "FlyingCubes", *f.managers, settings);
    // Set before the first draw, so the warm-up frames use the same path as the timed ones.
    canvas->cubeDraws = batched ? saver::FlyingCubesCanvasView::CubeDraws::batched
                                : saver::FlyingCubesCanvasView::CubeDraws::sixPerCube;
    for (int i = 0; i < 5; ++i) canvas->mtkView->draw();
    canvas->cv_canvasKeyPressed(saver::CanvasKey::resetAverages);
    timeFrames(state, *canvas);
    finish(*canvas, state);
    // The number of cube instances is reported next to the draw calls, so the two ways of drawing
    // can be compared per cube.
    state.counters["cubes"] = double(canvas->cubeInstances.size());
    state.counters["draw_calls"] = double(canvas->lastDrawCallCount());
}

// Frames wait for the software GPU; a fixed count keeps the run short.
BENCHMARK(paradeFrame)
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Args({5120, 2880, 0})
    ->Args({5120, 2880, 1})
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// UseManualTime makes the reported time the one timeFrames hands over through SetIterationTime,
// the CPU time of the whole process; without it the benchmark library would use its own clock.
BENCHMARK(verySimpleFrame)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);
// Argument 0 is six draws per cube, 1 is batched.
BENCHMARK(cubesFrame)->Arg(0)->Arg(1)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
