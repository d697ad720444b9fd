/*
 * Draws an image centred in the view's bounds. The setters store a value and ask the window to
 * redraw; draw() recomputes the target through imageRect(), so no geometry is cached.
 */
#include "appkit/ImageView.h"

#include "appkit/Window.h"

#include <algorithm>

namespace ns {

std::shared_ptr<ImageView> ImageView::make(ImagePtr image) {
    auto view = std::make_shared<ImageView>();
    view->setImage(std::move(image));
    if (view->image_) view->setFrameSize(view->image_->size());
    return view;
}

void ImageView::setImage(ImagePtr image) {
    image_ = std::move(image);
    invalidateIntrinsicContentSize();
    changed();
}

void ImageView::setImageScaling(ImageScaling scaling) {
    scaling_ = scaling;
    changed();
}

void ImageView::changed() {
    if (auto w = window()) w->setNeedsDisplay();
}

cg::Size ImageView::intrinsicContentSize() const {
    if (!image_) return {noIntrinsicMetric, noIntrinsicMetric};
    return image_->size();
}

cg::Rect ImageView::imageRect() const {
    const cg::Rect b = bounds();
    if (!image_) return {};
    const cg::Size s = image_->size();
    // An image without a positive size would make the divisions below divide by zero.
    if (scaling_ == ImageScaling::axesIndependently || s.width <= 0 || s.height <= 0) return b;
    cg::Float factor = 1;
    // A 200 by 100 image in 100 by 100 bounds has fit = min(0.5, 1) = 0.5: drawn 100 by 50 at (0,
    // 25) in the proportional modes.
    const cg::Float fit = std::min(b.size.width / s.width, b.size.height / s.height);
    if (scaling_ == ImageScaling::proportionallyUpOrDown) factor = fit;
    else if (scaling_ == ImageScaling::proportionallyDown) factor = std::min<cg::Float>(fit, 1);
    const cg::Size drawn{s.width * factor, s.height * factor};
    return {(b.size.width - drawn.width) / 2, (b.size.height - drawn.height) / 2, drawn.width, drawn.height};
}

void ImageView::draw(cg::Rect) {
    if (image_) image_->draw(imageRect(), CompositingOperation::sourceOver, 1);
}

}  // namespace ns
