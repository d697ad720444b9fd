/*
 * Hosts one canvas at a time inside the system's screen saver view and passes windows, start, stop
 * and keys on to it. Moving to a window is what installs a canvas: the brain names the mode, and
 * semaphored_setupNextCanvasView pauses the old canvas, has the new one built and unpauses it. The
 * brain also holds the repertory, the settings and the emoji managers, and through it a key
 * reaches the canvases of the other live views. The wrapper draws nothing itself. configureSheet
 * builds the settings window from the same brain.
 */
#include "ZarpySaver/classes/SaverWrapperView.h"

#include "ZarpySaver/classes/CanvasPlainView.h"
#include "ZarpySaver/classes/Repertory.h"
#include "ZarpySaver/classes/SaverSettings.h"
#include "ZarpySaver/classes/SaverSettingsWoller.h"
#include "ZarpySaver/saverOnlyClasses/SaversBrain.h"

#include "Emojis/MetalManager.h"
#include "QuillmarkAll/foundation/QuillmarkLocalization.h"
#include "QuillmarkAll/foundation/UserDefaults+Quillmark.h"
#include "QuillmarkAll/text/Optional+Quillmark.h"

#include "appkit/Sound.h"
#include "appkit/Window.h"
#include "foundation/Bundle.h"
#include "foundation/Fatal.h"
#include "foundation/MachineFault.h"
#include "foundation/RunLoop.h"
#include "foundation/ScreenSaverDefaults.h"
#include "metal/mtk/View.h"
#include "text/Characters.h"

#include <limits>

namespace saver {

namespace {

std::string boolText(bool value) { return value ? "true" : "false"; }

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

// Built on first use and then shared by the callers.
const oslog::Logger& wrapperLogger() {
    static const oslog::Logger l("eu.blinkvista", "SaversWrappeView");
    return l;
}

std::shared_ptr<SaverWrapperView> SaverWrapperView::make(cg::Rect frame, bool isPreview) {
    return make(frame, isPreview, nullptr);
}

std::shared_ptr<SaverWrapperView> SaverWrapperView::make(cg::Rect frame, bool isPreview,
                                                         std::shared_ptr<SaversBrain> brain) {
    // Registration needs a shared_ptr to the view, which does not exist inside the constructor, so
    // it follows construction.
    return registered(std::shared_ptr<SaverWrapperView>(new SaverWrapperView(frame, isPreview, std::move(brain))));
}

void SaverWrapperView::registerWithBrain(const std::shared_ptr<SaverWrapperView>& view) {
    view->brain_->registerView(view);
}

SaverWrapperView::SaverWrapperView(cg::Rect frame, bool isPreview, std::shared_ptr<SaversBrain> brain)
    : ss::ScreenSaverView(frame, isPreview) {
    // Decided from the width at creation; a width of exactly smallWindowWidth counts as regular.
    isSmallWindow_ = frame.size.width < smallWindowWidth;
    auto defaults = ss::ScreenSaverDefaults::forModuleWithName(SaverSettingsModuleName);
    if (!defaults) qm::fatal("No screen-saver defaults for eu.blinkvista.Blinkvista");
    // Without a stored value the window traces stay off.
    flag_sslog_enabled_ = qm::qmBoolForKey(*defaults, "blinkvistaenv_verbose").value_or(false);

    ns::Bundle::main();
    auto bundle = ns::Bundle::withIdentifier(SaverSettingsModuleName);
    if (!bundle) qm::fatalMachineFault("No bundle with the identifier eu.blinkvista.Blinkvista");
    qm::QuillmarkLocalization::setMainBundle(bundle);
    qm::QuillmarkLocalization::setCurrentLanguage(qm::QuillmarkLocalization::defaultLanguage());

    // A brain passed in takes precedence; a null one means the common brain.
    brain_ = brain ? std::move(brain) : TheSaversBrain();
    brain_->ensureChangeEffectTimer();

    sslog("init", "preview=" + boolText(isPreview) + ", smallWindowRecognized=" + boolText(isSmallWindow_), true);
    // The longest possible interval keeps the system's animation timer out of play, as
    // animateOneFrame has nothing to do.
    setAnimationTimeInterval(std::numeric_limits<double>::max());
}

SaverWrapperView::~SaverWrapperView() {
    auto window = this->window();
    sslog("deinit",
          viewSummary() + ", backingScaleFactor=" + (window ? std::to_string(window->backingScaleFactor()) : "nil"),
          true);
}

// Callers pass true for messages that are wanted in any case and flag_sslog_enabled_ for tracing.
// The topic is padded to 15 characters so that the messages line up, and the prefix comes from the
// object's address, which tells the views apart in a shared log.
void SaverWrapperView::sslog(std::string_view topic, std::string_view message, bool reallyLog) {
    if (!reallyLog) return;
    const qm::ObjectIdentifier id(static_cast<const void*>(this));
    const std::string prefix = "🌈🌈" + id.last(5) + id.emojify() + " ";
    wrapperLogger().log("%{public}-*s%{public}s%{public}s", 15, std::string(topic), prefix, std::string(message));
}

std::string SaverWrapperView::viewSummary() const {
    const auto& views = subviews();
    // The first subview is read only when there is one; otherwise the text says nil.
    return "frame=" + frame().description() + ", subiviews=" + ns::describe(views) +
           ", subview.first?.frame=" + (views.empty() ? std::string("nil") : views.front()->frame().description());
}

// An animation view wins over the plain canvas's own view. A canvas with neither gives null, which
// the callers check for before adding or removing.
std::shared_ptr<ns::View> SaverWrapperView::screenViewOf(const CanvasView& canvas) {
    if (canvas.animationView()) return canvas.animationView();
    if (const auto* plain = dynamic_cast<const CanvasPlainView*>(&canvas)) return plain->plainScreenView();
    return nullptr;
}

// Runs before the move, so window() is still the old window; the trace is written on both sides of
// the base call to show what that changes.
void SaverWrapperView::viewWillMoveToWindow(const std::shared_ptr<ns::Window>& newWindow) {
    auto describeWindow = [](const std::shared_ptr<ns::Window>& w) { return w ? w->description() : std::string("nil"); };
    auto trace = [&] {
        auto super = superview();
        sslog("viewWillMoveTW",
              "window " + describeWindow(window()) + " -> " + describeWindow(newWindow) +
                  ", superview=" + (super ? super->description() : std::string("nil")) + ", " + viewSummary(),
              flag_sslog_enabled_);
    };
    trace();
    ss::ScreenSaverView::viewWillMoveToWindow(newWindow);
    trace();

    if (!newWindow) {
        // The canvas stays referenced and is not paused; the next window replaces it.
        if (canvasView_)
            if (auto view = screenViewOf(*canvasView_)) view->removeFromSuperview();
        return;
    }
    const std::string code = brain_->initialRepertoryCode(isPreview(), *this);
    // The scale is taken from the new window, as this view is not in it yet.
    semaphored_setupNextCanvasView(newWindow->backingScaleFactor(), code);
}

// wait(0) does not block: a call that arrives during an installation is dropped, not queued.
// Whoever gets past it must reach the signal at the end, or no canvas could be installed again;
// the failures in between end the process instead of returning.
void SaverWrapperView::semaphored_setupNextCanvasView(double scale, const std::string& code) {
    if (!_installOrReinstall_semaphore.wait(0)) {
        sslog("sema", "installCanvasView in progress -> not triggering again", true);
        return;
    }
    // The old canvas is paused before the lookup and released in the next step; the new one is
    // unpaused only once it is fully installed.
    if (canvasView_) canvasView_->pauseMe();
    auto ssd = brain_->repertory[code];
    if (!ssd) {
        wrapperLogger().error("Cannot get screen saver description for %{public}s. Using Fallback %{public}s.",
                              quoted(code), quoted(ZarpySaverDef::FallbackScreenSaverCode));
        // An unknown code, for instance from stored settings, still leads to a picture through the
        // fallback mode.
        ssd = brain_->repertory[ZarpySaverDef::FallbackScreenSaverCode];
        if (!ssd) qm::fatal("The registry holds no fallback mode Speckle");
    }
    _semaphored_setupNextCanvasView(scale, ssd);
    if (canvasView_) canvasView_->unpauseMe();
    _installOrReinstall_semaphore.signal();
}

// Call only with the semaphore held. Takes down the old canvas, gathers the mode's settings,
// builds the new canvas and attaches its view.
void SaverWrapperView::_semaphored_setupNextCanvasView(double scale, const std::shared_ptr<ScreenSaverDescription>& ssd) {
    sslog("setupNextCanvas", viewSummary() + ", scale=" + std::to_string(scale), true);
    const bool preview = isPreview(), small = isSmallWindow_;
    wrapperLogger().log("Next up saver %{public}s, bounds=%{public}s, isPreview=%{bool}d, isSmallWindow=%{bool}d",
                        quoted(ssd->code), bounds().size.description(), preview, small);

    // The two display flags live in the canvas, so they are saved here and set on its successor;
    // otherwise a change of mode would reset them. The first canvas keeps its own defaults.
    std::optional<std::pair<bool, bool>> keptFlags;
    if (canvasView_) {
        keptFlags = {canvasView_->flag_drawVersionInfo(), canvasView_->flag_drawRenderingData()};
        // The view is reached through the canvas, so it must be removed before the canvas is let
        // go.
        if (auto view = screenViewOf(*canvasView_)) view->removeFromSuperview();
        canvasView_.reset();
    }

    const auto& managers = brain_->emojiManagers;
    qm::precondition(managers.has_value(), "The coordinator has no managers");
    // The settings data is made with the mode's code and an underscore, "Random_" for Random, and
    // then enriched according to the mode's lines.
    SaverSettingsLinesData linesData(ssd->code + "_");
    brain_->saverSettings->enrich(linesData, ssd->settingsLines(*managers));

    // The window's size decides the type, not isPreview: a preview in a large window gets the
    // regular canvas.
    const CanvasViewDescription description{
        isSmallWindow_ ? CanvasViewType::screenSaverPreview : CanvasViewType::screenSaverRegular, bounds().size, scale};
    // Tests the code the brain has in effect, not ssd->code, which may be the fallback's.
    const bool provideRandomSettings = brain_->effectiveRepertoryCode() == ZarpySaverDef::DefaultScreenSaverCode;
    auto canvas = ssd->viewFactory(description, *managers, linesData, provideRandomSettings);
    qm::precondition(canvas != nullptr, "A mode description built no canvas");
    // The bundle read ahead at start-up is this canvas's or no one's.
    if (const auto& textures = managers->metalManager()) textures->endWarmLoad();

    canvas->setFlag_isUpdateCheckEnabled(brain_->saverSettings->isUpdateCheckEnabled());
    if (keptFlags) {
        canvas->setFlag_drawVersionInfo(keptFlags->first);
        canvas->setFlag_drawRenderingData(keptFlags->second);
    }
    // The view is attached after the flags are set, and a canvas without a view is still kept.
    if (auto view = screenViewOf(*canvas)) addSubview(view);
    canvasView_ = std::move(canvas);
}

// The picture comes from the canvas's own subview.
void SaverWrapperView::draw(cg::Rect) {}

void SaverWrapperView::startAnimation() {
    qm::precondition(ns::isMainThread(), "startAnimation must come on the main thread");
    ss::ScreenSaverView::startAnimation();
    sslog("startAnim", viewSummary(), true);
    // The start may come before there is a canvas; semaphored_setupNextCanvasView unpauses the one
    // it installs.
    if (canvasView_) canvasView_->unpauseMe();
}

// The canvas is paused but kept, so a later startAnimation resumes it.
void SaverWrapperView::stopAnimation() {
    qm::precondition(ns::isMainThread(), "stopAnimation must come on the main thread");
    ss::ScreenSaverView::stopAnimation();
    sslog("stopAnim", viewSummary(), true);
    if (canvasView_) canvasView_->pauseMe();
}

void SaverWrapperView::animateOneFrame() {}

// Canvas keys are tried first, so a key that canvasKeyFrom knows does not reach the brain's
// commands below.
void SaverWrapperView::keyDown(const ns::Event& event) {
    const auto& characters = event.charactersIgnoringModifiers();
    // Counts characters, not bytes, so a single accented letter passes. Missing or longer input
    // goes to the base class.
    if (!characters || text::characterCount(*characters) != 1) {
        wrapperLogger().info("Unsupported key %{public}s", quoted(characters ? *characters : std::string("nil")));
        ss::ScreenSaverView::keyDown(event);
        return;
    }
    const std::string& key = *characters;
    if (auto canvasKey = canvasKeyFrom(key)) {
        // Only this view's canvas decides about the beep; the others get the key as well, but
        // their answers are ignored.
        if (!canvasView_ || !canvasView_->cv_canvasKeyPressed(*canvasKey)) ns::beep();
        for (const auto& other : brain_->liveWrapperViews())
            if (other.get() != this && other->canvasView_) other->canvasView_->cv_canvasKeyPressed(*canvasKey);
        return;
    }
    if (key == "r") brain_->resetKeyAction();
    else if (key == "s") brain_->screenshotAction();
    else if (key == ",") brain_->advanceAllToNextEffectKeyAction();
    else if (key == "p") brain_->toggleRunningPKey();
    else ss::ScreenSaverView::keyDown(event);
}

// The release of x stops here; other keys, and events without characters, go on to the base class.
void SaverWrapperView::keyUp(const ns::Event& event) {
    if (event.charactersIgnoringModifiers() == std::optional<std::string>("x")) return;
    ss::ScreenSaverView::keyUp(event);
}

// Makes a new controller and window on every call, so edits left in an earlier sheet do not
// reappear.
std::shared_ptr<ns::Window> SaverWrapperView::configureSheet() {
    qm::precondition(brain_->emojiManagers.has_value(), "the configure sheet needs the emoji managers");
    auto controller = std::make_shared<SettingsVoller>(*brain_->emojiManagers, brain_->repertory, brain_->saverSettings);
    controller->title = "$Never Visible$";
    auto window = ns::Window::make({0, 0, 480, 360},
                                   ns::WindowStyleMask::titled | ns::WindowStyleMask::closable);
    if (!window) return nullptr;
    window->setContentViewController(controller);
    // As a window made around a view controller, it starts at its content's size.
    window->contentSizeFollowsLayout(controller->view()->fittingSize());
    auto woller = std::make_shared<SaverSettingsWoller>(window);
    woller->emojiManagers = brain_->emojiManagers;
    // The member keeps the window controller alive after this method returns; the next call
    // replaces it.
    _retained_saverSettingsWoller = woller;
    return woller->window();
}

}  // namespace saver
