// Stand-in for AppKit's NSWindow, small: a frame on a screen, the backing scale factor
// of that screen, a content view that fills the window, a first responder that gets
// the key events the window is sent, and the native window (an X11 window id) that
// GPU views inside show their frames in, when there is one. A key that no responder
// takes reaches the window's unhandled-key handler, or beeps without one.
// A window made with a style mask is shown on screen as a GtkWindow: a title, the
// style's chrome, one container in which every view's widget sits at the frame the
// layout engine computed, sheets (modal windows over their parent), key events with
// virtual key codes (key equivalents first), and snapshots of what GTK draws.
// Windows also keep a content view controller, a delegate told of closes, the initial
// first responder and a background colour.
// Key status is GTK's active-window state; losing it posts WindowDidResignKeyNotification
// on the default notification centre with the window as object.
// Not covered: window levels, main status, positioning on X11 (GTK 4 leaves that to the
// window manager; center() only sets the frame), mouse events other than the left click
// and pointer motion over drawing views.
#pragma once

#include "appkit/Responder.h"
#include "coregraphics/Color.h"
#include "coregraphics/Geometry.h"
#include "coregraphics/Image.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <optional>
#include <string>

struct _GtkWidget;

namespace ns {

class View;
class ViewController;
class LayoutGuide;
class Screen;
class Window;

// NSWindowDelegate, as far as closing goes.
class WindowDelegate {
public:
    virtual ~WindowDelegate() = default;
    // Asked when the user closes the window (its close button, performClose).
    virtual bool windowShouldClose(Window&) { return true; }
    // Told before any close.
    virtual void windowWillClose(Window&) {}
};

// NSWindow's notification names.
inline constexpr const char* WindowDidBecomeKeyNotification = "NSWindowDidBecomeKeyNotification";
inline constexpr const char* WindowDidResignKeyNotification = "NSWindowDidResignKeyNotification";

// NSWindow.StyleMask raw values.
namespace WindowStyleMask {
inline constexpr unsigned borderless = 0;
inline constexpr unsigned titled = 1;
inline constexpr unsigned closable = 2;
inline constexpr unsigned miniaturizable = 4;
inline constexpr unsigned resizable = 8;
}  // namespace WindowStyleMask

// NSApplication.ModalResponse values.
namespace ModalResponse {
inline constexpr long cancel = 0;
inline constexpr long OK = 1;
inline constexpr long stop = -1000;
inline constexpr long abort = -1001;
inline constexpr long continueResponse = -1002;
inline constexpr long firstButtonReturn = 1000;
}  // namespace ModalResponse

class Window : public Responder {
public:
    // A window on screen, a GtkWindow with the content rectangle's size. Starts GTK;
    // nullptr after a log line naming DISPLAY when there is no display.
    static std::shared_ptr<Window> make(cg::Rect contentRect, unsigned styleMask);
    // The same for a subclass made with (contentRect, scale, 0) and these arguments.
    template <typename W, typename... A>
    static std::shared_ptr<W> makeOnScreen(cg::Rect contentRect, unsigned styleMask, A&&... arguments) {
        const double scale = onScreenScale();
        if (scale <= 0) return nullptr;
        auto window = std::make_shared<W>(contentRect, scale, 0, std::forward<A>(arguments)...);
        putOnScreen(window, contentRect, styleMask);
        return window;
    }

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
    // Sets the title, also on screen.
    void setTitle(std::string text);
    unsigned styleMask() const { return styleMask_; }
    // True for windows shown through GTK.
    bool isOnScreen() const { return gtk_ != nullptr; }
    _GtkWidget* gtkWindow() const;

    // Centres the frame on the main screen (GTK leaves the final place to the window
    // manager).
    void center();
    void makeKeyAndOrderFront();
    void orderOut();
    bool isVisible() const;
    // Whether the window has the keyboard (GTK's active window).
    bool isKeyWindow() const { return key_; }
    // The back-end reports a change of key status; a change posts DidBecomeKey or DidResignKey.
    void keyStatusChanged(bool isKey);

    // Sheets: a modal window over this one; the handler gets endSheet's return code.
    using SheetHandler = std::function<void(long returnCode)>;
    void beginSheet(const std::shared_ptr<Window>& sheet, SheetHandler handler = {});
    void beginCriticalSheet(const std::shared_ptr<Window>& sheet, SheetHandler handler = {});
    void endSheet(const std::shared_ptr<Window>& sheet, long returnCode = ModalResponse::stop);
    std::shared_ptr<Window> sheetParent() const { return sheetParent_.lock(); }
    std::shared_ptr<Window> attachedSheet() const { return attachedSheet_; }

    // Lays out the content and places every widget; runs by itself before GTK draws.
    void displayIfNeeded();
    // Something in the content changed that GTK shows.
    void setNeedsDisplay();
    // What GTK draws of the content, in pixels; none for windows not on screen.
    cg::ImagePtr snapshot();
    // The snapshot as a PNG file; false, with a log line, when there is none.
    bool writeSnapshot(const std::filesystem::path& file);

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
    // A key down goes to performKeyEquivalent first, then to the first responder; a
    // key up to the first responder.
    void sendEvent(const Event& event);
    // Offers the key to the content's key equivalents (buttons); true when taken.
    virtual bool performKeyEquivalent(const Event& event);

    // Replaces the beep for key downs that no responder took (key ups are dropped).
    std::function<void(const Event&)> unhandledKeyHandler;
    void noResponderFor(const Event& event) override;
    bool acceptsFirstResponder() const override { return true; }

    // The content view's tree needs a layout pass; windows on screen schedule one.
    virtual void layoutNeeded() { setNeedsDisplay(); }
    // The content's constraints chose another content size.
    virtual void contentSizeFollowsLayout(cg::Size size);

    // The controller's view becomes the content view; the window tells the controller
    // when it shows, hides, closes and lays out.
    std::shared_ptr<ViewController> contentViewController() const { return contentViewController_; }
    void setContentViewController(std::shared_ptr<ViewController> controller);
    // A guide on the content view that fills it (there is no title bar inside the
    // content on GTK), made on first use.
    std::shared_ptr<LayoutGuide> contentLayoutGuide();
    // The view that gets the focus when the window first shows, held weakly.
    std::shared_ptr<View> initialFirstResponder() const { return initialFirstResponder_.lock(); }
    void setInitialFirstResponder(const std::shared_ptr<View>& view) { initialFirstResponder_ = view; }
    // Painted under the content on screen; none is the theme's window colour.
    std::optional<cg::Color> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<cg::Color> color);
    // A drag on the background (where no widget takes the press) moves the window.
    bool isMovableByWindowBackground = false;
    std::weak_ptr<WindowDelegate> delegate;
    // False: close() only hides the window, and it can be shown again with its content
    // (windows of window controllers). True: close() lets the content go.
    bool isReleasedWhenClosed = true;
    // Asks the delegate's windowShouldClose, then closes; what the close button does.
    void performClose();
    // The screen the window is on; none without screens.
    std::shared_ptr<Screen> screen() const;
    // NSWindow.frameRect(forContentRect:styleMask:): the content with the window manager's
    // title bar above it. GTK 4 learns the real decorations only once a window shows, so a
    // titled window counts a generous title bar's height, a borderless one none.
    static cg::Rect frameRectForContentRect(cg::Rect contentRect, unsigned styleMask);
    static constexpr cg::Float titleBarAllowance = 50;

    // "<ns::Window: 0x...; screen 0, frame (0.0, 0.0, 1920.0, 1080.0), scale 2.0>"
    std::string description() const override;

    struct GtkParts;

private:
    friend class View;
    friend struct GtkParts;
    void dropContentView() { contentView_.reset(); }
    void startSheet(const std::shared_ptr<Window>& sheet, SheetHandler handler);
    void titleChanged();
    void presentSheet(Window& sheet);
    void closeOnScreen();

    cg::Rect frame_;
    double backingScaleFactor_ = 1.0;
    int screenIndex_ = 0;
    std::shared_ptr<View> contentView_;
    std::weak_ptr<Responder> firstResponder_;
    unsigned styleMask_ = WindowStyleMask::borderless;
    // 0 when GTK cannot start.
    static double onScreenScale();
    static void putOnScreen(const std::shared_ptr<Window>& window, cg::Rect contentRect, unsigned styleMask);
    std::unique_ptr<GtkParts> gtk_;
    std::weak_ptr<Window> sheetParent_;
    std::shared_ptr<Window> attachedSheet_;
    SheetHandler sheetHandler_;
    bool key_ = false;
    std::shared_ptr<ViewController> contentViewController_;
    std::shared_ptr<LayoutGuide> contentLayoutGuide_;
    std::weak_ptr<View> initialFirstResponder_;
    std::optional<cg::Color> backgroundColor_;
    bool focusedOnce_ = false;
    void applyBackgroundColor();
};

}  // namespace ns
