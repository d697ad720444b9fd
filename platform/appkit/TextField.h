// Stand-in for AppKit's NSTextField: a label (GtkLabel) or an editable field (GtkEntry),
// with bezeled, editable, selectable, drawsBackground, text colour, font, alignment,
// placeholder, attributed string value, single-line mode and line-break mode, and a
// delegate told of every edit (controlTextDidChange). Return in a field sends the
// action, after the window offered it to the buttons' key equivalents.
// Not covered: formatters, field editors, secure fields, text completion.
#pragma once

#include "appkit/Control.h"
#include "coregraphics/appkit/AttributedString.h"

#include <memory>
#include <optional>

namespace ns {

class TextField;

// NSControlTextEditingDelegate, as far as text changes go.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual void controlTextDidChange(TextField& field) = 0;
};

// NSLineBreakMode raw values.
enum class LineBreakMode : int {
    byWordWrapping = 0,
    byCharWrapping = 1,
    byClipping = 2,
    byTruncatingHead = 3,
    byTruncatingTail = 4,
    byTruncatingMiddle = 5,
};

class TextField : public Control {
public:
    // NSTextField(labelWithString:): not editable, not bezeled, no background.
    static std::shared_ptr<TextField> labelWithString(const std::string& text);
    // NSTextField(string:): editable and bezeled.
    static std::shared_ptr<TextField> textFieldWithString(const std::string& text);
    TextField(cg::Rect frame, bool editable);
    ~TextField() override;

    bool isEditable() const { return editable_; }
    // Labels and fields are different widgets; the window shows the new one.
    void setEditable(bool editable);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable);
    bool isBezeled() const { return bezeled_; }
    void setBezeled(bool bezeled);
    bool drawsBackground() const { return drawsBackground_; }
    void setDrawsBackground(bool draws);
    const std::optional<cg::Color>& textColor() const { return textColor_; }
    void setTextColor(std::optional<cg::Color> color);
    const std::string& placeholderString() const { return placeholder_; }
    void setPlaceholderString(const std::string& text);
    const AttributedString& attributedStringValue() const { return attributed_; }
    void setAttributedStringValue(const AttributedString& text);
    bool usesSingleLineMode() const { return singleLine_; }
    void setUsesSingleLineMode(bool single);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode);

    std::weak_ptr<TextFieldDelegate> delegate;

    std::string stringValue() const override;
    void setStringValue(const std::string& value) override;
    // Editable fields have no intrinsic width, as in AppKit; labels measure their text.
    cg::Size intrinsicContentSize() const override;

protected:
    void applyFont() override;
    void applyAlignment() override;
    void applyStringValue() override;

private:
    _GtkWidget* makeWidget();
    void disconnect();
    void applyAttributes();
    void applyStyle();

    bool editable_;
    bool selectable_ = false;
    bool bezeled_;
    bool drawsBackground_;
    bool singleLine_ = false;
    std::optional<cg::Color> textColor_;
    std::string placeholder_;
    AttributedString attributed_;
    LineBreakMode lineBreakMode_ = LineBreakMode::byClipping;
    unsigned long changedHandler_ = 0;
    unsigned long activateHandler_ = 0;
    bool showing_ = false;
    void* css_ = nullptr;  // the widget's own GtkCssProvider
};

}  // namespace ns
