// Stand-ins for AppKit's NSScrollView and NSClipView. The scroll view holds one clip
// view, whose one subview is the document view; the clip view takes the scroll view's
// bounds less the border and the vertical scroller. In a GTK window the scroll view is a
// GtkScrolledWindow: the document's widgets sit in a container of their own inside it,
// GTK scrolls them, and the width GTK gives that container becomes the clip view's (and
// a table document's) width. A document shorter than the clip view lies at the clip
// view's top when the clip view is flipped, at its bottom otherwise.
// Not covered: the scroll position in the model (the clip view's bounds start at the
// origin), rulers, magnification, horizontal scrollers.
#pragma once

#include "appkit/View.h"

#include <memory>

namespace ns {

// NSBorderType raw values.
enum class BorderType : int { noBorder = 0, lineBorder = 1, bezelBorder = 2, grooveBorder = 3 };

class ClipView : public View {
public:
    explicit ClipView(cg::Rect frame = {});

    std::shared_ptr<View> documentView() const;
    // The document becomes the only subview.
    void setDocumentView(std::shared_ptr<View> view);
    // A table document follows the clip view's width.
    void setFrameSize(cg::Size size) override;
    // As the document is: a document shorter than the clip view lies at its top when
    // flipped, else at its bottom.
    bool isFlipped() const override;

private:
    void fillWithText();
};

class ScrollView : public View {
public:
    explicit ScrollView(cg::Rect frame);
    static std::shared_ptr<ScrollView> make(cg::Rect frame);
    ~ScrollView() override;

    // The clip view; a subclass of ClipView may replace it.
    std::shared_ptr<ClipView> contentView() const { return clip_; }
    void setContentView(std::shared_ptr<ClipView> clip);
    std::shared_ptr<View> documentView() const { return clip_ ? clip_->documentView() : nullptr; }
    void setDocumentView(std::shared_ptr<View> view);

    bool hasVerticalScroller() const { return hasVerticalScroller_; }
    void setHasVerticalScroller(bool has);
    bool autohidesScrollers() const { return autohides_; }
    void setAutohidesScrollers(bool autohides);
    BorderType borderType() const { return borderType_; }
    void setBorderType(BorderType type);
    // The clip view's size for a frame size (the border's and scroller's room taken off).
    cg::Size contentSize() const;
    // Shows the document from its top, as scrolling a flipped document to its origin does
    // (NSView.scroll(_:)); the model keeps no scroll position, GTK's scroller moves.
    void scrollToTop();
    // NSScrollView.frameSize(forContentSize:…): the frame whose clip view has the size,
    // with this view's border and vertical scroller.
    cg::Size frameSizeForContentSize(cg::Size content) const;

    void setFrameSize(cg::Size size) override;

    _GtkWidget* gtkWidget() const override;
    gtk::FrameContainer* gtkDocumentContainer() const override;
    std::shared_ptr<View> gtkDocumentView() const override { return documentView(); }

private:
    void tile();
    void applyPolicy() const;
    cg::Float borderWidth() const;
    // The width a scroller that never hides takes: GTK's measure once there is a widget.
    cg::Float scrollerRoom() const;
    // GTK gave the document's container this width.
    void viewportWidthChanged(int width);

    std::shared_ptr<ClipView> clip_;
    bool hasVerticalScroller_ = false;
    bool autohides_ = true;
    BorderType borderType_ = BorderType::noBorder;
    // The width GTK last gave the document's container; 0 before that.
    int viewportWidth_ = 0;
    mutable _GtkWidget* widget_ = nullptr;
    mutable gtk::FrameContainer* inner_ = nullptr;
};

}  // namespace ns
