#include "appkit/TextField.h"

#include "coregraphics/Context.h"
#include "coregraphics/TextDrawing.h"

#include <cmath>

namespace ns {

TextField::TextField(cg::Rect frame)
    : View(frame), font_(ct::Font::systemFont(13)), textColor_(cg::Color::black()) {}

std::shared_ptr<TextField> TextField::make(cg::Rect frame) { return std::make_shared<TextField>(frame); }

void TextField::setStringValue(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    changed();
}

void TextField::setFont(ct::Font font) {
    font_ = std::move(font);
    changed();
}

void TextField::setTextColor(cg::Color color) {
    textColor_ = color;
    changed();
}

void TextField::setLayerBackgroundColor(std::optional<cg::Color> color) {
    layerBackground_ = color;
    changed();
}

cg::Size TextField::fittingSize(cg::Float maxWidth) const {
    ct::TextAttributes attributes;
    attributes.font = font_;
    const cg::Rect r = ct::boundingRect(text_, attributes, {maxWidth > 0 ? maxWidth : 0, 0});
    return {std::ceil(r.width()), std::ceil(std::max(r.height(), font_.lineHeight()))};
}

void TextField::setFrameSize(cg::Size size) {
    if (size != frame().size) changed();
    View::setFrameSize(size);
}

cg::ImagePtr TextField::contentImage(double scale) const {
    if (image_ && imageScale_ == scale) return image_;
    const int w = int(std::lround(frame().size.width * scale));
    const int h = int(std::lround(frame().size.height * scale));
    if (w <= 0 || h <= 0) return nullptr;
    auto context = cg::Context::makeBitmap(w, h);
    if (!context) return nullptr;
    context->scaleBy(scale, scale);
    const cg::Rect box = bounds();
    if (layerBackground_) {
        context->setFillColor(*layerBackground_);
        context->fill(box);
    }
    ct::TextAttributes attributes;
    attributes.font = font_;
    attributes.foreground = textColor_;
    ct::draw(*context, text_, attributes, box);
    image_ = context->makeImage();
    imageScale_ = scale;
    ++layoutCount_;
    return image_;
}

}  // namespace ns
