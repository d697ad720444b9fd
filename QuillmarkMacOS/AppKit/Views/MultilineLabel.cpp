/*
 * Draws a wrapped text centred in both directions, without a text field. Font and colour are
 * gathered into one attribute set, which buildAttributes makes anew when either changes; the
 * setters then ask the window to redraw. draw() measures the text with those attributes and shifts
 * the result to the middle.
 */
#include "MultilineLabel.h"

#include "appkit/Window.h"
#include "coregraphics/appkit/GraphicsContext.h"

namespace qmmac {

namespace {
// NSFont.systemFontSize.
constexpr cg::Float systemFontSize = 13;
// Measuring and drawing share these options; with different ones the measured box would not fit
// the drawn lines.
constexpr unsigned drawingOptions = ct::usesLineFragmentOrigin | ct::usesFontLeading | ct::truncatesLastVisibleLine;
}

MultilineLabel::MultilineLabel(cg::Rect frame)
    : View(frame), font_(ct::Font::systemFont(systemFontSize)), textColor_(ns::Color::white()) {
    setTranslatesAutoresizingMaskIntoConstraints(false);
    buildAttributes();
}

void MultilineLabel::setFont(ct::Font font) {
    font_ = std::move(font);
    buildAttributes();
    redraw();
}

void MultilineLabel::setTextColor(ns::ColorPtr color) {
    // Null turns into white, so buildAttributes can use the colour without a check.
    textColor_ = color ? std::move(color) : ns::Color::white();
    buildAttributes();
    redraw();
}

void MultilineLabel::setText(std::optional<std::string> text) {
    text_ = std::move(text);
    redraw();
}

void MultilineLabel::buildAttributes() {
    attributes_.font = font_;
    attributes_.foreground = textColor_->cgColor();
    attributes_.paragraph = ct::ParagraphStyle{};
    attributes_.paragraph.lineBreakMode = ct::LineBreakMode::byWordWrapping;
    attributes_.paragraph.alignment = ct::TextAlignment::center;
}

// There is no per-view invalidation: the window redraws its drawing views.
void MultilineLabel::redraw() {
    if (auto w = window()) w->setNeedsDisplay();
}

void MultilineLabel::draw(cg::Rect) {
    auto graphics = ns::GraphicsContext::current();
    if (!graphics) return;
    cg::Context& context = graphics->cgContext();
    const cg::Rect b = bounds();
    if (!text_ || text_->empty()) {
        // With no text the area is wiped, so an earlier text does not stay visible.
        context.clear(b);
        return;
    }
    cg::Rect r = ct::boundingRect(*text_, attributes_, b.size, drawingOptions);
    // In bounds of 200 × 100 a text measuring 120 × 40 moves by 40 and 30. A text that fills a
    // direction is not moved in it, which avoids a negative shift.
    if (b.size.width > r.size.width) r.origin.x += (b.size.width - r.size.width) / 2;
    if (b.size.height > r.size.height) r.origin.y += (b.size.height - r.size.height) / 2;
    ct::draw(context, *text_, attributes_, r, drawingOptions);
}

}  // namespace qmmac
