/*
 * Draws in two stages: mcv_updateModel lets the easel_ hooks paint into a texture kept between
 * frames, and mcv_doEncoding brings that texture to the screen. The texture is replaced whenever
 * the drawable size changes and is absent while either side has no pixels, in which case the model
 * step returns false. Screenshots are also taken from it. GPU times are gathered by command buffer
 * handlers and shared through timing_ under its mutex.
 */
#include "ZarpySaver/classes/EaselCanvasView.h"

#include "Emojis/MetalManager.h"
#include "QuillmarkAll/grids/NumberTexts.h"
#include "QuillmarkAll/text/Optional+Quillmark.h"

#include "foundation/Fatal.h"
#include "foundation/MachineFault.h"
#include "metal/Metal.h"

#include <cmath>

namespace saver {

namespace {

// mcv_updateModel takes the frame number modulo this interval, so zero has to be refused before
// any frame runs.
const SaverTiming& checkedTiming(const SaverTiming& timing) {
    qm::precondition(timing.drawFrameInterval() >= 1, "The draw interval must be at least 1");
    return timing;
}

// Drops the fraction: 1023.9 gives 1023, and 0.5 gives 0, which the caller treats as no pixels.
// The range is tested first because converting NaN or an out-of-range double to an integer is
// undefined.
std::size_t integerPixels(double value) {
    if (!std::isfinite(value) || value < 0 || value > 1e9) qm::fatal("The drawable size does not convert to integers");
    return std::size_t(value);
}

}  // namespace

EaselCanvasView::EaselCanvasView(cg::Rect frame, CanvasViewType canvasViewType, std::string saverCode,
                                 emojis::EmojiManagers emojiManagers,
                                 std::optional<std::size_t> objectBuffersLength, SaverTiming timing,
                                 emojis::Brand brand, std::shared_ptr<EmojiProvider> provider,
                                 cg::Float backingScale)
    : MetalCanvasView(frame, canvasViewType, std::move(saverCode), std::move(emojiManagers), objectBuffersLength,
                      MetalCanvasViewSettings{std::move(brand), std::nullopt}, std::move(provider),
                      int(timing.fps()), backingScale),
      timing12(checkedTiming(timing)) {
    // The easel pass and the copy to the screen test no depth: a depth buffer per
    // drawable would only be cleared every frame.
    mtkView->setDepthStencilPixelFormat(mtl::PixelFormat::invalid);
}

void EaselCanvasView::finishInit() {
    // The Metal canvas reports the drawable size here, which makes the easel.
    MetalCanvasView::finishInit();
    mtl::RenderPipelineDescriptor d;
    d.label = "fullscreenQuad";
    const auto& config = emojiManagers.metalManager()->config();
    const auto library = config.library;
    if (!library) qm::fatalMachineFault("No shader library for the easel");
    d.vertexFunction = library->makeFunction("v_quad");
    d.fragmentFunction = library->makeFunction("f_quad");
    if (!d.vertexFunction || !d.fragmentFunction)
        qm::fatalMachineFault("The shader library has no function v_quad or f_quad for the easel");
    // Metal requires a pipeline's attachment formats to match those of the render pass it is used
    // in, so both are read from the view. The constructor has already turned the depth format off.
    d.colorAttachments[0].pixelFormat = mtkView->colorPixelFormat();
    d.depthAttachmentPixelFormat = mtkView->depthStencilPixelFormat();
    try {
        preconfiguredPipelineStateFullscreenQuad = config.device->makeRenderPipelineState(d);
    } catch (const mtl::Error& e) {
        qm::fatalMachineFault(std::string("The device refused the easel's quad pipeline: ") + e.what());
    }
}

// Called for every model step, even when nothing is drawn, so a subclass can advance its state on
// skipped frames.
void EaselCanvasView::easel_nextUp(std::int64_t, bool) {}
bool EaselCanvasView::easel_shouldDraw(std::int64_t, bool) { return true; }
void EaselCanvasView::easel_draw(const std::shared_ptr<mtl::Texture>&, mtl::CommandBuffer&, std::int64_t, bool) {}
void EaselCanvasView::easel_sizeChanged(cg::Size) {}

void EaselCanvasView::mcv_drawableSizeWillChange(cg::Size size) {
    auto device = mtkView->device();
    if (!device) qm::fatal("No device on the Metal view");
    const std::size_t w = integerPixels(size.width), h = integerPixels(size.height);
    if (w == 0 || h == 0) {
        // A view not laid out yet has no pixels: no easel until it has some.
        theEaselCanvasTexture.reset();
        canvasLogger().log("Easel waits for a drawable size, now %ld x %ld", std::int64_t(w), std::int64_t(h));
    } else {
        auto d = mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, w, h, false);
        d.storageMode = mtl::StorageMode::managed;
        // Render target for easel_draw, shader read for the quad that samples the easel.
        d.usage = mtl::textureUsageShaderRead | mtl::textureUsageRenderTarget;
        theEaselCanvasTexture = device->makeTexture(d);
        if (!theEaselCanvasTexture) qm::fatal("The device refused the easel texture");
    }
    // Also called when there is no easel, so an override must not assume that the texture exists.
    // A new texture does not carry over the old picture.
    easel_sizeChanged(size);
}

bool EaselCanvasView::mcv_updateModel(std::int64_t n) {
    const bool initial = flag_firstDraw;
    easel_nextUp(n, initial);
    const std::int64_t k = timing12.drawFrameInterval();
    // With an interval of 2, frames 0, 2 and 4 may draw and the odd ones are skipped.
    // easel_shouldDraw is asked only when the first two tests pass.
    if (theEaselCanvasTexture && n % k == 0 && easel_shouldDraw(n, initial)) {
        auto commandBuffer =
            qm::forced(commandQueue->makeCommandBuffer(), [] { return "Unable to makeCommandBuffer() primary"; });
        const double factor = mach_factor;
        // Both handlers capture timing_ and plain numbers instead of this, so they do not touch
        // the canvas when they run later. They must be added before commit. Slot n % 3 holds the
        // start time: frame 7 uses slot 1, which frame 10 reuses.
        commandBuffer->addScheduledHandler([timing = timing_, n](mtl::CommandBuffer&) {
            std::lock_guard lock(timing->mutex);
            timing->offscreenGpuTiming[std::size_t(n % 3)] = machAbsoluteTime();
        });
        commandBuffer->addCompletedHandler([timing = timing_, n, factor](mtl::CommandBuffer&) {
            double elapsed = 0;
            {
                std::lock_guard lock(timing->mutex);
                // The time from scheduling to completion, in milliseconds: 2,500,000 ticks times
                // 0.000001 is 2.5.
                elapsed = double(machAbsoluteTime() - timing->offscreenGpuTiming[std::size_t(n % 3)]) * factor;
                timing->gpu.add(elapsed);
            }
            if (n <= 9 || n % 60 == 0) canvasLogger().debug("OFFSCREEN 🖥 %s GPU ###%ld", qm::qNice3(elapsed), n);
        });
        // The hook must end every encoder it opens before it returns, since the buffer is
        // committed right after.
        easel_draw(theEaselCanvasTexture, *commandBuffer, n, initial);
        commandBuffer->commit();
        if (skippedFrames_ > 0)
            canvasLogger().log("Drawing again at frame #%ld after %ld skipped frames", n, skippedFrames_);
        skippedFrames_ = 0;
        return true;
    }
    // Only the first skip of a run is logged; the next drawn frame reports how many there were.
    if (skippedFrames_++ == 0) canvasLogger().log("Skipping frame #%ld", n);
    return false;
}

void EaselCanvasView::mcv_doEncoding(mtl::CommandBuffer& commandBuffer,
                                     const std::shared_ptr<mtl::RenderPassDescriptor>& renderPassDescriptor,
                                     const std::shared_ptr<mtl::Buffer>&, std::int64_t) {
    if (!theEaselCanvasTexture) qm::fatal("No easel to copy to the screen");
    const auto& easel = theEaselCanvasTexture;
    const auto& screen = renderPassDescriptor->colorAttachments[0].texture;
    // A blit neither scales nor converts, so any difference in size or format falls through to the
    // quad.
    if (screen && screen->width() == easel->width() && screen->height() == easel->height() &&
        screen->pixelFormat() == easel->pixelFormat()) {
        // Same size and format: a plain copy gives the quad's pixels without shading
        // every one of them.
        auto blit = commandBuffer.makeBlitCommandEncoder();
        blit->copyFromTexture(easel, 0, 0, {0, 0, 0}, {easel->width(), easel->height(), 1}, screen, 0, 0, {0, 0, 0});
        blit->endEncoding();
        return;
    }
    if (!preconfiguredPipelineStateFullscreenQuad) qm::fatal("No pipeline for the easel's quad");
    // The quad covers every pixel.
    renderPassDescriptor->colorAttachments[0].loadAction = mtl::LoadAction::dontCare;
    auto encoder = commandBuffer.makeRenderCommandEncoder(*renderPassDescriptor);
    if (!encoder) qm::fatal("No render command encoder for the easel");
    encoder->setRenderPipelineState(preconfiguredPipelineStateFullscreenQuad);
    encoder->setFragmentTexture(easel, 0);
    // Four strip vertices make two triangles. No vertex buffer is bound here, so v_quad has to
    // produce the corners itself.
    encoder->drawPrimitives(mtl::PrimitiveType::triangleStrip, 0, 4);
    encoder->endEncoding();
}

void EaselCanvasView::cv_cgImageForScreenshot(std::function<void(cg::ImagePtr)> onCompletion) {
    // Before the first usable drawable size there is no easel, and the callback gets null at once.
    if (!theEaselCanvasTexture) {
        onCompletion(nullptr);
        return;
    }
    makeCgImage(theEaselCanvasTexture, *commandQueue, 0, std::move(onCompletion));
}

}  // namespace saver
