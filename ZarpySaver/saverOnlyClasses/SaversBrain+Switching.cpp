// The coordinator after start-up: which mode each display shows, the timed switching,
// and the key actions "r", ",", "p" and "s".
#include "ZarpySaver/saverOnlyClasses/SaversBrain.h"

#include "ZarpySaver/classes/CanvasView.h"
#include "ZarpySaver/classes/SaverWrapperView.h"
#include "ZarpySaver/classes/ScreenSaverDescription_Random.h"

#include "QuillmarkAll/CoreGraphics/CGImage+Quillmark.h"
#include "QuillmarkAll/foundation/Date+Quillmark.h"
#include "QuillmarkAll/foundation/Pascription.h"
#include "QuillmarkAll/grids/RandomDraws.h"

#include "appkit/Sound.h"
#include "appkit/Window.h"
#include "foundation/DataFiles.h"
#include "foundation/Dispatch.h"
#include "foundation/Fatal.h"
#include "foundation/OSLog.h"
#include "foundation/RunLoop.h"
#include "screensaver/HostOptions.h"
#include "screensaver/HostedDisplay.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace saver {

namespace {

// A local static is built on first use, and the language makes that safe against two threads
// arriving at once; saveScreenshot() may log from another thread than the main one.
const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "SaversBrain");
    return l;
}

// For log lines only: {"A", "B"} gives "A,B", and an empty list gives an empty text.
std::string joined(const std::vector<std::string>& codes) {
    std::string out;
    for (std::size_t i = 0; i < codes.size(); ++i) out += (i ? "," : "") + codes[i];
    return out;
}

const char* modeName(SaverSettings::MultipleDisplayMode mode) {
    switch (mode) {
        case SaverSettings::MultipleDisplayMode::onlyMain: return "onlyMain";
        case SaverSettings::MultipleDisplayMode::allMonitorsSame: return "allMonitorsSame";
        case SaverSettings::MultipleDisplayMode::allMonitorsDifferent: return "allMonitorsDifferent";
    }
    return "onlyMain";
}

// Writes the bytes to a file that must not exist yet: 0, or the errno of the failure,
// so that a full disk or the file-size limit is named as such (stdio's buffer would
// leave only a failed close to report).
int writeNewFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& data) {
    // O_EXCL makes the existence test and the creation one step, so of two writers only one gets
    // the name and the other sees EEXIST. O_NOFOLLOW refuses a symbolic link in the file's place.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    // Zero means success to the caller, so a failure that left errno at 0 is reported as EIO.
    if (fd < 0) return errno != 0 ? errno : EIO;
    int error = ns::writeAll(fd, data) ? 0 : (errno != 0 ? errno : EIO);
    // Closing can bring up a write error that was held back. An earlier error is kept, as it is
    // nearer the cause.
    if (::close(fd) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    if (error == 0) return 0;
    // The partial file was created by this very call, so removing it cannot hit an older
    // screenshot. An error from the removal is dropped in favour of the one that made it
    // necessary.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return error;
}

// Runs where the canvas delivers its picture, possibly Metal's completion thread: it
// touches only the file system, the log and the sounds.
void saveScreenshot(const std::string& canvasDescription, const cg::ImagePtr& image) {
    // A canvas that cannot draw itself into an image delivers null.
    if (!image) {
        logger().error("Screenshots of this content not supported: %@", canvasDescription);
        ns::beep();
        return;
    }
    auto png = qm::qmPngImageData(image);
    if (!png) {
        logger().error("Error creating png data for screenshot!");
        ns::beep();
        return;
    }
    const auto folder = qm::Pascription(qm::Pascription::Base::desktop()).vendUrl(false);
    // Never replace an earlier screenshot: a name that is taken gets a counter, and the
    // file is created only if it does not exist, so a race cannot overwrite either.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // screenshotFile() already passes over names in use, so EEXIST below means that someone
        // took the name between its look and the creation. The next round takes the time and the
        // name anew.
        const auto file = SaversBrain::screenshotFile(folder, qm::qmNowStringTime());
        const int error = writeNewFile(file, *png);
        if (error == 0) {
            // Said only once the file is there, so that a failure is never first reported as a success.
            logger().log("Screenshot saved to %s", file.string());
            if (auto glass = ns::Sound::named("Glass")) glass->play();
            return;
        }
        // Only a taken name is worth another try; a full disk or a missing folder would fail the
        // same way again.
        if (error != EEXIST) {
            logger().error("Error writing screenshot %s", file.string() + ": " + std::strerror(error));
            ns::beep();
            return;
        }
    }
    logger().error("Error writing screenshot %s", folder.string() + ": no free file name");
    ns::beep();
}

}  // namespace

// Finds a free name but does not reserve it. If the plain name and the one ending in "-2" exist,
// the result ends in "-3". When the folder cannot be examined, exists() reports false with an
// error, so the loop ends and the later attempt to write names the real cause.
std::filesystem::path SaversBrain::screenshotFile(const std::filesystem::path& folder, const std::string& timeText) {
    const std::string base = "BlinkvistaScreenshot-" + timeText;
    std::error_code error;
    auto file = folder / (base + ".png");
    for (int counter = 2; std::filesystem::exists(file, error); ++counter)
        file = folder / (base + "-" + std::to_string(counter) + ".png");
    return file;
}

// The call is made for its side effect of dropping entries of views that are gone. The order of
// registration later decides the display indices.
void SaversBrain::registerView(const std::shared_ptr<SaverWrapperView>& sv) {
    liveWrapperViews();
    _saverWrapperViewsArray.push_back({sv});
}

// Hands out strong pointers, so the views stay alive while a caller loops over them, and shrinks
// the stored array to the entries that are still alive.
std::vector<std::shared_ptr<SaverWrapperView>> SaversBrain::liveWrapperViews() {
    std::vector<std::shared_ptr<SaverWrapperView>> live;
    std::vector<WeakWrapper> kept;
    for (const auto& w : _saverWrapperViewsArray)
        if (auto view = w.value.lock()) {
            live.push_back(view);
            kept.push_back(w);
        }
    _saverWrapperViewsArray = std::move(kept);
    return live;
}

// A mode requested for this run goes before the stored one until advanceAllToNextEffectKeyAction()
// clears it.
std::string SaversBrain::effectiveRepertoryCode() const {
    return ss::requestedModeCode().value_or(saverSettings->repertoryCode());
}

std::vector<std::string> SaversBrain::randomPool() const {
    // An empty selection would leave nothing to draw; it stands for every mode.
    const auto& selected = saverSettings->selectedCodesForRandomSaver();
    if (selected && !selected->empty()) return *selected;
    return repertory.codes_forAdvancingAndDefaultRandomAll();
}

// A fixed mode is returned unchanged; only DefaultScreenSaverCode leads to a draw. Each call draws
// again, so callers that need one mode for several displays must call once and share the result.
std::string SaversBrain::drawCode(bool logChoice) {
    const std::string code = effectiveRepertoryCode();
    if (code != ZarpySaverDef::DefaultScreenSaverCode) return code;
    const auto pool = randomPool();
    if (logChoice) logger().info("Choosing random from: %s", joined(pool));
    // Without this there would be no valid index to draw.
    if (pool.empty()) return ZarpySaverDef::FallbackScreenSaverCode;
    return pool[std::size_t(qm::randomBelow(pool.size()))];
}

// The view's place among the live views of this process, plus the hosted display's index: the
// first view in a process hosting display 1 gets 1. A view that is not registered counts as place
// 0, and a negative hosted index adds nothing. Places move up when an earlier view goes away.
std::size_t SaversBrain::displayIndexOf(const SaverWrapperView& view) {
    const auto live = liveWrapperViews();
    std::size_t index = 0;
    for (std::size_t i = 0; i < live.size(); ++i)
        if (live[i].get() == &view) {
            index = i;
            break;
        }
    if (const auto hosted = ss::hostedDisplay()) index += std::size_t(std::max(0, hosted->index));
    return index;
}

// A process that hosts no particular display counts as serving the main one.
bool SaversBrain::servesMainDisplay() const {
    const auto hosted = ss::hostedDisplay();
    return !hosted || hosted->index == 0;
}

// Null means that there is nothing to share with. The brain owns the object, and a later call may
// replace or drop it, so callers should fetch the pointer when they need it and not keep it.
SharedModeFile* SaversBrain::sharedModeFile() {
    const auto hosted = ss::hostedDisplay();
    // Only processes of a daemon's windows share; the others make no folder for it.
    const auto folder = hosted ? SharedModeFile::folderFromEnvironment() : std::nullopt;
    if (!folder) {
        sharedModeFile_.reset();
        return nullptr;
    }
    const auto file = SharedModeFile::fileFor(*folder, hosted->xDisplay);
    // The same object is kept while the path stays the same; only a different display or folder
    // calls for a new one.
    if (!sharedModeFile_ || sharedModeFile_->file() != file) {
        logger().info("The displays share their mode through the folder %{public}s", folder->string());
        sharedModeFile_ = std::make_unique<SharedModeFile>(file);
    }
    return sharedModeFile_.get();
}

void SaversBrain::installOnAllDisplays(const std::string& code) {
    const auto live = liveWrapperViews();
    for (std::size_t index = 0; index < live.size(); ++index) {
        logger().info("display %ld gets: %s", std::int64_t(displayIndexOf(*live[index])), "\"" + code + "\"");
        auto window = live[index]->window();
        // A view that is not in a window yet has no scale to ask for, so 2.0 is assumed.
        live[index]->semaphored_setupNextCanvasView(window ? window->backingScaleFactor() : 2.0, code);
    }
}

// Starts following the main display's process and returns the code it has already shared, if there
// is one. Otherwise the answer comes later, through the callback or, when no code is known yet,
// through the wait timer, and both install it on the displays themselves.
std::optional<std::string> SaversBrain::followSharedMode() {
    auto* shared = sharedModeFile();
    if (!shared) return std::nullopt;
    // The brain owns the shared file, which is given the callback, so the callback must not own
    // the brain in return.
    std::weak_ptr<SaversBrain> weak = weak_from_this();
    shared->follow([weak](const std::string& code) {
        auto self = weak.lock();
        // The setting may have changed since following began; a code that arrives then is ignored.
        if (!self || self->saverSettings->multipleDisplayMode() != SaverSettings::MultipleDisplayMode::allMonitorsSame)
            return;
        if (self->sharedModeWait_) self->sharedModeWait_->invalidate();
        self->sharedModeWait_.reset();
        logger().info("The main display's process shows %s; this display follows", code);
        // Remembered so that a view set up later starts with the same mode.
        self->_initialRepertoryCode_for_allMonitorsSame = code;
        self->installOnAllDisplays(code);
    });
    if (auto code = shared->read()) return code;
    // One wait at a time, and none once a code is known.
    if (!_initialRepertoryCode_for_allMonitorsSame && !sharedModeWait_) {
        sharedModeWait_ = ns::Timer::scheduledTimer(sharedModeWaitSeconds, false, [weak](ns::Timer&) {
            auto self = weak.lock();
            if (!self) return;
            self->sharedModeWait_.reset();
            // initialRepertoryCode() can store a code without stopping this timer, so the wait may
            // end with nothing left to do.
            if (self->_initialRepertoryCode_for_allMonitorsSame) return;
            logger().log("No process of the main display shared its mode within %.1f seconds; this display draws "
                         "its own",
                         sharedModeWaitSeconds);
            const std::string code = self->drawCode(true);
            self->_initialRepertoryCode_for_allMonitorsSame = code;
            self->installOnAllDisplays(code);
        });
    }
    return std::nullopt;
}

// The cases go from the narrowest to the general one: a blank secondary display, a display that
// follows another process, the mode already chosen for all displays, and last a new draw.
std::string SaversBrain::initialRepertoryCode(bool, const SaverWrapperView& forView) {
    const std::size_t index = displayIndexOf(forView);
    const auto mode = saverSettings->multipleDisplayMode();
    if (mode == SaverSettings::MultipleDisplayMode::onlyMain && index > 0) return "Blank";
    if (mode == SaverSettings::MultipleDisplayMode::allMonitorsSame && !servesMainDisplay() && sharedModeFile()) {
        if (auto code = followSharedMode()) {
            _initialRepertoryCode_for_allMonitorsSame = *code;
            return *code;
        }
        // Blank until the main display's process speaks or the wait is over.
        return _initialRepertoryCode_for_allMonitorsSame.value_or("Blank");
    }
    // The first view to get here draws and the later ones take over its result.
    if (mode == SaverSettings::MultipleDisplayMode::allMonitorsSame && _initialRepertoryCode_for_allMonitorsSame)
        return *_initialRepertoryCode_for_allMonitorsSame;
    const std::string code = drawCode(true);
    _initialRepertoryCode_for_allMonitorsSame = code;
    // A process that follows another one has returned above, so only the main display's process
    // publishes here.
    if (mode == SaverSettings::MultipleDisplayMode::allMonitorsSame)
        if (auto* shared = sharedModeFile()) shared->publish(code);
    return code;
}

// Gives every live view a new canvas. With the same mode on all displays the code is settled once
// before the loop; otherwise it is chosen view by view.
void SaversBrain::publishAllNewCanvasViews() {
    const auto mode = saverSettings->multipleDisplayMode();
    logger().info("publishAllNewCanvasViews: %s", std::string(modeName(mode)));
    logger().info("Would choose random from: %s", joined(randomPool()));
    std::optional<std::string> shared;
    if (mode == SaverSettings::MultipleDisplayMode::allMonitorsSame) {
        auto* file = sharedModeFile();
        // Another process's display shows the main display's mode while that process runs.
        if (file && !servesMainDisplay()) shared = followSharedMode();
        // Reached by the main display's process, by one that shares with nobody, and by a follower
        // that has found no code yet.
        if (!shared) shared = drawCode(false);
        if (file && servesMainDisplay()) file->publish(*shared);
    }
    const auto live = liveWrapperViews();
    for (std::size_t index = 0; index < live.size(); ++index) {
        const std::size_t display = displayIndexOf(*live[index]);
        // Blank for the secondary displays when only the main one is used, the common code if
        // there is one, and otherwise a draw for each display. Such draws are independent, so two
        // displays can get the same mode.
        std::string code;
        if (mode == SaverSettings::MultipleDisplayMode::onlyMain && display > 0) code = "Blank";
        else if (shared) code = *shared;
        else code = drawCode(false);
        logger().info("display %ld gets: %s", std::int64_t(display), "\"" + code + "\"");
        auto window = live[index]->window();
        live[index]->semaphored_setupNextCanvasView(window ? window->backingScaleFactor() : 2.0, code);
    }
}

// Stops the timer in place before starting another, so there is at most one, and calling this
// again restarts the interval. No timer runs while a fixed mode is shown or when the interval is
// unset, zero or negative.
void SaversBrain::ensureChangeEffectTimer() {
    if (_changeEffectTimer) _changeEffectTimer->invalidate();
    _changeEffectTimer.reset();
    const auto ticks = saverSettings->effectChangeInterval();
    if (effectiveRepertoryCode() != ZarpySaverDef::DefaultScreenSaverCode || !ticks || *ticks <= 0) return;
    // Never sooner than the shortest interval the settings offer, whatever was set: a
    // timer of no seconds would rebuild every display's canvas without pause.
    const Int whole = std::max(*ticks, SaverSettings::shortestEffectChangeInterval()) / 60;
    // The interval counts 60 ticks to the second and the integer division drops the rest: 630
    // ticks, if not below the shortest interval, give 10 seconds.
    const double seconds = double(whole);
    logger().info("Change timer: next modes in %ld seconds", whole);
    // The timer holds the brain weakly: a strong hold would keep a brain whose owners are
    // gone alive, still observing the settings, and the next settings change would free it
    // inside its own call when it replaces the timer.
    _changeEffectTimer = ns::Timer::scheduledTimer(seconds, false, [weak = weak_from_this()](ns::Timer&) {
        auto self = weak.lock();
        if (!self) return;
        // The displays of other processes change when the main display's process does.
        const bool following = self->saverSettings->multipleDisplayMode() ==
                                   SaverSettings::MultipleDisplayMode::allMonitorsSame &&
                               !self->servesMainDisplay() && self->sharedModeFile() &&
                               self->sharedModeFile()->read();
        if (!following) self->publishAllNewCanvasViews();
        // The timer fires once, so it is set again here, also in a process that follows: should
        // the shared code disappear, the next round draws for itself.
        self->ensureChangeEffectTimer();
    });
}

void SaversBrain::settingssDidChange(const ns::Notification* notification) {
    logger().info("settingsDidChange");
    if (!notification) return;
    // Views, canvases and the timer are handled without locks, so the main thread is required.
    qm::precondition(ns::isMainThread(), "The settings changed off the main thread");
    publishAllNewCanvasViews();
    ensureChangeEffectTimer();
}

void SaversBrain::resetKeyAction() {
    // Does not wait: while an earlier press still holds the semaphore, this one is dropped.
    if (!_fl_semaphore_resetKeyPress.wait(0)) {
        logger().info("R key in progress");
        return;
    }
    publishAllNewCanvasViews();
    ensureChangeEffectTimer();
    // Freed a tenth of a second later, so that a held key does not rebuild the canvases at every
    // repeat. The strong capture keeps the brain and its semaphore alive until then.
    dispatch::Queue::main().asyncAfter(0.1, [self = shared_from_this()] { self->_fl_semaphore_resetKeyPress.signal(); });
}

// The canvases the keys act on, in the order of the views. Views without a canvas and previews are
// left out, so a preview neither pauses nor ends up in a screenshot.
std::vector<std::shared_ptr<CanvasView>> SaversBrain::fullScreenCanvases() {
    std::vector<std::shared_ptr<CanvasView>> canvases;
    for (const auto& view : liveWrapperViews())
        if (const auto& canvas = view->canvasView(); canvas && canvas->canvasViewType != CanvasViewType::screenSaverPreview)
            canvases.push_back(canvas);
    return canvases;
}

// Stops the timer and the running canvases first, so no timed switch comes in between, and then
// stores the next code; the new canvases follow from the settings notification.
void SaversBrain::advanceAllToNextEffectKeyAction() {
    logger().info("pauseAll");
    logger().info("timerREMOVE");
    if (_changeEffectTimer) _changeEffectTimer->invalidate();
    _changeEffectTimer.reset();
    for (const auto& canvas : fullScreenCanvases()) canvas->pauseMe();

    const auto codes = repertory.codes_forAdvancingAndDefaultRandomAll();
    if (codes.empty()) return;
    const std::string current = effectiveRepertoryCode();
    std::size_t position = 0;
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == current) {
            position = i;
            break;
        }
    // The remainder wraps the end to the start: with 5 codes, position 4 leads to 0. A current
    // code that is not in the list counts as position 0.
    const std::string next = codes[(position + 1) % codes.size()];
    // The mode asked for on the command line gives way to the one chosen now.
    ss::setRequestedModeCode(std::nullopt);
    // Must follow the clearing of the request, because effectiveRepertoryCode() prefers a
    // requested code and the observers would still be given the old mode.
    saverSettings->setAndNotify(next);
}

void SaversBrain::toggleRunningPKey() {
    const auto canvases = fullScreenCanvases();
    if (canvases.empty()) return;
    // The first canvas decides for all, so canvases in mixed states end up alike.
    const bool running = canvases.front()->isRunning();
    logger().info("toggleRunningPKey() %{bool}d", running);
    if (running) {
        logger().info("timerREMOVE");
        // Without this a timed switch would replace the paused canvases with new ones.
        if (_changeEffectTimer) _changeEffectTimer->invalidate();
        _changeEffectTimer.reset();
        for (const auto& canvas : canvases) canvas->pauseMe();
    } else {
        // The interval starts from the beginning; the time that had passed before the pause is not
        // counted.
        ensureChangeEffectTimer();
        for (const auto& canvas : canvases) canvas->unpauseMe();
    }
}

// Takes the first full-screen canvas only, even when several displays are in use.
void SaversBrain::screenshotAction() {
    const auto canvases = fullScreenCanvases();
    if (canvases.empty()) {
        ns::beep();
        return;
    }
    const auto& canvas = canvases.front();
    const std::string description = "<" + canvas->saverCode + " canvas>";
    // The picture may arrive later and on another thread, so the callback holds its own copy of
    // the text and refers to neither the brain nor the canvas.
    canvas->cv_cgImageForScreenshot([description](cg::ImagePtr image) { saveScreenshot(description, image); });
}

}  // namespace saver
