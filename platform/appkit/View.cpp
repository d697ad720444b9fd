/*
 * Keeps a tree of views with their frames, window, constraints and tracking areas. Parents own
 * their subviews and subviews point back weakly, so a view must be owned by a shared_ptr before it
 * joins. A move to another superview or window calls the "will" hooks, changes the links, then
 * calls the "did" hooks. Layout state sits at the root of each tree: a change marks the root and
 * tells its window, and layoutSubtreeIfNeeded() runs the root's engine. Pointer events start in
 * window coordinates and are converted down to the view.
 */
#include "appkit/View.h"

#include "foundation/TypeName.h"

#include "appkit/Window.h"
#include "appkit/layout/LayoutEngine.h"

#include "foundation/Fatal.h"

#include <fmt/format.h>

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <typeinfo>

namespace ns {

namespace {

// Spreads a change of the superview's length over the flexible parts of one axis (the
// leading margin, the length, the trailing margin), in proportion to their lengths, or
// evenly when they are all zero. Returns the new start and length.
std::pair<cg::Float, cg::Float> resizeAxis(cg::Float start, cg::Float length, cg::Float oldTotal, cg::Float delta,
                                           bool flexibleStart, bool flexibleLength, bool flexibleEnd) {
    const std::array<bool, 3> flexible{flexibleStart, flexibleLength, flexibleEnd};
    const std::array<cg::Float, 3> parts{start, length, oldTotal - start - length};
    int count = 0;
    cg::Float sum = 0;
    for (std::size_t i = 0; i < 3; ++i)
        if (flexible[i]) {
            ++count;
            // A negative part, such as the trailing margin of a view that sticks out of its
            // superview, counts as zero and gets no share.
            sum += std::max<cg::Float>(parts[i], 0);
        }
    if (count == 0 || delta == 0) return {start, length};
    // With start 20, length 60, an old total of 100 and a delta of 40, a flexible length and end
    // sum to 80: the length gains 40 * 60 / 80 = 30 and becomes 90, the start stays 20, and the
    // trailing margin takes the other 10.
    auto share = [&](std::size_t i) -> cg::Float {
        if (!flexible[i]) return 0;
        if (sum > 0) return delta * std::max<cg::Float>(parts[i], 0) / sum;
        return delta / count;
    };
    // The trailing margin is not returned, as it follows from the other two. A shrinking superview
    // can take the length down to 0 but not below.
    return {start + share(0), std::max<cg::Float>(length + share(1), 0)};
}

}  // namespace

View::View(cg::Rect frame) : frame_(frame) {}

View::~View() = default;

std::shared_ptr<View> View::make(cg::Rect frame) { return std::make_shared<View>(frame); }

std::shared_ptr<View> View::sharedView() {
    qm::precondition(!weak_from_this().expired(), "A view must be owned by a shared_ptr to join a view tree");
    return std::static_pointer_cast<View>(shared_from_this());
}

// Each setter ignores an unchanged part, so a frame that both moves and resizes reports
// viewDidChangeGeometry() twice, the first time with the new origin and the old size.
void View::setFrame(cg::Rect frame) {
    setFrameOrigin(frame.origin);
    if (!(frame.size == frame_.size)) setFrameSize(frame.size);
}

void View::setFrameOrigin(cg::Point origin) {
    if (frame_.origin == origin) return;
    frame_.origin = origin;
    markLayoutAfterFrameChange();
    viewDidChangeGeometry();
    if (auto w = window()) w->setNeedsDisplay();
}

void View::setFrameSize(cg::Size size) {
    const cg::Size old = frame_.size;
    if (old == size) return;
    frame_.size = size;
    // resizeSubviews() reads the new size from frame_ and gets the old one as its argument, so
    // frame_.size must be stored before this call.
    if (autoresizesSubviews) resizeSubviews(old);
    markLayoutAfterFrameChange();
    viewDidChangeGeometry();
    updateTrackingAreas();
    if (auto w = window()) w->setNeedsDisplay();
}

void View::setHidden(bool hidden) {
    if (hidden_ == hidden) return;
    hidden_ = hidden;
    viewDidChangeGeometry();
    if (auto w = window()) w->setNeedsDisplay();
}

bool View::performKeyEquivalent(const Event& event) {
    // A handler may add or remove subviews; the copy keeps the walk valid and the views alive. The
    // first subview that takes the event ends the search.
    const auto copy = subviews_;
    for (const auto& v : copy)
        if (!v->isHidden() && v->performKeyEquivalent(event)) return true;
    return false;
}

// A frame that constraints come from (the mask's, or the root's size) changed; frames
// that the engine itself sets do not start another pass.
void View::markLayoutAfterFrameChange() {
    // A view placed by constraints inside a superview has its frame as a result of layout, not as
    // an input, so a change of it asks for no new pass.
    if (!translatesMask_ && superview()) return;
    // While the engine applies its frames, only a view below the root that turns its mask into
    // constraints may mark the tree, because its autoresized frame is an input to the next pass.
    if (auto root = &layoutRoot(); root->engine_ && root->engine_->isApplying()) {
        if (!translatesMask_ || root == this) return;
    }
    setNeedsLayout(true);
}

// The root is the view without a superview; its engine_ and layoutDirty_ stand for the whole tree.
View& View::layoutRoot() {
    View* v = this;
    while (auto parent = v->superview_.lock()) v = parent.get();
    return *v;
}

void View::setTranslatesAutoresizingMaskIntoConstraints(bool translates) {
    if (translatesMask_ == translates) return;
    translatesMask_ = translates;
    setNeedsLayout(true);
}

void View::addConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    if (!constraint) return;
    if (constraint->isActive()) constraint->setActive(false);
    if (!constraint->finiteNumbers()) {
        constraint->setActive(true);  // logs the refusal
        return;
    }
    constraint->active_ = true;
    constraint->installedOn_ = std::static_pointer_cast<View>(sharedView());
    constraints_.push_back(constraint);
    setNeedsLayout(true);
}

void View::addConstraints(const LayoutConstraints& constraints) {
    for (const auto& c : constraints) addConstraint(c);
}

void View::removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    // A constraint installed on another view is left as it is.
    if (constraint && constraint->installedView().get() == this) constraint->setActive(false);
}

void View::removeConstraints(const LayoutConstraints& constraints) {
    for (const auto& c : constraints) removeConstraint(c);
}

void View::addLayoutGuide(const std::shared_ptr<LayoutGuide>& guide) {
    if (!guide) return;
    // A guide has one owner, so it leaves the old view's list before it joins this one; adding it
    // again to the same view leaves a single entry.
    if (auto old = guide->owningView()) old->removeLayoutGuide(guide);
    guide->owningView_ = sharedView();
    layoutGuides_.push_back(guide);
    setNeedsLayout(true);
}

void View::removeLayoutGuide(const std::shared_ptr<LayoutGuide>& guide) {
    std::erase(layoutGuides_, guide);
    // The owner is checked so that a call on the wrong view does not cut the guide off from its
    // real owner.
    if (guide && guide->owningView().get() == this) guide->owningView_.reset();
    setNeedsLayout(true);
}

cg::Size View::intrinsicContentSize() const { return {noIntrinsicMetric, noIntrinsicMetric}; }

LayoutPriority View::contentHuggingPriority(LayoutOrientation orientation) const {
    // Index 0 holds the horizontal priority and index 1 the vertical one, here and in
    // compression_.
    return hugging_[orientation == LayoutOrientation::vertical ? 1 : 0];
}

void View::setContentHuggingPriority(LayoutPriority priority, LayoutOrientation orientation) {
    hugging_[orientation == LayoutOrientation::vertical ? 1 : 0] = priority;
    setNeedsLayout(true);
}

LayoutPriority View::contentCompressionResistancePriority(LayoutOrientation orientation) const {
    return compression_[orientation == LayoutOrientation::vertical ? 1 : 0];
}

void View::setContentCompressionResistancePriority(LayoutPriority priority, LayoutOrientation orientation) {
    compression_[orientation == LayoutOrientation::vertical ? 1 : 0] = priority;
    setNeedsLayout(true);
}

bool View::needsLayout() const {
    return const_cast<View*>(this)->layoutRoot().layoutDirty_;
}

// Sets the flag for the whole tree, whichever view is asked. The window is told only when the flag
// goes from clean to dirty; further marks before the next pass stay silent.
void View::setNeedsLayout(bool needs) {
    View& root = layoutRoot();
    if (root.layoutDirty_ == needs) return;
    root.layoutDirty_ = needs;
    if (needs)
        if (auto w = root.window()) w->layoutNeeded();
}

void View::layoutSubtreeIfNeeded() {
    View& root = layoutRoot();
    if (!root.engine_) root.engine_ = std::make_unique<LayoutEngine>();
    // Frames that autoresizing changes while the engine applies its own feed the next
    // pass; a few passes settle any tree.
    for (int pass = 0; pass < 4 && root.layoutDirty_; ++pass) {
        // Cleared before the pass, so a mark set during layout survives and leads to another pass.
        root.layoutDirty_ = false;
        root.engine_->layout(root);
    }
    // Cleared even if the fourth pass marked the tree again. A flag left set would make
    // setNeedsLayout(true) return early, and the window would not hear of the next change.
    root.layoutDirty_ = false;
}

bool View::hasAmbiguousLayout() {
    // The engine answers from its last layout, so pending changes are laid out first; this also
    // makes sure that the root has an engine.
    layoutSubtreeIfNeeded();
    View& root = layoutRoot();
    return root.engine_ && root.engine_->isAmbiguous(*this);
}

cg::Size View::fittingSize() const {
    // Measures with an engine of its own, so the root's engine_ is not used for it.
    LayoutEngine engine;
    return engine.fittingSize(*const_cast<View*>(this));
}

std::shared_ptr<View> View::layoutOwnerView() const {
    return std::static_pointer_cast<View>(std::const_pointer_cast<Responder>(shared_from_this()));
}

void View::resizeSubviews(cg::Size oldSize) {
    const cg::Float dw = frame_.size.width - oldSize.width;
    const cg::Float dh = frame_.size.height - oldSize.height;
    const auto copy = subviews_;
    for (const auto& view : copy) {
        const unsigned m = view->autoresizingMask;
        // Views without a mask keep their frame. The others go through setFrame(), which passes a
        // change of size on to their own subviews.
        if (m == AutoresizingMask::none) continue;
        const cg::Rect f = view->frame();
        auto [x, w] = resizeAxis(f.origin.x, f.size.width, oldSize.width, dw, m & AutoresizingMask::minXMargin,
                                 m & AutoresizingMask::width, m & AutoresizingMask::maxXMargin);
        auto [y, h] = resizeAxis(f.origin.y, f.size.height, oldSize.height, dh, m & AutoresizingMask::minYMargin,
                                 m & AutoresizingMask::height, m & AutoresizingMask::maxYMargin);
        view->setFrame({x, y, w, h});
    }
}

// The walk starts at this view, so a view counts as its own descendant; addSubview() relies on
// that to refuse adding a view to itself.
bool View::isDescendantOf(const View& other) const {
    for (const View* v = this; v != nullptr;) {
        if (v == &other) return true;
        auto parent = v->superview_.lock();
        v = parent.get();
    }
    return false;
}

// Adding a view again to the same superview moves it to the end of subviews_, in front of its
// siblings. The superview hooks run then too, but the window hooks do not, as the window stays the
// same.
void View::addSubview(std::shared_ptr<View> view) {
    qm::precondition(view != nullptr, "addSubview with no view");
    qm::precondition(!isDescendantOf(*view), "A view cannot be added to itself or to one of its subviews");
    auto self = sharedView();
    view->viewWillMoveToSuperview(self);
    const auto target = window();
    const bool windowChanges = view->window() != target;
    if (windowChanges) view->notifyWillMoveToWindow(target);
    // Detaches the view directly instead of through removeFromSuperview(), which would send a
    // second set of hooks and pass through a state without a window. A window's content view has
    // no superview and is released by its window.
    if (auto old = view->superview()) old->eraseSubview(*view);
    else if (auto w = view->window(); w && w->contentView() == view) w->dropContentView();
    subviews_.push_back(view);
    view->superview_ = self;
    // The view is no longer a root, so an engine from its time as one is dropped; the new root's
    // engine lays it out.
    view->engine_.reset();
    setNeedsLayout(true);
    if (windowChanges) {
        // The whole subtree gets its window before the first "did" hook runs, so a hook finds its
        // subviews already in the new window.
        view->setWindowInSubtree(target);
        view->notifyDidMoveToWindow();
    }
    view->viewDidMoveToSuperview();
}

void View::removeFromSuperview() {
    auto parent = superview();
    if (!parent) {
        // A content view hangs on its window, not on a superview, so the window has to let it go.
        if (auto w = window(); w && w->contentView().get() == this) w->setContentView(nullptr);
        return;
    }
    // The superview may hold the last reference; this one keeps the view alive through the hooks
    // after eraseSubview().
    auto self = sharedView();
    viewWillMoveToSuperview(nullptr);
    const bool windowChanges = window() != nullptr;
    if (windowChanges) notifyWillMoveToWindow(nullptr);
    parent->eraseSubview(*this);
    superview_.reset();
    parent->setNeedsLayout(true);
    // The view is now the root of its own tree. While it had a superview its own flag was not kept
    // up to date, so it is set to make the next layout run.
    layoutDirty_ = true;
    if (windowChanges) {
        setWindowInSubtree(nullptr);
        notifyDidMoveToWindow();
    }
    viewDidMoveToSuperview();
}

void View::eraseSubview(const View& view) {
    std::erase_if(subviews_, [&](const std::shared_ptr<View>& v) { return v.get() == &view; });
}

// Moves a view to another window without touching its superview, in the same order: the "will"
// hooks, the window of the whole subtree, the "did" hooks.
void View::changeWindow(const std::shared_ptr<Window>& newWindow) {
    if (window() == newWindow) return;
    notifyWillMoveToWindow(newWindow);
    setWindowInSubtree(newWindow);
    notifyDidMoveToWindow();
}

void View::notifyWillMoveToWindow(const std::shared_ptr<Window>& newWindow) {
    viewWillMoveToWindow(newWindow);
    // The hook may have added or removed subviews; those present now move with the view.
    const auto copy = subviews_;
    for (const auto& view : copy) view->notifyWillMoveToWindow(newWindow);
}

void View::setWindowInSubtree(const std::shared_ptr<Window>& newWindow) {
    window_ = newWindow;
    // Calls no hooks, so subviews_ cannot change during the loop and needs no copy.
    for (const auto& view : subviews_) view->setWindowInSubtree(newWindow);
}

void View::notifyDidMoveToWindow() {
    if (window()) updateTrackingAreas();
    viewDidMoveToWindow();
    // A hook may take a subview out while this runs. The copy keeps it alive, and the superview
    // check passes over it, as its removal has already sent its own notices.
    const auto copy = subviews_;
    for (const auto& view : copy)
        if (view->superview().get() == this) view->notifyDidMoveToWindow();
}

void View::notifyBackingChange() {
    viewDidChangeBackingProperties();
    const auto copy = subviews_;
    for (const auto& view : copy) view->notifyBackingChange();
}

double View::backingScaleFactor() const {
    auto w = window();
    return w ? w->backingScaleFactor() : 1.0;
}

bool View::isHiddenOrHasHiddenAncestor() const {
    for (const View* v = this; v != nullptr;) {
        if (v->hidden_) return true;
        auto parent = v->superview_.lock();
        v = parent.get();
    }
    return false;
}

void View::viewWillMoveToWindow(const std::shared_ptr<Window>&) {}
void View::viewDidMoveToWindow() {}
void View::viewWillMoveToSuperview(const std::shared_ptr<View>&) {}
void View::viewDidMoveToSuperview() {}
void View::viewDidChangeBackingProperties() {}
void View::draw(cg::Rect) {}

cg::ImagePtr View::contentImage(double) const { return nullptr; }

std::shared_ptr<Responder> View::nextResponder() const {
    // The chain goes from view to superview, from the content view to its window, and ends at a
    // detached root.
    if (auto parent = superview()) return parent;
    if (auto w = window(); w && w->contentView().get() == this) return w;
    return nullptr;
}

// typeid of *this gives the dynamic type, so a subclass that does not override this still reports
// its own name.
std::string View::className() const { return ns::demangled(typeid(*this)); }

std::string View::description() const {
    return fmt::format("<{}: {}>", className(), static_cast<const void*>(this));
}

std::string describe(const std::vector<std::shared_ptr<View>>& views) {
    std::string text = "[";
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (i > 0) text += ", ";
        text += views[i] ? views[i]->description() : "nil";
    }
    return text + "]";
}

}  // namespace ns

namespace ns {

// Takes off the frame origin of each view from this one up to and including the root: window point
// (50, 40) in a view at (5, 20) whose root superview is at (10, 10) becomes (35, 10). Flipped
// views are not treated differently here; trackPointer() turns y over itself.
cg::Point View::convertFromWindow(cg::Point point) const {
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        point.x -= v->frame_.origin.x;
        point.y -= v->frame_.origin.y;
    }
    return point;
}

// The point is in the superview's coordinates, like frame_. Subviews are asked from the last,
// which lies in front, and the deepest hit wins. A point outside this frame is refused at once, so
// the part of a subview that sticks out cannot be hit.
std::shared_ptr<View> View::hitTest(cg::Point point) {
    if (hidden_ || !frame_.contains(point)) return nullptr;
    const cg::Point local{point.x - frame_.origin.x, point.y - frame_.origin.y};
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it)
        if (auto hit = (*it)->hitTest(local)) return hit;
    return sharedView();
}

// By default a view passes the click to its frontmost subview that is hit; if there is none, the
// click ends here. The event keeps its window location, so each level converts it anew.
void View::mouseDown(const Event& event) {
    const cg::Point local = convertFromWindow(event.locationInWindow());
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const auto& sub = *it;
        // A subview that answers no hit test there lets the click through to the ones behind.
        if (!sub->isHidden() && sub->frame().contains(local) && sub->hitTest(local)) {
            // sub refers to an element of subviews_, which the handler may change. The copy keeps
            // the view alive, and returning right after the call leaves the iterator unused.
            auto keep = sub;
            keep->mouseDown(event);
            return;
        }
    }
}

void View::addTrackingArea(const std::shared_ptr<TrackingArea>& area) {
    // An area already in the list is not added twice, since it would then be visited twice for
    // each pointer move.
    if (area && std::find(trackingAreas_.begin(), trackingAreas_.end(), area) == trackingAreas_.end())
        trackingAreas_.push_back(area);
}

void View::removeTrackingArea(const std::shared_ptr<TrackingArea>& area) {
    trackingAreas_.erase(std::remove(trackingAreas_.begin(), trackingAreas_.end(), area), trackingAreas_.end());
}

// No location means the pointer is nowhere in the view, so each area that tracks enter and exit
// and was inside gets an exit.
void View::trackPointer(std::optional<cg::Point> locationInWindow) {
    std::optional<cg::Point> local;
    if (locationInWindow) {
        local = convertFromWindow(*locationInWindow);
        // The rectangles of a flipped view count from the top: in a view 100 high, y 30 from the
        // bottom becomes 70.
        if (isFlipped()) local->y = frame_.size.height - local->y;
    }
    // An owner may rebuild the areas while it is told: go over a copy.
    const auto areas = trackingAreas_;
    for (const auto& area : areas) {
        if (!(area->options_ & TrackingAreaOptions::mouseEnteredAndExited)) continue;
        const bool inside = local && area->rect_.contains(*local);
        // Only a crossing of the edge sends an event; a move within the area or outside it sends
        // none.
        if (inside == area->inside_) continue;
        // Stored before the owner is told, so a nested call from the owner does not report the
        // same crossing again. It is stored even when the owner is gone.
        area->inside_ = inside;
        auto owner = area->owner();
        if (!owner) continue;
        const Event e = Event::enterExitEvent(inside ? EventType::mouseEntered : EventType::mouseExited,
                                              locationInWindow.value_or(cg::Point{}), area->userInfo_);
        if (inside) owner->mouseEntered(e);
        else owner->mouseExited(e);
    }
}

void View::setNeedsDisplay() {
    if (auto w = window()) w->setNeedsDisplay();
}

void View::registerForDraggedTypes(const std::vector<std::string>& types) {
    for (const auto& t : types)
        if (std::find(draggedTypes_.begin(), draggedTypes_.end(), t) == draggedTypes_.end()) draggedTypes_.push_back(t);
}

}  // namespace ns

namespace ns {

bool View::canBecomeKeyView() const {
    return acceptsFirstResponder() && !isHiddenOrHasHiddenAncestor() && window() != nullptr;
}

// This view can be the answer itself: in a loop A, B, A where B cannot take the focus, the walk
// from A returns A if A can. If neither can, A is found in seen and the result is null, as it is
// when the chain simply ends.
std::shared_ptr<View> View::nextValidKeyView() const {
    // A loop that never comes back here ends at the first view seen twice.
    std::vector<const View*> seen{this};
    for (auto view = nextKeyView(); view; view = view->nextKeyView()) {
        if (view->canBecomeKeyView()) return view;
        if (std::find(seen.begin(), seen.end(), view.get()) != seen.end()) break;
        seen.push_back(view.get());
    }
    return nullptr;
}

void View::viewDidChangeEffectiveAppearance() {}

}  // namespace ns
