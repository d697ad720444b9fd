// The saver's host, as a user runs it, in a 1920 x 1080 X window (HOSTWINDOWBENCH_SIZE
// for another) on a private Xvfb that this program starts, against the same mode
// headless: per mode (Speckle at 180,000 emoji a second, or HOSTWINDOWBENCH_SPECKLE_EPS,
// 0 for its default; it and PatternsInTheRain pace themselves at 12 frames a second), 10 s of frames after 60 host frames of warming up. The window is made here and handed
// over as XScreenSaver hands one to a hack (--window-id).
//
// A mode runs in pairs of one headless and one window run (five pairs, or
// HOSTWINDOWBENCH_PAIRS). Both runs of a pair draw from the same seeded random source, so
// they show the same kind of scene, and the pairs alternate which run goes first, so that
// a load that changes while they run weighs on both sides alike. Each run's figures go to
// stderr; the counters are medians:
//   headless_fps, window_fps  frames the MetalKit view presented (shown in the window, or
//                             finished offscreen when headless) per second of wall time;
//   window_fps_min            the slowest window run;
//   cpu_ms_process_*          CPU of this process (all threads) per presented frame;
//   cpu_ms_xserver_window     CPU of the X server per presented frame of the window run;
//   cpu_ms_present_window     of the process's CPU, what the GPU thread spent inside the
//                             view's present (reading the frame back, sending it);
//   cpu_ms_added              per pair, the window run's process and server CPU per
//                             presented frame minus the headless run's.
// A mode's "interleaved" run detaches its view from the window and attaches it again
// every second: the same counters for the shown and the offscreen seconds of one run.
// The duck modes' scenes are dear in some seconds and cheap in others (DuckZoomer: 10 to
// 100 ms a frame), so the present's own CPU plus the server's is the steadiest figure of
// what showing adds.
// Beside each mode's pairs, XScreenSaver's glmatrix (package xscreensaver-gl) runs in a
// window of the same size on the same server for the same 10 s, when it is installed:
//   glmatrix_fps, cpu_ms_glmatrix  its frames per second (each frame damages the window
//                             once; the damage is counted) and its own CPU plus the
//                             server's per frame;
//   per_glmatrix              the mode's window run (process + server per presented
//                             frame, median) over glmatrix's.
// Runs on Mesa's software renderer unless LIBGL_ALWAYS_SOFTWARE is set otherwise; the
// settings and caches go to folders of its own (the first run builds the texture cache).
#include "BenchSupport.h"
#include "PrivateXServer.h"

#include "ZarpySaver/classes/BlinkvistaPrincipalClass.h"
#include "ZarpySaver/classes/SaverSettings.h"

#include "QuillmarkAll/foundation/UserDefaults+Quillmark.h"
#include "QuillmarkAll/grids/RandomSource.h"

#include "appkit/Window.h"
#include "foundation/ProcessInfo.h"
#include "foundation/ScreenSaverDefaults.h"
#include "metal/Metal.h"
#include "metal/mtk/View.h"
#include "screensaver/Host.h"
#include "screensaver/HostOptions.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// HOSTWINDOWBENCH_SIZE=WxH measures another size (3840x2160 for a 4K display).
struct Size {
    int width = 1920, height = 1080;
};
const Size size = [] {
    Size s;
    if (const char* text = std::getenv("HOSTWINDOWBENCH_SIZE")) {
        int w = 0, h = 0;
        if (std::sscanf(text, "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 16384 && h <= 16384) s = {w, h};
        else std::fprintf(stderr, "HOSTWINDOWBENCH_SIZE=%s is not WxH; measuring 1920x1080\n", text);
    }
    return s;
}();
const int width = size.width, height = size.height;
// The duck modes move by frame number: counting the warm-up in host frames (60 a second
// once the host runs, whatever the mode draws) makes both runs of a pair measure the same
// stretch of the scene, however long each took to start.
constexpr long warmUpFrames = 60;
constexpr double measuredSeconds = 10;

const char* const modes[] = {"GooseAllEmojisParade", "FlyingCubes", "GooseVerySimple", "DuckZoomer",
                             "DuckDrops", "DuckSinus", "DuckStarfield", "DuckRollingmojis",
                             "Speckle", "PatternsInTheRain", "Drama", "SlowFlip",
                             "UnicodeSubcategories", "Alphabet", "Words", "BlinkvistaCommercial",
                             "BucketParty"};

struct Setup {
    bench::PrivateXServer server{width, height};
    bench::PrivateFolders folders{"bench-host", [](ss::ScreenSaverDefaults& store) {
                                      const char* eps = std::getenv("HOSTWINDOWBENCH_SPECKLE_EPS");
                                      const long rate = eps ? std::strtol(eps, nullptr, 10) : 180000;
                                      if (rate > 0)
                                          qm::qmSetInt(store, std::int64_t(rate),
                                                       std::string(saver::SaverSettings::prefix) + "Speckle_eps");
                                  }};
    Setup() { saver::BlinkvistaPrincipalClass::registerWithHost(); }
};

Setup& setup() {
    static Setup s;
    return s;
}

mtk::View* metalViewIn(ns::View& root) {
    if (auto* metal = dynamic_cast<mtk::View*>(&root)) return metal;
    for (const auto& view : root.subviews())
        if (auto* found = metalViewIn(*view)) return found;
    return nullptr;
}

struct Totals {
    double wall = 0, process = 0, server = 0;
    std::int64_t presented = 0;
    double showing = 0;  // the GPU thread's CPU inside the view's present

    double fps() const { return double(presented) / wall; }
    double processMs() const { return process * 1e3 / double(presented); }
    double serverMs() const { return server * 1e3 / double(presented); }
    double showingMs() const { return showing * 1e3 / double(presented); }
    Totals& operator+=(const Totals& o) {
        wall += o.wall;
        process += o.process;
        server += o.server;
        presented += o.presented;
        showing += o.showing;
        return *this;
    }
};

// The counters now, wall time apart.
Totals countersOf(const mtk::View& view) {
    return {0, bench::ownCpuSeconds(), setup().server.cpuSeconds(), view.presentedFrameCount(),
            view.presentingCpuSeconds()};
}

Totals since(const Totals& from, const mtk::View& view, double wall) {
    const Totals now = countersOf(view);
    return {wall, now.process - from.process, now.server - from.server, now.presented - from.presented,
            now.showing - from.showing};
}

// A window of the measured size on the private server, shown, for one run.
struct TestWindow {
    ::Display* display = XOpenDisplay(nullptr);
    Window window = 0;
    TestWindow() {
        if (!display) return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0, 0);
        XMapWindow(display, window);
        XSync(display, False);
    }
    ~TestWindow() {
        if (!display) return;
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
};

// One run of the mode, headless or in a window of its own; empty with the reason in
// `error` when it could not be measured.
std::optional<Totals> hostRun(const std::string& mode, bool windowed, std::uint64_t seed, std::string& error) {
    TestWindow window;
    if (!window.display) {
        error = "cannot open the private X display";
        return std::nullopt;
    }
    std::vector<std::string> arguments{"--mode", mode};
    if (windowed) arguments.insert(arguments.end(), {"--window-id", std::to_string(window.window)});
    else
        arguments.insert(arguments.end(),
                         {"--headless", "--display", std::to_string(width) + "x" + std::to_string(height)});
    auto environment = ns::ProcessInfo::processInfo().environment();
    environment.erase("XSCREENSAVER_WINDOW");

    qm::ScopedRandomSource seeded(seed);
    ss::Host host(ss::parseHostOptions(arguments, environment));
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> measureFrom;
    const mtk::View* view = nullptr;
    Totals totals, at0;
    double slice = 0, sliceCpu = 0;
    std::int64_t slicePresented = 0;
    host.frameObserver = [&](ss::Host& h, long frame) {
        const auto now = Clock::now();
        if (!measureFrom) {
            if (frame < warmUpFrames) return;
            if (h.windows().empty() || !h.windows()[0]->contentView()) return;
            view = metalViewIn(*h.windows()[0]->contentView());
            if (!view) return;
            measureFrom = now;
            at0 = countersOf(*view);
            sliceCpu = at0.process;
            slicePresented = at0.presented;
            return;
        }
        const double wall = std::chrono::duration<double>(now - *measureFrom).count();
        if (std::getenv("HOSTWINDOWBENCH_SLICES") && wall >= slice + 1) {
            const double cpu = bench::ownCpuSeconds();
            const auto presented = view->presentedFrameCount();
            std::fprintf(stderr, "%s %s second %d: %.2f ms\n", mode.c_str(), windowed ? "window" : "headless", int(slice),
                         (cpu - sliceCpu) * 1e3 / double(presented - slicePresented));
            slice += 1;
            sliceCpu = cpu;
            slicePresented = presented;
        }
        if (wall < measuredSeconds) return;
        if (metalViewIn(*h.windows()[0]->contentView()) != view) error = "the mode's view changed during the run";
        totals = since(at0, *view, wall);
        h.stop();
    };
    if (host.run() != 0) error = "the host did not run";
    if (error.empty() && totals.presented <= 0) error = "no frame was presented";
    if (!error.empty()) return std::nullopt;
    return totals;
}

// One run in the window whose view is detached from it and attached again every second:
// the frames of the detached seconds finish offscreen as headless ones do, in the same
// scene and under the same load as the shown ones. The first frames after each switch
// are left out; each side is measured for 10 s.
// False with the reason in `error` when it could not be measured.
bool interleavedRun(const std::string& mode, std::uint64_t seed, Totals& offscreen, Totals& shown, std::string& error) {
    constexpr double sliceSeconds = 1;
    constexpr int settleFrames = 15;  // host frames: a quarter of a second
    TestWindow window;
    if (!window.display) {
        error = "cannot open the private X display";
        return false;
    }
    auto environment = ns::ProcessInfo::processInfo().environment();
    environment.erase("XSCREENSAVER_WINDOW");
    qm::ScopedRandomSource seeded(seed);
    ss::Host host(ss::parseHostOptions({"--mode", mode, "--window-id", std::to_string(window.window)}, environment));
    using Clock = std::chrono::steady_clock;
    mtk::View* view = nullptr;
    bool attached = true, measuring = false;
    int settle = 0;
    Clock::time_point sliceFrom;
    Totals at0;
    offscreen = shown = {};
    host.frameObserver = [&](ss::Host& h, long frame) {
        const auto now = Clock::now();
        if (!view) {
            if (frame < warmUpFrames) return;
            if (h.windows().empty() || !h.windows()[0]->contentView()) return;
            view = metalViewIn(*h.windows()[0]->contentView());
            return;
        }
        if (metalViewIn(*h.windows()[0]->contentView()) != view) {
            error = "the mode's view changed during the run";
            h.stop();
            return;
        }
        if (!measuring) {
            if (settle++ < settleFrames) return;
            measuring = true;
            sliceFrom = now;
            at0 = countersOf(*view);
            return;
        }
        const double wall = std::chrono::duration<double>(now - sliceFrom).count();
        if (wall < sliceSeconds) return;
        const Totals slice = since(at0, *view, wall);
        if (std::getenv("HOSTWINDOWBENCH_SLICES"))
            std::fprintf(stderr, "%s %s: %.2f ms\n", mode.c_str(), attached ? "window" : "offscreen", slice.processMs());
        (attached ? shown : offscreen) += slice;
        if (shown.wall >= measuredSeconds && offscreen.wall >= measuredSeconds) return h.stop();
        if (attached) view->detachFromWindow();
        else if (!view->attachToX11Window(window.window)) {
            error = "the view could not attach to its window again";
            return h.stop();
        }
        attached = !attached;
        measuring = false;
        settle = 0;
    };
    if (host.run() != 0) error = "the host did not run";
    if (error.empty() && (shown.presented <= 0 || offscreen.presented <= 0)) error = "no frame was presented";
    return error.empty();
}

constexpr const char* glmatrixPath = "/usr/libexec/xscreensaver/glmatrix";

struct PeerTotals {
    double wall = 0, process = 0, server = 0;
    std::int64_t frames = 0;
    double fps() const { return double(frames) / wall; }
    double cpuMs() const { return (process + server) * 1e3 / double(frames); }
};

// glmatrix in a window of its own, as XScreenSaver runs a hack (-window-id), for the
// measured time after a second of warming up; its frames are the window's damage
// reports, each one taken back at once. Empty with the reason in `error`.
std::optional<PeerTotals> glmatrixRun(std::string& error) {
    TestWindow window;
    if (!window.display) {
        error = "cannot open the private X display";
        return std::nullopt;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(window.display, &damageEvent, &damageError)) {
        error = "the X server has no DAMAGE extension";
        return std::nullopt;
    }
    const Damage damage = XDamageCreate(window.display, window.window, XDamageReportNonEmpty);
    XSync(window.display, False);
    const std::string id = std::to_string(window.window);
    const pid_t child = ::fork();
    if (child < 0) {
        error = "cannot start glmatrix";
        return std::nullopt;
    }
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        ::execl(glmatrixPath, glmatrixPath, "-window-id", id.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::optional<Clock::time_point> measureFrom;
    PeerTotals totals;
    double process0 = 0, server0 = 0;
    for (;;) {
        const double age = std::chrono::duration<double>(Clock::now() - start).count();
        if (!measureFrom && age >= 1) {
            measureFrom = Clock::now();
            process0 = bench::processCpuSecondsOf(child);
            server0 = setup().server.cpuSeconds();
            totals.frames = 0;
        }
        if (measureFrom) {
            const double wall = std::chrono::duration<double>(Clock::now() - *measureFrom).count();
            if (wall >= measuredSeconds) {
                totals.wall = wall;
                totals.process = bench::processCpuSecondsOf(child) - process0;
                totals.server = setup().server.cpuSeconds() - server0;
                break;
            }
        }
        if (age > measuredSeconds + 10 || ::waitpid(child, nullptr, WNOHANG) == child) {
            error = "glmatrix ended early";
            XDamageDestroy(window.display, damage);
            return std::nullopt;
        }
        pollfd connection{ConnectionNumber(window.display), POLLIN, 0};
        if (XPending(window.display) == 0) ::poll(&connection, 1, 10);
        while (XPending(window.display) > 0) {
            XEvent event;
            XNextEvent(window.display, &event);
            if (event.type == damageEvent + XDamageNotify) {
                ++totals.frames;
                XDamageSubtract(window.display, damage, None, None);
            }
        }
    }
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    XDamageDestroy(window.display, damage);
    if (totals.frames <= 0) {
        error = "glmatrix showed no frame";
        return std::nullopt;
    }
    return totals;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int pairCount() {
    const char* text = std::getenv("HOSTWINDOWBENCH_PAIRS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 5;
}

void hostPairs(benchmark::State& state, const std::string& mode) {
    auto& s = setup();
    if (!s.server.error.empty()) return state.SkipWithError(s.server.error.c_str());
    const int pairs = pairCount();
    std::vector<double> headlessFps, windowFps, headlessProcess, windowProcess, windowServer, showing, added;
    double wall = 0;
    std::string error;
    for (auto _ : state) {
        for (int k = 0; k < pairs && error.empty(); ++k) {
            const std::uint64_t seed = 1000 + std::uint64_t(k);
            std::optional<Totals> headless, windowed;
            for (const bool inWindow : {k % 2 == 1, k % 2 == 0}) {
                auto totals = hostRun(mode, inWindow, seed, error);
                if (!totals) break;
                wall += totals->wall;
                (inWindow ? windowed : headless) = totals;
            }
            if (!error.empty()) break;
            const double more = windowed->processMs() + windowed->serverMs() - headless->processMs() - headless->serverMs();
            std::fprintf(stderr,
                         "%s pair %d (seed %llu, %s first): headless %.1f fps, %.2f + %.2f ms; window %.1f fps, "
                         "%.2f + %.2f ms (present %.2f ms); added %+.2f ms\n",
                         mode.c_str(), k + 1, static_cast<unsigned long long>(seed), k % 2 ? "window" : "headless",
                         headless->fps(), headless->processMs(), headless->serverMs(), windowed->fps(),
                         windowed->processMs(), windowed->serverMs(), windowed->showingMs(), more);
            headlessFps.push_back(headless->fps());
            windowFps.push_back(windowed->fps());
            headlessProcess.push_back(headless->processMs());
            windowProcess.push_back(windowed->processMs());
            windowServer.push_back(windowed->serverMs());
            showing.push_back(windowed->showingMs());
            added.push_back(more);
        }
        state.SetIterationTime(wall);
    }
    if (!error.empty()) return state.SkipWithError(error.c_str());

    state.counters["headless_fps"] = median(headlessFps);
    state.counters["window_fps"] = median(windowFps);
    state.counters["window_fps_min"] = *std::min_element(windowFps.begin(), windowFps.end());
    state.counters["cpu_ms_process_headless"] = median(headlessProcess);
    state.counters["cpu_ms_process_window"] = median(windowProcess);
    state.counters["cpu_ms_xserver_window"] = median(windowServer);
    state.counters["cpu_ms_present_window"] = median(showing);
    state.counters["cpu_ms_added"] = median(added);

    if (::access(glmatrixPath, X_OK) != 0) return;
    std::string peerError;
    const auto peer = glmatrixRun(peerError);
    if (!peer) {
        std::fprintf(stderr, "%s: no glmatrix run: %s\n", mode.c_str(), peerError.c_str());
        return;
    }
    const double ours = median(windowProcess) + median(windowServer);
    std::fprintf(stderr, "%s: window %.2f ms a frame; glmatrix %.1f fps, %.2f ms a frame (%.2f + %.2f); ratio %.2f\n",
                 mode.c_str(), ours, peer->fps(), peer->cpuMs(), peer->process * 1e3 / double(peer->frames),
                 peer->server * 1e3 / double(peer->frames), ours / peer->cpuMs());
    state.counters["glmatrix_fps"] = peer->fps();
    state.counters["cpu_ms_glmatrix"] = peer->cpuMs();
    state.counters["per_glmatrix"] = ours / peer->cpuMs();
}

void hostInterleaved(benchmark::State& state, const std::string& mode) {
    auto& s = setup();
    if (!s.server.error.empty()) return state.SkipWithError(s.server.error.c_str());
    std::string error;
    Totals offscreen, shown;
    for (auto _ : state) {
        interleavedRun(mode, 2000, offscreen, shown, error);
        state.SetIterationTime(offscreen.wall + shown.wall);
    }
    if (!error.empty()) return state.SkipWithError(error.c_str());
    state.counters["offscreen_fps"] = offscreen.fps();
    state.counters["window_fps"] = shown.fps();
    state.counters["cpu_ms_process_offscreen"] = offscreen.processMs();
    state.counters["cpu_ms_process_window"] = shown.processMs();
    state.counters["cpu_ms_xserver_window"] = shown.serverMs();
    state.counters["cpu_ms_present_window"] = shown.showingMs();
    state.counters["cpu_ms_added"] =
        shown.processMs() + shown.serverMs() - offscreen.processMs() - offscreen.serverMs();
}

[[maybe_unused]] const bool registered = [] {
    for (const char* mode : modes) {
        benchmark::RegisterBenchmark((std::string(mode) + "/pairs").c_str(),
                                     [mode](benchmark::State& state) { hostPairs(state, mode); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string(mode) + "/interleaved").c_str(),
                                     [mode](benchmark::State& state) { hostInterleaved(state, mode); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
