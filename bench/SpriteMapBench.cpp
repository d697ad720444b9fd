// Whether a brand's images load faster from sprite maps than from its image folder:
// every image of the folder read and decoded, against the planes generated from the
// same folder read, decoded and cut into tiles. The folder is
// $BLINKVISTA_BENCH_FOLDER, or EmojiAssets/NotoEmoji/72 below the working folder.
#include "Emojis/EmojiInfo3.h"
#include "Emojis/EmojiType.h"
#include "Emojis/SpriteMap.h"
#include "coregraphics/ImageSource.h"
#include "foundation/DataFiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>

namespace fs = std::filesystem;
using namespace emojis;

namespace {

// Times two ways of getting the same images into memory: decoding one PNG file per image, and
// loading a generated sprite map and asking it for each tile. Both benchmarks draw on one Fixture,
// built on first use, which holds the file list, the tile size and the output folder.
// loadSpriteMap has the fixture generate its planes, through FolderSource, before the timed loop,
// so generation isn't measured. If the folder yields no usable PNG, both benchmarks skip with an
// error.
fs::path folder() {
    if (const char* given = std::getenv("BLINKVISTA_BENCH_FOLDER")) return given;
    return fs::path("EmojiAssets") / "NotoEmoji" / "72";
}

// The folder's PNG files by eid, in name order.
std::map<EmojiIdentifier, fs::path> filesOf(const fs::path& dir) {
    // The map sorts by eid whatever order the directory iterator yields. Fixture depends on that
    // order twice: the first entry gives the tile size, and firstPlane numbers the images by it.
    std::map<EmojiIdentifier, fs::path> files;
    if (!fs::is_directory(dir)) return files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".png") continue;
        // A stem that doesn't parse as a hex identifier, or gives an empty one, is passed over. If
        // two names parse to the same eid, emplace keeps the one met first.
        if (auto eid = EmojiIdentifier::fromHexString(entry.path().stem().string()); eid && !eid->isEmpty()) {
            files.emplace(*eid, entry.path());
        }
    }
    return files;
}

cg::ImagePtr decode(const fs::path& file) {
    const auto source = cg::ImageSource::create(file);
    return source ? source->createImage(0) : nullptr;
}

// The folder as an image source, to generate the sprite maps from.
class FolderSource final : public AssetSource {
public:
    explicit FolderSource(std::map<EmojiIdentifier, fs::path> files) : files_(std::move(files)) {}
    std::string info() const override { return "bench folder"; }
    std::string code() const override { return "bench"; }
    bool isStoredAsIndividualFiles() const override { return true; }
    std::vector<EmojiIdentifier> eids() const override {
        std::vector<EmojiIdentifier> out;
        for (const auto& [eid, file] : files_) out.push_back(eid);
        return out;
    }
    // The vector needs a name here: eids() returns a new one per call, so begin and end taken from
    // two calls would belong to different vectors.
    EidSet eids_set() const override { const auto e = eids(); return {e.begin(), e.end()}; }
    std::int64_t count() const override { return std::int64_t(files_.size()); }
    std::vector<std::string> excessFilenames() const override { return {}; }
    bool hasImage(const EmojiIdentifier& eid) const override { return files_.contains(eid); }
    ns::ImagePtr image(const EmojiIdentifier& eid) const override { return ns::Image::make(cgImage(eid)); }
    cg::ImagePtr cgImage(const EmojiIdentifier& eid) const override {
        return hasImage(eid) ? decode(files_.at(eid)) : nullptr;
    }
    // The eid has to be one from eids(); at() throws std::out_of_range for any other.
    fs::path url(const EmojiIdentifier& eid) const override { return files_.at(eid); }
    std::optional<PngData> pngData(const EmojiIdentifier& eid) const override {
        return hasImage(eid) ? std::optional(ns::readData(files_.at(eid))) : std::nullopt;
    }

private:
    std::map<EmojiIdentifier, fs::path> files_;
};

struct Fixture {
    std::map<EmojiIdentifier, fs::path> files;
    fs::path out;
    // Pixel height of the first image, taken as the size of the whole set; stays 0 when the folder
    // has no images.
    int heidth = 0;

    // Planes for every grid the benchmark compares, made once.
    fs::path firstPlane(std::int64_t columns) {
        const fs::path dir = out / std::to_string(columns);
        const fs::path first = dir / SpriteMapBasename(Brand("Bench"), heidth).planeFilename(0);
        // The first plane's file marks this grid as done, so when the library runs the benchmark
        // function again with more iterations, the planes aren't generated anew.
        if (fs::exists(first)) return first;
        std::vector<EmojiInfo3> infos;
        std::int64_t i = 0;
        for (const auto& [eid, file] : files) {
            infos.emplace_back(Emoji(eid.uint32s()), EmojiInfo3::Status::fullyQualified, "", i++,
                               std::vector<SkinTone>{}, "", "");
        }
        const EmojiType type(EmojiType::Code(Brand("Bench"), heidth), FolderSource(files));
        (void)SpriteMapPersistence::generateAndPersistSpriteMapPngs(dir, type, heidth, infos,
                                                                    qm::MatrixSize(columns, columns), false, true);
        return first;
    }

    static Fixture& shared() {
        static Fixture f = [] {
            Fixture made;
            made.files = filesOf(folder());
            made.out = fs::temp_directory_path() / "blinkvista-spritemap-bench";
            // Clears what an earlier run left; otherwise firstPlane would find the old planes and
            // use them even if the folder's images had changed.
            fs::remove_all(made.out);
            if (!made.files.empty()) made.heidth = decode(made.files.begin()->second)->height();
            return made;
        }();
        return f;
    }
};

void loadFolder(benchmark::State& state) {
    auto& f = Fixture::shared();
    if (f.files.empty()) return state.SkipWithError("no images in the folder");
    for (auto _ : state) {
        std::size_t decoded = 0;
        for (const auto& [eid, file] : f.files) decoded += decode(file) != nullptr;
        benchmark::DoNotOptimize(decoded);
    }
    state.counters["images"] = double(f.files.size());
}
// Wall-clock time, because waiting for file reads uses no CPU time and would otherwise not count
// when the library picks the number of iterations.
BENCHMARK(loadFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: the columns (and rows) of a plane.
void loadSpriteMap(benchmark::State& state) {
    auto& f = Fixture::shared();
    if (f.files.empty()) return state.SkipWithError("no images in the folder");
    const fs::path first = f.firstPlane(state.range(0));
    for (auto _ : state) {
        const auto sm = SpriteMapPersistence::loadSpriteMap(first);
        std::size_t tiles = 0;
        // Requests every tile, so that cutting done only on request is timed as well.
        for (const auto& eid : sm->eids()) tiles += sm->cgImageFor(eid) != nullptr;
        benchmark::DoNotOptimize(tiles);
    }
    state.counters["images"] = double(f.files.size());
}
// Grids of 100, 625 and 3,136 tiles: a folder of 1,000 images needs 10, 2 and 1 planes.
BENCHMARK(loadSpriteMap)->Arg(10)->Arg(25)->Arg(56)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
