// Stand-in for AppKit's NSTextView with its NSTextStorage: the whole text as an
// attributed string, rich text on or off, editing batches on the storage
// (beginEditing/endEditing: the view shows the text once the outermost batch ends), and
// a delegate told of every edit the user makes (textDidChange). In a GTK window it is a
// GtkTextView: links show blue and underlined, fonts and colours as tags, a paragraph
// style's line-break mode as the wrap mode of its range (clipping and truncating modes
// do not wrap). Without rich text the view shows the plain text.
// Not covered: selection and insertion point in the model, undo, layout managers and
// text containers, clicking links, rulers, find.
#pragma once

#include "appkit/View.h"
#include "coregraphics/appkit/AttributedString.h"

#include <functional>
#include <memory>
#include <string>

namespace ns {

class TextView;

class TextStorage {
public:
    const AttributedString& attributedString() const { return text_; }
    std::string string() const { return text_.string(); }
    long length() const { return text_.length(); }

    void setAttributedString(AttributedString text);
    void append(const AttributedString& text);
    void addAttributes(long location, long length, const std::function<void(StringAttributes&)>& change);

    void beginEditing() { ++batches_; }
    // Ends a batch; the last one shows the changes.
    void endEditing();
    bool isEditing() const { return batches_ > 0; }

private:
    friend class TextView;
    void changed();

    AttributedString text_;
    int batches_ = 0;
    bool pending_ = false;
    std::function<void()> onChange_;
};

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual void textDidChange(TextView& view) = 0;
};

class TextView : public View {
public:
    explicit TextView(cg::Rect frame = {});
    static std::shared_ptr<TextView> make(cg::Rect frame = {});
    ~TextView() override;

    std::string string() const { return storage_.string(); }
    // The whole text, without attributes.
    void setString(const std::string& text);
    TextStorage& textStorage() { return storage_; }
    const TextStorage& textStorage() const { return storage_; }

    bool isRichText() const { return richText_; }
    void setRichText(bool rich);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);

    std::weak_ptr<TextViewDelegate> delegate;

    // Text runs from the top, as in AppKit.
    bool isFlipped() const override { return true; }

    // How often the text went to the GTK view (once per outermost batch).
    int shownCount() const { return shownCount_; }

    _GtkWidget* gtkWidget() const override;

private:
    void show() const;

    TextStorage storage_;
    bool richText_ = true;
    bool editable_ = true;
    mutable _GtkWidget* widget_ = nullptr;
    mutable bool showing_ = false;
    mutable int shownCount_ = 0;
    mutable unsigned long changedHandler_ = 0;
};

}  // namespace ns
