// Stand-in for AppKit's NSTextField: a label or an editable field, with bezeled,
// editable, selectable, drawsBackground, text colour, font, alignment, placeholder,
// attributed string value, single-line mode and line-break mode, and a delegate told of
// every edit (controlTextDidChange). Return in a field sends the action, after the
// window offered it to the buttons' key equivalents.
// A field shows in two ways. In a GTK window it is a GtkLabel or a GtkEntry, made when
// the field is first measured or shown there; a label draws its text from its top, where
// its reported baseline says, however tall its frame. On a GPU view it is a picture (contentImage): the layer's
// background, then the text laid out by pango, made again only after a change of the
// text, the font, the colour, the size or the scale; GPU views draw it over their
// drawable. Making, measuring and drawing a field outside a GTK window never touches
// GTK, so labels work headless and in plain X11 windows.
// Not covered: formatters, field editors, secure fields, text completion; the picture
// shows neither bezels, the cell's own background, the alignment nor attributed runs.
#pragma once

#include "appkit/Control.h"
#include "coregraphics/Image.h"
#include "coregraphics/appkit/AttributedString.h"

#include <cstdint>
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
    // NSTextField(frame:): editable and bezeled.
    static std::shared_ptr<TextField> make(cg::Rect frame = {});
    explicit TextField(cg::Rect frame, bool editable = true);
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
    // None: the label colour of the theme in GTK, black in the picture.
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
    // The width at which a field measured outside a GTK window wraps its text; 0 or less:
    // lines broken only at line feeds.
    cg::Float preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(cg::Float width);

    std::weak_ptr<TextFieldDelegate> delegate;

    std::string stringValue() const override;
    void setStringValue(const std::string& value) override;
    void setFont(const ct::Font& font) override;
    // Measured by GTK once the field has its widget (it gets one in a GTK window), else
    // by pango in whole points.
    // Editable fields have no intrinsic width, as in AppKit; labels measure their text.
    cg::Size intrinsicContentSize() const override;

    // The field's picture at the scale (pixels per point): the layer background (when
    // wantsLayer), then the text from the top left; the same image while nothing
    // changed. None for an empty frame.
    cg::ImagePtr contentImage(double scale) const override;
    // How often the text was laid out into a picture.
    std::int64_t layoutCount() const { return layoutCount_; }

    std::string className() const override { return "ns::TextField"; }

protected:
    _GtkWidget* createWidget() override;
    // Only in a GTK window: a label drawn by a GPU view never touches GTK.
    bool makesWidgetToMeasure() const override;
    void applyFont() override;
    void applyAlignment() override;
    void applyStringValue() override;

private:
    void disconnect();
    void applyAttributes();
    void applyStyle();
    void pictureChanged() { image_.reset(); }

    bool editable_;
    bool selectable_ = false;
    bool bezeled_;
    bool drawsBackground_;
    bool singleLine_ = false;
    std::optional<cg::Color> textColor_;
    std::string placeholder_;
    AttributedString attributed_;
    bool styled_ = false;  // the attributed value has attributes of its own
    LineBreakMode lineBreakMode_ = LineBreakMode::byClipping;
    cg::Float preferredMaxLayoutWidth_ = 0;
    unsigned long changedHandler_ = 0;
    unsigned long activateHandler_ = 0;
    bool showing_ = false;
    void* css_ = nullptr;  // the widget's own GtkCssProvider
    _GtkWidget* styledWidget_ = nullptr;  // the widget that has it

    // The picture and what it was made for.
    mutable cg::ImagePtr image_;
    mutable double imageScale_ = 0;
    mutable cg::Size imageSize_;
    mutable std::optional<cg::Color> imageBackground_;
    mutable std::int64_t layoutCount_ = 0;
};

}  // namespace ns
