/*
 * Owns an OpenGL 4.5 context on a dedicated thread and runs queued tasks there one at a time, in
 * the order posted. create() starts the thread and waits until EGL is up or the platforms it may
 * use have failed. Other threads hand over work with post() and GL names with releaseLater(),
 * whose list is emptied before each task. startSide() can add a second thread whose context shares
 * objects with the first. stop() lets the queued work finish before the threads end, and an exit
 * handler calls it for contexts still alive.
 */
#include "metal/detail/GpuContext.h"

#include "appkit/ShaderDiskCache.h"
#include "foundation/Guarded.h"
#include "foundation/OSLog.h"

#include <X11/Xlib.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

namespace mtl::detail {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "Metal");
    return l;
}

// Compares whole space-separated names, because a plain substring search would also accept a
// longer name that merely starts with the wanted one. A null list, which eglQueryString returns on
// failure, counts as having no extensions.
bool hasExtension(const char* list, std::string_view name) {
    if (list == nullptr) return false;
    std::string_view all(list);
    std::size_t pos = 0;
    while (pos < all.size()) {
        std::size_t end = all.find(' ', pos);
        if (end == std::string_view::npos) end = all.size();
        if (all.substr(pos, end - pos) == name) return true;
        pos = end + 1;
    }
    return false;
}

std::string eglErrorText(EGLint error) {
    switch (error) {
        case EGL_SUCCESS: return "EGL_SUCCESS";
        case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
        case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
        case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
        case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
        case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
        case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
        case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
        case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
        case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
        case EGL_BAD_SURFACE: return "EGL_BAD_SURFACE";
        default: {
            char text[32];
            std::snprintf(text, sizeof text, "EGL error 0x%x", unsigned(error));
            return text;
        }
    }
}

// Debug output is not made synchronous, so the driver may call this from a thread of its own. It
// must therefore make no GL calls and touch no state of the context.
void GLAPIENTRY debugMessage(GLenum, GLenum type, GLuint, GLenum severity, GLsizei, const GLchar* message,
                             const void*) {
    ns::guarded(logger(), "The GL driver's debug message callback", [&] {
        // Errors are logged whatever their severity, other messages only at high severity, so the
        // driver's routine notes do not fill the log.
        if (type == GL_DEBUG_TYPE_ERROR || severity == GL_DEBUG_SEVERITY_HIGH)
            logger().error("☢️ OpenGL: %{public}s", message ? message : "");
    });
}

// The names are spelled as BLINKVISTA_EGL_PLATFORM accepts them, so a platform seen in the log can
// be forced by copying its name.
const char* platformName(EglPlatform p) {
    switch (p) {
        case EglPlatform::x11: return "x11";
        case EglPlatform::surfaceless: return "surfaceless";
        case EglPlatform::device: return "device";
    }
    return "?";
}

}  // namespace

std::shared_ptr<GpuContext> GpuContext::create(std::string& failure) {
    auto context = std::make_shared<GpuContext>(Passkey{});
    std::promise<std::string> started;
    auto result = started.get_future();
    context->thread_ = std::thread([self = context, p = std::move(started)]() mutable {
        // The raw pointer is taken first, because self is moved away in the very call that uses
        // it. The thread then owns a reference until its loop ends, so dropping the other
        // references does not end it; stop() does.
        GpuContext* c = self.get();
        ns::guarded(logger(), "The GPU thread", [&] { c->threadMain(std::move(self), std::move(p)); });
    });
    // Blocks until threadMain() reports. An empty string means the context is ready, any other
    // text is the reason it is not.
    failure = result.get();
    if (!failure.empty()) {
        context->thread_.join();
        return nullptr;
    }
    stopAtExit(context);
    return context;
}

namespace {

std::mutex& liveContextsMutex() {
    static std::mutex* m = new std::mutex();  // used from exit handlers: never destroyed
    return *m;
}

// Holds weak references, so being listed here does not keep a context alive. Like the mutex, the
// list is never destroyed, because the exit handler still reads it.
std::vector<std::weak_ptr<GpuContext>>& liveContexts() {
    static auto* v = new std::vector<std::weak_ptr<GpuContext>>();
    return *v;
}

// Collects strong references under the lock and stops the contexts after releasing it: stop()
// waits for threads, and a task still running there could need the same mutex to register a
// context.
void stopLiveContexts() {
    std::vector<std::shared_ptr<GpuContext>> contexts;
    {
        std::lock_guard lock(liveContextsMutex());
        for (auto& weak : liveContexts())
            if (auto c = weak.lock()) contexts.push_back(std::move(c));
        liveContexts().clear();
    }
    for (auto& c : contexts) c->stop();
}

}  // namespace

void GpuContext::stopAtExit(const std::shared_ptr<GpuContext>& context) {
    // The GL driver registers its own exit handlers while EGL starts. Handlers run in
    // reverse order, so one registered now runs before the driver's clean-up and the
    // GPU thread never draws into a driver that is being torn down.
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(stopLiveContexts); });
    std::lock_guard lock(liveContextsMutex());
    // Entries of contexts that are gone are dropped at each registration, so the list does not
    // grow with every context ever made.
    std::erase_if(liveContexts(), [](const std::weak_ptr<GpuContext>& w) { return w.expired(); });
    liveContexts().push_back(context);
}

// Only the first call does the work; later ones return at once without waiting for the threads.
// Tasks already queued still run, since both loops leave only when they find their queue empty.
void GpuContext::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
    }
    {
        std::lock_guard lock(sideMutex_);
        sideStopping_ = true;
    }
    sideWake_.notify_all();
    if (sideThread_.joinable()) sideThread_.join();
    wake_.notify_all();
    if (!thread_.joinable()) return;
    // The last owner may go inside a completion handler; the thread then ends by itself.
    if (isGpuThread()) thread_.detach();
    else thread_.join();
}

// Destroying a joinable std::thread ends the process, and the last reference may be dropped on the
// GPU thread itself, which cannot join itself. Detaching covers both cases.
GpuContext::~GpuContext() {
    if (thread_.joinable()) thread_.detach();
    if (sideThread_.joinable()) sideThread_.detach();
}

// Starts the second thread at most once: a failed attempt is remembered and not repeated, and
// nothing starts after stop(). On true, side tasks have a current context of their own.
bool GpuContext::startSide() {
    std::unique_lock lock(sideMutex_);
    if (sideTried_ || sideStopping_) return sideRunning_ && !sideStopping_;
    sideTried_ = true;
    std::promise<bool> started;
    auto result = started.get_future();
    sideThread_ = std::thread([this, p = std::move(started)]() mutable {
        ns::guarded(logger(), "The thread beside the GPU thread", [&] { sideMain(std::move(p)); });
    });
    // Unlocked while waiting, because the new thread takes the same mutex once its loop begins.
    lock.unlock();
    const bool running = result.get();
    lock.lock();
    sideRunning_ = running;
    if (!running) {
        // Without a context sideMain() skips its loop and returns after cleaning up, so this join
        // is short. It must happen unlocked, and leaves nothing for stop() to join.
        lock.unlock();
        sideThread_.join();
    }
    return running;
}

void GpuContext::sideMain(std::promise<bool> started) {
    // Made here while the GPU thread may be using its context: sharing needs no current.
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    // The bound API is a per-thread setting in EGL, so the call made on the GPU thread does not
    // count here.
    bool ok = eglBindAPI(EGL_OPENGL_API);
    if (ok) context = eglCreateContext(display_, config_, context_, attributes);
    ok = context != EGL_NO_CONTEXT;
    if (ok && !surfaceless_) {
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface = eglCreatePbufferSurface(display_, config_, pbufferAttributes);
        ok = surface != EGL_NO_SURFACE;
    }
    ok = ok && eglMakeCurrent(display_, surface, surface, context);
    if (ok) {
        // Pixel store settings belong to a context and are not shared, so they are set here again.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    } else {
        // Logged as information, not as an error: startSide() returns false and the work has
        // another place to run.
        logger().info("No second GL context beside the GPU thread (%{public}s): its work runs on the GPU thread",
                      eglErrorText(eglGetError()));
    }
    started.set_value(ok);
    for (;;) {
        if (!ok) break;
        std::function<void()> task;
        {
            std::unique_lock lock(sideMutex_);
            sideWake_.wait(lock, [&] { return sideStopping_ || !sideTasks_.empty(); });
            // The wait ends for a task or for stopping, so an empty queue here means stopping.
            // Tasks left at that moment are still taken first.
            if (sideTasks_.empty()) break;
            task = std::move(sideTasks_.front());
            sideTasks_.pop_front();
        }
        // The other context sees the objects' new contents once this work is finished.
        ns::guarded(logger(), "A task beside the GPU thread", task);
        glFinish();
    }
    if (context != EGL_NO_CONTEXT) {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context);
    }
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display_, surface);
    eglReleaseThread();
}

// Never runs the task inside the call, even on the GPU thread: a task that posts another sees it
// run after itself and after those already waiting.
void GpuContext::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

// May be called from any thread. On the GPU thread the context is current and the name is deleted
// at once; elsewhere it is queued, because a GL delete acts on the calling thread's context.
void GpuContext::releaseLater(GlKind kind, GLuint id) {
    if (id == 0) return;
    if (isGpuThread()) {
        switch (kind) {
            case GlKind::buffer: glDeleteBuffers(1, &id); break;
            case GlKind::texture: glDeleteTextures(1, &id); break;
            case GlKind::framebuffer: glDeleteFramebuffers(1, &id); break;
            case GlKind::program: glDeleteProgram(id); break;
            case GlKind::shader: glDeleteShader(id); break;
        }
        return;
    }
    {
        std::lock_guard lock(releaseMutex_);
        releases_.emplace_back(kind, id);
    }
    // Wake the thread so that memory comes back even when no work follows.
    post([] {});
}

// Must run on the GPU thread, where releaseLater() deletes directly; on another thread it would
// only queue the names again. The list is swapped out so that the lock is not held during GL
// calls.
void GpuContext::drainReleases() {
    std::vector<std::pair<GlKind, GLuint>> pending;
    {
        std::lock_guard lock(releaseMutex_);
        pending.swap(releases_);
    }
    for (auto [kind, id] : pending) releaseLater(kind, id);
}

void GpuContext::threadMain(std::shared_ptr<GpuContext> self, std::promise<std::string> started) {
    threadId_ = std::this_thread::get_id();
    std::string failure = startEgl();
    if (!failure.empty()) {
        // Cleaned up before reporting, so create() learns of the failure only when the display and
        // X connection are already closed.
        stopEgl(true);
        started.set_value(failure);
        return;
    }
    started.set_value({});
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty()) break;  // stopping and nothing left to run
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Runs before each task, which is why the empty task from releaseLater() is enough to free
        // memory.
        drainReleases();
        ns::guarded(logger(), "A GPU task", task);
    }
    // Names queued since the last task are deleted while the context still exists.
    drainReleases();
    stopEgl(false);
    // May destroy the object, so no member can be used after this line.
    self.reset();
}

std::string GpuContext::startEgl() {
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    std::vector<EglPlatform> order;
    const char* forced = std::getenv("BLINKVISTA_EGL_PLATFORM");
    // A forced platform is the only one tried. Otherwise X11 comes first when DISPLAY is set, then
    // surfaceless, then device.
    if (forced && *forced) {
        std::string_view f(forced);
        if (f == "x11") order = {EglPlatform::x11};
        else if (f == "surfaceless") order = {EglPlatform::surfaceless};
        else if (f == "device") order = {EglPlatform::device};
        else return "BLINKVISTA_EGL_PLATFORM must be x11, surfaceless or device, not \"" + std::string(f) + "\"";
    } else {
        const char* x = std::getenv("DISPLAY");
        if (x && *x) order.push_back(EglPlatform::x11);
        order.push_back(EglPlatform::surfaceless);
        order.push_back(EglPlatform::device);
    }

    std::string reasons;
    // Collects one reason per platform, such as "x11: cannot open the X display; surfaceless:
    // EGL_MESA_platform_surfaceless is missing". Clearing everything with stopEgl() lets the next
    // platform start from nothing, and leaves context_ empty for the check after the loop. The
    // error text is built before the call, so the clean-up cannot overwrite the EGL error.
    auto fail = [&](EglPlatform p, const std::string& why) {
        if (!reasons.empty()) reasons += "; ";
        reasons += std::string(platformName(p)) + ": " + why;
        stopEgl(true);
    };

    for (EglPlatform p : order) {
        platform_ = p;
        switch (p) {
            case EglPlatform::x11: {
                if (!hasExtension(clientExtensions, "EGL_KHR_platform_x11") &&
                    !hasExtension(clientExtensions, "EGL_EXT_platform_x11")) {
                    fail(p, "EGL has no X11 platform");
                    // Inside the switch, continue goes on to the next platform, while break leaves
                    // the switch and goes on with display_.
                    continue;
                }
                xDisplay_ = XOpenDisplay(nullptr);
                if (!xDisplay_) {
                    fail(p, "cannot open the X display");
                    continue;
                }
                display_ = eglGetPlatformDisplayEXT(EGL_PLATFORM_X11_KHR, xDisplay_, nullptr);
                break;
            }
            case EglPlatform::surfaceless:
                if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
                    fail(p, "EGL_MESA_platform_surfaceless is missing");
                    continue;
                }
                display_ = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
                break;
            case EglPlatform::device: {
                if (!hasExtension(clientExtensions, "EGL_EXT_platform_device") ||
                    !hasExtension(clientExtensions, "EGL_EXT_device_enumeration")) {
                    fail(p, "EGL device platform is missing");
                    continue;
                }
                std::array<EGLDeviceEXT, 8> devices{};
                EGLint count = 0;
                if (!eglQueryDevicesEXT(EGLint(devices.size()), devices.data(), &count) || count < 1) {
                    fail(p, "EGL lists no devices");
                    continue;
                }
                display_ = eglGetPlatformDisplayEXT(EGL_PLATFORM_DEVICE_EXT, devices[0], nullptr);
                break;
            }
        }
        if (display_ == EGL_NO_DISPLAY) {
            fail(p, "no EGL display (" + eglErrorText(eglGetError()) + ")");
            continue;
        }
        EGLint major = 0, minor = 0;
        if (!eglInitialize(display_, &major, &minor)) {
            // Reset first, so that the clean-up in fail() does not terminate a display that was
            // never initialized.
            display_ = EGL_NO_DISPLAY;
            fail(p, "eglInitialize failed (" + eglErrorText(eglGetError()) + ")");
            continue;
        }
        // Needed on every attempt, because eglReleaseThread() in stopEgl() resets the thread's
        // bound API.
        if (!eglBindAPI(EGL_OPENGL_API)) {
            fail(p, "no desktop OpenGL API (" + eglErrorText(eglGetError()) + ")");
            continue;
        }
        const char* displayExtensions = eglQueryString(display_, EGL_EXTENSIONS);
        EGLConfig config = EGL_NO_CONFIG_KHR;
        const bool configless = hasExtension(displayExtensions, "EGL_KHR_no_config_context") ||
                                hasExtension(displayExtensions, "EGL_MESA_configless_context");
        const bool surfaceless = hasExtension(displayExtensions, "EGL_KHR_surfaceless_context");
        // A context can do without a config only if it also needs no surface. If either extension
        // is missing, a config that supports pbuffers is chosen, for the context and the 1 by 1
        // pbuffer alike.
        if (!configless || !surfaceless) {
            const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                         EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
            EGLint found = 0;
            if (!eglChooseConfig(display_, attributes, &config, 1, &found) || found < 1) {
                fail(p, "no EGL config for OpenGL pbuffers");
                continue;
            }
        }
        config_ = config;
        surfaceless_ = surfaceless;
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                                            EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                            EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttributes);
        if (context_ == EGL_NO_CONTEXT) {
            fail(p, "no OpenGL 4.5 core context (" + eglErrorText(eglGetError()) + ")");
            continue;
        }
        EGLSurface surface = EGL_NO_SURFACE;
        if (!surfaceless) {
            const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
            pbuffer_ = eglCreatePbufferSurface(display_, config, pbufferAttributes);
            surface = pbuffer_;
        }
        if (!eglMakeCurrent(display_, surface, surface, context_)) {
            fail(p, "cannot make the context current (" + eglErrorText(eglGetError()) + ")");
            continue;
        }
        // epoxy reports major times ten plus minor, so 4.5 is 45. It asks the current context,
        // hence the check after eglMakeCurrent.
        if (epoxy_gl_version() < 45) {
            fail(p, "OpenGL " + std::to_string(epoxy_gl_version()) + " is below 4.5");
            continue;
        }
        break;
    }
    if (context_ == EGL_NO_CONTEXT) return "EGL could not start an OpenGL 4.5 core context: " + reasons;
    // Before the first program is linked, whose caching writes into Mesa's index.
    ns::ShaderDiskCache::reserveBlocks();

    rendererName_ = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    glGetIntegerv(GL_SHADER_STORAGE_BUFFER_OFFSET_ALIGNMENT, &ssboAlignment_);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &maxArrayLayers_);
    if (ssboAlignment_ < 1) ssboAlignment_ = 16;

    glEnable(GL_DEBUG_OUTPUT);
    glDebugMessageCallback(debugMessage, nullptr);
    // Metal's conventions: depth runs 0 to 1 and framebuffer row 0 is the top.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // The default alignment of 4 would pad rows: three one-byte pixels would take 4 bytes instead
    // of 3.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A core profile draws only with a vertex array bound, so this one stays bound from the start.
    glCreateVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    logger().info("GPU context on EGL %{public}s: %{public}s", platformName(platform_), rendererName_);
    return {};
}

// Runs on the GPU thread, with true after a failed start and false at the normal end. It copes
// with a half-finished start by checking each handle, and resets them so that a second call finds
// nothing to free.
void GpuContext::stopEgl(bool terminate) {
    if (context_ != EGL_NO_CONTEXT) {
        // During a failed start both names are still 0, so no GL call is made on a context that
        // never became current.
        if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
        if (streamBuffer_) glDeleteBuffers(1, &streamBuffer_);
        vertexArray_ = streamBuffer_ = 0;
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
        context_ = EGL_NO_CONTEXT;
    }
    if (pbuffer_ != EGL_NO_SURFACE) {
        eglDestroySurface(display_, pbuffer_);
        pbuffer_ = EGL_NO_SURFACE;
    }
    eglReleaseThread();
    if (!terminate) {
        // The GPU of a running process goes only when the process ends. Terminating the
        // display would unload the driver, whose own allocations would then count as
        // leaks, and the X connection must outlive the display made on it.
        display_ = EGL_NO_DISPLAY;
        xDisplay_ = nullptr;
        return;
    }
    if (display_ != EGL_NO_DISPLAY) {
        // Terminated before the X connection closes, because the display still uses that
        // connection.
        eglTerminate(display_);
        display_ = EGL_NO_DISPLAY;
    }
    if (xDisplay_) {
        XCloseDisplay(xDisplay_);
        xDisplay_ = nullptr;
    }
}

// The work runs at the latest when the posted task comes up, or earlier if someone calls
// takeDeferred() first. Two items queue two tasks: the first runs both, the second finds an empty
// list. The list has no lock, so it belongs to the GPU thread.
void GpuContext::deferUntilNextCommands(std::function<void()> work) {
    deferred_.push_back(std::move(work));
    // The thread keeps its context alive while it runs tasks.
    post([this] { runDeferred(); });
}

// Emptying the list while taking it makes each item run once, and work deferred by a running item
// goes into a new list.
std::vector<std::function<void()>> GpuContext::takeDeferred() { return std::exchange(deferred_, {}); }

void GpuContext::runDeferred() { runDeferred(takeDeferred()); }

void GpuContext::runDeferred(std::vector<std::function<void()>> all) {
    for (auto& work : all) ns::guarded(logger(), "Deferred GPU work", work);
}

// Returns the context to the surface it started with: the pbuffer, or no surface at all where
// pbuffer_ is EGL_NO_SURFACE.
void GpuContext::makeCurrentWithoutSurface() {
    eglMakeCurrent(display_, pbuffer_, pbuffer_, context_);
}

// Returns the same buffer name each time, but with undefined contents, so the caller must fill it
// after every call.
GLuint GpuContext::streamBuffer(std::size_t minimumSize) {
    if (streamBuffer_ == 0) glCreateBuffers(1, &streamBuffer_);
    if (minimumSize > streamBufferSize_) {
        // Doubling keeps slowly growing requests from resizing each time: at 1000, a request for
        // 1001 gives 2000, and one for 5000 gives 5000. The size never shrinks.
        streamBufferSize_ = std::max<std::size_t>(minimumSize, streamBufferSize_ * 2);
    }
    // A fresh data store each time: draws still queued keep reading the old one.
    glNamedBufferData(streamBuffer_, GLsizeiptr(std::max<std::size_t>(streamBufferSize_, 256)), nullptr, GL_STREAM_DRAW);
    return streamBuffer_;
}

}  // namespace mtl::detail
