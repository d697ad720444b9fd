// Stand-in for AppKit's NSControl: a view shown by a GTK widget whose measured size is
// its intrinsic content size, with the enabled flag, a target (held weakly) and an
// action, a font, an alignment, and string, integer and double values. An action is a
// callable that keeps its selector's name for log lines. Without a display a control
// keeps its values but has no widget and no intrinsic size. A control may make its
// widget only when it is first asked for, so that one never shown in a GTK window (a
// label drawn by a GPU view) never touches GTK; being measured asks for it, so sizes
// and baselines are the same before a window shows the control as after.
#pragma once

#include "appkit/View.h"
#include "coregraphics/Font.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ns {

// NSTextAlignment raw values.
enum class TextAlignment : int { left = 0, right = 1, center = 2, justified = 3, natural = 4 };

class Control : public View {
public:
    // An action with its selector's name ("okPressed:"); the sender is the control.
    struct Action {
        std::string selector;
        std::function<void(const std::shared_ptr<Control>& sender)> perform;
    };

    ~Control() override;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // The target is held weakly: an action whose target went away is not sent.
    void setTarget(const std::shared_ptr<void>& target) { target_ = target; hasTarget_ = target != nullptr; }
    std::optional<Action> action;
    // Calls the action; false when there is none, the control is disabled or the
    // target went away (with a log line naming the selector).
    bool sendAction();

    const ct::Font& font() const { return font_; }
    virtual void setFont(const ct::Font& font);
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment alignment);

    virtual std::string stringValue() const { return value_; }
    virtual void setStringValue(const std::string& value);
    long integerValue() const;
    void setIntegerValue(long value);
    double doubleValue() const;
    void setDoubleValue(double value);

    // Makes a widget that waits to be asked for.
    _GtkWidget* gtkWidget() const override;
    // GTK's measured natural size (height for that width).
    cg::Size intrinsicContentSize() const override;
    cg::Float firstBaselineOffsetFromTop() const override;

protected:
    // Takes a new widget (it may be nullptr without a display) and keeps it.
    Control(cg::Rect frame, _GtkWidget* widget);
    // A control whose widget is made by createWidget() when it is first asked for.
    explicit Control(cg::Rect frame);
    virtual _GtkWidget* createWidget() { return nullptr; }
    // The widget if it was made; never makes it.
    _GtkWidget* existingWidget() const { return widget_; }
    // The widget to measure: the one made, or one made now when makesWidgetToMeasure().
    _GtkWidget* measuredWidget() const;
    // The first label shown inside the widget, popovers left out; nullptr when none.
    static _GtkWidget* firstLabelIn(_GtkWidget* widget);
    // Whether measuring may make the widget; by default once GTK runs, as every window
    // that shows controls started it.
    virtual bool makesWidgetToMeasure() const;
    // Swaps the widget; the window shows the new one at its next display.
    void replaceWidget(_GtkWidget* widget);
    // Subclasses show the font, the alignment and the value in their widget.
    virtual void applyFont() {}
    virtual void applyAlignment() {}
    virtual void applyStringValue() {}

    std::string value_;

private:
    _GtkWidget* widget_ = nullptr;
    mutable bool widgetWanted_ = false;
    bool enabled_ = true;
    std::weak_ptr<void> target_;
    bool hasTarget_ = false;
    ct::Font font_;
    TextAlignment alignment_ = TextAlignment::natural;
};

}  // namespace ns
