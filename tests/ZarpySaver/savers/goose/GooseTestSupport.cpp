/*
 * Builds what the goose saver's tests run on: a decoded catalogue, emoji managers over brands of
 * flat colour images, a canvas on top of them, and two ways to look at the result. A test makes
 * the managers first, passes them with an animator to the canvas, and draws a frame. It then
 * checks either the image that comes back or the instance records in the canvas's object buffer.
 * The records belong to the last drawn frame, so a draw has to come before they are read.
 */
#include "tests/ZarpySaver/savers/goose/GooseTestSupport.h"

#include "tests/ZarpySaver/savers/duck/DuckCanvasTestSupport.h"
#include "tests/ZarpySaver/support/SaverGpu.h"
#include "tests/support/TestSupport.h"

#include "Emojis/EmojiData/FullEmojisData.h"
#include "Emojis/EmojiTypeProvider.h"
#include "Emojis/Jovus/JovuEmojiInfos3.h"
#include "Emojis/MetalManager.h"
#include "Emojis/TypeManager.h"
#include "metal/Metal.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace saver::goosetest {

std::shared_ptr<const emojis::EmojiInfoManager> catalogue() {
    // The local static is initialised on the first call; later calls hand out the same shared
    // pointer.
    static const auto manager =
        std::make_shared<const emojis::EmojiInfoManager>(emojis::decodeCatalogue(emojis::base64EmojiProtoBuff));
    return manager;
}

emojis::EmojiIdentifier eid(std::initializer_list<std::uint32_t> scalars) {
    emojis::UInt32s uint32s(scalars.begin(), scalars.end());
    return emojis::EmojiIdentifier(std::move(uint32s));
}

emojis::EmojiManagers makeGooseManagers(const std::vector<TestBrand>& brands,
                                        const std::vector<emojis::EmojiIdentifier>& commonEids) {
    auto device = savertest::gpuDevice();
    auto library = device->makeLibrary(bvtest::sourceDir() / "resources/bundle/shaders");
    std::vector<emojis::EmojiTypeProvider> types;
    std::vector<emojis::Brand> brandList;
    std::map<emojis::Brand, emojis::AnyAssetSource> sources;
    for (const auto& b : brands) {
        std::vector<std::pair<emojis::EmojiIdentifier, cg::ImagePtr>> images;
        // The colour count starts again for each brand, so a colour tells the position in that
        // brand's list and not the emoji. With lists {A, B} and {B, A}, A gets colour 0 in the
        // first brand and colour 1 in the second.
        int k = 0;
        for (const auto& e : b.eids) images.emplace_back(e, ducktest::flatImage(ducktest::flatColour(k++)));
        const auto source = ducktest::heldImagesSource(std::move(images), b.name + "_160");
        types.push_back(emojis::EmojiTypeProvider::existingEmojiType(
            emojis::EmojiType(emojis::EmojiType::Code::fromString(b.name + "_160"), source)));
        brandList.emplace_back(b.name);
        sources.emplace(emojis::Brand(b.name), source);
    }
    // The default is the front of the list, so brands must hold at least one entry.
    auto tm = std::make_shared<emojis::TypeManager>(std::move(types), brandList, brandList.front());
    auto textures = std::make_shared<emojis::MetalManager>(device, library,
                                                           emojis::MetalManager::EmojisConfiguration{0, "", commonEids},
                                                           sources, false, emojis::MetalManager::saverCachesSubDir);
    // The result is dropped: the call is made for the bundle it leaves in the texture manager, and
    // it has to happen before a canvas over these managers is built.
    for (const auto& b : brands)
        if (b.ownNumbering) textures->textureBundle(sources.at(emojis::Brand(b.name)), emojis::Brand(b.name), false);
    return emojis::EmojiManagers(catalogue(), tm, textures, nullptr, nullptr);
}

std::shared_ptr<GooseCanvasView> makeGooseCanvas(const emojis::EmojiManagers& managers,
                                                 std::shared_ptr<GooseAnimator> animator, int width, int height,
                                                 const std::string& brand) {
    return makeCanvas<GooseCanvasView>(cg::Rect{0, 0, double(width), double(height)}, CanvasViewType::screenSaverRegular,
                                       "GooseTest", managers, GooseCanvasView::Settings{emojis::Brand(brand)},
                                       std::move(animator));
}

cg::ImagePtr drawFrame(MetalCanvasView& canvas) {
    canvas.mtkView->draw();
    // An empty command buffer on the same queue serves as a fence: it completes only after the
    // work the draw committed before it.
    auto b = canvas.commandQueue->makeCommandBuffer();
    b->commit();
    b->waitUntilCompleted();
    return canvas.mtkView->presentedImage();
}

std::vector<DuuseInstanceVaryables> lastRecords(const GooseCanvasView& canvas, std::size_t count) {
    const auto& buffer = canvas.objectBuffers[std::size_t(canvas.fl_currentObjectBufferIndex)];
    std::vector<DuuseInstanceVaryables> out(count);
    // A plain byte copy without a bounds check: count must not exceed the records the buffer
    // holds.
    std::memcpy(static_cast<void*>(out.data()), buffer->contents(), count * sizeof(DuuseInstanceVaryables));
    return out;
}

}  // namespace saver::goosetest
