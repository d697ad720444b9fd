/*
 * Runs a screen saver on the places a display back-end offers: it makes a view for each, puts it
 * in a window and runs the main loop until a key, a signal, a limit or the back-end ends it. Each
 * frame callback goes through tick(), which delivers scripted keys, hands pictures to a concurrent
 * writer and counts the frame. After the loop, run() takes over the ending signals, tears down
 * views and windows and waits for the pictures. slots_, views_ and windows_ share one index; the
 * back-end's own numbering is translated through windowOfBackendSlot_.
 */
#include "screensaver/Host.h"

#include "screensaver/CleanUpSignals.h"
#include "screensaver/PrincipalClass.h"

#include "appkit/Window.h"
#include "coregraphics/ImageDestination.h"
#include "coregraphics/ImageProperties.h"
#include "foundation/Clock.h"
#include "foundation/Dispatch.h"
#include "foundation/Fatal.h"
#include "foundation/Guarded.h"
#include "foundation/OSLog.h"
#include "foundation/RunLoop.h"
#include "metal/Metal.h"
#include "metal/mtk/View.h"
#include "text/LogQuoting.h"

#include <glib-unix.h>
#include <glib.h>

#include <fmt/format.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <iterator>
#include <mutex>

namespace ss {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "ScreenSaverHost");
    return l;
}

// Whether a host runs or cleans up after its run; touched on the main thread only.
bool hostRunning = false;

// How many pictures may wait for their PNG encoding before the host waits for them.
constexpr int maxPendingPictures = 12;

// Only a single ASCII capital gets the shift flag: "Q" does, while "q", "!" and "Ä" (two bytes in
// UTF-8) do not.
ns::Event keyEvent(ns::EventType type, const std::string& characters) {
    // Shift makes capitals; the characters ignoring modifiers keep it, as on the Mac.
    const bool capital = characters.size() == 1 && characters[0] >= 'A' && characters[0] <= 'Z';
    return ns::Event::keyEvent(type, characters, characters, capital ? ns::ModifierFlags::shift : 0u, 0, false,
                               dispatch::nowSeconds());
}

}  // namespace

// Encodes and writes pictures on a queue of its own, several at once.
struct Host::Writer {
    dispatch::Queue queue{"eu.blinkvista.host.pictures", dispatch::Attributes::concurrent};
    std::mutex mutex;
    std::condition_variable changed;
    int pending = 0;
    // In the order the encodings finish, which can differ from the frame order; guarded by mutex,
    // as pending is.
    std::vector<std::filesystem::path> written;

    // Blocks the caller while maxPendingPictures are waiting, which bounds the images held in
    // memory when encoding is slower than drawing. The job takes the lock only after encoding, so
    // several pictures can be encoded at once.
    void write(cg::ImagePtr image, std::filesystem::path file) {
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return pending < maxPendingPictures; });
            ++pending;
        }
        queue.async([this, image = std::move(image), file = std::move(file)] {
            bool ok = false;
            if (auto destination = cg::ImageDestination::createWithURL(file, cg::kUTTypePNG, 1)) {
                destination->addImage(image);
                ok = destination->finalize();
            }
            if (!ok) logger().error("☢️ Cannot write the picture %{public}s", file.string());
            std::lock_guard lock(mutex);
            if (ok) written.push_back(file);
            // Counted down for a failed picture too, since write() and waitForAll() both wait on
            // this number.
            --pending;
            changed.notify_all();
        });
    }

    void waitForAll() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return pending == 0; });
    }
};

Host::Host(HostOptions options) : Host(options, nullptr) {}

Host::Host(HostOptions options, std::unique_ptr<DisplayBackend> backend)
    : options_(std::move(options)), backend_(std::move(backend)), writer_(std::make_unique<Writer>()) {
    // Tests and reads the members, because both parameters have been moved from by now.
    if (!backend_)
        backend_ = options_.backend == Backend::headless ? makeHeadlessBackend(options_) : makeX11Backend(options_);
}

// After a finished run this is the second teardown: the lists are empty, but the back-end's
// close() is called once more and has to bear that. The queued jobs use the Writer through a plain
// pointer, so it may go only when they are done.
Host::~Host() {
    teardown();
    writer_->waitForAll();
}

// During the run this is the signal the GLib watch noted; from the end of the loop it also covers
// a first signal that arrives in the clean-up.
int Host::endingSignal() const { return cleanUpSignals_ ? cleanUpSignals_->signal() : endingSignal_; }

std::vector<std::filesystem::path> Host::writtenFiles() const {
    std::lock_guard lock(writer_->mutex);
    return writer_->written;
}

// Searches depth first, a view before its subviews, and returns the first image found. A Metal
// view that has presented nothing does not end the search.
cg::ImagePtr Host::presentedFrame(const ns::View& root) {
    if (auto* metal = dynamic_cast<const mtk::View*>(&root))
        if (auto image = metal->presentedImage()) return image;
    for (const auto& view : root.subviews())
        if (auto image = presentedFrame(*view)) return image;
    return nullptr;
}

void Host::showPresentedAgain(ns::View& root) {
    if (auto* metal = dynamic_cast<mtk::View*>(&root)) metal->showPresentedAgain();
    for (const auto& view : root.subviews()) showPresentedAgain(*view);
}

// Returns 1 when the setup fails and 0 once the loop has run, even if a signal ended it;
// endingSignal() tells the two apart.
int Host::run() {
    qm::precondition(ns::isMainThread(), "The screen-saver host runs on the main thread");
    // A clean-up kept from an earlier run still holds the signal handlers, so this run's GLib
    // watches would not hear of a signal. It would also trip the one-at-a-time precondition when
    // the next one is built.
    cleanUpSignals_.reset();
    auto factory = principalClass(options_.principalClass);
    if (!factory) {
        logger().error("☢️ No principal class %{public}s is registered", options_.principalClass);
        return 1;
    }
    if (options_.outDir) {
        std::error_code error;
        std::filesystem::create_directories(*options_.outDir, error);
        if (error || !std::filesystem::is_directory(*options_.outDir)) {
            logger().error("☢️ Cannot make the picture folder %{public}s: %{public}s", options_.outDir->string(),
                           error.message());
            return 1;
        }
    }
    setRequestedModeCode(options_.mode);

    slots_ = backend_->open();
    if (slots_.empty()) {
        logger().error("☢️ Nothing to draw on");
        backend_->close();
        return 1;
    }

    // The saver learns which display a daemon's window covers before it makes a view.
    setHostedDisplay(std::nullopt);
    for (const auto& slot : slots_)
        if (slot.hosted) setHostedDisplay(slot.hosted);

    // init(frame:isPreview:) for every place first, in order, as the system host does.
    std::vector<DisplaySlot> kept;
    // Maps a back-end place to its index in the kept lists: of three places with the second
    // refused, the entries are 0, none, 1.
    windowOfBackendSlot_.assign(slots_.size(), std::nullopt);
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const auto& slot = slots_[i];
        auto view = factory({0, 0, slot.frame.size.width, slot.frame.size.height}, slot.isPreview);
        if (!view) {
            logger().error("☢️ %{public}s refused a view for %{public}s", options_.principalClass, slot.name);
            continue;
        }
        windowOfBackendSlot_[i] = kept.size();
        kept.push_back(slot);
        views_.push_back(std::move(view));
    }
    slots_ = std::move(kept);
    if (views_.empty()) {
        // slots_ is empty here, and teardown() leaves the hosted display alone in that case, so it
        // is reset now.
        setHostedDisplay(std::nullopt);
        backend_->close();
        return 1;
    }

    const bool keyEnds = backend_->unhandledKeyEnds();
    for (std::size_t i = 0; i < views_.size(); ++i) {
        const auto& slot = slots_[i];
        auto window = ns::Window::make(slot.frame, slot.scale, slot.screenIndex);
        window->title = slot.name;
        // Must be set before setContentView(): a Metal view attaches to the X11 window of the
        // window it moves into.
        window->nativeWindow = slot.nativeWindow;
        window->unhandledKeyHandler = [this, keyEnds, name = slot.name](const ns::Event& e) {
            logger().info("Key %{public}s on %{public}s was not taken", e.description(), name);
            if (keyEnds) stop();
        };
        windows_.push_back(window);
        window->setContentView(views_[i]);
        window->makeFirstResponder(views_[i]);
        logger().info("%{public}s: %{public}s in %{public}s", slot.name, views_[i]->description(),
                      window->description());
    }

    // The back-end counts its places, the refused ones too.
    auto windowOf = [this](std::size_t slot) -> std::shared_ptr<ns::Window> {
        // A refused place gives nullptr and its event is dropped. teardown() clears windows_
        // before it closes the back-end, so the second range test covers an event that comes in
        // between.
        if (slot >= windowOfBackendSlot_.size() || !windowOfBackendSlot_[slot]) return nullptr;
        const std::size_t i = *windowOfBackendSlot_[slot];
        return i < windows_.size() ? windows_[i] : nullptr;
    };
    // The callbacks are matched by position: key, resized, quit, click, exposed. key and click
    // have the same type, so the compiler would not notice them swapped.
    backend_->startEvents({
        [windowOf](std::size_t slot, const ns::Event& event) {
            if (auto window = windowOf(slot)) window->sendEvent(event);
        },
        [windowOf](std::size_t slot, cg::Size size) {
            if (auto window = windowOf(slot)) window->setFrame({window->frame().origin, size});
        },
        [this] { stop(); },
        [windowOf](std::size_t slot, const ns::Event& event) {
            if (auto window = windowOf(slot)) window->sendEvent(event);
        },
        [windowOf](std::size_t slot) {
            if (auto window = windowOf(slot))
                if (auto content = window->contentView()) showPresentedAgain(*content);
        },
    });

    for (const auto& view : views_) view->startAnimation();

    running_ = true;
    frame_ = 0;
    noFrameYetLogged_.assign(views_.size(), false);
    for (const auto& key : options_.keys) {
        // A key without a frame number must have atSeconds set, as it is read without a test.
        if (key.atFrame) frameKeys_.push_back(key);
        else
            timers_.push_back(ns::Timer::scheduledTimer(*key.atSeconds, false, [this, key](ns::Timer&) {
                deliverKey(key);
            }));
    }
    if (options_.seconds)
        timers_.push_back(ns::Timer::scheduledTimer(*options_.seconds, false, [this](ns::Timer&) {
            logger().info("%.1f seconds are over", *options_.seconds);
            stop();
        }));
    timers_.push_back(ns::RunLoop::main().addFrameCallback(options_.framesPerSecond, [this] { tick(); }));

    struct SignalWatch {
        Host* host;
        int signal;
    };
    static constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};
    // GLib keeps pointers into this array on the stack, so the sources must be removed before
    // run() returns.
    SignalWatch watches[std::size(endingSignals)];
    auto onSignal = +[](gpointer data) -> gboolean {
        auto* watch = static_cast<SignalWatch*>(data);
        if (watch->host->endingSignal_ == 0) watch->host->endingSignal_ = watch->signal;
        ns::guarded(logger(), "The host's handler of an ending signal", [&] { watch->host->stop(); });
        // The source stays installed, so its id is still valid when it is removed after the loop.
        return G_SOURCE_CONTINUE;
    };
    // GLib puts the default action back when the last watch of a signal goes: a second
    // signal in the clean-up (timeout(1) signals the process and then its group) would
    // end the process before it has withdrawn what it shares. One watch per signal stays
    // for the process's life, and a signal that arrives while a later main loop runs
    // without a host ends it. From the end of the loop, as long as the host lives, the
    // clean-up keeps the signals (CleanUpSignals): the program ends by the first.
    static const bool signalsKept = [] {
        for (int signal : endingSignals)
            g_unix_signal_add(
                signal,
                +[](gpointer data) -> gboolean {
                    if (!hostRunning) {
                        std::signal(GPOINTER_TO_INT(data), SIG_DFL);
                        std::raise(GPOINTER_TO_INT(data));
                    }
                    return G_SOURCE_CONTINUE;
                },
                GINT_TO_POINTER(signal));
        return true;
    }();
    (void)signalsKept;
    endingSignal_ = 0;
    std::vector<guint> signalSources;
    for (std::size_t i = 0; i < std::size(endingSignals); ++i) {
        watches[i] = {this, endingSignals[i]};
        signalSources.push_back(g_unix_signal_add(endingSignals[i], onSignal, &watches[i]));
    }

    hostRunning = true;
    ns::RunLoop::main().run();

    // Comes straight after the loop, since from here on GLib would only queue a signal. If a
    // signal ended the run, the grace counts from now; with 0 it starts at the first one to
    // arrive.
    cleanUpSignals_ = std::make_unique<CleanUpSignals>(endingSignal_, cleanUpGrace);
    for (guint id : signalSources) g_source_remove(id);
    logger().info("The host ran %ld frames", frame_);
    teardown();
    writer_->waitForAll();
    hostRunning = false;
    return 0;
}

// Only asks for the end: the loop returns in run(), which does the clean-up. The cleared flag
// makes tick() ignore a callback that still comes before then.
void Host::stop() {
    running_ = false;
    ns::RunLoop::main().stop();
}

// Timers go first, so that no tick or scripted key meets half-dismantled windows, and animation
// stops while the views are still in theirs.
void Host::teardown() {
    for (const auto& t : timers_) t->invalidate();
    timers_.clear();
    frameKeys_.clear();
    for (const auto& view : views_) view->stopAnimation();
    const bool native = std::any_of(slots_.begin(), slots_.end(), [](const DisplaySlot& s) { return s.nativeWindow; });
    for (const auto& window : windows_) window->close();
    windows_.clear();
    views_.clear();
    // Frames already on their way to an X window must be shown before the window goes:
    // one empty command buffer runs after all of them.
    if (native)
        if (auto device = mtl::createSystemDefaultDevice()) {
            auto fence = device->makeCommandQueue()->makeCommandBuffer();
            fence->commit();
            fence->waitUntilCompleted();
        }
    if (backend_) backend_->close();
    // Empty slots_ mean that this host has nothing set or has already reset it; destroying a
    // finished host then leaves alone what a newer one may have set.
    if (!slots_.empty()) setHostedDisplay(std::nullopt);
    slots_.clear();
    windowOfBackendSlot_.clear();
}

// Frames count from 0: with a limit of 3, the ticks for frames 0, 1 and 2 run and the third one
// stops the host, so a key set for frame 3 is not delivered. A key that ends the run does not cut
// its tick short; the picture is still written and the frame counted.
void Host::tick() {
    if (!running_) return;
    const long frame = frame_;
    for (const auto& key : frameKeys_)
        if (*key.atFrame == frame) deliverKey(key);
    // With every at 5 this writes frames 0, 5, 10 and so on; every must not be 0, as it is the
    // divisor.
    if (options_.outDir && frame % options_.every == 0) writePictures();
    if (frameObserver) frameObserver(*this, frame);
    frame_ = frame + 1;
    if (options_.frames && frame_ >= *options_.frames) stop();
}

void Host::writePictures() {
    for (std::size_t i = 0; i < windows_.size(); ++i) {
        auto& window = *windows_[i];
        cg::ImagePtr image;
        // A frameCapture that is set replaces the presented image altogether: when it returns
        // nothing, there is no falling back to the view.
        if (frameCapture) image = frameCapture(window);
        else if (auto content = window.contentView()) image = presentedFrame(*content);
        if (!image) {
            // Logged once per window and run, or a slow first frame would fill the log.
            if (!noFrameYetLogged_[i]) logger().info("%{public}s has not presented a frame yet", slots_[i].name);
            noFrameYetLogged_[i] = true;
            continue;
        }
        // Six digits keep the files in frame order when sorted by name: frame 12 of display-0
        // becomes display-0-frame-000012.png.
        const std::string name = slots_[i].isPreview ? fmt::format("preview-frame-{:06}.png", frame_)
                                                     : fmt::format("{}-frame-{:06}.png", slots_[i].name, frame_);
        writer_->write(std::move(image), *options_.outDir / name);
    }
}

// Compares screenIndex rather than the position in the list, so a refused place does not shift the
// others: with display 1 of 0, 1 and 2 refused, display 2 is found at index 1 and a key for
// display 1 finds nothing.
std::optional<std::size_t> Host::slotFor(const KeyTarget& target) const {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (target.preview && slots_[i].isPreview) return i;
        if (!target.preview && !slots_[i].isPreview && slots_[i].screenIndex == target.display) return i;
    }
    // Without displays the preview takes the keys of display 0.
    if (!target.preview && target.display == 0 && !slots_.empty()) return 0;
    return std::nullopt;
}

void Host::deliverKey(const ScriptedKey& key) {
    auto slot = slotFor(key.target);
    if (!slot) {
        logger().error("☢️ No display %{public}s for the scripted key %{public}s",
                       key.target.preview ? std::string("preview") : std::to_string(key.target.display),
                       text::quotedForLog(key.characters));
        return;
    }
    logger().info("Scripted key %{public}s on %{public}s", text::quotedForLog(key.characters), slots_[*slot].name);
    pressKey(*slot, key.characters);
}

void Host::pressKey(std::size_t slot, const std::string& characters) {
    if (slot >= windows_.size()) return;
    // A shared_ptr of its own keeps the window for the keyUp, whatever the keyDown sets off.
    auto window = windows_[slot];
    window->sendEvent(keyEvent(ns::EventType::keyDown, characters));
    window->sendEvent(keyEvent(ns::EventType::keyUp, characters));
}

}  // namespace ss
