/*
 * Keeps rich text in a storage object and mirrors it into a GtkTextView once that widget exists. A
 * change to the storage calls back into the view, which rewrites the whole buffer and its tags;
 * inside an editing batch the callback waits for the outermost end. Edits made in the widget go
 * the other way: the buffer's signal puts the new plain text straight into the storage and then
 * tells the delegate. The showing_ flag keeps the first path from setting off the second.
 */
#include "appkit/TextView.h"

#include "appkit/Gtk.h"
#include "appkit/Window.h"

#include "foundation/Guarded.h"
#include "foundation/OSLog.h"
#include "text/Utf8.h"

#include <gtk/gtk.h>

#include <cmath>

namespace ns {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "NSTextView");
    return l;
}

GtkWrapMode wrapMode(int lineBreakMode) {
    switch (lineBreakMode) {
    case 0: return GTK_WRAP_WORD;
    case 1: return GTK_WRAP_CHAR;
    default: return GTK_WRAP_NONE;
    }
}

// A buffer offset counts characters (scalars); ranges count UTF-16 units.
int scalarsIn(const std::string& text) { return int(text::scalarCount(text)); }

}  // namespace

void TextStorage::setAttributedString(AttributedString text) {
    text_ = std::move(text);
    changed();
}

void TextStorage::append(const AttributedString& text) {
    text_.append(text);
    changed();
}

void TextStorage::addAttributes(long location, long length, const std::function<void(StringAttributes&)>& change) {
    text_.addAttributes(location, length, change);
    changed();
}

// An unmatched call leaves the count at 0. With two nested batches and three appends the count
// goes 2, 1, 0 and onChange_ runs once, at the 0; a batch without changes runs nothing.
void TextStorage::endEditing() {
    if (batches_ > 0) --batches_;
    if (batches_ == 0 && pending_) {
        pending_ = false;
        if (onChange_) onChange_();
    }
}

void TextStorage::changed() {
    if (batches_ > 0) {
        pending_ = true;
        return;
    }
    if (onChange_) onChange_();
}

TextView::TextView(cg::Rect frame) : View(frame) {
    // The callback holds a bare this, so it must not outlive the view; the storage is a member and
    // is destroyed with it.
    storage_.onChange_ = [this] { show(); };
}

TextView::~TextView() {
    if (widget_) {
        // Others may still hold the widget after the unref below, and the handler has a bare
        // pointer to this view, so it must be disconnected first.
        if (changedHandler_) g_signal_handler_disconnect(gtk_text_view_get_buffer(GTK_TEXT_VIEW(widget_)), changedHandler_);
        g_object_unref(widget_);
    }
}

std::shared_ptr<TextView> TextView::make(cg::Rect frame) { return std::make_shared<TextView>(frame); }

void TextView::setString(const std::string& text) { storage_.setAttributedString(AttributedString(text)); }

void TextView::setRichText(bool rich) {
    richText_ = rich;
    show();
}

void TextView::setEditable(bool editable) {
    editable_ = editable;
    if (widget_) gtk_text_view_set_editable(GTK_TEXT_VIEW(widget_), editable);
}

void TextView::show() const {
    // Without a widget nothing is shown or counted; gtkWidget() shows the stored text when it
    // makes one.
    if (!widget_) return;
    ++shownCount_;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(widget_));
    // Setting the buffer's text emits "changed". Without the flag the handler would take that for
    // a user's edit and replace the attributed text with plain text.
    showing_ = true;
    const std::string plain = storage_.string();
    gtk_text_buffer_set_text(buffer, plain.c_str(), int(plain.size()));
    GtkTextTagTable* table = gtk_text_buffer_get_tag_table(buffer);
    // Tags of an earlier text go; each run gets tags of its own.
    std::vector<GtkTextTag*> old;
    // A tag table must not be changed while it is being walked, so the tags are collected first
    // and removed afterwards.
    gtk_text_tag_table_foreach(table, [](GtkTextTag* tag, gpointer list) { static_cast<std::vector<GtkTextTag*>*>(list)->push_back(tag); }, &old);
    for (GtkTextTag* tag : old) gtk_text_tag_table_remove(table, tag);
    if (richText_) {
        // Counts characters, not bytes or UTF-16 units: after a run of "añ" (3 bytes) the next run
        // starts at 2, and an emoji in it moves the position by 1.
        int at = 0;
        for (const auto& run : storage_.attributedString().runs()) {
            const int n = scalarsIn(run.text);
            const auto& a = run.attributes;
            if (a.link || a.font || a.foregroundColor || a.paragraphStyle) {
                GtkTextTag* tag = gtk_text_buffer_create_tag(buffer, nullptr, nullptr);
                if (a.font) g_object_set(tag, "font-desc", a.font->pangoDescription(), nullptr);
                if (a.foregroundColor) {
                    GdkRGBA c{float(a.foregroundColor->red), float(a.foregroundColor->green),
                              float(a.foregroundColor->blue), float(a.foregroundColor->alpha)};
                    g_object_set(tag, "foreground-rgba", &c, nullptr);
                }
                // Set after the run's own colour, so the link's blue wins.
                if (a.link) {
                    const GdkRGBA blue{0.0f, 0.4f, 0.8f, 1.0f};
                    g_object_set(tag, "foreground-rgba", &blue, "underline", PANGO_UNDERLINE_SINGLE, nullptr);
                }
                if (a.paragraphStyle) g_object_set(tag, "wrap-mode", wrapMode(a.paragraphStyle->lineBreakMode), nullptr);
                GtkTextIter start, end;
                gtk_text_buffer_get_iter_at_offset(buffer, &start, at);
                gtk_text_buffer_get_iter_at_offset(buffer, &end, at + n);
                gtk_text_buffer_apply_tag(buffer, tag, &start, &end);
            }
            at += n;
        }
    }
    showing_ = false;
}

_GtkWidget* TextView::gtkWidget() const {
    // A view that no shared_ptr owns, or one asked before GTK has started, gets no widget yet; a
    // later call tries again.
    if (widget_ || weak_from_this().expired() || !gtk::isStarted()) return widget_;
    widget_ = gtk_text_view_new();
    // Turns the floating reference into one the view owns, which the destructor gives back.
    g_object_ref_sink(widget_);
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(widget_), GTK_WRAP_WORD);
    gtk_text_view_set_editable(GTK_TEXT_VIEW(widget_), editable_);
    auto changed = +[](GtkTextBuffer* buffer, gpointer data) {
        auto* view = static_cast<TextView*>(data);
        if (view->showing_ || view->weak_from_this().expired()) return;
        // Keeps the view alive while the delegate runs, even if the delegate drops the last other
        // reference.
        auto self = std::static_pointer_cast<TextView>(view->shared_from_this());
        // The text is written directly, since setAttributedString would call show() and rewrite
        // the buffer inside its own signal. The new text has no attributes, even in a rich text
        // view.
        guarded(logger(), "A text view's delegate", [&] {
            GtkTextIter start, end;
            gtk_text_buffer_get_bounds(buffer, &start, &end);
            char* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
            // The user's edit replaces the text; the view already shows it.
            self->storage_.text_ = AttributedString(text ? text : "");
            g_free(text);
            if (auto d = self->delegate.lock()) d->textDidChange(*self);
        });
    };
    changedHandler_ = g_signal_connect(gtk_text_view_get_buffer(GTK_TEXT_VIEW(widget_)), "changed", G_CALLBACK(changed),
                                       const_cast<TextView*>(this));
    show();
    return widget_;
}

}  // namespace ns
