#include "metal/mtk/View.h"

#include "metal/Device.h"
#include "metal/Drawable.h"
#include "metal/RenderPass.h"
#include "metal/Texture.h"
#include "metal/detail/GpuContext.h"

#include "appkit/Window.h"
#include "appkit/XErrorTrap.h"
#include "foundation/Dispatch.h"
#include "foundation/Fatal.h"
#include "foundation/OSLog.h"
#include "foundation/RunLoop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <exception>
#include <utility>
#include <vector>

namespace mtk {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "MTKView");
    return l;
}

std::int64_t threadCpuNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

namespace detail {

// An EGL window surface; destroyed on the GPU thread once nothing presents to it.
// When the window has the drawable's size and a 32-bit true-colour visual on a local X
// server, frames go through a shared-memory image instead: the drawable's rows are read
// straight into it (X rows start at the top, as the drawable's do), and the server copies
// them without a pass on the GPU or 8 MB through the socket; bgra8 drawables are stored
// in the X image's byte order, so the read-back is a plain copy. The image is sent
// without a round trip; the server has shown it by the time the next frame is shown.
class WindowSurface {
public:
    WindowSurface(std::shared_ptr<mtl::detail::GpuContext> gpu, EGLSurface surface, unsigned long window,
                  const XWindowAttributes& attributes)
        : gpu_(std::move(gpu)), surface_(surface), window_(window), visual_(attributes.visual),
          depth_(attributes.depth) {}
    ~WindowSurface() {
        auto destroy = [gpu = gpu_, s = surface_, shm = shm_] {
            if (shm) releaseShared(*gpu, *shm);
            eglDestroySurface(gpu->eglDisplay(), s);
        };
        if (gpu_->isGpuThread()) destroy();
        else gpu_->post(destroy);
    }
    WindowSurface(const WindowSurface&) = delete;
    WindowSurface& operator=(const WindowSurface&) = delete;

    mtl::detail::GpuContext& gpu() const { return *gpu_; }

    // GPU thread: shows the texture in the window, scaled to its size; false when the
    // frame could not be shown.
    bool show(const mtl::Texture& texture) {
        if (showShared(texture)) return !goneLogged_;
        const EGLDisplay display = gpu_->eglDisplay();
        if (!eglMakeCurrent(display, surface_, surface_, gpu_->eglContext())) {
            logger().error("☢️ Cannot draw into the window (EGL error 0x%x)", unsigned(eglGetError()));
            return false;
        }
        if (!swapIntervalSet_) {
            // The main loop paces the frames; the GPU thread must never wait for vsync.
            eglSwapInterval(display, 0);
            swapIntervalSet_ = true;
        }
        EGLint width = 0, height = 0;
        eglQuerySurface(display, surface_, EGL_WIDTH, &width);
        eglQuerySurface(display, surface_, EGL_HEIGHT, &height);
        GLuint source = 0;
        glCreateFramebuffers(1, &source);
        glNamedFramebufferTexture(source, GL_COLOR_ATTACHMENT0, texture.glName(), 0);
        // A context first made current without a surface keeps GL_NONE as the window's
        // draw buffer.
        glNamedFramebufferDrawBuffer(0, GL_BACK);
        glDisable(GL_SCISSOR_TEST);
        glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // Drawable rows start at the top; the window's rows start at the bottom.
        glBlitNamedFramebuffer(source, 0, 0, 0, GLint(texture.width()), GLint(texture.height()), 0, height, width, 0,
                               GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glDeleteFramebuffers(1, &source);
        eglSwapBuffers(display, surface_);
        // The picture should be on the server before the frame counts as complete.
        if (gpu_->xDisplay()) XSync(gpu_->xDisplay(), False);
        gpu_->makeCurrentWithoutSurface();
        return true;
    }

private:
    // The image points at its segment: it stays in one place.
    struct Shared {
        XImage* image = nullptr;
        XShmSegmentInfo segment{};
        GC gc = nullptr;
    };

    // False when the frame must take the EGL surface: no shared memory, another visual,
    // or a window whose size differs from the drawable's.
    bool showShared(const mtl::Texture& texture) {
        ::Display* x = gpu_->xDisplay();
        if (!shmUsable_ || !x) return false;
        ::Window root = 0;
        int px = 0, py = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        // One round trip per frame: the server answers in request order, so once the
        // geometry is back it has also read the last frame's image out of the segment,
        // which may be overwritten then. Errors (a window gone meanwhile, also from that
        // image) are noted here instead of ending the process; a window that its owner
        // destroyed has no geometry, and the frame is dropped.
        const ns::XErrorTrap trap(x, ns::XErrorTrap::Covers::earlierRequestsToo);
        const bool known = XGetGeometry(x, window_, &root, &px, &py, &width, &height, &border, &depth) != 0;
        if (!known) {
            if (!goneLogged_) logger().error("☢️ The X window 0x%lx is gone; frames stay offscreen", window_);
            goneLogged_ = true;
            return true;
        }
        if (width != texture.width() || height != texture.height()) return false;
        if (!shm_ || std::size_t(shm_->image->width) != texture.width() ||
            std::size_t(shm_->image->height) != texture.height()) {
            if (shm_) releaseShared(*gpu_, *shm_);
            shm_.reset();
            if (!makeShared(width, height)) {
                shmUsable_ = false;
                return false;
            }
        }
        const std::size_t bytes = std::size_t(shm_->image->bytes_per_line) * height;
        glPixelStorei(GL_PACK_ROW_LENGTH, shm_->image->bytes_per_line / 4);
        glGetTextureSubImage(texture.glName(), 0, 0, 0, 0, GLsizei(width), GLsizei(height), 1, GL_BGRA,
                             GL_UNSIGNED_BYTE, GLsizei(bytes), shm_->image->data);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        // Sent without waiting for the server, so that the next frame's render does not
        // wait for its copy; the next frame's geometry or the release waits for it.
        XShmPutImage(x, window_, shm_->gc, shm_->image, 0, 0, 0, 0, width, height, False);
        XFlush(x);
        return true;
    }

    bool makeShared(unsigned width, unsigned height) {
        ::Display* x = gpu_->xDisplay();
        const bool trueColour = visual_ && visual_->red_mask == 0xff0000 && visual_->green_mask == 0xff00 &&
                                visual_->blue_mask == 0xff && (depth_ == 24 || depth_ == 32);
        if (!trueColour || !XShmQueryExtension(x)) return false;
        auto owned = std::make_shared<Shared>();
        Shared& shm = *owned;
        shm.image = XShmCreateImage(x, visual_, unsigned(depth_), ZPixmap, nullptr, &shm.segment, width, height);
        if (!shm.image) return false;
        if (shm.image->bits_per_pixel != 32 || shm.image->byte_order != LSBFirst ||
            shm.image->bytes_per_line % 4 != 0) {
            XDestroyImage(shm.image);
            return false;
        }
        shm.segment.shmid = shmget(IPC_PRIVATE, std::size_t(shm.image->bytes_per_line) * height, IPC_CREAT | 0600);
        if (shm.segment.shmid < 0) {
            XDestroyImage(shm.image);
            return false;
        }
        shm.segment.shmaddr = shm.image->data = static_cast<char*>(shmat(shm.segment.shmid, nullptr, 0));
        shm.segment.readOnly = False;
        if (shm.segment.shmaddr == reinterpret_cast<char*>(-1)) {
            shmctl(shm.segment.shmid, IPC_RMID, nullptr);
            shm.image->data = nullptr;
            XDestroyImage(shm.image);
            return false;
        }
        // A remote server cannot attach: it answers with an error, noted here.
        ns::XErrorTrap trap(x);
        const bool attached = XShmAttach(x, &shm.segment) != 0;
        const bool refused = trap.sync();
        // Gone with the last detach, also when the process ends without one.
        shmctl(shm.segment.shmid, IPC_RMID, nullptr);
        if (!attached || refused) {
            shmdt(shm.segment.shmaddr);
            shm.image->data = nullptr;
            XDestroyImage(shm.image);
            logger().info("The X server takes no shared memory; frames go through the socket");
            return false;
        }
        shm.gc = XCreateGC(x, window_, 0, nullptr);
        shm_ = std::move(owned);
        return true;
    }

    static void releaseShared(mtl::detail::GpuContext& gpu, const Shared& shm) {
        if (::Display* x = gpu.xDisplay()) {
            XShmDetach(x, const_cast<XShmSegmentInfo*>(&shm.segment));
            if (shm.gc) XFreeGC(x, shm.gc);
            // Also the errors of an image last sent into a window that is gone by now.
            ns::XErrorTrap(x, ns::XErrorTrap::Covers::earlierRequestsToo).sync();
        }
        shmdt(shm.segment.shmaddr);
        shm.image->data = nullptr;
        XDestroyImage(shm.image);
    }

    std::shared_ptr<mtl::detail::GpuContext> gpu_;
    EGLSurface surface_;
    ::Window window_;
    Visual* visual_;
    int depth_;
    bool shmUsable_ = true;
    bool goneLogged_ = false;
    std::shared_ptr<Shared> shm_;
    bool swapIntervalSet_ = false;
};

class ViewDrawable;

// A subview's picture on the GPU, placed with its top left corner at (x, y) pixels of
// the drawable (rows from the top).
struct Overlay {
    std::shared_ptr<mtl::Texture> texture;
    long x = 0, y = 0;
};

struct ViewShared {
    std::mutex mutex;
    std::vector<Overlay> overlays;
    std::condition_variable changed;
    std::vector<std::shared_ptr<ViewDrawable>> pool;
    // Counts the pools made: a drawable made for an earlier pool is not added to this one.
    std::uint64_t poolGeneration = 0;
    int inFlight = 0;
    std::shared_ptr<mtl::Texture> lastPresented;
    std::shared_ptr<WindowSurface> surface;
    std::atomic<std::int64_t> presented = 0;
    std::atomic<std::int64_t> presentingNanoseconds = 0;
};

class ViewDrawable : public mtl::Drawable, public std::enable_shared_from_this<ViewDrawable> {
public:
    enum class State { available, acquired, scheduled };

    ViewDrawable(std::weak_ptr<ViewShared> shared, std::shared_ptr<mtl::Texture> texture)
        : shared_(std::move(shared)), texture_(std::move(texture)) {}

    std::shared_ptr<mtl::Texture> texture() const override { return texture_; }

    void presentScheduled() override {
        auto s = shared_.lock();
        if (!s) return;
        std::lock_guard lock(s->mutex);
        if (state == State::scheduled) return;
        state = State::scheduled;
        ++s->inFlight;
        s->lastPresented = texture_;
    }

    void presentCancelled() override { release(); }

    void presentOnGpuThread() override {
        auto s = shared_.lock();
        if (!s) return;
        std::shared_ptr<WindowSurface> surface;
        {
            std::lock_guard lock(s->mutex);
            surface = s->surface;
            for (const auto& o : s->overlays) copyOver(o);
        }
        if (!surface) {
            s->presented.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        // Read back and sent once the next command buffer has sent its commands, so that
        // the next frame renders meanwhile (right after this one completes when none
        // follows); the drawable stays taken until then.
        awaitingShow_ = true;
        auto& gpu = surface->gpu();
        gpu.deferUntilNextCommands([self = shared_from_this(), surface = std::move(surface)] { self->show(*surface); });
    }

    void presentationCompleted() override {
        if (awaitingShow_) completedBeforeShown_ = true;
        else release();
    }

    // Guarded by the shared mutex.
    State state = State::available;

private:
    // GPU thread: the frame into the window; the drawable goes back to the pool once its
    // command buffer has completed, too.
    void show(WindowSurface& surface) {
        const std::int64_t before = threadCpuNanoseconds();
        bool shown = false;
        try {
            shown = surface.show(*texture_);
        } catch (const std::exception& e) {
            logger().error("☢️ A frame could not be shown: %{public}s", e.what());
        }
        const std::int64_t cpu = threadCpuNanoseconds() - before;
        if (auto s = shared_.lock()) {
            if (shown) s->presented.fetch_add(1, std::memory_order_relaxed);
            s->presentingNanoseconds.fetch_add(cpu, std::memory_order_relaxed);
        }
        awaitingShow_ = false;
        if (std::exchange(completedBeforeShown_, false)) release();
    }

    // The overlay's pixels into the drawable, clipped to it (both are bgra8 textures).
    void copyOver(const Overlay& o) {
        const long dw = long(texture_->width()), dh = long(texture_->height());
        const long ow = long(o.texture->width()), oh = long(o.texture->height());
        const long sx = std::max(0L, -o.x), sy = std::max(0L, -o.y);
        const long dx = std::max(0L, o.x), dy = std::max(0L, o.y);
        const long w = std::min(ow - sx, dw - dx), h = std::min(oh - sy, dh - dy);
        if (w <= 0 || h <= 0) return;
        glCopyImageSubData(o.texture->glName(), GL_TEXTURE_2D, 0, GLint(sx), GLint(sy), 0, texture_->glName(),
                           GL_TEXTURE_2D, 0, GLint(dx), GLint(dy), 0, GLsizei(w), GLsizei(h), 1);
    }

    void release() {
        auto s = shared_.lock();
        if (!s) return;
        {
            std::lock_guard lock(s->mutex);
            if (state == State::scheduled) --s->inFlight;
            state = State::available;
        }
        s->changed.notify_all();
    }

    std::weak_ptr<ViewShared> shared_;
    std::shared_ptr<mtl::Texture> texture_;
    // GPU thread only.
    bool awaitingShow_ = false;
    bool completedBeforeShown_ = false;
};

}  // namespace detail

View::View(Private, cg::Rect frame, std::shared_ptr<mtl::Device> device)
    : ns::View(frame), device_(std::move(device)), shared_(std::make_shared<detail::ViewShared>()) {
    qm::precondition(device_ != nullptr, "MTKView without a Metal device");
    updateDrawableSize();
}

std::shared_ptr<View> View::make(cg::Rect frame, std::shared_ptr<mtl::Device> device) {
    auto view = std::make_shared<View>(Private{}, frame, std::move(device));
    view->armTimer();
    return view;
}

View::~View() {
    if (timer_) timer_->invalidate();
}

void View::setFrameSize(cg::Size size) {
    ns::View::setFrameSize(size);
    updateDrawableSize();
}

void View::setBackingScaleFactor(double scale) {
    backingScale_ = scale > 0 && std::isfinite(scale) ? scale : 1.0;
    updateDrawableSize();
}

void View::viewDidMoveToWindow() {
    auto window = this->window();
    if (!window) {
        detachFromWindow();
        return;
    }
    setBackingScaleFactor(window->backingScaleFactor());
    // A still view (paused, drawing only when asked) may have drawn before it got here.
    if (window->nativeWindow && attachToX11Window(*window->nativeWindow)) showPresentedAgain();
}

void View::viewDidChangeBackingProperties() {
    if (auto window = this->window()) setBackingScaleFactor(window->backingScaleFactor());
}

void View::updateDrawableSize() {
    if (!autoResizeDrawable) return;
    auto pixels = [&](double points) {
        const double p = std::round(points * backingScale_);
        return std::isfinite(p) && p > 0 ? p : 0.0;
    };
    setDrawableSize({pixels(frame().size.width), pixels(frame().size.height)});
}

void View::setDrawableSize(cg::Size size) {
    if (size.width == drawableSize_.width && size.height == drawableSize_.height) return;
    drawableSize_ = size;
    rebuildPool();
    if (auto d = delegate_.lock()) d->drawableSizeWillChange(*this, size);
}

void View::setColorPixelFormat(mtl::PixelFormat format) {
    qm::precondition(!mtl::isDepthFormat(format) && mtl::bytesPerPixel(format) == 4,
                     "MTKView colour format must be bgra8Unorm or rgba8Unorm");
    colorPixelFormat_ = format;
    rebuildPool();
}

void View::setDepthStencilPixelFormat(mtl::PixelFormat format) {
    qm::precondition(format == mtl::PixelFormat::invalid || mtl::isDepthFormat(format),
                     "MTKView depth format must be a depth format");
    depthPixelFormat_ = format;
    rebuildPool();
}

void View::rebuildPool() {
    // Drawables still in flight keep their textures until their frames complete.
    {
        std::lock_guard lock(shared_->mutex);
        shared_->pool.clear();
        ++shared_->poolGeneration;
    }
    current_.reset();
    currentPass_.reset();
    depthTexture_.reset();
}

void View::setPreferredFramesPerSecond(int framesPerSecond) {
    preferredFramesPerSecond_ = framesPerSecond;
    armTimer();
}

void View::setPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    armTimer();
}

void View::setDelegate(std::weak_ptr<ViewDelegate> delegate) { delegate_ = std::move(delegate); }

void View::armTimer() {
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    if (paused_ || preferredFramesPerSecond_ <= 0) return;
    std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
    timer_ = ns::RunLoop::main().addFrameCallback(double(preferredFramesPerSecond_), [weak] {
        if (auto view = weak.lock()) view->draw();
    });
}

std::shared_ptr<mtl::Drawable> View::currentDrawable() {
    if (current_) return current_;
    const auto width = std::size_t(drawableSize_.width);
    const auto height = std::size_t(drawableSize_.height);
    if (width == 0 || height == 0) return nullptr;
    bool needPool = false;
    {
        std::lock_guard lock(shared_->mutex);
        needPool = shared_->pool.empty();
    }
    if (needPool) {
        // Made without the lock: making textures waits for the GPU thread, which takes the
        // lock when it presents. The first frame needs one drawable; the other two are
        // made on the context beside the GPU thread while it draws that frame (a new
        // texture's storage is cleared page by page, which a start would otherwise wait for).
        auto d = mtl::TextureDescriptor::texture2DDescriptor(colorPixelFormat_, width, height, false);
        d.usage = mtl::textureUsageRenderTarget | mtl::textureUsageShaderRead;
        d.storageMode = mtl::StorageMode::privateStorage;
        auto texture = device_->makeTexture(d);
        if (!texture) {
            logger().error("☢️ No drawable texture of %lu x %lu", static_cast<unsigned long>(width),
                           static_cast<unsigned long>(height));
            return nullptr;
        }
        std::uint64_t generation = 0;
        {
            std::lock_guard lock(shared_->mutex);
            shared_->pool = {std::make_shared<detail::ViewDrawable>(shared_, std::move(texture))};
            generation = ++shared_->poolGeneration;
        }
        dispatch::Queue::global().async([weak = std::weak_ptr<detail::ViewShared>(shared_), device = device_, d,
                                         generation] {
            for (int i = 1; i < 3; ++i) {
                auto more = device->makeTextureBeside(d);
                auto s = weak.lock();
                if (!s || !more) return;
                {
                    std::lock_guard lock(s->mutex);
                    if (s->poolGeneration != generation) return;
                    s->pool.push_back(std::make_shared<detail::ViewDrawable>(s, std::move(more)));
                }
                s->changed.notify_all();
            }
        });
    }
    std::unique_lock lock(shared_->mutex);
    std::shared_ptr<detail::ViewDrawable> found;
    auto findAvailable = [&] {
        for (auto& d : shared_->pool)
            if (d->state == detail::ViewDrawable::State::available) {
                found = d;
                return true;
            }
        return false;
    };
    // As CAMetalLayer's nextDrawable: wait up to a second for a frame to complete.
    if (!shared_->changed.wait_for(lock, std::chrono::seconds(1), findAvailable)) {
        logger().error("☢️ No drawable became free within a second");
        return nullptr;
    }
    found->state = detail::ViewDrawable::State::acquired;
    current_ = found;
    return current_;
}

std::shared_ptr<mtl::RenderPassDescriptor> View::currentRenderPassDescriptor() {
    if (currentPass_) return currentPass_;
    auto drawable = currentDrawable();
    if (!drawable) return nullptr;
    if (depthPixelFormat_ != mtl::PixelFormat::invalid && !depthTexture_) {
        auto d = mtl::TextureDescriptor::texture2DDescriptor(depthPixelFormat_, std::size_t(drawableSize_.width),
                                                             std::size_t(drawableSize_.height), false);
        d.usage = mtl::textureUsageRenderTarget;
        d.storageMode = mtl::StorageMode::privateStorage;
        depthTexture_ = device_->makeTexture(d);
    }
    auto pass = mtl::RenderPassDescriptor::make();
    auto& colour = pass->colorAttachments[0];
    colour.texture = drawable->texture();
    colour.loadAction = mtl::LoadAction::clear;
    colour.storeAction = mtl::StoreAction::store;
    colour.clearColor = clearColor;
    if (depthTexture_) {
        pass->depthAttachment.texture = depthTexture_;
        pass->depthAttachment.loadAction = mtl::LoadAction::clear;
        pass->depthAttachment.storeAction = mtl::StoreAction::dontCare;
        pass->depthAttachment.clearDepth = clearDepth;
    }
    currentPass_ = pass;
    return currentPass_;
}

void View::refreshOverlays() {
    const double scale = backingScale_;
    const double height = drawableSize_.height;
    const auto place = [&](const ns::View& v, long& x, long& y) {
        const cg::Rect f = v.frame();
        x = std::lround(f.origin.x * scale);
        y = std::lround(height - (f.origin.y + f.size.height) * scale);
    };
    // The common case, every frame: nothing changed, nothing is allocated.
    bool same = true;
    std::size_t k = 0;
    for (const auto& s : subviews()) {
        if (s->isHidden()) continue;
        auto image = s->contentImage(scale);
        if (!image) continue;
        long x = 0, y = 0;
        place(*s, x, y);
        if (k >= overlaySources_.size() || overlaySources_[k].view != s.get() || overlaySources_[k].image != image ||
            overlaySources_[k].x != x || overlaySources_[k].y != y)
            same = false;
        ++k;
    }
    if (same && k == overlaySources_.size()) return;

    overlaySources_.clear();
    std::vector<detail::Overlay> overlays;
    for (const auto& s : subviews()) {
        if (s->isHidden()) continue;
        auto image = s->contentImage(scale);
        if (!image) continue;
        OverlaySource source{s.get(), image, 0, 0};
        place(*s, source.x, source.y);
        auto d = mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, std::size_t(image->width()),
                                                            std::size_t(image->height()), false);
        auto texture = device_->makeTexture(d);
        if (!texture) continue;
        std::vector<std::uint8_t> bgra(image->bytes().begin(), image->bytes().end());
        for (std::size_t i = 0; i + 3 < bgra.size(); i += 4) std::swap(bgra[i], bgra[i + 2]);
        texture->replaceRegion(mtl::Region::make2D(0, 0, d.width, d.height), 0, bgra.data(), d.width * 4);
        overlays.push_back({std::move(texture), source.x, source.y});
        overlaySources_.push_back(std::move(source));
    }
    ++overlayUploads_;
    std::lock_guard lock(shared_->mutex);
    shared_->overlays.swap(overlays);
}

void View::draw() {
    auto keepAlive = shared_from_this();
    refreshOverlays();
    if (auto d = delegate_.lock()) d->drawInMTKView(*this);
    if (current_) {
        auto* drawable = static_cast<detail::ViewDrawable*>(current_.get());
        {
            std::lock_guard lock(shared_->mutex);
            if (drawable->state == detail::ViewDrawable::State::acquired)
                drawable->state = detail::ViewDrawable::State::available;
        }
        shared_->changed.notify_all();
    }
    current_.reset();
    currentPass_.reset();
}

bool View::attachToX11Window(unsigned long window) {
    auto gpuShared = device_->gpuShared();
    auto& gpu = *gpuShared;
    XWindowAttributes attributes{};
    EGLSurface surface = gpu.run([&]() -> EGLSurface {
        ::Display* x = gpu.xDisplay();
        if (gpu.platform() != mtl::detail::EglPlatform::x11 || x == nullptr) {
            logger().error("☢️ The GPU runs without an X display; frames stay offscreen");
            return EGL_NO_SURFACE;
        }
        ns::XErrorTrap trap(x);
        const bool known = XGetWindowAttributes(x, Window(window), &attributes) != 0;
        if (trap.sync() || !known) {
            logger().error("☢️ No X window 0x%lx", window);
            return EGL_NO_SURFACE;
        }
        const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                 EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
        std::array<EGLConfig, 64> configs{};
        EGLint count = 0;
        eglChooseConfig(gpu.eglDisplay(), wanted, configs.data(), EGLint(configs.size()), &count);
        if (count < 1) {
            logger().error("☢️ No EGL config for X windows");
            return EGL_NO_SURFACE;
        }
        EGLConfig chosen = configs[0];
        const EGLint visual = EGLint(XVisualIDFromVisual(attributes.visual));
        for (EGLint i = 0; i < count; ++i) {
            EGLint id = 0;
            eglGetConfigAttrib(gpu.eglDisplay(), configs[std::size_t(i)], EGL_NATIVE_VISUAL_ID, &id);
            if (id == visual) {
                chosen = configs[std::size_t(i)];
                break;
            }
        }
        EGLSurface s = eglCreateWindowSurface(gpu.eglDisplay(), chosen, EGLNativeWindowType(window), nullptr);
        if (s == EGL_NO_SURFACE)
            logger().error("☢️ No EGL surface for X window 0x%lx (EGL error 0x%x)", window, unsigned(eglGetError()));
        return s;
    });
    if (surface == EGL_NO_SURFACE) return false;
    std::lock_guard lock(shared_->mutex);
    shared_->surface = std::make_shared<detail::WindowSurface>(gpuShared, surface, window, attributes);
    return true;
}

void View::detachFromWindow() {
    std::lock_guard lock(shared_->mutex);
    shared_->surface.reset();
}

void View::showPresentedAgain() {
    std::shared_ptr<detail::WindowSurface> surface;
    std::shared_ptr<mtl::Texture> texture;
    {
        std::lock_guard lock(shared_->mutex);
        surface = shared_->surface;
        texture = shared_->lastPresented;
    }
    if (!surface || !texture) return;
    // After the command buffers committed so far, so the picture is drawn by then.
    surface->gpu().post([surface, texture] {
        try {
            surface->show(*texture);
        } catch (const std::exception& e) {
            logger().error("☢️ A frame could not be shown again: %{public}s", e.what());
        }
    });
}

cg::ImagePtr View::presentedImage() const {
    std::shared_ptr<mtl::Texture> texture;
    {
        std::lock_guard lock(shared_->mutex);
        texture = shared_->lastPresented;
    }
    if (!texture) return nullptr;
    const std::size_t w = texture->width(), h = texture->height();
    std::vector<std::uint8_t> bytes(w * h * 4);
    texture->getBytes(bytes.data(), w * 4, mtl::Region::make2D(0, 0, w, h), 0);
    if (texture->pixelFormat() == mtl::PixelFormat::bgra8Unorm)
        for (std::size_t i = 0; i < bytes.size(); i += 4) std::swap(bytes[i], bytes[i + 2]);
    // A screen shows no transparency.
    for (std::size_t i = 3; i < bytes.size(); i += 4) bytes[i] = 255;
    return cg::Image::make(int(w), int(h), std::move(bytes));
}

std::int64_t View::presentedFrameCount() const { return shared_->presented.load(std::memory_order_relaxed); }

double View::presentingCpuSeconds() const {
    return double(shared_->presentingNanoseconds.load(std::memory_order_relaxed)) * 1e-9;
}

int View::drawablesInFlight() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->inFlight;
}

}  // namespace mtk
