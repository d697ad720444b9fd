/*
 * Shows a push button or check box as a GTK widget and turns clicks, key equivalents and
 * performClick into the control's action. The title, attributes and state are kept here and
 * written to the widget by applyStringValue, applyFont and showState, so they can be applied again
 * after a change. In the other direction, a signal handler reads a check box's new state back
 * before sending the action. showing_ separates the two directions, and an event controller notes
 * the modifier keys the action will see.
 */
#include "appkit/Button.h"

#include "appkit/Gtk.h"
#include "appkit/PangoAttributes.h"

#include "foundation/Guarded.h"
#include "foundation/OSLog.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

namespace ns {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "NSButton");
    return l;
}

}  // namespace

// The base starts without a widget, because the kind of widget depends on buttonType_, which is
// set only after the base is built.
Button::Button(cg::Rect frame, long buttonType) : Control(frame, nullptr), buttonType_(buttonType) {
    replaceWidget(makeWidget());
}

std::shared_ptr<Button> Button::make(const std::string& title, std::optional<Action> action) {
    auto b = std::make_shared<Button>(cg::Rect{}, ButtonType::momentaryPushIn);
    b->setTitle(title);
    b->action = std::move(action);
    return b;
}

std::shared_ptr<Button> Button::checkbox(const std::string& title, std::optional<Action> action) {
    auto b = std::make_shared<Button>(cg::Rect{}, ButtonType::switchButton);
    b->setTitle(title);
    b->action = std::move(action);
    return b;
}

_GtkWidget* Button::makeWidget() {
    if (!gtk::start()) return nullptr;
    GtkWidget* w = isSwitch() ? gtk_check_button_new_with_label(title_.c_str()) : gtk_button_new_with_label(title_.c_str());
    // The handler is disconnected when the button goes or changes its widget.
    auto clicked = +[](GtkWidget*, gpointer data) {
        auto* button = static_cast<Button*>(data);
        // Toggles caused by showState are dropped here, so setting the state in code sends no
        // action. The second test skips signals while no shared pointer owns the button, as during
        // construction; below, self keeps it alive even if the action lets go of it.
        if (button->showing_ || button->weak_from_this().expired()) return;
        auto self = std::static_pointer_cast<Button>(button->shared_from_this());
        guarded(logger(), "A button's action", [&] {
            if (self->isSwitch()) {
                GtkCheckButton* check = GTK_CHECK_BUTTON(self->gtkWidget());
                self->state_ = gtk_check_button_get_active(check) ? ControlState::on : ControlState::off;
                // A click on a mixed box ends the mixed look. showState had made it active, so the
                // click leaves it off, as performClick does.
                gtk_check_button_set_inconsistent(check, FALSE);
            }
            // The action sees the flags of the click (or key) that toggled the box.
            const unsigned flags = self->eventFlags_;
            // Used up before the action runs, so a later click signal without an event of its own
            // does not inherit these keys.
            self->eventFlags_ = 0;
            Event::CurrentModifierScope scope(flags);
            self->sendAction();
        });
    };
    handler_ = g_signal_connect(w, isSwitch() ? "toggled" : "clicked", G_CALLBACK(clicked), this);
    // Seen before the button's own gesture, so the flags are known when it toggles.
    GtkEventController* events = gtk_event_controller_legacy_new();
    gtk_event_controller_set_propagation_phase(events, GTK_PHASE_CAPTURE);
    auto seen = +[](GtkEventControllerLegacy*, GdkEvent* event, gpointer data) -> gboolean {
        const GdkEventType type = gdk_event_get_event_type(event);
        if (type == GDK_BUTTON_PRESS || type == GDK_BUTTON_RELEASE || type == GDK_KEY_PRESS || type == GDK_KEY_RELEASE)
            static_cast<Button*>(data)->eventFlags_ = gtk::modifierFlagsForGdkState(gdk_event_get_modifier_state(event));
        // FALSE lets the event go on to the widget; this controller only looks.
        return FALSE;
    };
    g_signal_connect(events, "event", G_CALLBACK(seen), this);
    // The widget takes ownership of the controller, so events_ is a borrowed pointer, used only to
    // remove it again.
    gtk_widget_add_controller(w, events);
    events_ = events;
    return w;
}

void Button::setImagePosition(long position) {
    imagePosition_ = position;
    showImagePosition();
}

void Button::showImagePosition() {
    GtkWidget* w = gtkWidget();
    if (!w || !isSwitch()) return;
    // Right to left puts the box after its label.
    gtk_widget_set_direction(w, imagePosition_ == imageRight ? GTK_TEXT_DIR_RTL : GTK_TEXT_DIR_NONE);
}

Button::~Button() { disconnect(); }

// Both callbacks hold a plain pointer to this button, so they have to be detached before it is
// destroyed or its widget replaced. Calling this twice does no harm, as both fields are reset.
void Button::disconnect() {
    if (handler_ != 0 && gtkWidget()) g_signal_handler_disconnect(gtkWidget(), handler_);
    handler_ = 0;
    // The widget may outlive the button in its container for a moment.
    if (events_ && gtkWidget()) gtk_widget_remove_controller(gtkWidget(), GTK_EVENT_CONTROLLER(events_));
    events_ = nullptr;
}

void Button::setButtonType(long type) {
    const bool wasSwitch = isSwitch();
    buttonType_ = type;
    // Types of the same kind share a widget; a new one is made only when changing between push
    // button and check box.
    if (wasSwitch == isSwitch()) return;
    // This has to come before replaceWidget, since disconnect finds the signal and the controller
    // through the current widget.
    disconnect();
    replaceWidget(makeWidget());
}

void Button::setTitle(const std::string& title) {
    title_ = title;
    // A plain title discards the runs of an earlier attributed one.
    attributedTitle_ = AttributedString(title);
    applyStringValue();
    invalidateIntrinsicContentSize();
}

void Button::setAttributedTitle(const AttributedString& title) {
    attributedTitle_ = title;
    title_ = title.string();
    applyStringValue();
    // Only the first run's font becomes the control's font; the other runs keep theirs through the
    // attribute list in applyFont.
    if (!title.runs().empty() && title.runs().front().attributes.font) setFont(*title.runs().front().attributes.font);
    invalidateIntrinsicContentSize();
}

void Button::applyStringValue() {
    GtkWidget* w = gtkWidget();
    if (!w) return;
    if (isSwitch()) gtk_check_button_set_label(GTK_CHECK_BUTTON(w), title_.c_str());
    else gtk_button_set_label(GTK_BUTTON(w), title_.c_str());
    // Font, tabs and margin belong to the label inside the widget, so they are applied once the
    // text is set and the label is in place.
    applyFont();
    showState();
    showImagePosition();
}

void Button::applyFont() {
    GtkWidget* w = gtkWidget();
    if (!w) return;
    // Every run keeps its font and colour; the paragraph style its tab stops and first-line
    // indent. A title is one line, so the indent is the label's start margin, and the tabs,
    // which pango counts from the text's start, move back by as much.
    const auto style = firstParagraphStyle(attributedTitle_);
    // A negative indent counts as 0, and fractions are rounded: 19.6 gives 20.
    const int indent = style ? int(std::lround(std::max(0.0, style->firstLineHeadIndent))) : 0;
    auto tabs = pangoTabs(attributedTitle_);
    if (tabs)
        for (int i = 0; i < pango_tab_array_get_size(tabs.get()); ++i) {
            PangoTabAlign align;
            int at = 0;
            pango_tab_array_get_tab(tabs.get(), i, &align, &at);
            // With an indent of 20, a stop at 60 moves to 40 and one at 10 stops at 0 instead of
            // going negative.
            pango_tab_array_set_tab(tabs.get(), i, align, std::max(0, at - indent));
        }
    // The label is the button's child (a check button's last child).
    for (GtkWidget* child = gtk_widget_get_first_child(w); child; child = gtk_widget_get_next_sibling(child))
        if (GTK_IS_LABEL(child)) {
            auto list = pangoAttributes(attributedTitle_, font());
            gtk_label_set_attributes(GTK_LABEL(child), list.get());
            // Null tabs clear those of an earlier title. The label keeps its own hold on the list
            // and the tabs, so the local ones may go at the end of the scope.
            gtk_label_set_tabs(GTK_LABEL(child), tabs.get());
            gtk_widget_set_margin_start(child, indent);
        }
    invalidateIntrinsicContentSize();
}

void Button::setState(long state) {
    // Without allowsMixedState, a request for mixed is stored and shown as on.
    if (state == ControlState::mixed && !allowsMixedState) state = ControlState::on;
    state_ = state;
    showState();
}

void Button::showState() {
    GtkWidget* w = gtkWidget();
    if (!w || !isSwitch()) return;
    // GTK emits "toggled" from within set_active when the value changes; the flag makes the click
    // handler ignore it. Mixed is shown as active plus inconsistent.
    showing_ = true;
    gtk_check_button_set_active(GTK_CHECK_BUTTON(w), state_ != ControlState::off);
    gtk_check_button_set_inconsistent(GTK_CHECK_BUTTON(w), state_ == ControlState::mixed);
    showing_ = false;
}

void Button::performClick() {
    if (!isEnabled()) return;
    // setState sends no action by itself, so the call below sends it exactly once. Both on and
    // mixed turn to off.
    if (isSwitch()) setState(state_ == ControlState::off ? ControlState::on : ControlState::off);
    sendAction();
}

bool Button::performKeyEquivalent(const Event& event) {
    if (keyEquivalent_.empty() || !isEnabled() || isHiddenOrHasHiddenAncestor()) return false;
    const unsigned relevant = ModifierFlags::command | ModifierFlags::control | ModifierFlags::option |
                              ModifierFlags::shift;
    // Command, control and option have to agree exactly: a mask of command refuses command with
    // option. Flags outside the relevant four are ignored, and shift is left to the characters
    // compared below.
    if ((event.modifierFlags() & relevant & ~ModifierFlags::shift) != (keyEquivalentModifierMask & relevant & ~ModifierFlags::shift))
        return false;
    // With shift in the mask the characters as typed are compared, otherwise those without
    // modifiers. An event carrying no characters never matches.
    const auto& typed = (keyEquivalentModifierMask & ModifierFlags::shift) ? event.characters() : event.charactersIgnoringModifiers();
    if (!typed || *typed != keyEquivalent_) return false;
    performClick();
    return true;
}

}  // namespace ns
