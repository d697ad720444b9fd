/*
 * Turns one list of (identifier, image) pairs into all that a duck canvas needs to draw in a test.
 * The list is made first, from picture files or drawn squares and discs, and then feeds an
 * in-memory asset source, the type and texture managers, a bag and the sacks built from bag and
 * types. An emoji's place in that list is the number the tests know it by, so the order has to
 * survive each step. A canvas is then made over the finished managers, drawn one frame at a time,
 * and its picture read back for pixel checks.
 */
#include "tests/ZarpySaver/savers/duck/DuckCanvasTestSupport.h"

#include "tests/ZarpySaver/support/SaverGpu.h"
#include "tests/support/TestSupport.h"

#include "Emojis/EmojiBagManager.h"
#include "Emojis/EmojiSack.h"
#include "Emojis/EmojiTypeProvider.h"
#include "Emojis/MetalManager.h"
#include "Emojis/TypeManager.h"
#include "Emojis/assetSources/AssetSource.h"
#include "coregraphics/ImageSource.h"
#include "metal/Metal.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace saver::ducktest {

namespace {

// Edge of the drawn images in pixels; one image takes 64 × 64 × 4 = 16384 bytes.
constexpr int side = 64;

// Images held in memory, one per identifier.
class HeldImages final : public emojis::AssetSource {
public:
    // The default code has to agree with the code of the emoji type that the source is put under,
    // which is why the builders below derive both from one string.
    explicit HeldImages(std::vector<std::pair<emojis::EmojiIdentifier, cg::ImagePtr>> images,
                        std::string code = "Twemoji_160")
        : images_(std::move(images)), code_(std::move(code)) {}

    std::string info() const override { return "test images"; }
    std::string code() const override { return code_; }
    bool isStoredAsIndividualFiles() const override { return false; }
    std::vector<emojis::EmojiIdentifier> eids() const override {
        std::vector<emojis::EmojiIdentifier> out;
        for (const auto& [eid, image] : images_) out.push_back(eid);
        return out;
    }
    emojis::EidSet eids_set() const override {
        const auto all = eids();
        return {all.begin(), all.end()};
    }
    std::int64_t count() const override { return std::int64_t(images_.size()); }
    std::vector<std::string> excessFilenames() const override { return {}; }
    // Goes through cgImage, so a pair holding a null image counts as absent here, although eids()
    // and count() still list it.
    bool hasImage(const emojis::EmojiIdentifier& eid) const override { return cgImage(eid) != nullptr; }
    ns::ImagePtr image(const emojis::EmojiIdentifier&) const override { return nullptr; }
    cg::ImagePtr cgImage(const emojis::EmojiIdentifier& eid) const override {
        // A linear search, enough for a few dozen images. If an identifier were held twice, the
        // first pair would win; an unknown one gives null.
        for (const auto& [e, image] : images_)
            if (e == eid) return image;
        return nullptr;
    }
    std::filesystem::path url(const emojis::EmojiIdentifier&) const override {
        // Agrees with isStoredAsIndividualFiles() being false: there is no file to point to, so
        // asking for one is an error and not an empty path.
        throw emojis::AssetSourceError::assetsNotStoredAsIndividualFiles();
    }
    std::optional<emojis::PngData> pngData(const emojis::EmojiIdentifier&) const override { return std::nullopt; }

private:
    std::vector<std::pair<emojis::EmojiIdentifier, cg::ImagePtr>> images_;
    std::string code_;
};

// Premultiplied RGBA: a disc of the colour on transparency, or a flat square of it.
cg::ImagePtr colourImage(cg::PixelRGBA c, bool disc) {
    // Zero-filled, so the pixels that the disc skips stay transparent black, which is also their
    // right premultiplied form.
    std::vector<std::uint8_t> rgba(std::size_t(side * side * 4), 0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Measures from the pixel's centre, which keeps the disc symmetric: x = 0 gives -31.5
            // and x = 63 gives 31.5.
            const float dx = float(x) + 0.5f - side / 2.0f, dy = float(y) + 0.5f - side / 2.0f;
            // The radius is 31, one less than half the edge, so the border stays transparent.
            // Pixel (0, 32) lies about 31.504 from the centre and is skipped; (1, 32) lies about
            // 30.504 away and is painted.
            if (disc && std::hypot(dx, dy) > side / 2.0f - 1) continue;
            std::uint8_t* p = &rgba[std::size_t((y * side + x) * 4)];
            // The bytes go in unchanged, so a translucent colour would have to arrive
            // premultiplied. For the opaque colours of flatColour both forms are the same.
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return cg::Image::make(side, side, std::move(rgba));
}

// Takes picture files first if art is wanted and the folder exists, then fills up with drawn
// images until count is reached. The result therefore has the same length with or without the
// prepared assets.
std::vector<std::pair<emojis::EmojiIdentifier, cg::ImagePtr>> images(Slices slices, int count) {
    std::vector<std::pair<emojis::EmojiIdentifier, cg::ImagePtr>> out;
    const auto folder = bvtest::sourceDir() / "EmojiAssets/Twemoji/160";
    if (slices == Slices::emojiArt && std::filesystem::is_directory(folder)) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const auto stem = entry.path().stem().string();
            // Keeps single-scalar names such as "1f600.png". A hyphen in the stem joins several
            // scalars, and those sequences are left out.
            if (entry.path().extension() == ".png" && stem.starts_with("1f6") && stem.find('-') == std::string::npos)
                files.push_back(entry.path());
        }
        // A directory iterator gives its entries in no particular order; sorting keeps the emoji
        // numbers the same from run to run.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            // Tested before decoding, so no file is read beyond the count. A file that fails to
            // decode takes up no number; the next one moves into its place.
            if (int(out.size()) == count) break;
            auto eid = emojis::EmojiIdentifier::fromHexString(file.stem().string());
            auto source = cg::ImageSource::create(file);
            auto image = source ? source->createImage() : nullptr;
            if (eid && !eid->isEmpty() && image) out.emplace_back(*eid, image);
        }
    }
    // Private-use scalars for the drawn ones.
    for (int i = int(out.size()); i < count; ++i)
        out.emplace_back(emojis::EmojiIdentifier({std::uint32_t(0xE000 + i)}),
                         colourImage(flatColour(i), slices == Slices::emojiArt));
    // The filling starts at the number already found. With 20 files and a count of 24, i runs from
    // 20 to 23, giving scalars 0xE014 to 0xE017, the first of them in flatColour(20), which is
    // entry 2, blue.
    return out;
}

}  // namespace

emojis::AnyAssetSource heldImagesSource(std::vector<std::pair<emojis::EmojiIdentifier, cg::ImagePtr>> images,
                                        std::string code) {
    return emojis::AnyAssetSource(std::make_shared<HeldImages>(std::move(images), std::move(code)));
}

// Without the disc each pixel gets the colour, so a pixel check may land anywhere on the image,
// corners included.
cg::ImagePtr flatImage(cg::PixelRGBA colour) { return colourImage(colour, false); }

cg::PixelRGBA flatColour(int emojiNumber) {
    static const std::array<cg::PixelRGBA, 6> colours{{
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}, {255, 0, 255, 255}, {0, 255, 255, 255},
    }};
    // The six colours repeat: number 7 looks like number 1. Numbers start at 0; the cast would
    // turn a negative one into a huge value and break the cycle.
    return colours[std::size_t(emojiNumber) % colours.size()];
}

DuckManagers makeDuckManagers(Slices slices, int count) {
    auto device = savertest::gpuDevice();
    auto library = device->makeLibrary(bvtest::sourceDir() / "resources/bundle/shaders");
    const emojis::Brand brand("Twemoji");
    const auto held = images(slices, count);
    // Copies the list instead of moving it, because the loop below still reads the identifiers
    // from held.
    const emojis::AnyAssetSource source(std::make_shared<HeldImages>(held, "Twemoji_160"));

    // Both lists follow the order of held: eids gives the texture manager its numbering, emojiList
    // gives the bag its order. Sorting just one of them would pair numbers with the wrong emoji.
    std::vector<emojis::EmojiIdentifier> eids;
    std::vector<emojis::Emoji> emojiList;
    for (const auto& [eid, image] : held) {
        eids.push_back(eid);
        emojiList.emplace_back(eid);
    }
    auto types = std::make_shared<emojis::TypeManager>(
        std::vector<emojis::EmojiTypeProvider>{emojis::EmojiTypeProvider::existingEmojiType(
            emojis::EmojiType(emojis::EmojiType::Code::fromString("Twemoji_160"), source))},
        std::vector<emojis::Brand>{brand}, brand);
    auto textures = std::make_shared<emojis::MetalManager>(
        device, library, emojis::MetalManager::EmojisConfiguration{0, "", eids},
        std::map<emojis::Brand, emojis::AnyAssetSource>{{brand, source}}, false, emojis::MetalManager::saverCachesSubDir);
    // The bag is passed in ready-made, so the folder argument points to a scratch folder.
    const auto noBagFiles = bvtest::scratchFolder("no-bag-files");
    auto bags = std::make_shared<emojis::EmojiBagManager>(
        noBagFiles, std::vector<emojis::EmojiBagDto>{emojis::EmojiBagDto(
                               emojis::EmojiBagCode("testbag"), emojiList, std::nullopt,
                               emojis::EmojiBagSkinToneHandling::nune, true)});
    // Needs the finished bag and type managers, so it comes after both. The identifiers go in as
    // an unordered set; their order lives on only in the bag and in eids.
    auto sacks = std::make_shared<emojis::SacksManager>(bags->all_userFacing(), types->types_brandRepresentatives(),
                                                        std::unordered_set<emojis::EmojiIdentifier>(eids.begin(), eids.end()));
    return {emojis::EmojiManagers(nullptr, types, textures, bags, nullptr, nullptr, sacks), count};
}

// Shares one catalogue among three brands, each with its own source, type and code. As flat
// colours are used, a wrong number in any brand shows up as a wrong colour.
DuckManagers makeThreeBrandDuckManagers(int count) {
    auto device = savertest::gpuDevice();
    auto library = device->makeLibrary(bvtest::sourceDir() / "resources/bundle/shaders");
    const auto held = images(Slices::flatColours, count);
    struct Held {
        emojis::Brand brand;
        std::function<bool(int)> keeps;
    };
    // With a count of 6, the second brand keeps images 1, 3, 5 and the third 1, 2, 4, 5. Image 5
    // then stands at place 5, 2 and 3 in the three lists, and image 0 exists in the first alone.
    const Held brands[] = {{emojis::Brand("Twemoji"), [](int) { return true; }},
                           {emojis::Brand("NotoEmoji"), [](int i) { return i % 2 == 1; }},
                           {emojis::Brand("OpenMoji"), [](int i) { return i % 3 != 0; }}};
    std::vector<emojis::EmojiTypeProvider> providers;
    std::vector<emojis::Brand> brandList;
    std::map<emojis::Brand, emojis::AnyAssetSource> sources;
    for (const auto& b : brands) {
        std::vector<std::pair<emojis::EmojiIdentifier, cg::ImagePtr>> kept;
        for (int i = 0; i < count; ++i)
            if (b.keeps(i)) kept.push_back(held[std::size_t(i)]);
        const std::string code = b.brand.name() + "_160";
        const emojis::AnyAssetSource source(std::make_shared<HeldImages>(std::move(kept), code));
        providers.push_back(emojis::EmojiTypeProvider::existingEmojiType(
            emojis::EmojiType(emojis::EmojiType::Code::fromString(code), source)));
        brandList.push_back(b.brand);
        sources.emplace(b.brand, source);
    }
    std::vector<emojis::EmojiIdentifier> eids;
    std::vector<emojis::Emoji> emojiList;
    for (const auto& [eid, image] : held) {
        eids.push_back(eid);
        emojiList.emplace_back(eid);
    }
    auto types = std::make_shared<emojis::TypeManager>(providers, brandList, brandList[0]);
    // The configuration's eids are the full catalogue, which fits the first brand only. The loop
    // below therefore asks for the other two bundles separately.
    auto textures = std::make_shared<emojis::MetalManager>(device, library,
                                                           emojis::MetalManager::EmojisConfiguration{0, "", eids},
                                                           sources, false, emojis::MetalManager::saverCachesSubDir);
    // The other two over their own eids, so that their numbers differ from Twemoji's.
    for (std::size_t b = 1; b < brandList.size(); ++b)
        textures->textureBundle(sources.at(brandList[b]), brandList[b], false);
    const auto noBagFiles = bvtest::scratchFolder("no-bag-files");
    auto bags = std::make_shared<emojis::EmojiBagManager>(
        noBagFiles, std::vector<emojis::EmojiBagDto>{emojis::EmojiBagDto(
                               emojis::EmojiBagCode("testbag"), emojiList, std::nullopt,
                               emojis::EmojiBagSkinToneHandling::nune, true)});
    auto sacks = std::make_shared<emojis::SacksManager>(bags->all_userFacing(), types->types_brandRepresentatives(),
                                                        std::unordered_set<emojis::EmojiIdentifier>(eids.begin(), eids.end()));
    return {emojis::EmojiManagers(nullptr, types, textures, bags, nullptr, nullptr, sacks), count};
}

std::shared_ptr<DuckCanvasView> makeDuckCanvas(const DuckManagers& managers, std::shared_ptr<DuckAnimator> animator,
                                               int width, int height, std::string code) {
    // The brand and bag code must be spelt as in the builders above, or the canvas would ask for a
    // bag or brand that the managers do not hold.
    DuckCanvasViewSettings settings{emojis::Brand("Twemoji"), {emojis::EmojiBagCode("testbag")},
                                    TransmitterSettings{3600, EmojiProgressInterval::eachEmoji}};
    return makeCanvas<DuckCanvasView>(cg::Rect{0, 0, double(width), double(height)}, CanvasViewType::screenSaverRegular,
                                      std::move(code), managers.managers, std::move(settings), std::move(animator));
}

// Submits an empty command buffer behind the frame's own on the same queue. Buffers of one queue
// run in the order of their commits, so once the empty one is done the frame is too; without the
// wait the picture could be read before it is finished.
cg::ImagePtr drawFrame(DuckCanvasView& canvas) {
    canvas.mtkView->draw();
    auto b = canvas.commandQueue->makeCommandBuffer();
    b->commit();
    b->waitUntilCompleted();
    return canvas.mtkView->presentedImage();
}

std::size_t litPixels(const cg::Image& image) {
    std::size_t lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const auto p = image.pixel(x, y);
            // Each channel gets a tolerance of 8: (8, 8, 8) still counts as background, (9, 0, 0)
            // as lit. Alpha is ignored, since the background is opaque black.
            if (p.r > 8 || p.g > 8 || p.b > 8) ++lit;
        }
    return lit;
}

}  // namespace saver::ducktest
