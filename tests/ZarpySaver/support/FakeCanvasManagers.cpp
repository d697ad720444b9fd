/*
 * Makes the GPU objects for canvas tests once, in the constructor, and hands out fakes that it
 * also keeps for the test to inspect.
 */
#include "tests/ZarpySaver/support/FakeCanvasManagers.h"

#include "tests/ZarpySaver/support/SaverGpu.h"
#include "tests/support/TestSupport.h"

#include "metal/Metal.h"

namespace savertest {

FakeCanvasManagers::FakeCanvasManagers() : device_(gpuDevice()) {
    // Without a device the library and the depth state stay null as well.
    if (!device_) return;
    library_ = device_->makeLibrary(bvtest::sourceDir() / "resources/bundle/shaders");
    mtl::DepthStencilDescriptor d;
    d.depthCompareFunction = mtl::CompareFunction::less;
    d.isDepthWriteEnabled = true;
    depthStencil_ = device_->makeDepthStencilState(d);
}

std::shared_ptr<saver::CanvasTextureBundle> FakeCanvasManagers::textureBundle(const emojis::Brand& brand) {
    // A new brand name first gets a null entry, which the next line fills; later calls return that
    // same bundle.
    auto& bundle = bundles_[brand.name()];
    if (!bundle) bundle = std::make_shared<FakeTextureBundle>(brand);
    return bundle;
}

std::shared_ptr<saver::CanvasTransmitter> FakeCanvasManagers::makeTransmitter(
    std::shared_ptr<saver::EmojiProvider>, std::shared_ptr<saver::CanvasTextureBundle> bundle,
    const saver::TransmitterSettings* settings) {
    lastTransmitter = std::make_shared<FakeTransmitter>();
    transmitterBundle = std::move(bundle);
    // Only the presence of settings is recorded, not their content.
    transmitterHadSettings = settings != nullptr;
    return lastTransmitter;
}

}  // namespace savertest
