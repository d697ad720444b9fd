// Stand-in for the system's screen-saver host. For every place of its display back-end,
// in order (the displays, then the preview), it makes a view of the registered
// principal class with init(frame:isPreview:), puts it into a window of that display's
// size and backing scale (viewWillMoveToWindow, viewDidMoveToWindow), makes it first
// responder and calls startAnimation; at the end stopAnimation, the move out of the
// window, and the release. Meanwhile the main run loop runs: the host's frame clock
// counts frames, presses the scripted keys, writes pictures and ends the run after the
// given frames or seconds. Keys from X11 reach the view of their window.
#pragma once

#include "coregraphics/Image.h"
#include "screensaver/DisplayBackend.h"
#include "screensaver/HostOptions.h"
#include "screensaver/ScreenSaverView.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ns {
class Timer;
class View;
class Window;
}  // namespace ns

namespace ss {

class CleanUpSignals;

class Host {
public:
    // The back-end follows the options.
    explicit Host(HostOptions options);
    Host(HostOptions options, std::unique_ptr<DisplayBackend> backend);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The whole run, on the main thread. 0 when it ran; 1 when there was no principal
    // class, no place to draw, no view, or the picture folder could not be made.
    int run();
    // Ends the run at the next turn of the main loop; safe from any thread.
    void stop();
    // The signal (SIGINT, SIGTERM, SIGHUP) that ended the last run or came first in the
    // clean-up after it, while the host lives, else 0. A program ends by it after its
    // clean-up, as a killed process is expected to.
    int endingSignal() const;
    // How long the clean-up after a signal may take before the signal cuts it short.
    std::chrono::milliseconds cleanUpGrace = std::chrono::seconds(10);

    const HostOptions& options() const { return options_; }
    // During a run: the places, windows and views, index by index.
    const std::vector<DisplaySlot>& slots() const { return slots_; }
    const std::vector<std::shared_ptr<ns::Window>>& windows() const { return windows_; }
    const std::vector<std::shared_ptr<ScreenSaverView>>& views() const { return views_; }
    // The host frame being run (from 0), or the number of frames run after the run.
    long frameNumber() const { return frame_; }
    // The picture files written so far.
    std::vector<std::filesystem::path> writtenFiles() const;

    // Presses a key (down, then up) in the window of a place.
    void pressKey(std::size_t slot, const std::string& characters);

    // Called at the end of every host frame.
    std::function<void(Host&, long frame)> frameObserver;
    // The picture of a window; the default is presentedFrame of its content view.
    std::function<cg::ImagePtr(ns::Window&)> frameCapture;

    // The last presented frame of the first MetalKit view (depth first) in the tree
    // below the view that has presented one; none when no view has.
    static cg::ImagePtr presentedFrame(const ns::View& root);
    // Every MetalKit view in the tree shows its last presented frame in its window again.
    static void showPresentedAgain(ns::View& root);

private:
    struct Writer;

    void tick();
    void writePictures();
    void deliverKey(const ScriptedKey& key);
    std::optional<std::size_t> slotFor(const KeyTarget& target) const;
    void teardown();

    HostOptions options_;
    std::unique_ptr<DisplayBackend> backend_;
    std::vector<DisplaySlot> slots_;
    std::vector<std::optional<std::size_t>> windowOfBackendSlot_;
    std::vector<std::shared_ptr<ns::Window>> windows_;
    std::vector<std::shared_ptr<ScreenSaverView>> views_;
    std::vector<std::shared_ptr<ns::Timer>> timers_;
    std::vector<ScriptedKey> frameKeys_;
    std::vector<bool> noFrameYetLogged_;
    std::unique_ptr<Writer> writer_;
    long frame_ = 0;
    int endingSignal_ = 0;
    std::unique_ptr<CleanUpSignals> cleanUpSignals_;
    std::atomic<bool> running_ = false;
};

}  // namespace ss
