// The view the screen-saver host makes for every display and for the preview. It draws
// nothing itself: it registers with the coordinator, installs its display's mode as a
// canvas when it enters a window (replacing the previous one), passes the host's start
// and stop on to the canvas, and the keys to the canvases and the coordinator.
// Everything runs on the main thread.
#pragma once

#include "ZarpySaver/classes/CanvasView.h"

#include "foundation/Dispatch.h"
#include "foundation/OSLog.h"
#include "screensaver/ScreenSaverView.h"

#include <memory>
#include <string>
#include <string_view>

namespace saver {

class SaversBrain;
class SaverSettingsWoller;
class ScreenSaverDescription;

class SaverWrapperView : public ss::ScreenSaverView {
public:
    // Frames narrower than this make a small window, whose canvases are previews.
    static constexpr cg::Float smallWindowWidth = 350;

    // init(frame:isPreview:) with the process's coordinator, or a given one (tests).
    // The view registers itself with the coordinator, which needs it owned by a
    // shared_ptr: make views with make().
    static std::shared_ptr<SaverWrapperView> make(cg::Rect frame, bool isPreview);
    static std::shared_ptr<SaverWrapperView> make(cg::Rect frame, bool isPreview, std::shared_ptr<SaversBrain> brain);
    ~SaverWrapperView() override;

    virtual void sslog(std::string_view topic, std::string_view message, bool reallyLog);
    // Installs the canvas of the code unless an installation is under way; a code the
    // registry lacks installs the fallback mode with an error line.
    virtual void semaphored_setupNextCanvasView(double scale, const std::string& code);
    virtual void _semaphored_setupNextCanvasView(double scale, const std::shared_ptr<ScreenSaverDescription>& ssd);

    void viewWillMoveToWindow(const std::shared_ptr<ns::Window>& newWindow) override;
    void draw(cg::Rect dirtyRect) override;
    void keyDown(const ns::Event& event) override;
    void keyUp(const ns::Event& event) override;
    bool acceptsFirstResponder() const override { return true; }
    bool performGammaFade() const override { return false; }
    void startAnimation() override;
    void stopAnimation() override;
    void animateOneFrame() override;
    bool hasConfigureSheet() const override { return true; }
    std::shared_ptr<ns::Window> configureSheet() override;
    std::string className() const override { return "BlinkvistaPrincipalClass"; }

    const std::shared_ptr<CanvasView>& canvasView() const { return canvasView_; }
    bool isSmallWindow() const { return isSmallWindow_; }
    bool flag_sslog_enabled() const { return flag_sslog_enabled_; }
    const std::shared_ptr<SaversBrain>& brain() const { return brain_; }
    // The configure sheet's window controller, kept while the sheet is up.
    std::shared_ptr<SaverSettingsWoller> _retained_saverSettingsWoller;

    // "frame=…, subiviews=…, subview.first?.frame=…"
    std::string viewSummary() const;
    // The view that shows a canvas on screen: its MetalKit view, or its plain view.
    static std::shared_ptr<ns::View> screenViewOf(const CanvasView& canvas);

protected:
    SaverWrapperView(cg::Rect frame, bool isPreview, std::shared_ptr<SaversBrain> brain);
    // The last step of init(frame:isPreview:), once the view is shared: it registers
    // with the coordinator.
    template <typename T>
    static std::shared_ptr<T> registered(std::shared_ptr<T> view) {
        registerWithBrain(view);
        return view;
    }
    static void registerWithBrain(const std::shared_ptr<SaverWrapperView>& view);

private:
    std::shared_ptr<CanvasView> canvasView_;
    bool isSmallWindow_ = false;
    bool flag_sslog_enabled_ = false;
    dispatch::Semaphore _installOrReinstall_semaphore{1};
    std::shared_ptr<SaversBrain> brain_;
};

// The logger of the wrapper: subsystem "eu.blinkvista", category "SaversWrappeView".
const oslog::Logger& wrapperLogger();

}  // namespace saver
