/*
 * Keeps a line's visibility and layer colour in step with an optional colour, and its layout in
 * step with its thickness.
 */
#include "HairlineView.h"

namespace qmmac {

QuillmarkHairlineView::QuillmarkHairlineView(cg::Float height, ns::ColorPtr color)
    : View(QmCGRectDefaultRectView), hairlineHeight_(height) {
    setTranslatesAutoresizingMaskIntoConstraints(false);
    hairlineColor_ = std::move(color);
    uidate();
}

void QuillmarkHairlineView::setHairlineHeight(cg::Float height) {
    hairlineHeight_ = height;
    // The thickness reaches layout only through intrinsicContentSize, so layout has to be told to
    // ask again.
    invalidateIntrinsicContentSize();
}

void QuillmarkHairlineView::setHairlineColor(ns::ColorPtr color) {
    hairlineColor_ = std::move(color);
    uidate();
}

void QuillmarkHairlineView::uidate() {
    if (!hairlineColor_) {
        setHidden(true);
        return;
    }
    setHidden(false);
    wantsLayer = true;
    layerBackgroundColor = hairlineColor_->cgColor();
}

}  // namespace qmmac
