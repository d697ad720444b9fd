// Stand-in for AppKit's NSWindow, small: a frame on a screen, the backing scale factor
// of that screen, a content view that fills the window, a first responder that gets
// the key events the window is sent, and the native window (an X11 window id) that
// GPU views inside show their frames in, when there is one. A key that no responder
// takes reaches the window's unhandled-key handler, or beeps without one.
// Not covered: window chrome and levels, ordering, key and main status, delegates,
// sheets, title bars, mouse events, display cycles.
#pragma once

#include "appkit/Responder.h"
#include "coregraphics/Geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ns {

class View;

class Window : public Responder {
public:
    // The frame is in screen coordinates; screenIndex names the display it is on.
    Window(cg::Rect frame, double backingScaleFactor, int screenIndex);
    static std::shared_ptr<Window> make(cg::Rect frame, double backingScaleFactor = 1.0, int screenIndex = 0);
    // The content view leaves the window (with its move hooks) if close() was not called.
    ~Window() override;

    cg::Rect frame() const { return frame_; }
    // The content view follows the new size.
    void setFrame(cg::Rect frame);
    double backingScaleFactor() const { return backingScaleFactor_; }
    // Values that are not finite and positive count as 1. Views are told of a change.
    void setBackingScaleFactor(double scale);
    int screenIndex() const { return screenIndex_; }
    std::string title;

    // Set before the content view moves in: GPU views attach to it when they arrive.
    std::optional<unsigned long> nativeWindow;

    std::shared_ptr<View> contentView() const { return contentView_; }
    // The view takes the window's size at the origin and moves into the window; the
    // previous content view moves out first.
    void setContentView(std::shared_ptr<View> view);
    // The content view moves out of the window.
    void close();

    // The window itself when nothing else was made first responder, or when that
    // responder has left the window.
    std::shared_ptr<Responder> firstResponder() const;
    // False, leaving the first responder as it was, when the responder does not accept
    // the role or is a view outside this window; nullptr makes the window first responder.
    bool makeFirstResponder(std::shared_ptr<Responder> responder);
    // Key events go to the first responder.
    void sendEvent(const Event& event);

    // Replaces the beep for key downs that no responder took (key ups are dropped).
    std::function<void(const Event&)> unhandledKeyHandler;
    void noResponderFor(const Event& event) override;
    bool acceptsFirstResponder() const override { return true; }

    // The content view's tree needs a layout pass; windows that draw schedule one.
    virtual void layoutNeeded() {}
    // The content's constraints chose another content size.
    virtual void contentSizeFollowsLayout(cg::Size size);

    // "<ns::Window: 0x...; screen 0, frame (0.0, 0.0, 1920.0, 1080.0), scale 2.0>"
    std::string description() const;

private:
    friend class View;
    void dropContentView() { contentView_.reset(); }

    cg::Rect frame_;
    double backingScaleFactor_ = 1.0;
    int screenIndex_ = 0;
    std::shared_ptr<View> contentView_;
    std::weak_ptr<Responder> firstResponder_;
};

}  // namespace ns
