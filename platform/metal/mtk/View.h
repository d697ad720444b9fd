// Stand-in for MTKView and MTKViewDelegate. The drawable size is the bounds times the
// backing scale (or set by hand with autoResizeDrawable off); a pool of three drawables
// of that size serves currentDrawable; a shared depth texture comes with them when a
// depth format is set. While not paused the view calls its delegate's draw(in:) on the
// main run loop preferredFramesPerSecond times a second; draw() runs one frame now.
// Drawables are offscreen textures; presenting one also shows it in the X11 window the
// view is attached to (a shared-memory image when the window has the drawable's size,
// else an EGL window surface), and the last presented one can be read
// back for headless frames and screenshots, and is shown again when the view is attached
// to a window or the host reports the window exposed. As an NSView it takes its backing scale
// from the window it moves into and attaches to that window's X11 window, if any.
// Its visible subviews that have a picture of their own (text fields) are shown over
// each presented drawable, so in the window and in the read-back image alike; their
// pictures go to the GPU only when they change.
// Not covered: multisampling, setNeedsDisplay drawing, presentsWithTransaction,
// colour spaces.
#pragma once

#include "appkit/View.h"
#include "coregraphics/Geometry.h"
#include "coregraphics/Image.h"
#include "metal/Types.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace ns {
class Timer;
}

namespace mtl {
class Device;
class Drawable;
class Texture;
struct RenderPassDescriptor;
}  // namespace mtl

namespace mtk {

class View;

namespace detail {
struct ViewShared;
class WindowSurface;
}  // namespace detail

class ViewDelegate {
public:
    virtual ~ViewDelegate() = default;
    // draw(in:)
    virtual void drawInMTKView(View& view) = 0;
    // mtkView(_:drawableSizeWillChange:)
    virtual void drawableSizeWillChange(View& view, cg::Size size) = 0;
};

class View : public ns::View {
public:
    struct Private {};
    View(Private, cg::Rect frame, std::shared_ptr<mtl::Device> device);
    static std::shared_ptr<View> make(cg::Rect frame, std::shared_ptr<mtl::Device> device);
    ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    const std::shared_ptr<mtl::Device>& device() const { return device_; }

    // The frame, bounds and autoresizing mask are the NSView's; a new size resizes the drawable.
    void setFrameSize(cg::Size size) override;
    double backingScaleFactor() const override { return backingScale_; }
    void setBackingScaleFactor(double scale);
    void viewDidMoveToWindow() override;
    void viewDidChangeBackingProperties() override;

    cg::Size drawableSize() const { return drawableSize_; }
    void setDrawableSize(cg::Size size);
    bool autoResizeDrawable = true;

    mtl::PixelFormat colorPixelFormat() const { return colorPixelFormat_; }
    void setColorPixelFormat(mtl::PixelFormat format);
    mtl::PixelFormat depthStencilPixelFormat() const { return depthPixelFormat_; }
    void setDepthStencilPixelFormat(mtl::PixelFormat format);
    mtl::ClearColor clearColor{0, 0, 0, 1};
    double clearDepth = 1.0;
    bool framebufferOnly = true;

    int preferredFramesPerSecond() const { return preferredFramesPerSecond_; }
    void setPreferredFramesPerSecond(int framesPerSecond);
    bool isPaused() const { return paused_; }
    void setPaused(bool paused);

    void setDelegate(std::weak_ptr<ViewDelegate> delegate);
    std::shared_ptr<ViewDelegate> delegate() const { return delegate_.lock(); }

    // During a frame: the same drawable until the frame ends. nullptr when the drawable
    // size is empty, or when all three drawables stay in flight for a second.
    std::shared_ptr<mtl::Drawable> currentDrawable();
    // A descriptor over the current drawable (colour load clear with clearColor, store)
    // and the depth texture (clear with clearDepth); nullptr without a drawable.
    std::shared_ptr<mtl::RenderPassDescriptor> currentRenderPassDescriptor();
    std::shared_ptr<mtl::Texture> depthStencilTexture() const { return depthTexture_; }

    // Runs one frame now: the delegate's draw(in:), then the frame's drawable goes.
    void draw();
    using ns::View::draw;

    // Shows presented drawables in this X11 window (on the X server of $DISPLAY); false,
    // with a log line, when the GPU's EGL display cannot make window surfaces.
    bool attachToX11Window(unsigned long window);
    void detachFromWindow();
    // Shows the last presented drawable in the X11 window again, as a layer keeps its
    // picture: the X server keeps none of its own for an exposed window, and a picture
    // presented before the window was attached never reached it. Nothing without both.
    void showPresentedAgain();

    // The last presented drawable as an opaque image, after the GPU has drawn it; none
    // before the first present.
    cg::ImagePtr presentedImage() const;
    // How many drawables have been presented and not yet completed (at most three).
    int drawablesInFlight() const;
    // How many frames the GPU thread has presented: shown in the window when there is
    // one (a frame dropped for a gone window is not counted), else finished offscreen.
    // A frame goes to the window while the next command buffer renders, or right after
    // its own completes when none is queued; its drawable stays taken until then.
    std::int64_t presentedFrameCount() const;
    // The CPU that the GPU thread has spent showing frames in the window: reading them
    // back and sending them to the X server (not the server's own work).
    double presentingCpuSeconds() const;
    // How often the pictures of the subviews were sent to the GPU.
    std::int64_t overlayUploads() const { return overlayUploads_; }

protected:
    // Starts or stops the frame timer after the view is owned by a shared_ptr.
    void armTimer();

private:
    void updateDrawableSize();
    void rebuildPool();
    // Main thread, at the start of each frame: the subviews' pictures and places, sent to
    // the GPU when one of them changed.
    void refreshOverlays();

    struct OverlaySource {
        const ns::View* view = nullptr;
        cg::ImagePtr image;
        long x = 0, y = 0;
    };
    std::vector<OverlaySource> overlaySources_;
    std::int64_t overlayUploads_ = 0;

    std::shared_ptr<mtl::Device> device_;
    double backingScale_ = 1.0;
    cg::Size drawableSize_;
    mtl::PixelFormat colorPixelFormat_ = mtl::PixelFormat::bgra8Unorm;
    mtl::PixelFormat depthPixelFormat_ = mtl::PixelFormat::invalid;
    int preferredFramesPerSecond_ = 60;
    bool paused_ = false;
    std::weak_ptr<ViewDelegate> delegate_;
    std::shared_ptr<ns::Timer> timer_;

    std::shared_ptr<detail::ViewShared> shared_;
    std::shared_ptr<mtl::Drawable> current_;
    std::shared_ptr<mtl::RenderPassDescriptor> currentPass_;
    std::shared_ptr<mtl::Texture> depthTexture_;
};

}  // namespace mtk
