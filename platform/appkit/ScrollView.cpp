#include "appkit/ScrollView.h"

#include "appkit/TextView.h"

#include "appkit/Gtk.h"
#include "appkit/TableView.h"
#include "appkit/Window.h"
#include "appkit/gtk/FrameContainer.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace ns {

namespace {

// Room that a scroller that never hides takes, until GTK tells the real width.
constexpr cg::Float scrollerWidth = 15;

// Scrolls the least that brings the window's focused widget into view, when it lies in
// the scrolled document; a focus elsewhere, or none, leaves the position alone. False
// while the focused widget waits for GTK to give it its place (it was just added).
bool scrollFocusIntoView(GtkScrolledWindow* scrolled) {
    GtkWidget* widget = GTK_WIDGET(scrolled);
    GtkRoot* root = gtk_widget_get_root(widget);
    GtkWidget* focus = root ? gtk_root_get_focus(root) : nullptr;
    GtkWidget* viewport = gtk_scrolled_window_get_child(scrolled);
    GtkWidget* document = GTK_IS_VIEWPORT(viewport) ? gtk_viewport_get_child(GTK_VIEWPORT(viewport)) : nullptr;
    if (!focus || !document || !gtk_widget_get_mapped(widget) || !gtk_widget_is_ancestor(focus, document)) return true;
    if (gtk_widget_get_width(focus) == 0 && gtk_widget_get_height(focus) == 0) return false;
    graphene_rect_t bounds;
    if (!gtk_widget_compute_bounds(focus, document, &bounds)) return true;
    GtkAdjustment* vertical = gtk_scrolled_window_get_vadjustment(scrolled);
    const double top = bounds.origin.y, bottom = top + bounds.size.height;
    const double value = gtk_adjustment_get_value(vertical), page = gtk_adjustment_get_page_size(vertical);
    if (top < value) gtk_adjustment_set_value(vertical, top);
    else if (bottom > value + page) gtk_adjustment_set_value(vertical, std::min(top, bottom - page));
    return true;
}

// Frames a just-added focused widget may wait for its place before the scroll view stops
// following it.
constexpr int framesToWait = 10;

// The window's focus moved: the scrolled window given as data follows it, at once or
// once GTK placed the focused widget.
void focusMoved(GObject*, GParamSpec*, gpointer data) {
    GtkWidget* scrolled = GTK_WIDGET(data);
    if (scrollFocusIntoView(GTK_SCROLLED_WINDOW(scrolled))) return;
    if (g_object_get_data(G_OBJECT(scrolled), "blinkvista-focus-frames")) return;
    g_object_set_data(G_OBJECT(scrolled), "blinkvista-focus-frames", GINT_TO_POINTER(framesToWait));
    gtk_widget_add_tick_callback(
        scrolled,
        +[](GtkWidget* w, GdkFrameClock*, gpointer) -> gboolean {
            const int left = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(w), "blinkvista-focus-frames")) - 1;
            if (scrollFocusIntoView(GTK_SCROLLED_WINDOW(w)) || left <= 0) {
                g_object_set_data(G_OBJECT(w), "blinkvista-focus-frames", nullptr);
                return G_SOURCE_REMOVE;
            }
            g_object_set_data(G_OBJECT(w), "blinkvista-focus-frames", GINT_TO_POINTER(left));
            return G_SOURCE_CONTINUE;
        },
        nullptr, nullptr);
}

// While mapped, the scrolled window watches its window's focus; the watch ends with the
// mapping, or with the scrolled window.
void watchFocusWhileMapped(GtkWidget* scrolled) {
    g_signal_connect(scrolled, "map", G_CALLBACK(+[](GtkWidget* w, gpointer) {
                         GtkRoot* root = gtk_widget_get_root(w);
                         if (!root) return;
                         const gulong id = g_signal_connect_object(root, "notify::focus-widget", G_CALLBACK(focusMoved), w,
                                                                   GConnectFlags(0));
                         g_object_set_data(G_OBJECT(w), "blinkvista-focus-root", root);
                         g_object_set_data(G_OBJECT(w), "blinkvista-focus-watch", GSIZE_TO_POINTER(id));
                     }),
                     nullptr);
    g_signal_connect(scrolled, "unmap", G_CALLBACK(+[](GtkWidget* w, gpointer) {
                         // GTK unmaps a widget before it leaves its root, so the root watched
                         // is still there.
                         auto* root = static_cast<GObject*>(g_object_get_data(G_OBJECT(w), "blinkvista-focus-root"));
                         const gulong id = GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(w), "blinkvista-focus-watch"));
                         if (root && id && root == G_OBJECT(gtk_widget_get_root(w)) && g_signal_handler_is_connected(root, id))
                             g_signal_handler_disconnect(root, id);
                         g_object_set_data(G_OBJECT(w), "blinkvista-focus-root", nullptr);
                         g_object_set_data(G_OBJECT(w), "blinkvista-focus-watch", nullptr);
                     }),
                     nullptr);
}

}  // namespace

ClipView::ClipView(cg::Rect frame) : View(frame) {}

std::shared_ptr<View> ClipView::documentView() const { return subviews().empty() ? nullptr : subviews().front(); }

void ClipView::setDocumentView(std::shared_ptr<View> view) {
    while (!subviews().empty()) subviews().back()->removeFromSuperview();
    if (!view) return;
    addSubview(view);
    if (auto table = std::dynamic_pointer_cast<TableView>(view)) table->tile();
    fillWithText();
}

void ClipView::setFrameSize(cg::Size size) {
    View::setFrameSize(size);
    if (auto table = std::dynamic_pointer_cast<TableView>(documentView())) table->tile();
    fillWithText();
}

void ClipView::fillWithText() {
    // A text view grows down to the clip's bottom, as AppKit's vertically resizable
    // text views do, so that the whole visible area takes clicks and typing.
    auto text = std::dynamic_pointer_cast<TextView>(documentView());
    if (!text) return;
    const cg::Size size = text->frame().size;
    if (size.height < frame().size.height) text->setFrameSize({size.width, frame().size.height});
}

bool ClipView::isFlipped() const {
    auto document = documentView();
    return document && document->isFlipped();
}

ScrollView::ScrollView(cg::Rect frame) : View(frame) {}

ScrollView::~ScrollView() {
    if (widget_) g_object_unref(widget_);
}

std::shared_ptr<ScrollView> ScrollView::make(cg::Rect frame) {
    auto view = std::make_shared<ScrollView>(frame);
    view->setContentView(std::make_shared<ClipView>());
    return view;
}

void ScrollView::setContentView(std::shared_ptr<ClipView> clip) {
    auto document = documentView();
    if (clip_) clip_->removeFromSuperview();
    clip_ = std::move(clip);
    if (!clip_) return;
    addSubview(clip_);
    if (document && !clip_->documentView()) clip_->setDocumentView(document);
    tile();
}

void ScrollView::setDocumentView(std::shared_ptr<View> view) {
    if (!clip_) setContentView(std::make_shared<ClipView>());
    clip_->setDocumentView(std::move(view));
    if (auto w = window()) w->setNeedsDisplay();
}

void ScrollView::setHasVerticalScroller(bool has) {
    hasVerticalScroller_ = has;
    applyPolicy();
    tile();
}

void ScrollView::setAutohidesScrollers(bool autohides) {
    autohides_ = autohides;
    applyPolicy();
    tile();
}

void ScrollView::setBorderType(BorderType type) {
    borderType_ = type;
    applyPolicy();
    tile();
}

cg::Float ScrollView::borderWidth() const { return borderType_ == BorderType::noBorder ? 0 : 1; }

cg::Float ScrollView::scrollerRoom() const {
    if (!hasVerticalScroller_ || autohides_) return 0;
    if (widget_)
        if (GtkWidget* bar = gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(widget_))) {
            int min = 0, natural = 0;
            gtk_widget_measure(bar, GTK_ORIENTATION_HORIZONTAL, -1, &min, &natural, nullptr, nullptr);
            if (natural > 0) return natural;
        }
    return scrollerWidth;
}

cg::Size ScrollView::contentSize() const {
    const cg::Float border = borderWidth();
    cg::Float width = frame().size.width - 2 * border;
    if (viewportWidth_ > 0) width = viewportWidth_;
    else if (hasVerticalScroller_ && !autohides_) width -= scrollerWidth;
    return {std::max<cg::Float>(width, 0), std::max<cg::Float>(frame().size.height - 2 * border, 0)};
}

cg::Size ScrollView::frameSizeForContentSize(cg::Size content) const {
    const cg::Float border = borderWidth();
    return {content.width + 2 * border + scrollerRoom(), content.height + 2 * border};
}

void ScrollView::setFrameSize(cg::Size size) {
    View::setFrameSize(size);
    tile();
}

void ScrollView::tile() {
    if (!clip_) return;
    const cg::Float border = borderWidth();
    clip_->setFrame({{border, border}, contentSize()});
}

void ScrollView::viewportWidthChanged(int width) {
    if (width == viewportWidth_) return;
    viewportWidth_ = width;
    tile();
    if (auto w = window()) w->setNeedsDisplay();
}

void ScrollView::applyPolicy() const {
    if (!widget_) return;
    GtkScrolledWindow* sw = GTK_SCROLLED_WINDOW(widget_);
    const GtkPolicyType vertical =
        !hasVerticalScroller_ ? GTK_POLICY_EXTERNAL : (autohides_ ? GTK_POLICY_AUTOMATIC : GTK_POLICY_ALWAYS);
    gtk_scrolled_window_set_policy(sw, GTK_POLICY_NEVER, vertical);
    // A scroller that never hides takes its own room instead of floating over the rows.
    gtk_scrolled_window_set_overlay_scrolling(sw, autohides_);
    gtk_scrolled_window_set_has_frame(sw, borderType_ != BorderType::noBorder);
}

_GtkWidget* ScrollView::gtkWidget() const {
    if (widget_ || !gtk::isStarted()) return widget_;
    widget_ = gtk_scrolled_window_new();
    g_object_ref_sink(widget_);
    inner_ = Gtk::make_managed<gtk::FrameContainer>();
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(widget_), GTK_WIDGET(inner_->gobj()));
    // The document's widgets come and go (a table reloading its rows); GTK's own focus
    // following would scroll the document back to its top when the focus leaves with
    // one. The scroll view follows only a focus that lands in the document.
    if (GtkWidget* viewport = gtk_scrolled_window_get_child(GTK_SCROLLED_WINDOW(widget_)); GTK_IS_VIEWPORT(viewport))
        gtk_viewport_set_scroll_to_focus(GTK_VIEWPORT(viewport), FALSE);
    watchFocusWhileMapped(widget_);
    std::weak_ptr<Responder> weak = std::const_pointer_cast<Responder>(weak_from_this().lock());
    inner_->sizeChanged = [weak](int width, int) {
        if (auto self = std::static_pointer_cast<ScrollView>(weak.lock())) self->viewportWidthChanged(width);
    };
    applyPolicy();
    return widget_;
}

void ScrollView::scrollToTop() {
    if (!widget_) return;
    GtkScrolledWindow* sw = GTK_SCROLLED_WINDOW(widget_);
    // A flick of the wheel still gliding would carry the document away again: turning
    // kinetic scrolling off stops it.
    if (gtk_scrolled_window_get_kinetic_scrolling(sw)) {
        gtk_scrolled_window_set_kinetic_scrolling(sw, FALSE);
        gtk_scrolled_window_set_kinetic_scrolling(sw, TRUE);
    }
    GtkAdjustment* along = gtk_scrolled_window_get_vadjustment(sw);
    gtk_adjustment_set_value(along, gtk_adjustment_get_lower(along));
}

gtk::FrameContainer* ScrollView::gtkDocumentContainer() const {
    gtkWidget();
    return inner_;
}

}  // namespace ns
