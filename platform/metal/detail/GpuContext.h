// The one thread that owns an OpenGL 4.5 core context made through EGL. Every GL call
// of the Metal stand-in runs here: resource creation and uploads as synchronous tasks,
// committed command buffers as queued tasks in commit order. GL objects made elsewhere
// are released through releaseLater, which defers the delete to this thread.
#pragma once

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

typedef struct _XDisplay Display;

namespace mtl::detail {

enum class GlKind { buffer, texture, framebuffer, program, shader };

// Which EGL platform the context was made on.
enum class EglPlatform { x11, surfaceless, device };

class GpuContext {
public:
    struct Passkey {
    private:
        Passkey() = default;
        friend class GpuContext;
    };
    explicit GpuContext(Passkey) {}

    // Starts the thread and EGL; nullptr with the reason in `failure` when EGL cannot
    // give an OpenGL 4.5 core context. The thread keeps the context alive until stop().
    static std::shared_ptr<GpuContext> create(std::string& failure);

    // Lets the thread finish the queued tasks and end; waits for it unless called on it.
    void stop();

    ~GpuContext();
    GpuContext(const GpuContext&) = delete;
    GpuContext& operator=(const GpuContext&) = delete;

    bool isGpuThread() const { return std::this_thread::get_id() == threadId_; }

    // Queues a task; tasks run one after the other in the order they were posted.
    void post(std::function<void()> task);

    // Runs the function on the GPU thread and waits for its result (inline when called
    // there). Exceptions pass to the caller.
    template <typename F>
    auto run(F&& f) -> std::invoke_result_t<F> {
        using R = std::invoke_result_t<F>;
        if (isGpuThread()) return f();
        auto task = std::make_shared<std::packaged_task<R()>>(std::forward<F>(f));
        auto result = task->get_future();
        post([task] { (*task)(); });
        return result.get();
    }

    // Runs the function on a second thread whose context shares this one's objects, and
    // waits for it; its GL work is finished when it returns. Not ordered with the GPU
    // thread's tasks: only for objects that no queued or committed work uses yet, such
    // as a new texture being filled. Runs on the GPU thread when no such context can be
    // made.
    template <typename F>
    auto runBeside(F&& f) -> std::invoke_result_t<F> {
        using R = std::invoke_result_t<F>;
        if (!startSide()) return run(std::forward<F>(f));
        auto task = std::make_shared<std::packaged_task<R()>>(std::forward<F>(f));
        auto result = task->get_future();
        {
            std::unique_lock lock(sideMutex_);
            if (sideStopping_) {
                lock.unlock();
                run([task] { (*task)(); });
                return result.get();
            }
            sideTasks_.push_back([task] { (*task)(); });
        }
        sideWake_.notify_one();
        return result.get();
    }

    // Deletes a GL object on the GPU thread (now when called there).
    void releaseLater(GlKind kind, GLuint id);

    const std::string& rendererName() const { return rendererName_; }
    EglPlatform platform() const { return platform_; }
    EGLDisplay eglDisplay() const { return display_; }
    EGLContext eglContext() const { return context_; }
    // The X connection behind the EGL display (x11 platform only). GPU thread only.
    Display* xDisplay() const { return xDisplay_; }
    GLint storageBufferAlignment() const { return ssboAlignment_; }
    GLint maxTextureSize() const { return maxTextureSize_; }
    GLint maxArrayLayers() const { return maxArrayLayers_; }

    // GPU thread: makes the context current without a surface again (after a present).
    void makeCurrentWithoutSurface();

    // GPU thread: work held back until the next command buffer has sent its commands, so
    // that it runs while the GPU draws them; a task posted now runs it when no command
    // buffer comes first. Runs in the order given, at most once.
    void deferUntilNextCommands(std::function<void()> work);
    // GPU thread: the work held back so far, taken (a command buffer takes it when it
    // starts and runs it once its commands are sent).
    std::vector<std::function<void()>> takeDeferred();
    // GPU thread: runs the work held back so far now, or the work given (a failing one is
    // logged, the others still run).
    void runDeferred();
    static void runDeferred(std::vector<std::function<void()>> work);

    // GPU thread: a buffer for per-command-buffer bytes, grown as needed.
    GLuint streamBuffer(std::size_t minimumSize);

private:
    static void stopAtExit(const std::shared_ptr<GpuContext>& context);
    void threadMain(std::shared_ptr<GpuContext> self, std::promise<std::string> started);
    std::string startEgl();
    void stopEgl(bool terminate);
    void drainReleases();
    bool startSide();
    void sideMain(std::promise<bool> started);

    std::thread thread_;
    std::thread::id threadId_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;

    std::vector<std::function<void()>> deferred_;  // GPU thread only

    std::mutex releaseMutex_;
    std::vector<std::pair<GlKind, GLuint>> releases_;

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSurface pbuffer_ = EGL_NO_SURFACE;
    EGLConfig config_ = nullptr;
    bool surfaceless_ = false;

    std::mutex sideMutex_;
    std::condition_variable sideWake_;
    std::deque<std::function<void()>> sideTasks_;
    std::thread sideThread_;
    bool sideTried_ = false;
    bool sideRunning_ = false;
    bool sideStopping_ = false;
    Display* xDisplay_ = nullptr;
    EglPlatform platform_ = EglPlatform::surfaceless;
    std::string rendererName_;
    GLint ssboAlignment_ = 16;
    GLint maxTextureSize_ = 0;
    GLint maxArrayLayers_ = 0;
    GLuint vertexArray_ = 0;
    GLuint streamBuffer_ = 0;
    std::size_t streamBufferSize_ = 0;
};

// Stops the thread of its context when the last owner goes (devices hold one).
class GpuContextOwner {
public:
    explicit GpuContextOwner(std::shared_ptr<GpuContext> context) : context_(std::move(context)) {}
    ~GpuContextOwner() { context_->stop(); }
    GpuContextOwner(const GpuContextOwner&) = delete;
    GpuContextOwner& operator=(const GpuContextOwner&) = delete;
    const std::shared_ptr<GpuContext>& context() const { return context_; }

private:
    std::shared_ptr<GpuContext> context_;
};

// A GL object name owned by one C++ object; the delete goes to the GPU thread.
class GlObject {
public:
    GlObject() = default;
    GlObject(std::shared_ptr<GpuContext> context, GlKind kind, GLuint id)
        : context_(std::move(context)), kind_(kind), id_(id) {}
    ~GlObject() { reset(); }
    GlObject(GlObject&& other) noexcept
        : context_(std::move(other.context_)), kind_(other.kind_), id_(std::exchange(other.id_, 0)) {}
    GlObject& operator=(GlObject&& other) noexcept {
        if (this != &other) {
            reset();
            context_ = std::move(other.context_);
            kind_ = other.kind_;
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;

    GLuint id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void reset() noexcept {
        if (id_ != 0 && context_) context_->releaseLater(kind_, id_);
        id_ = 0;
    }

private:
    std::shared_ptr<GpuContext> context_;
    GlKind kind_ = GlKind::buffer;
    GLuint id_ = 0;
};

}  // namespace mtl::detail
