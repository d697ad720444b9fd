/*
 * Drives a Metal view frame by frame. The view's delegate calls draw, which waits for one of three
 * frame slots, updates the model between the transmitter's startFrame and endFrame, encodes
 * through the mcv_ hooks and commits; the completion handler gives the slot back. A screenshot
 * request is stored and served inside a later draw, by running the model and the encoding once
 * more into a texture. What Metal's threads touch sits in a shared FrameTiming, so the handlers do
 * not refer to the canvas. finishInit has to run before the first draw.
 */
#include "ZarpySaver/classes/MetalCanvasView.h"

#include "QuillmarkAll/grids/ModularCounters.h"
#include "QuillmarkAll/grids/NumberTexts.h"
#include "QuillmarkAll/text/Optional+Quillmark.h"

#include "Emojis/MetalManager.h"
#include "Emojis/MtlEmojiBrandTextureBundle.h"
#include "Emojis/TypeManager.h"

#include "foundation/Clock.h"
#include "foundation/Dispatch.h"
#include "foundation/Fatal.h"
#include "foundation/MachineFault.h"
#include "metal/Metal.h"

#include <cmath>
#include <utility>

namespace saver {

namespace {

std::shared_ptr<mtk::View> makeMetalView(cg::Rect frame, const emojis::EmojiManagers& managers,
                                         std::optional<int> preferredFramesPerSecond, cg::Float backingScale) {
    qm::precondition(managers.metalManager() != nullptr, "A Metal canvas needs the texture manager");
    auto device = managers.metalManager()->config().device;
    if (!device) qm::fatalMachineFault("No Metal device for the canvas's view");
    auto view = mtk::View::make({0, 0, frame.size.width, frame.size.height}, device);
    view->autoresizingMask = 18;  // flexible width and height
    // The display's scale from the start: a mode that lays itself out at creation sees
    // its real drawable, not one of scale 1 that the window corrects later.
    view->setBackingScaleFactor(backingScale);
    // Metal wants a pipeline's attachment formats to match the pass it is used in, so
    // renderScreenshot makes its depth texture in this same format.
    view->setDepthStencilPixelFormat(mtl::PixelFormat::depth32Float);
    // Drawing must not start yet: the delegate is set only in finishInit, and draw stops the
    // process on a canvas that is not finished.
    view->setPaused(true);
    // The drawable can then only be rendered to, not read back, which is why a screenshot is
    // rendered again into a texture of its own.
    view->framebufferOnly = true;
    if (preferredFramesPerSecond) view->setPreferredFramesPerSecond(*preferredFramesPerSecond);
    return view;
}

std::size_t pixelCount(double value, const char* what) {
    // Tested before the cast because converting a negative, infinite or NaN double to an unsigned
    // integer is undefined.
    if (!std::isfinite(value) || value < 0 || value > 1e9) qm::fatal(std::string(what) + ": the size is not a whole number of pixels");
    return std::size_t(value);
}

}  // namespace

// Forwards the view's callbacks through a bare reference, so it must not be called once the canvas
// is gone.
class MetalCanvasView::ViewDelegateAdapter : public mtk::ViewDelegate {
public:
    explicit ViewDelegateAdapter(MetalCanvasView& canvas) : canvas_(canvas) {}
    void drawInMTKView(mtk::View& view) override { canvas_.draw(view); }
    void drawableSizeWillChange(mtk::View& view, cg::Size size) override { canvas_.drawableSizeWillChange(view, size); }

private:
    MetalCanvasView& canvas_;
};

// Three frames may be in flight, matching the three object buffers and the three gpuTiming slots;
// change these together. Offline drawing has a single buffer and so a single permit.
MetalCanvasView::FrameTiming::FrameTiming()
    : semaphore12(std::make_unique<dispatch::Semaphore>(3)),
      drawOfflineInFlight(std::make_unique<dispatch::Semaphore>(1)) {}

MetalCanvasView::FrameTiming::~FrameTiming() = default;

// makeMetalView runs before the base constructor, so a missing texture manager or device stops the
// process before any canvas exists. Virtual hooks are not called here, since a subclass's
// overrides are not in place yet; finishInit does that.
MetalCanvasView::MetalCanvasView(cg::Rect frame, CanvasViewType canvasViewType, std::string saverCode,
                                 emojis::EmojiManagers managers,
                                 std::optional<std::size_t> objectBuffersLength, MetalCanvasViewSettings settings,
                                 std::shared_ptr<EmojiProvider> provider, std::optional<int> preferredFramesPerSecond,
                                 cg::Float backingScale)
    : CanvasView(frame, canvasViewType, std::move(saverCode), managers,
                 makeMetalView(frame, managers, preferredFramesPerSecond, backingScale)),
      mtkView(animationView()),
      commandQueue(qm::forced(mtkView->device()->makeCommandQueue(), [] { return "Unable to makeCommandQueue()"; })),
      timing_(std::make_shared<FrameTiming>()) {
    if (!provider) provider = std::make_shared<RandomEmojiProvider>(emojiManagers.eim());
    brandEmojiTextureBundle = emojiManagers.metalManager()->textureBundle(settings.brand);
    // The pipelines the canvas makes next link their programs for the textures its draws
    // will bind, so that the first frame does not link them again.
    if (brandEmojiTextureBundle)
        mtkView->device()->noteBoundFragmentTextures(brandEmojiTextureBundle->metalTextures().size());
    transmitter = std::make_shared<Transmitter>(
        std::move(provider), brandEmojiTextureBundle,
        settings.transmitterSettings.value_or(TransmitterSettings::noProgressSettings));
    // Even a mode without object data gets small buffers, so mcv_doEncoding can be handed one in
    // each frame.
    const std::size_t length = objectBuffersLength.value_or(16);
    for (auto& buffer : objectBuffers) {
        buffer = mtkView->device()->makeBuffer(length, mtl::storageModeManaged);
        if (!buffer) qm::fatal("Unable to make an object buffer");
    }
    screenshotObjectBuffer_ = mtkView->device()->makeBuffer(length, mtl::storageModeManaged);
    if (!screenshotObjectBuffer_) qm::fatal("Unable to make an object buffer");
}

// Keeps a view that someone else still holds from going on drawing through the delegate's
// reference.
MetalCanvasView::~MetalCanvasView() { mtkView->setPaused(true); }

void MetalCanvasView::finishInit() {
    CanvasView::finishInit();
    viewDelegate_ = std::make_shared<ViewDelegateAdapter>(*this);
    mtkView->setDelegate(viewDelegate_);
    // The delegate hears only of later changes, so the subclass gets its first size by hand,
    // before the first draw.
    mcv_drawableSizeWillChange(mtkView->drawableSize());
    flag_firstDraw = true;
}

void MetalCanvasView::drawableSizeWillChange(mtk::View&, cg::Size size) {
    mcv_drawableSizeWillChange(size);
    flag_firstDraw = true;
}

bool MetalCanvasView::mcv_updateModel(std::int64_t) { return true; }

void MetalCanvasView::mcv_doEncoding(mtl::CommandBuffer&, const std::shared_ptr<mtl::RenderPassDescriptor>&,
                                     const std::shared_ptr<mtl::Buffer>&, std::int64_t) {}

void MetalCanvasView::mcv_drawableSizeWillChange(cg::Size) {}

// An override has to call this or pass the bundle on itself, or the transmitter keeps working with
// the previous brand's textures.
void MetalCanvasView::mcv_brandEmojiTextureBundleDidChange(const emojis::MtlEmojiBrandTextureBundle&,
                                                           const emojis::MtlEmojiBrandTextureBundle&) {
    transmitter->setTextureBundle(brandEmojiTextureBundle);
}

void MetalCanvasView::draw(mtk::View& view) {
    qm::precondition(isInitFinished(), "A canvas made without makeCanvas");
    // Blocks while three frames are in flight. Each path out of this method must lead to exactly
    // one signal, or drawing stalls for good after three losses.
    timing_->semaphore12->wait();
    const std::int64_t n = frameCounter77;
    const std::uint64_t t0 = machAbsoluteTime();
    transmitter->startFrame(n);
    mcv_updateModel(n);
    transmitter->endFrame(n);
    auto commandBuffer = qm::forced(commandQueue->makeCommandBuffer(), [] { return "Unable to makeCommandBuffer()"; });
    const std::uint64_t t1 = machAbsoluteTime();

    auto drawable = view.currentDrawable();
    if (!drawable) {
        // The completion handler is not attached yet, so the slot is given back here. The counter
        // stays put, and the next draw updates the model under the same number n.
        canvasLogger().error("No drawable at frame number %ld", n);
        timing_->semaphore12->signal();
        return;
    }
    auto renderPassDescriptor = view.currentRenderPassDescriptor();
    renderPassDescriptor->colorAttachments[0].loadAction = mtl::LoadAction::clear;
    renderPassDescriptor->colorAttachments[0].clearColor = clearColorFrom(zarpySaverBackgroundColor);

    // Turns clock ticks into milliseconds; copied to a local so that the handler can capture it
    // without the canvas.
    const double factor = mach_factor;
    // Frames in flight have consecutive numbers, so n % 3 gives each its own slot: frames 7, 8 and
    // 9 use 1, 2 and 0. The captured timing_ stays alive even if the canvas goes first.
    commandBuffer->addScheduledHandler([timing = timing_, n](mtl::CommandBuffer&) {
        std::lock_guard lock(timing->mutex);
        timing->gpuTiming[std::size_t(n % 3)] = machAbsoluteTime();
    });
    commandBuffer->addCompletedHandler([timing = timing_, n, factor](mtl::CommandBuffer&) {
        double elapsed = 0;
        {
            // Metal calls the handlers on its own threads, so the averages shared with draw and
            // averages() need the lock. Logging and the signal stay outside it.
            std::lock_guard lock(timing->mutex);
            elapsed = double(machAbsoluteTime() - timing->gpuTiming[std::size_t(n % 3)]) * factor;
            timing->gpu.add(elapsed);
        }
        if (n < 10 || n % 60 == 0) canvasLogger().debug("Frame (#%ld) Gpu millis: %s ", n, qm::qNice3(elapsed));
        timing->semaphore12->signal();
    });

    // Turns 0, 1, 2, 0. The buffer reached was last used three committed frames ago, and the wait
    // above has let that frame finish, so the CPU does not overwrite data the GPU still reads.
    fl_currentObjectBufferIndex = (fl_currentObjectBufferIndex + 1) % 3;
    const auto& objectBuffer = objectBuffers[std::size_t(fl_currentObjectBufferIndex)];

    if (flag_makeScreenshotCompletionHandler) {
        auto request = std::move(flag_makeScreenshotCompletionHandler);
        // A moved-from std::function has no specified state; without the reset the next frame
        // might take it for a new request.
        flag_makeScreenshotCompletionHandler = nullptr;
        renderScreenshot(*commandBuffer, view.drawableSize(), std::move(request));
    }

    // The time from t1 to t2 holds the wait for a drawable and any screenshot work. It is logged
    // as the middle figure but left out of the averages.
    const std::uint64_t t2 = machAbsoluteTime();
    mcv_doEncoding(*commandBuffer, renderPassDescriptor, objectBuffer, n);
    const std::uint64_t t3 = machAbsoluteTime();

    // Has to come before the commit, since a committed command buffer accepts nothing more.
    commandBuffer->present(drawable);
    commandBuffer->commit();

    double updating = 0, encoding = 0, gpu = 0;
    {
        // The values are copied out under the lock, so the formatting and logging below do not
        // hold up a completion handler.
        std::lock_guard lock(timing_->mutex);
        timing_->updating.add(double(t1 - t0) * factor);
        timing_->encoding.add(double(t3 - t2) * factor);
        updating = timing_->updating.value;
        encoding = timing_->encoding.value;
        gpu = timing_->gpu.value;
    }
    if (n < 10 || n % 60 == 0)
        canvasLogger().debug("Frame (#%ld) CPU %s/%s/%s -- AVG CPU %s -- AVG GPU %s", n,
                             qm::qNice3(double(t1 - t0) * factor), qm::qNice3(double(t2 - t1) * factor),
                             qm::qNice3(double(t3 - t2) * factor), qm::qNice3(updating + encoding), qm::qNice3(gpu));
    // At 60 frames per second the label is refreshed every 15th frame, four times a second; below
    // 16 it is refreshed with each frame.
    if (view.preferredFramesPerSecond() < 16 || n % 15 == 0) _uidateInfoLabel(n, flag_firstDraw);
    flag_firstDraw = false;
    frameCounter77 = n + 1;
}

void MetalCanvasView::_uidateInfoLabel(std::int64_t frameNumber, bool initial) {
    if (initial) fl_backTiming_startTime = dispatch::nowSeconds();
    const double time = dispatch::nowSeconds() - fl_backTiming_startTime;
    if (flag_drawRenderingData())
        triggerInfoLabelUpdate(time, std::vector<std::string>{"#" + std::to_string(frameNumber)});
    else
        triggerInfoLabelUpdate(time, std::vector<std::string>{});
}

void MetalCanvasView::renderScreenshot(mtl::CommandBuffer& commandBuffer, cg::Size size,
                                       std::function<void(cg::ImagePtr)> onCompletion) {
    const std::size_t w = pixelCount(size.width, "screenshot");
    const std::size_t h = pixelCount(size.height, "screenshot");
    auto device = emojiManagers.metalManager()->config().device;
    auto d = mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, w, h, false);
    d.usage = mtl::textureUsageRenderTarget;
    d.storageMode = mtl::StorageMode::managed;
    auto colour = device->makeTexture(d);
    if (!colour) qm::fatal("Unable to make the screenshot texture");
    // Only the GPU uses the depth, so it can be private, while the colour stays managed. The
    // descriptor's size carries over, which keeps both attachments equally large.
    d.storageMode = mtl::StorageMode::privateStorage;
    d.pixelFormat = mtl::PixelFormat::depth32Float;
    auto depth = device->makeTexture(d);
    if (!depth) qm::fatal("Unable to make the screenshot depth texture");
    // The counter has not moved on yet, so the picture carries the number of the frame being
    // drawn. The callback starts a second command buffer on the same queue, by which time the
    // texture is finished.
    _drawOffline(commandBuffer, frameCounter77, colour, depth,
                 [queue = commandQueue, done = std::move(onCompletion)](const std::shared_ptr<mtl::Texture>& texture) {
                     makeCgImage(texture, *queue, 0, done);
                 });
}

// Encodes into the caller's command buffer without committing it. The model is updated again under
// the given number, so within draw a mode sees two updates for one frame.
void MetalCanvasView::_drawOffline(mtl::CommandBuffer& commandBuffer, std::int64_t frameNumber,
                                   const std::shared_ptr<mtl::Texture>& intoTexture,
                                   const std::shared_ptr<mtl::Texture>& depthTexture,
                                   std::function<void(const std::shared_ptr<mtl::Texture>&)> completion) {
    // Lets one offline drawing run at a time, because all of them share screenshotObjectBuffer_.
    // The caller must commit the command buffer, or the next call waits here for ever.
    timing_->drawOfflineInFlight->wait();
    transmitter->startFrame(frameNumber);
    mcv_updateModel(frameNumber);
    transmitter->endFrame(frameNumber);
    commandBuffer.addCompletedHandler(
        [timing = timing_, done = std::move(completion), intoTexture](mtl::CommandBuffer&) {
            // The captured texture lives until the callback has had it, and the permit is returned
            // only afterwards.
            done(intoTexture);
            timing->drawOfflineInFlight->signal();
        });
    auto pass = mtl::RenderPassDescriptor::make();
    auto& colour = pass->colorAttachments[0];
    colour.texture = intoTexture;
    colour.loadAction = mtl::LoadAction::clear;
    colour.storeAction = mtl::StoreAction::store;
    colour.clearColor = {0, 0, 0, 1};
    pass->depthAttachment.texture = depthTexture;
    pass->depthAttachment.loadAction = mtl::LoadAction::clear;
    pass->depthAttachment.storeAction = mtl::StoreAction::dontCare;
    pass->depthAttachment.clearDepth = 1;
    // The screen's pass goes into the same command buffer, and the GPU starts only after both are
    // encoded. With a shared object buffer the later encoding would overwrite the data of this
    // one.
    mcv_doEncoding(commandBuffer, pass, screenshotObjectBuffer_, frameNumber);
    auto blit = commandBuffer.makeBlitCommandEncoder();
    // Brings the managed texture's CPU copy up to date for the callback; it has to follow the pass
    // that draws.
    blit->synchronize(intoTexture);
    blit->endEncoding();
}

std::optional<std::vector<std::string>> MetalCanvasView::cv_getInfoLabelStrings() {
    if (!flag_drawRenderingData()) return std::nullopt;
    auto a = averages();
    return std::vector<std::string>{"AVG CPU " + qm::qNice3(a.updating.value + a.encoding.value),
                                    "AVG GPU " + qm::qNice3(a.gpu.value)};
}

MetalCanvasView::Averages MetalCanvasView::averages() const {
    // Returns copies taken under one lock, so the three averages belong to the same moment.
    std::lock_guard lock(timing_->mutex);
    return {timing_->updating, timing_->encoding, timing_->gpu};
}

void MetalCanvasView::cv_pauseCanvasAnimation() { mtkView->setPaused(true); }

void MetalCanvasView::cv_unpauseCanvasAnimation() { mtkView->setPaused(false); }

void MetalCanvasView::cv_cgImageForScreenshot(std::function<void(cg::ImagePtr)> onCompletion) {
    // A request still pending is dropped without being called.
    flag_makeScreenshotCompletionHandler = std::move(onCompletion);
}

// Returns true for a key it has handled and false for others, so that the caller can tell them
// apart.
bool MetalCanvasView::cv_canvasKeyPressed(CanvasKey key) {
    switch (key) {
        case CanvasKey::renderingData:
            setFlag_drawRenderingData(!flag_drawRenderingData());
            return true;
        case CanvasKey::versionInfo:
            setFlag_drawVersionInfo(!flag_drawVersionInfo());
            return true;
        case CanvasKey::nextBrand: {
            const auto brands = emojiManagers.tm()->brands();
            const auto& current = brandEmojiTextureBundle->brand();
            // Starts at an index that no brand has, so a brand that is not found hits the
            // precondition instead of passing for the first one.
            std::size_t position = brands.size();
            for (std::size_t i = 0; i < brands.size(); ++i)
                if (brands[i] == current) position = i;
            qm::precondition(position < brands.size(), "The canvas's brand is not in the type manager's brands");
            const auto next = qm::moduloedIncreased(qm::Int(position), 1, qm::Int(brands.size()));
            // The exchange keeps the previous bundle alive while the hook works with references to
            // both. If the manager returns the same bundle, nothing is announced.
            auto previous = std::exchange(brandEmojiTextureBundle,
                                          emojiManagers.metalManager()->textureBundle(brands[std::size_t(next)]));
            // What the mode hands out and shows keeps its emoji in the new brand.
            if (previous != brandEmojiTextureBundle)
                mcv_brandEmojiTextureBundleDidChange(*previous, *brandEmojiTextureBundle);
            return true;
        }
        case CanvasKey::nextSack:
            transmitter->advanceToNextSack();
            return true;
        case CanvasKey::resetAverages: {
            std::lock_guard lock(timing_->mutex);
            timing_->updating.reset();
            timing_->encoding.reset();
            timing_->gpu.reset();
            return true;
        }
        default:
            return false;
    }
}

}  // namespace saver
