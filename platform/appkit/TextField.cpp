/*
 * Holds a field's text, styling and layout options and mirrors them to a GTK entry when editable
 * or a label when not. Setters store the value first and touch the widget only if one exists; the
 * apply methods bring a widget up to date from the stored state. Typing travels the other way,
 * through the entry's "changed" signal to the stored text and the delegate, and a flag keeps the
 * field's own updates out of that path. Without a widget, size and picture come from the ct text
 * functions.
 */
#include "appkit/TextField.h"

#include "appkit/Gtk.h"
#include "appkit/PangoAttributes.h"
#include "appkit/Window.h"

#include "coregraphics/Context.h"
#include "coregraphics/TextDrawing.h"
#include "foundation/Guarded.h"
#include "foundation/OSLog.h"

#include <gtk/gtk.h>

#include <fmt/format.h>

#include <cmath>

namespace ns {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "NSTextField");
    return l;
}

float xalign(TextAlignment a) {
    switch (a) {
    case TextAlignment::right: return 1.0f;
    case TextAlignment::center: return 0.5f;
    default: return 0.0f;
    }
}

// A selectable label takes the focus when it is clicked, so that its text can be
// selected and copied, but Tab moves between controls only: the label can take the
// focus from a press on it until the focus leaves it. (A selectable GtkLabel that is
// merely not focusable still stops Tab, without taking the focus.)
void focusableOnlyWhenClicked(GtkWidget* label, bool selectable) {
    // A label that has the focus is left alone: its text may be set again while the user is
    // selecting part of it.
    if (!gtk_widget_has_focus(label)) gtk_widget_set_can_focus(label, FALSE);
    // The mark on the label keeps the handlers to one pair, although this runs again on each text
    // update.
    if (!selectable || g_object_get_data(G_OBJECT(label), "blinkvista-focus-on-click")) return;
    g_object_set_data(G_OBJECT(label), "blinkvista-focus-on-click", GINT_TO_POINTER(1));
    GtkGesture* press = gtk_gesture_click_new();
    // In the capture phase the press arrives here before the label's own handling, so the label
    // can already take the focus when it reacts.
    gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(press), GTK_PHASE_CAPTURE);
    auto pressed = +[](GtkGestureClick* gesture, int, double, double, gpointer) {
        GtkWidget* w = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(gesture));
        // Asked at the time of the press, since the handlers stay attached after the label stops
        // being selectable.
        if (gtk_label_get_selectable(GTK_LABEL(w))) gtk_widget_set_can_focus(w, TRUE);
    };
    g_signal_connect(press, "pressed", G_CALLBACK(pressed), nullptr);
    gtk_widget_add_controller(label, GTK_EVENT_CONTROLLER(press));
    GtkEventController* focus = gtk_event_controller_focus_new();
    auto left = +[](GtkEventControllerFocus* controller, gpointer) {
        gtk_widget_set_can_focus(gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(controller)), FALSE);
    };
    g_signal_connect(focus, "leave", G_CALLBACK(left), nullptr);
    gtk_widget_add_controller(label, focus);
}

}  // namespace

// The widget waits for a GTK window to show the field.
TextField::TextField(cg::Rect frame, bool editable)
    : Control(frame), editable_(editable), bezeled_(editable), drawsBackground_(editable) {
    // An editable field starts selectable, with a bezel and a background; a label starts with none
    // of them. The setters can change each one later.
    selectable_ = editable;
}

TextField::~TextField() {
    // The handlers hold a bare pointer to this field, so they must go before it does, in case GTK
    // keeps the widget longer.
    disconnect();
    if (css_) g_object_unref(css_);
}

std::shared_ptr<TextField> TextField::labelWithString(const std::string& text) {
    auto f = std::make_shared<TextField>(cg::Rect{}, false);
    f->setStringValue(text);
    return f;
}

std::shared_ptr<TextField> TextField::textFieldWithString(const std::string& text) {
    auto f = std::make_shared<TextField>(cg::Rect{}, true);
    f->setStringValue(text);
    return f;
}

std::shared_ptr<TextField> TextField::make(cg::Rect frame) { return std::make_shared<TextField>(frame, true); }

// Makes the kind of widget that editable_ asks for, so setEditable changes the flag first. The
// result is null when gtk::start fails.
_GtkWidget* TextField::createWidget() {
    if (!gtk::start()) return nullptr;
    GtkWidget* w = nullptr;
    if (editable_) {
        w = gtk_entry_new();
        auto changed = +[](GtkEditable*, gpointer data) {
            auto* field = static_cast<TextField*>(data);
            // Text set by applyStringValue also raises this signal, and showing_ marks it as not
            // typed. The second test covers a field without a live shared owner, for which
            // shared_from_this would throw.
            if (field->showing_ || field->weak_from_this().expired()) return;
            // This reference keeps the field alive to the end of the handler, even if the delegate
            // lets go of it.
            auto self = std::static_pointer_cast<TextField>(field->shared_from_this());
            guarded(logger(), "A text field's delegate", [&] {
                self->value_ = gtk_editable_get_text(GTK_EDITABLE(self->gtkWidget()));
                // Typed text is plain: the runs of an earlier attributed value no longer fit its
                // offsets and are replaced.
                self->attributed_ = AttributedString(self->value_);
                self->styled_ = false;
                self->pictureChanged();
                if (auto d = self->delegate.lock()) d->controlTextDidChange(*self);
            });
        };
        auto activate = +[](GtkEntry*, gpointer data) {
            auto* field = static_cast<TextField*>(data);
            if (field->weak_from_this().expired()) return;
            auto self = std::static_pointer_cast<TextField>(field->shared_from_this());
            guarded(logger(), "A text field's action", [&] {
                self->sendAction();
            });
        };
        changedHandler_ = g_signal_connect(w, "changed", G_CALLBACK(changed), this);
        activateHandler_ = g_signal_connect(w, "activate", G_CALLBACK(activate), this);
    } else {
        w = gtk_label_new("");
        gtk_label_set_xalign(GTK_LABEL(w), 0);
        // GTK would centre the text in a frame taller than the text; the baseline that
        // layout aligns rows on is measured from the top.
        gtk_label_set_yalign(GTK_LABEL(w), 0);
    }
    return w;
}

// Outside a window on screen no widget is to be made merely for measuring; intrinsicContentSize
// has a branch for when it gets none.
bool TextField::makesWidgetToMeasure() const {
    auto w = window();
    return w && w->isOnScreen();
}

// The ids are set to zero afterwards, so the destructor can call this again after setEditable
// without disconnecting a handler twice.
void TextField::disconnect() {
    GtkWidget* w = existingWidget();
    if (w && changedHandler_) g_signal_handler_disconnect(w, changedHandler_);
    if (w && activateHandler_) g_signal_handler_disconnect(w, activateHandler_);
    changedHandler_ = activateHandler_ = 0;
}

void TextField::setEditable(bool editable) {
    if (editable == editable_) return;
    // Done while the old widget is still the existing one, as the stored ids belong to it.
    disconnect();
    editable_ = editable;
    // A field not shown yet makes the right widget when it is.
    if (!existingWidget()) return;
    replaceWidget(createWidget());
    // The style rule names either "label" or "entry", so the new kind of widget needs its own.
    applyStyle();
}

void TextField::setSelectable(bool selectable) {
    selectable_ = selectable;
    // Only a label has this switch. For an entry the flag is just stored, and applyStringValue
    // uses it if the field becomes a label.
    if (editable_ || !existingWidget()) return;
    gtk_label_set_selectable(GTK_LABEL(existingWidget()), selectable);
    focusableOnlyWhenClicked(existingWidget(), selectable);
}

void TextField::setBezeled(bool bezeled) {
    bezeled_ = bezeled;
    if (editable_ && existingWidget()) gtk_entry_set_has_frame(GTK_ENTRY(existingWidget()), bezeled);
}

void TextField::setDrawsBackground(bool draws) {
    drawsBackground_ = draws;
    applyStyle();
}

void TextField::setTextColor(std::optional<cg::Color> color) {
    textColor_ = color;
    // The cached picture is compared by scale, size and background only, so a change of colour,
    // text or font has to be announced this way.
    pictureChanged();
    applyAttributes();
}

void TextField::setPlaceholderString(const std::string& text) {
    placeholder_ = text;
    if (editable_ && existingWidget()) gtk_entry_set_placeholder_text(GTK_ENTRY(existingWidget()), text.c_str());
}

void TextField::setAttributedStringValue(const AttributedString& text) {
    pictureChanged();
    // The base class is called directly: this class's own setter would return early on equal text
    // and would replace the runs with plain text.
    Control::setStringValue(text.string());
    attributed_ = text;
    styled_ = true;
    if (!text.runs().empty()) {
        // The first run's font and colour become the field's own, which also serve for measuring
        // without a widget and for contentImage. If the first word is red and the rest blue, the
        // picture is red throughout.
        const auto& first = text.runs().front().attributes;
        if (first.font) setFont(*first.font);
        if (first.foregroundColor) textColor_ = first.foregroundColor;
    }
    // Comes last, when runs, font and colour are all in place.
    applyAttributes();
}

void TextField::setUsesSingleLineMode(bool single) {
    singleLine_ = single;
    // Wrapping depends on both settings, so the stored mode is applied again.
    setLineBreakMode(lineBreakMode_);
}

void TextField::setLineBreakMode(LineBreakMode mode) {
    lineBreakMode_ = mode;
    GtkWidget* w = existingWidget();
    if (!w || editable_) return;
    GtkLabel* label = GTK_LABEL(w);
    // Single-line mode wins over the break mode: byWordWrapping wraps only while singleLine_ is
    // off.
    const bool wraps = !singleLine_ && (mode == LineBreakMode::byWordWrapping || mode == LineBreakMode::byCharWrapping);
    gtk_label_set_wrap(label, wraps);
    gtk_label_set_wrap_mode(label, mode == LineBreakMode::byCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD);
    gtk_label_set_single_line_mode(label, singleLine_);
    // Stays in force for the wrapping modes and any other mode that does not truncate.
    PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE;
    if (mode == LineBreakMode::byTruncatingHead) ellipsize = PANGO_ELLIPSIZE_START;
    if (mode == LineBreakMode::byTruncatingTail) ellipsize = PANGO_ELLIPSIZE_END;
    if (mode == LineBreakMode::byTruncatingMiddle) ellipsize = PANGO_ELLIPSIZE_MIDDLE;
    gtk_label_set_ellipsize(label, ellipsize);
    invalidateIntrinsicContentSize();
}

std::string TextField::stringValue() const { return value_; }

// After an attributed value even equal text goes through, because styled_ is set and the old runs
// have to go.
void TextField::setStringValue(const std::string& value) {
    // The same plain text again changes nothing (the info label sets its text each frame).
    if (value == value_ && !styled_) return;
    // Replaced before the base class takes the text, so an update of the widget made from there
    // finds no old runs.
    attributed_ = AttributedString(value);
    styled_ = false;
    pictureChanged();
    Control::setStringValue(value);
}

void TextField::setFont(const ct::Font& font) {
    pictureChanged();
    Control::setFont(font);
}

void TextField::setPreferredMaxLayoutWidth(cg::Float width) {
    // Setting the same width again, as a layout pass may do, must not invalidate the size and so
    // ask for another pass.
    if (width == preferredMaxLayoutWidth_) return;
    preferredMaxLayoutWidth_ = width;
    invalidateIntrinsicContentSize();
}

void TextField::applyStringValue() {
    GtkWidget* w = existingWidget();
    if (!w) return;
    // Setting an entry's text emits "changed". Without the flag the handler would take it for
    // typing, discard the runs and call the delegate.
    showing_ = true;
    if (editable_) {
        gtk_editable_set_text(GTK_EDITABLE(w), value_.c_str());
        gtk_entry_set_has_frame(GTK_ENTRY(w), bezeled_);
        gtk_entry_set_placeholder_text(GTK_ENTRY(w), placeholder_.c_str());
    } else {
        gtk_label_set_text(GTK_LABEL(w), value_.c_str());
        gtk_label_set_selectable(GTK_LABEL(w), selectable_);
        focusableOnlyWhenClicked(w, selectable_);
    }
    showing_ = false;
    // The style provider is added once for each new widget, not at every change of text.
    if (w != styledWidget_) applyStyle();
    // The attributes refer to byte offsets in the text, so they follow it.
    applyAttributes();
    if (!editable_) setLineBreakMode(lineBreakMode_);
}

// The font travels in the Pango attribute list together with the runs, so a new font means
// building the list again.
void TextField::applyFont() { applyAttributes(); }

void TextField::applyAttributes() {
    GtkWidget* w = existingWidget();
    if (!w) return;
    // Runs with their own colours and fonts, by byte offset, over the field's own.
    auto list = pangoAttributes(attributed_, font(), textColor_);
    if (editable_) {
        gtk_entry_set_attributes(GTK_ENTRY(w), list.get());
    } else {
        gtk_label_set_attributes(GTK_LABEL(w), list.get());
        gtk_label_set_tabs(GTK_LABEL(w), pangoTabs(attributed_).get());
    }
    invalidateIntrinsicContentSize();
}

void TextField::applyAlignment() {
    GtkWidget* w = existingWidget();
    if (!w) return;
    if (editable_) gtk_entry_set_alignment(GTK_ENTRY(w), xalign(alignment()));
    else {
        // The x alignment places the text block in the label, while the justification lines up its
        // lines with each other. An entry has a single line and needs only the first.
        gtk_label_set_xalign(GTK_LABEL(w), xalign(alignment()));
        gtk_label_set_justify(GTK_LABEL(w), alignment() == TextAlignment::right    ? GTK_JUSTIFY_RIGHT
                                            : alignment() == TextAlignment::center ? GTK_JUSTIFY_CENTER
                                                                                   : GTK_JUSTIFY_LEFT);
    }
}

void TextField::applyStyle() {
    GtkWidget* w = existingWidget();
    if (!w) return;
    // A label with drawsBackground gets the field background colour; a field without
    // it shows through.
    if (!css_) css_ = gtk_css_provider_new();
    std::string css;
    if (!editable_ && drawsBackground_) css = "label { background-color: @theme_base_color; }";
    if (editable_ && !drawsBackground_) css = "entry { background: none; }";
    // Loading replaces what the provider held before, so a rule from the field's earlier state
    // does not linger.
    gtk_css_provider_load_from_data(GTK_CSS_PROVIDER(css_), css.c_str(), -1);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_style_context_add_provider(gtk_widget_get_style_context(w), GTK_STYLE_PROVIDER(css_),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    styledWidget_ = w;
    G_GNUC_END_IGNORE_DEPRECATIONS
}

// Asks GTK when there is a widget to measure and the ct text functions otherwise. An editable
// field reports no width of its own in either case, so its width has to come from layout.
cg::Size TextField::intrinsicContentSize() const {
    cg::Size size;
    if (GtkWidget* w = measuredWidget()) {
        size = Control::intrinsicContentSize();
        // A wrapping label is at most its preferred width wide and as tall as its lines at
        // that width, as AppKit measures it; GTK's natural width is that of one long line.
        if (!editable_ && preferredMaxLayoutWidth_ > 0 && gtk_label_get_wrap(GTK_LABEL(w)) &&
            size.width > preferredMaxLayoutWidth_) {
            // Rounded up before the height is measured, as GTK takes whole units: a preferred
            // width of 120.5 becomes 121, and the height is that of the lines at 121.
            size.width = std::ceil(preferredMaxLayoutWidth_);
            int minimum = 0, natural = 0;
            gtk_widget_measure(w, GTK_ORIENTATION_VERTICAL, int(size.width), &minimum, &natural, nullptr, nullptr);
            size.height = natural;
        }
    } else {
        ct::TextAttributes attributes;
        attributes.font = font();
        const cg::Float width = preferredMaxLayoutWidth_ > 0 ? preferredMaxLayoutWidth_ : 0;
        const cg::Rect r = ct::boundingRect(value_, attributes, {width, 0});
        // At least one line high, so an empty field still takes up a row.
        size = {std::ceil(r.width()), std::ceil(std::max(r.height(), font().lineHeight()))};
    }
    if (editable_ && size.width != noIntrinsicMetric) size.width = noIntrinsicMetric;
    return size;
}

// Draws the field into a bitmap and keeps it until scale, size or background differ. It uses the
// plain text with one font and one colour, not the attributed runs.
cg::ImagePtr TextField::contentImage(double scale) const {
    const cg::Size size = frame().size;
    // The layer's colour counts only when the view wants a layer.
    const std::optional<cg::Color> background = wantsLayer ? layerBackgroundColor : std::nullopt;
    if (image_ && imageScale_ == scale && imageSize_ == size && imageBackground_ == background) return image_;
    // Points become pixels, rounded to the nearest: a width of 100.5 at scale 2 gives 201. An area
    // that rounds to nothing yields null, and the cached picture stays.
    const int w = int(std::lround(size.width * scale));
    const int h = int(std::lround(size.height * scale));
    if (w <= 0 || h <= 0) return nullptr;
    auto context = cg::Context::makeBitmap(w, h);
    if (!context) return nullptr;
    // From here on drawing is in points, so the box and font need no scaling of their own.
    context->scaleBy(scale, scale);
    const cg::Rect box = bounds();
    if (background) {
        context->setFillColor(*background);
        context->fill(box);
    }
    ct::TextAttributes attributes;
    attributes.font = font();
    attributes.foreground = textColor_.value_or(cg::Color::black());
    ct::draw(*context, value_, attributes, box);
    image_ = context->makeImage();
    imageScale_ = scale;
    imageSize_ = size;
    imageBackground_ = background;
    // Counts pictures actually drawn; a call answered from the cache returns earlier and leaves it
    // unchanged.
    ++layoutCount_;
    return image_;
}

}  // namespace ns
