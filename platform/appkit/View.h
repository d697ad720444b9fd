// Stand-in for AppKit's NSView, small: a frame in the superview's y-up coordinates
// (bounds always start at the origin), the view tree with its window, the backing
// scale taken from the window, the window and superview move hooks in AppKit's order,
// autoresizing of subviews by their masks, the hidden flag, and a place in the
// responder chain (superview, then window). Views are held by std::shared_ptr; the
// superview and window links are weak.
// Auto Layout: constraints installed on views, layout guides, intrinsic content sizes
// with hugging and compression-resistance priorities, alignment insets and baselines;
// the tree's root solves them all (LayoutEngine) and sets the frames of the views that
// do not translate their autoresizing masks. In GTK windows drawing views are drawn
// through a widget; on GPU views, the views with a picture of their own (text fields)
// are shown over the drawable (contentImage).
// Tracking areas send mouse entered and exited to their owners as the pointer moves over
// the view (in GTK windows: pointer motion over the view's widget); AppKit's
// updateTrackingAreas runs after a size change and a move into a window.
// Not covered: scaled bounds, coordinate conversion other than from the window, mouse
// moved and cursor updates, mouse events other than the left click, which goes to the
// deepest visible view under it.
#pragma once

#include "appkit/LayoutConstraint.h"
#include "appkit/Responder.h"
#include "coregraphics/Color.h"
#include "coregraphics/Geometry.h"
#include "coregraphics/Image.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _GtkWidget;

namespace ns {

namespace gtk {
class FrameContainer;
}

class Window;
class LayoutEngine;
class DraggingInfo;

// NSTrackingArea.Options raw values.
namespace TrackingAreaOptions {
inline constexpr unsigned mouseEnteredAndExited = 0x01;
inline constexpr unsigned mouseMoved = 0x02;
inline constexpr unsigned cursorUpdate = 0x04;
inline constexpr unsigned activeWhenFirstResponder = 0x10;
inline constexpr unsigned activeInKeyWindow = 0x20;
inline constexpr unsigned activeInActiveApp = 0x40;
inline constexpr unsigned activeAlways = 0x80;
inline constexpr unsigned assumeInside = 0x100;
inline constexpr unsigned inVisibleRect = 0x200;
inline constexpr unsigned enabledDuringMouseDrag = 0x400;
}  // namespace TrackingAreaOptions

// NSTrackingArea: a rectangle of a view (in its coordinates) whose owner hears the
// pointer come and go. The owner is held weakly.
class TrackingArea {
public:
    TrackingArea(cg::Rect rect, unsigned options, const std::shared_ptr<Responder>& owner, std::intptr_t userInfo = 0)
        : rect_(rect), options_(options), owner_(owner), userInfo_(userInfo),
          inside_((options & TrackingAreaOptions::assumeInside) != 0) {}
    cg::Rect rect() const { return rect_; }
    unsigned options() const { return options_; }
    std::shared_ptr<Responder> owner() const { return owner_.lock(); }
    std::intptr_t userInfo() const { return userInfo_; }
    // Whether the pointer was last seen inside; assumeInside starts it true.
    bool pointerInside() const { return inside_; }

private:
    friend class View;
    cg::Rect rect_;
    unsigned options_;
    std::weak_ptr<Responder> owner_;
    std::intptr_t userInfo_;
    bool inside_;
};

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

class View : public Responder, public Voli {
public:
    // A view must be owned by a std::shared_ptr before it joins a tree.
    explicit View(cg::Rect frame);
    static std::shared_ptr<View> make(cg::Rect frame);
    ~View() override;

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
    void setHidden(bool hidden);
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
    // A view that answers none at its own centre is no click target in GTK either, so
    // that clicks fall through to the widgets behind it.
    virtual std::shared_ptr<View> hitTest(cg::Point point);
    // A point of the window in this view's coordinates.
    cg::Point convertFromWindow(cg::Point point) const;
    // A left click: views that do not take it hand it to the subview under it; one that
    // no view takes is dropped.
    void mouseDown(const Event& event) override;

    // Tracking areas, in the order they were added.
    const std::vector<std::shared_ptr<TrackingArea>>& trackingAreas() const { return trackingAreas_; }
    void addTrackingArea(const std::shared_ptr<TrackingArea>& area);
    void removeTrackingArea(const std::shared_ptr<TrackingArea>& area);
    // Rebuilds the view's tracking areas; the base version does nothing.
    virtual void updateTrackingAreas() {}
    // The pointer is at a point of the window, or has left the view (none): areas with
    // entered-and-exited tell their owners where the pointer crossed their edge.
    void trackPointer(std::optional<cg::Point> locationInWindow);
    // Asks the window to draw the view again.
    void setNeedsDisplay();

    // NSView's draw(_:); GTK windows call it through a drawing widget for views that
    // override it (the GPU views present themselves).
    virtual void draw(cg::Rect dirtyRect);
    // The picture of the view's own content at the scale, for the views that the GPU
    // view below them shows over its drawable (text fields); none for other views.
    virtual cg::ImagePtr contentImage(double scale) const;
    // True for views whose draw(_:) is to be shown; set by subclasses that draw.
    virtual bool drawsContent() const { return false; }
    // A layer-backed view with a background colour paints that colour under its drawing.
    bool wantsLayer = false;
    std::optional<cg::Color> layerBackgroundColor;
    // The GTK widget that shows a control in a GTK window, made when it is first asked
    // for (the control asks when it is measured, the window when it shows the view);
    // drawing views get one from their window.
    virtual _GtkWidget* gtkWidget() const { return nullptr; }
    // Offers a key-down with its key equivalent to the tree below; true when a view took
    // it (buttons with a matching key equivalent do).
    virtual bool performKeyEquivalent(const Event& event);
    // y grows downward inside the view.
    virtual bool isFlipped() const { return false; }
    // Views that scroll part of their subtree (scroll views) show it in a container of
    // their own: the document view's widgets go there, placed relative to the document.
    virtual gtk::FrameContainer* gtkDocumentContainer() const { return nullptr; }
    virtual std::shared_ptr<View> gtkDocumentView() const { return nullptr; }

    // The pasteboard types the view accepts in drops, in registration order; registering
    // adds the types not there yet. In GTK windows files (file URLs and URLs) and text
    // (strings) dropped on the view's widget arrive in performDragOperation.
    const std::vector<std::string>& registeredDraggedTypes() const { return draggedTypes_; }
    // NSDraggingDestination's performDragOperation(_:): true when the view took the drop;
    // the base version takes none.
    virtual bool performDragOperation(const DraggingInfo&) { return false; }
    void registerForDraggedTypes(const std::vector<std::string>& types);
    void unregisterDraggedTypes() { draggedTypes_.clear(); }

    // The key-view loop: the next view that Tab moves to, held weakly. The next valid
    // key view is the first along the loop that can become key; none when the loop
    // holds no such view (the view itself counts only when the loop comes back to it).
    std::shared_ptr<View> nextKeyView() const { return nextKeyView_.lock(); }
    void setNextKeyView(const std::shared_ptr<View>& view) { nextKeyView_ = view; }
    std::shared_ptr<View> nextValidKeyView() const;
    // Accepts the first responder, shows and is in a window.
    virtual bool canBecomeKeyView() const;
    // NSView.tag: -1 unless a subclass keeps one.
    virtual long tag() const { return -1; }
    // The application's appearance changed (dark or light).
    virtual void viewDidChangeEffectiveAppearance();

    // Auto Layout.
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesMask_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates);
    const LayoutConstraints& constraints() const { return constraints_; }
    // Installs on this view and activates; the same as activating the constraints.
    void addConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    void addConstraints(const LayoutConstraints& constraints);
    void removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    void removeConstraints(const LayoutConstraints& constraints);
    const std::vector<std::shared_ptr<LayoutGuide>>& layoutGuides() const { return layoutGuides_; }
    void addLayoutGuide(const std::shared_ptr<LayoutGuide>& guide);
    void removeLayoutGuide(const std::shared_ptr<LayoutGuide>& guide);

    // NSViewNoIntrinsicMetric.
    static constexpr cg::Float noIntrinsicMetric = -1;
    // (noIntrinsicMetric, noIntrinsicMetric) unless a subclass measures its content.
    virtual cg::Size intrinsicContentSize() const;
    void invalidateIntrinsicContentSize() { setNeedsLayout(true); }
    LayoutPriority contentHuggingPriority(LayoutOrientation orientation) const;
    void setContentHuggingPriority(LayoutPriority priority, LayoutOrientation orientation);
    LayoutPriority contentCompressionResistancePriority(LayoutOrientation orientation) const;
    void setContentCompressionResistancePriority(LayoutPriority priority, LayoutOrientation orientation);
    virtual cg::EdgeInsets alignmentRectInsets() const { return {}; }
    virtual cg::Float firstBaselineOffsetFromTop() const { return 0; }
    virtual cg::Float baselineOffsetFromBottom() const { return 0; }

    // The smallest size the subtree's constraints allow.
    cg::Size fittingSize() const;
    bool needsLayout() const;
    // Marks the whole tree: layout runs for its root.
    void setNeedsLayout(bool needs);
    // Solves the tree's constraints and sets the frames, when something changed.
    void layoutSubtreeIfNeeded();
    // True when the constraints leave the frame free, so that only the weakest stays
    // (the frame it had) decide it.
    bool hasAmbiguousLayout();

    std::shared_ptr<View> layoutOwnerView() const override;
    cg::EdgeInsets layoutInsets() const override { return alignmentRectInsets(); }
    double layoutFirstBaseline() const override { return firstBaselineOffsetFromTop(); }
    double layoutLastBaselineFromBottom() const override { return baselineOffsetFromBottom(); }

    // The superview; for a window's content view, the window.
    std::shared_ptr<Responder> nextResponder() const override;

    // The dynamic type's name, e.g. "ns::View".
    virtual std::string className() const;
    // "<ns::View: 0x55d0c2a1e2f0>"
    std::string description() const override;

protected:
    // Told after the frame or the hidden flag changed (the GTK back-end follows).
    virtual void viewDidChangeGeometry() {}

private:
    friend class Window;
    friend class LayoutConstraint;
    friend class LayoutGuide;
    friend class LayoutEngine;

    std::shared_ptr<View> sharedView();
    void notifyWillMoveToWindow(const std::shared_ptr<Window>& newWindow);
    void setWindowInSubtree(const std::shared_ptr<Window>& newWindow);
    void notifyDidMoveToWindow();
    void notifyBackingChange();
    // Window moves of this subtree when it leaves or joins a tree.
    void changeWindow(const std::shared_ptr<Window>& newWindow);
    void eraseSubview(const View& view);
    void resizeSubviews(cg::Size oldSize);

    void markLayoutAfterFrameChange();
    View& layoutRoot();

    cg::Rect frame_;
    bool hidden_ = false;
    bool translatesMask_ = true;
    bool layoutDirty_ = true;
    LayoutPriority hugging_[2] = {LayoutPriorityValue::defaultLow, LayoutPriorityValue::defaultLow};
    LayoutPriority compression_[2] = {LayoutPriorityValue::defaultHigh, LayoutPriorityValue::defaultHigh};
    LayoutConstraints constraints_;
    std::vector<std::shared_ptr<LayoutGuide>> layoutGuides_;
    std::unique_ptr<LayoutEngine> engine_;
    std::weak_ptr<View> superview_;
    std::weak_ptr<Window> window_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::string> draggedTypes_;
    std::vector<std::shared_ptr<TrackingArea>> trackingAreas_;
    std::weak_ptr<View> nextKeyView_;
};

// "[<ns::View: 0x...>, <mtk::View: 0x...>]", as a list of views prints.
std::string describe(const std::vector<std::shared_ptr<View>>& views);

}  // namespace ns
