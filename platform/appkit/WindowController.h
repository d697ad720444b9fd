// Stand-in for AppKit's NSWindowController: a window it keeps (hidden, not released,
// when it closes, so that showWindow brings it back), showWindow and close, a content
// view controller handed to the window, and a frame autosave name that is kept but
// not used (there is no stored window frame on GTK, where the window manager places
// windows).
// Not covered: nibs, documents, window cascading, the owner of a nib.
#pragma once

#include "appkit/Responder.h"

#include <memory>
#include <string>

namespace ns {

class ViewController;
class Window;

class WindowController : public Responder {
public:
    explicit WindowController(std::shared_ptr<Window> window = nullptr);
    ~WindowController() override;

    std::shared_ptr<Window> window() const { return window_; }
    // The window's isReleasedWhenClosed is turned off.
    void setWindow(std::shared_ptr<Window> window);
    bool isWindowLoaded() const { return window_ != nullptr; }

    // Brings the window forward (makeKeyAndOrderFront); nothing without a window.
    virtual void showWindow();
    // Closes the window (its delegate is told); it stays with the controller.
    virtual void close();

    std::shared_ptr<ViewController> contentViewController() const;
    void setContentViewController(std::shared_ptr<ViewController> controller);

    std::string windowFrameAutosaveName;

    std::shared_ptr<Responder> nextResponder() const override;

private:
    std::shared_ptr<Window> window_;
};

}  // namespace ns
