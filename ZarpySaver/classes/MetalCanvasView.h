// The canvas of every mode that draws with Metal. Its MetalKit view calls draw(in:) on
// the main thread at the view's frame rate while the canvas runs: each frame waits for
// one of three in-flight slots, lets the mode advance its model and encode its draws
// into one of three rotating object buffers, presents, and measures CPU and GPU time.
// Completion handlers run on the GPU thread and touch only the frame timing (guarded by
// a mutex) and the slot semaphore.
#pragma once

#include "ZarpySaver/classes/CanvasView.h"
#include "ZarpySaver/classes/EmojiProvider.h"
#include "ZarpySaver/classes/Transmitter.h"
#include "ZarpySaver/classes/TransmitterSettings.h"

#include "Emojis/Brand.h"

#include "metal/mtk/View.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace dispatch {
class Semaphore;
}

namespace emojis {
class MtlEmojiBrandTextureBundle;
}

namespace mtl {
class Buffer;
class CommandBuffer;
class CommandQueue;
class Texture;
struct RenderPassDescriptor;
}  // namespace mtl

namespace saver {

struct RunningAverageDouble {
    double value = 0;
    std::int64_t count = 0;
    void add(double x) {
        value = (double(count) * value + x) / double(count + 1);
        ++count;
    }
    void reset() {
        value = 0;
        count = 0;
    }
};

struct MetalCanvasViewSettings {
    emojis::Brand brand;
    // None: TransmitterSettings::noProgressSettings.
    std::optional<TransmitterSettings> transmitterSettings;
};

class MetalCanvasView : public CanvasView {
public:
    // backingScale: the display's pixels per point, which the Metal view has from the start.
    MetalCanvasView(cg::Rect frame, CanvasViewType canvasViewType, std::string saverCode,
                    emojis::EmojiManagers emojiManagers, std::optional<std::size_t> objectBuffersLength,
                    MetalCanvasViewSettings settings, std::shared_ptr<EmojiProvider> provider,
                    std::optional<int> preferredFramesPerSecond, cg::Float backingScale = 1);
    ~MetalCanvasView() override;

    virtual void _uidateInfoLabel(std::int64_t frameNumber, bool initial);
    virtual bool mcv_updateModel(std::int64_t currentFrameNumber);
    virtual void mcv_doEncoding(mtl::CommandBuffer& commandBuffer,
                                const std::shared_ptr<mtl::RenderPassDescriptor>& renderPassDescriptor,
                                const std::shared_ptr<mtl::Buffer>& intoObjectBuffer, std::int64_t currentFrameNumber);
    virtual void mcv_drawableSizeWillChange(cg::Size size);
    // After "b" bound another brand's bundle: the base numbers the transmitter against the bound one; extend it (calling the base) to number your instances on screen again.
    virtual void mcv_brandEmojiTextureBundleDidChange(const emojis::MtlEmojiBrandTextureBundle& previous,
                                                      const emojis::MtlEmojiBrandTextureBundle& bound);

    std::optional<std::vector<std::string>> cv_getInfoLabelStrings() override;
    void cv_pauseCanvasAnimation() override;
    void cv_unpauseCanvasAnimation() override;
    void cv_cgImageForScreenshot(std::function<void(cg::ImagePtr)> onCompletion) override;
    bool cv_canvasKeyPressed(CanvasKey key) override;
    void finishInit() override;

    // MTKViewDelegate.
    void draw(mtk::View& view);
    void drawableSizeWillChange(mtk::View& view, cg::Size size);

    // The three running averages (milliseconds), read under their lock.
    struct Averages {
        RunningAverageDouble updating, encoding, gpu;
    };
    Averages averages() const;

    std::shared_ptr<Transmitter> transmitter;
    const std::shared_ptr<mtk::View> mtkView;
    const std::shared_ptr<mtl::CommandQueue> commandQueue;
    std::shared_ptr<emojis::MtlEmojiBrandTextureBundle> brandEmojiTextureBundle;
    std::array<std::shared_ptr<mtl::Buffer>, 3> objectBuffers;

    std::int64_t frameCounter77 = 0;
    bool flag_firstDraw = true;
    std::function<void(cg::ImagePtr)> flag_makeScreenshotCompletionHandler;
    std::int64_t fl_currentObjectBufferIndex = 0;
    double fl_backTiming_startTime = 0;

protected:
    // Frame timing that the GPU thread writes: the scheduling clock per slot, the
    // averages and the slot semaphore. It outlives the canvas while frames are in flight.
    struct FrameTiming {
        mutable std::mutex mutex;
        RunningAverageDouble updating, encoding, gpu;
        std::array<std::uint64_t, 3> gpuTiming{};
        std::array<std::uint64_t, 3> offscreenGpuTiming{};
        std::unique_ptr<dispatch::Semaphore> semaphore12;
        std::unique_ptr<dispatch::Semaphore> drawOfflineInFlight;
        FrameTiming();
        ~FrameTiming();
    };
    const std::shared_ptr<FrameTiming> timing_;

private:
    class ViewDelegateAdapter;
    void renderScreenshot(mtl::CommandBuffer& commandBuffer, cg::Size size,
                          std::function<void(cg::ImagePtr)> onCompletion);
    void _drawOffline(mtl::CommandBuffer& commandBuffer, std::int64_t frameNumber,
                      const std::shared_ptr<mtl::Texture>& intoTexture, const std::shared_ptr<mtl::Texture>& depthTexture,
                      std::function<void(const std::shared_ptr<mtl::Texture>&)> completion);

    std::shared_ptr<ViewDelegateAdapter> viewDelegate_;
    // The offscreen screenshot pass writes its own buffer, never one of the three that
    // frames in flight may still read.
    std::shared_ptr<mtl::Buffer> screenshotObjectBuffer_;
};

}  // namespace saver
