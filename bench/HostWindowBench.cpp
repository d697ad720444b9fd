// The saver's host, as a user runs it, in a 1920 x 1080 X window on a private Xvfb that
// this program starts, against the same mode headless: per duck mode and for Speckle at
// 180,000 emoji a second, 10 s of frames after a second of warming up. The window is
// made here and handed over as XScreenSaver hands one to a hack (--window-id).
//
// Counters, over the measured 10 s:
//   presented_fps     frames the MetalKit view presented (shown in the window, or
//                     finished offscreen when headless) per second of wall time;
//   cpu_ms_process    CPU of this process (all threads) per presented frame;
//   cpu_ms_xserver    CPU of the X server per presented frame;
//   cpu_ms_added      for the window run: its process and server CPU per presented frame
//                     minus the headless run's of the same mode (run just before it).
// Runs on Mesa's software renderer unless LIBGL_ALWAYS_SOFTWARE is set otherwise; the
// settings and caches go to folders of its own (the first run builds the texture cache).
#include "BenchSupport.h"
#include "PrivateXServer.h"

#include "ZarpySaver/classes/BlinkvistaPrincipalClass.h"
#include "ZarpySaver/classes/SaverSettings.h"

#include "QuillmarkAll/foundation/UserDefaults+Quillmark.h"

#include "appkit/Window.h"
#include "foundation/ProcessInfo.h"
#include "foundation/ScreenSaverDefaults.h"
#include "metal/Metal.h"
#include "metal/mtk/View.h"
#include "screensaver/Host.h"
#include "screensaver/HostOptions.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int width = 1920, height = 1080;
constexpr double warmUpSeconds = 1, measuredSeconds = 10;

const char* const modes[] = {"DuckZoomer", "DuckDrops", "DuckSinus", "DuckStarfield", "DuckRollingmojis", "Speckle"};

struct Setup {
    bench::PrivateXServer server{width, height};
    bench::PrivateFolders folders{"bench-host", [](ss::ScreenSaverDefaults& store) {
                                      qm::qmSetInt(store, 180000, std::string(saver::SaverSettings::prefix) + "Speckle_eps");
                                  }};
    Setup() { saver::BlinkvistaPrincipalClass::registerWithHost(); }
};

Setup& setup() {
    static Setup s;
    return s;
}

const mtk::View* metalViewIn(const ns::View& root) {
    if (auto* metal = dynamic_cast<const mtk::View*>(&root)) return metal;
    for (const auto& view : root.subviews())
        if (auto* found = metalViewIn(*view)) return found;
    return nullptr;
}

struct Totals {
    double wall = 0, process = 0, server = 0;
    std::int64_t presented = 0;
};

// The headless figures of each mode, for the window run after it.
std::map<std::string, Totals>& headless() {
    static std::map<std::string, Totals> h;
    return h;
}

void hostRun(benchmark::State& state, const std::string& mode, bool windowed) {
    auto& s = setup();
    if (!s.server.error.empty()) return state.SkipWithError(s.server.error.c_str());
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) return state.SkipWithError("cannot open the private X display");
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);

    std::vector<std::string> arguments{"--mode", mode};
    if (windowed) arguments.insert(arguments.end(), {"--window-id", std::to_string(window)});
    else arguments.insert(arguments.end(), {"--headless", "--display", "1920x1080"});
    auto environment = ns::ProcessInfo::processInfo().environment();
    environment.erase("XSCREENSAVER_WINDOW");

    Totals totals;
    std::string error;
    for (auto _ : state) {
        ss::Host host(ss::parseHostOptions(arguments, environment));
        using Clock = std::chrono::steady_clock;
        const auto started = Clock::now();
        std::optional<Clock::time_point> measureFrom;
        const mtk::View* view = nullptr;
        Totals at0;
        host.frameObserver = [&](ss::Host& h, long) {
            const auto now = Clock::now();
            if (!measureFrom) {
                if (std::chrono::duration<double>(now - started).count() < warmUpSeconds) return;
                if (h.windows().empty() || !h.windows()[0]->contentView()) return;
                view = metalViewIn(*h.windows()[0]->contentView());
                if (!view) return;
                measureFrom = now;
                at0 = {0, bench::ownCpuSeconds(), s.server.cpuSeconds(), view->presentedFrameCount()};
                return;
            }
            const double wall = std::chrono::duration<double>(now - *measureFrom).count();
            if (wall < measuredSeconds) return;
            if (metalViewIn(*h.windows()[0]->contentView()) != view) error = "the mode's view changed during the run";
            totals = {wall, bench::ownCpuSeconds() - at0.process, s.server.cpuSeconds() - at0.server,
                      view->presentedFrameCount() - at0.presented};
            h.stop();
        };
        if (host.run() != 0) error = "the host did not run";
        state.SetIterationTime(totals.wall);
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    if (!error.empty()) return state.SkipWithError(error.c_str());
    if (totals.presented <= 0) return state.SkipWithError("no frame was presented");

    const double frames = double(totals.presented);
    state.counters["presented_fps"] = frames / totals.wall;
    state.counters["cpu_ms_process"] = totals.process * 1e3 / frames;
    state.counters["cpu_ms_xserver"] = totals.server * 1e3 / frames;
    if (!windowed) headless()[mode] = totals;
    else if (auto h = headless().find(mode); h != headless().end() && h->second.presented > 0)
        state.counters["cpu_ms_added"] = (totals.process + totals.server) * 1e3 / frames -
                                         (h->second.process + h->second.server) * 1e3 / double(h->second.presented);
}

[[maybe_unused]] const bool registered = [] {
    for (const char* mode : modes)
        for (const bool windowed : {false, true})
            benchmark::RegisterBenchmark((std::string(mode) + (windowed ? "/window" : "/headless")).c_str(),
                                         [mode, windowed](benchmark::State& state) { hostRun(state, mode, windowed); })
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
