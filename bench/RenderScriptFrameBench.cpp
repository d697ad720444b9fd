// The render-script canvas on the headless GPU at 1920 × 1080: the main thread's time of
// one frame (draw(in:) of the canvas) and the GPU's time of the same frames (counter
// gpu_ms, the canvas's running average) for the Words frames that paint most — a refill
// step (500 tiles, each cleared and drawn: 1000 quads), a wiping step (200 tiles) and a
// flicker step — and for the commercial's refill.
#include "ZarpySaver/classes/savers/renderScript/BlackAndWhiteBitmapFactory.h"
#include "ZarpySaver/classes/savers/renderScript/BlinkvistaCommercial_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/renderScript/RenderScriptCanvasView.h"
#include "ZarpySaver/classes/savers/renderScript/RenderScript_BitmapFlickering.h"
#include "ZarpySaver/classes/savers/renderScript/UserWordsRenderScriptCanvasView_ScreenSaverDescription.h"

#include "Emojis/Drawing/ArtworkManager.h"
#include "Emojis/EmojiBagManager.h"
#include "Emojis/EmojiFontManager.h"
#include "Emojis/EmojiInfoManager.h"
#include "Emojis/EmojiType.h"
#include "Emojis/MetalManager.h"
#include "Emojis/TypeManager.h"
#include "foundation/Bundle.h"
#include "foundation/OSLog.h"
#include "metal/Metal.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <optional>

namespace {

using saver::renderscript::always;
using saver::renderscript::anyOf;
using saver::renderscript::pixelCommand;

// The saver's resource folder (BLINKVISTA_RESOURCES moves it).
std::filesystem::path resources() { return ns::Bundle::main()->resourcePath(); }

// The GPU, the bundle's shaders, bags, fonts and artworks, and the brand "Apple" drawing
// placeholder images.
std::optional<emojis::EmojiManagers> benchManagers() {
    auto device = mtl::createSystemDefaultDevice();
    // The one case that yields no managers, which is why the benchmarks report an empty result as
    // a missing GPU.
    if (!device) return std::nullopt;
    auto library = device->makeLibrary(resources() / "shaders");
    auto types = std::make_shared<emojis::TypeManager>(std::vector<emojis::EmojiTypeProvider>{},
                                                       std::vector<emojis::Brand>{}, emojis::Brand("Apple"));
    const auto source = emojis::EmojiTypes::Fallback_160().source();
    auto textures = std::make_shared<emojis::MetalManager>(
        device, library, emojis::MetalManager::EmojisConfiguration{},
        std::map<emojis::Brand, emojis::AnyAssetSource>{{emojis::Brand("Apple"), source}}, false,
        emojis::MetalManager::saverCachesSubDir);
    // Called for its effect on the texture manager; the returned bundle is dropped. It runs here
    // so that this work comes before any timed frame.
    textures->textureBundle(source, emojis::Brand("Apple"), false);
    const auto jsons = resources() / "Emojis_Emojis.bundle" / "jsons";
    // Two of the managers are passed as null, so a script or canvas used with this set must not
    // depend on them.
    return emojis::EmojiManagers(std::make_shared<const emojis::EmojiInfoManager>(std::vector<emojis::EmojiInfo3>{}),
                                 types, textures, std::make_shared<emojis::EmojiBagManager>(jsons / "bags"), nullptr,
                                 std::make_shared<emojis::EmojiFontManager>(jsons / "fonts"), nullptr,
                                 std::make_shared<emojis::ArtworkManager>(jsons / "artworks"));
}

// Plays one command over and over: the same kind of frame every time.
class ReplayScript : public saver::RenderScriptCanvasView_Script {
public:
    ReplayScript(emojis::DrawingCommand command, int stepsPerRound)
        : command_(std::move(command)), stepsPerRound_(stepsPerRound) {}
    void drawInitial(cg::Rect) override {}
    // The script never reports an end, so the benchmark library may ask for as many frames as it
    // likes.
    bool hasNextVuelta() const override { return true; }
    // Starts the command again when it has finished or has drawn stepsPerRound_ steps. The check
    // comes before the drawing, so each call still draws: with 10 steps a round, the eleventh call
    // resets and draws step one.
    void drawVuelta(cg::Rect) override {
        if (command_.isFinished() || steps_ == stepsPerRound_) {
            command_.reset();
            steps_ = 0;
        }
        // setup must have run by now, since renderer_ is null until then.
        command_.draw(*renderer_);
        ++steps_;
    }
    // Keeps only a pointer and owns nothing, so the renderer has to outlive the drawing.
    void setup(emojis::EmojiRenderer& er) override { renderer_ = &er; }
    emojis::EmojiRenderer* emojiRenderer() const override { return renderer_; }

private:
    emojis::DrawingCommand command_;
    int stepsPerRound_;
    // Steps drawn since the last reset, not since the start of the run.
    int steps_ = 0;
    emojis::EmojiRenderer* renderer_ = nullptr;
};

// What the benchmarks draw with. It holds its own vectors, so a command may refer to an emoji in
// them for as long as this object lives.
struct Lettering {
    emojis::EmojiManagers managers;
    std::vector<emojis::Emoji> background, foreground, blue;
    std::vector<qm::MatrixCoordinate> longestWord;
};

std::optional<Lettering> lettering() {
    auto managers = benchManagers();
    if (!managers) return std::nullopt;
    const auto bags = managers->bm()->alwaysBags();
    Lettering l{*managers, bags._background().emojis(), bags._foreground().emojis(), bags.colored_blue().emojis(), {}};
    const auto font = managers->fm()->forcedSetup("basefontbold");
    for (const auto& b : saver::BlackAndWhiteBitmapFactory{managers->am(), font}.from(
             saver::UserWordsRenderScriptRenderObject::from(
                 saver::UserWordsRenderScriptCanvasView_ScreenSaverDescription::defaultWordsText()))) {
        auto coordinates = saver::renderscript::setCoordinates(b);
        // The longest word is the one with the most coordinates to paint, not the most letters; of
        // two equal ones the first is kept.
        if (coordinates.size() > l.longestWord.size()) l.longestWord = std::move(coordinates);
    }
    return l;
}

// Makes a canvas that replays the given command and times its draw calls alone. The command is
// moved into the script, while everything else is set up before the loop.
void runFrames(benchmark::State& state, const emojis::EmojiManagers& managers, const qm::TileMatrixDescription& board,
               emojis::DrawingCommand command, int stepsPerRound) {
    oslog::setStderrEnabled(false);
    // The callers compute their boards for this same size, so a change here has to be made there
    // too.
    const cg::Size size{1920, 1080};
    emojis::EmojiRendererContext context(size, 1, board, managers.fm()->forcedSetup("basefontbold"), cg::Color::black(),
                                         emojis::EmojiRotation::left);
    auto canvas = saver::makeCanvas<saver::RenderScriptCanvasView>(
        cg::Rect{0, 0, size.width, size.height}, saver::CanvasViewType::screenSaverRegular, "Bench", managers,
        saver::SaverSettingsLinesData(), std::make_shared<ReplayScript>(std::move(command), stepsPerRound),
        std::move(context), emojis::Brand("Apple"));
    // Untimed frames first, so that one-off costs of the first draws stay out of the measurement.
    for (int i = 0; i < 3; ++i) canvas->mtkView->draw();
    for (auto _ : state) canvas->mtkView->draw();
    // The count comes from the last frame only, which stands for the others as long as the command
    // paints equally much at every step.
    state.counters["quads"] = double(canvas->lastFrameQuadCount);
    state.counters["gpu_ms"] = canvas->averages().gpu.value;
}

qm::TileMatrixDescription wordsBoard() {
    return saver::UserWordsRenderScriptCanvasView_ScreenSaverDescription::boardFor({1920, 1080}, 1, 160, 100);
}

// The round must end before the tiles run out: after eleven steps 5500 of the 5600 tiles would be
// painted, and a twelfth would find only 100 left.
void BM_WordsRefillStep(benchmark::State& state) {
    auto l = lettering();
    if (!l) return state.SkipWithError("no GPU");
    // Ten steps of 500 stay within the 5600 tiles, so every measured frame paints 500.
    runFrames(state, l->managers, wordsBoard(),
              emojis::FillDrawingCommand({l->background.front()}, std::nullopt, 500, qm::CoordinateIteratorType2::random()),
              10);
}
BENCHMARK(BM_WordsRefillStep)->Unit(benchmark::kMillisecond);

void BM_WordsWipingStep(benchmark::State& state) {
    auto l = lettering();
    if (!l) return state.SkipWithError("no GPU");
    // The command's lambda captures this reference, which points into l. That holds because
    // runFrames does all its drawing before it returns, while l is still alive.
    const auto& background = l->background.front();
    // The limit of 1 << 30 steps, over a billion, is out of reach in practice, so the replay
    // starts again only when the command itself says it is finished.
    runFrames(state, l->managers, wordsBoard(),
              pixelCommand(l->longestWord, [&background]() -> const emojis::Emoji& { return background; }, 200,
                           {2, 20}, 100000, true),
              1 << 30);
}
BENCHMARK(BM_WordsWipingStep)->Unit(benchmark::kMillisecond);

void BM_WordsFlickerStep(benchmark::State& state) {
    auto l = lettering();
    if (!l) return state.SkipWithError("no GPU");
    // The number of tiles painted per step is worked out from the word's size, so a change to the
    // default words also changes the load of this benchmark.
    const auto m = l->longestWord.size();
    runFrames(state, l->managers, wordsBoard(),
              pixelCommand(l->longestWord, anyOf(l->blue), saver::renderscript::pixelsPerStep(m, 6), {2, 20}, 100000,
                           false),
              1 << 30);
}
BENCHMARK(BM_WordsFlickerStep)->Unit(benchmark::kMillisecond);

void BM_CommercialRefillStep(benchmark::State& state) {
    auto l = lettering();
    if (!l) return state.SkipWithError("no GPU");
    const auto pictures = saver::BlinkvistaCommercial_ScreenSaverDescription::pictures(l->managers);
    const auto board = saver::BlinkvistaCommercial_ScreenSaverDescription::boardFor({1920, 1080}, pictures);
    // Rounding down leaves out a last, partly filled step: 5600 tiles would give 11 steps and
    // leave 100 unpainted. A board of fewer than 500 tiles gives 0, which is raised to 1 below, so
    // that every frame resets the command and draws its first step.
    const int steps = int(board.matrixSize().count() / 500);
    runFrames(state, l->managers, board,
              emojis::FillDrawingCommand({l->background.front()}, std::nullopt, 500, qm::CoordinateIteratorType2::random()),
              std::max(1, steps));
}
BENCHMARK(BM_CommercialRefillStep)->Unit(benchmark::kMillisecond);

}  // namespace
