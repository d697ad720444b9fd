// Stand-in for AppKit's NSView, small: a frame in the superview's y-up coordinates
// (bounds always start at the origin), the view tree with its window, the backing
// scale taken from the window, the window and superview move hooks in AppKit's order,
// autoresizing of subviews by their masks, the hidden flag, and a place in the
// responder chain (superview, then window). Views are held by std::shared_ptr; the
// superview and window links are weak.
// Not covered: drawing and display invalidation (draw(_:) is never called by the
// platform; text fields give their picture to the GPU view they sit on), layers, flipped
// and scaled bounds, coordinate conversion, constraints, tracking areas, mouse events
// other than the left click, which goes to the deepest visible view under it.
#pragma once

#include "appkit/Responder.h"
#include "coregraphics/Geometry.h"
#include "coregraphics/Image.h"

#include <memory>
#include <string>
#include <vector>

namespace ns {

class Window;

// NSView.AutoresizingMask raw values.
namespace AutoresizingMask {
inline constexpr unsigned none = 0;
inline constexpr unsigned minXMargin = 1;
inline constexpr unsigned width = 2;
inline constexpr unsigned maxXMargin = 4;
inline constexpr unsigned minYMargin = 8;
inline constexpr unsigned height = 16;
inline constexpr unsigned maxYMargin = 32;
}  // namespace AutoresizingMask

class View : public Responder {
public:
    // A view must be owned by a std::shared_ptr before it joins a tree.
    explicit View(cg::Rect frame);
    static std::shared_ptr<View> make(cg::Rect frame);
    ~View() override = default;

    cg::Rect frame() const { return frame_; }
    cg::Rect bounds() const { return {0, 0, frame_.size.width, frame_.size.height}; }
    // setFrameOrigin, then setFrameSize when the size changes.
    virtual void setFrame(cg::Rect frame);
    virtual void setFrameOrigin(cg::Point origin);
    // Stores the size and, with autoresizesSubviews, resizes the subviews by their masks.
    virtual void setFrameSize(cg::Size size);
    unsigned autoresizingMask = AutoresizingMask::none;
    bool autoresizesSubviews = true;

    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // Adds the view at the end (it leaves its old superview first). Stops the process for
    // a view added to itself or to one of its own subviews.
    void addSubview(std::shared_ptr<View> view);
    void removeFromSuperview();
    // True for the view itself and for views below it.
    bool isDescendantOf(const View& other) const;

    std::shared_ptr<Window> window() const { return window_.lock(); }
    // The window's backing scale factor; 1 outside a window.
    virtual double backingScaleFactor() const;

    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    bool isHiddenOrHasHiddenAncestor() const;

    // AppKit's hooks. Moves into or out of a window notify the whole moving subtree:
    // every view's viewWillMoveToWindow first (subviews added by it are included),
    // then the change, then every view's viewDidMoveToWindow.
    virtual void viewWillMoveToWindow(const std::shared_ptr<Window>& newWindow);
    virtual void viewDidMoveToWindow();
    virtual void viewWillMoveToSuperview(const std::shared_ptr<View>& newSuperview);
    virtual void viewDidMoveToSuperview();
    // The window's backing scale factor changed.
    virtual void viewDidChangeBackingProperties();

    // hitTest(_:): the deepest visible view of this subtree under the point, given in the
    // superview's coordinates (in the window's for a content view); nullptr when none.
    std::shared_ptr<View> hitTest(cg::Point point);
    // A point of the window in this view's coordinates.
    cg::Point convertFromWindow(cg::Point point) const;
    // A left click: views that do not take it hand it to the subview under it; one that
    // no view takes is dropped.
    void mouseDown(const Event& event) override;

    // NSView's draw(_:); nothing calls it here (the GPU views present themselves).
    virtual void draw(cg::Rect dirtyRect);
    // The picture of the view's own content at the scale, for the views that the GPU
    // view below them shows over its drawable (text fields); none for other views.
    virtual cg::ImagePtr contentImage(double scale) const;

    // The superview; for a window's content view, the window.
    std::shared_ptr<Responder> nextResponder() const override;

    // The dynamic type's name, e.g. "ns::View".
    virtual std::string className() const;
    // "<ns::View: 0x55d0c2a1e2f0>"
    virtual std::string description() const;

private:
    friend class Window;

    std::shared_ptr<View> sharedView();
    void notifyWillMoveToWindow(const std::shared_ptr<Window>& newWindow);
    void setWindowInSubtree(const std::shared_ptr<Window>& newWindow);
    void notifyDidMoveToWindow();
    void notifyBackingChange();
    // Window moves of this subtree when it leaves or joins a tree.
    void changeWindow(const std::shared_ptr<Window>& newWindow);
    void eraseSubview(const View& view);
    void resizeSubviews(cg::Size oldSize);

    cg::Rect frame_;
    bool hidden_ = false;
    std::weak_ptr<View> superview_;
    std::weak_ptr<Window> window_;
    std::vector<std::shared_ptr<View>> subviews_;
};

// "[<ns::View: 0x...>, <mtk::View: 0x...>]", as a list of views prints.
std::string describe(const std::vector<std::shared_ptr<View>>& views);

}  // namespace ns
