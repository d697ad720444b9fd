/*
 * Paints a button's background, bezel and title straight into the current graphics context,
 * keeping nothing between calls. drawWithFrame works from the bottom layer up: background, then
 * the bezel or the on-state tint, then the title. lookFor turns bezel style, on state and height
 * into colours and a corner radius, and titleRectForBounds gives the area in which the title is
 * centred vertically.
 */
#include "appkit/ButtonCell.h"

#include "coregraphics/Context.h"
#include "coregraphics/Path.h"
#include "coregraphics/TextDrawing.h"
#include "coregraphics/appkit/GraphicsContext.h"

#include <algorithm>

namespace ns {

namespace {

ct::TextAlignment textAlignment(TextAlignment a) {
    switch (a) {
    case TextAlignment::left: return ct::TextAlignment::left;
    case TextAlignment::right: return ct::TextAlignment::right;
    case TextAlignment::center: return ct::TextAlignment::center;
    case TextAlignment::justified: return ct::TextAlignment::justified;
    case TextAlignment::natural: return ct::TextAlignment::natural;
    }
    return ct::TextAlignment::center;
}

struct BezelLook {
    cg::Float radius;
    cg::Color fill;
    cg::Color highlight;  // the upper half, for the raised look
    cg::Color border;
};

// Off is the raised face; on is the pushed-in, darker face.
BezelLook lookFor(long style, bool on, cg::Float height) {
    // On multiplies the greys of fill and highlight by 0.78, so the default fill goes from 0.98 to
    // about 0.76; the borders bypass the lambda and keep their grey.
    const cg::Float shade = on ? 0.78 : 1.0;
    auto grey = [&](double w) { return cg::Color::grey(w * shade); };
    switch (style) {
    case BezelStyle::roundRect: return {height / 2, grey(0.96), grey(0.99), cg::Color::grey(0.55)};
    case BezelStyle::texturedRounded: return {4, grey(0.86), grey(0.93), cg::Color::grey(0.42)};
    default: return {std::min<cg::Float>(6, height / 2), grey(0.98), grey(1.0), cg::Color::grey(0.62)};
    }
}

}  // namespace

ButtonCell::ButtonCell(long type) : buttonType(type), font(ct::Font::systemFont(13)) {}

cg::Rect ButtonCell::titleRectForBounds(cg::Rect frame) const {
    const cg::Float inset = isBordered ? 6 : 2;
    // A frame 100 wide leaves 88 for a bordered title; one 10 wide would leave -2 and is held at
    // 0.
    return {frame.origin.x + inset, frame.origin.y, std::max<cg::Float>(frame.size.width - 2 * inset, 0),
            frame.size.height};
}

void ButtonCell::drawWithFrame(cg::Rect frame, const View& controlView) const {
    auto current = GraphicsContext::current();
    if (!current || frame.size.width <= 0 || frame.size.height <= 0) return;
    cg::Context& context = current->cgContext();
    context.saveGState();
    // Draw in y-up inside the frame, also in a flipped view, so that text stands upright.
    if (controlView.isFlipped()) {
        // Together with the scale this maps y to 2 * origin.y + height - y, which swaps the
        // frame's top and bottom in place: with origin 10 and height 20, 10 becomes 30 and 30
        // becomes 10.
        context.translateBy(0, frame.origin.y * 2 + frame.size.height);
        context.scaleBy(1, -1);
    }
    if (backgroundColor) {
        context.setFillColor(backgroundColor->cgColor());
        context.fill(frame);
    }
    // Mixed does not count as on and is drawn like off.
    const bool on = state == ControlState::on;
    if (isBordered) {
        // A small margin keeps the border's antialiasing inside the frame.
        const cg::Rect face{frame.origin.x + 0.5, frame.origin.y + 1.5, std::max<cg::Float>(frame.size.width - 1, 0),
                            std::max<cg::Float>(frame.size.height - 3, 0)};
        const BezelLook look = lookFor(bezelStyle, on, face.size.height);
        cg::Path outline;
        outline.addRoundedRect(face, look.radius, look.radius);
        context.setFillColor(look.fill);
        context.fill(outline);
        // The clip keeps the square-cornered highlight inside the rounded outline. It must be
        // undone before the stroke, or the outer half of the border line would be cut off.
        context.saveGState();
        context.addPath(outline);
        context.clip();
        context.setFillColor(look.highlight);
        context.fill(cg::Rect(face.origin.x, face.origin.y + face.size.height / 2, face.size.width, face.size.height / 2));
        context.restoreGState();
        context.setStrokeColor(look.border);
        context.setLineWidth(1);
        context.stroke(outline);
    } else if (on) {
        context.setFillColor(cg::Color::grey(0, 0.12));
        context.fill(frame);
    }
    if (!title.empty()) {
        ct::TextAttributes attributes;
        attributes.font = font;
        attributes.foreground = isEnabled ? cg::Color::grey(0.1) : cg::Color::grey(0.1, 0.35);
        attributes.paragraph.alignment = textAlignment(alignment);
        attributes.paragraph.lineBreakMode = ct::LineBreakMode::byClipping;
        const cg::Rect area = titleRectForBounds(frame);
        const cg::Size size = ct::size(title, attributes);
        // Centred vertically: the layout runs down from the top of its rectangle.
        const cg::Float top = area.origin.y + (area.size.height + size.height) / 2;
        const cg::Rect textRect{area.origin.x, top - size.height, area.size.width, size.height};
        ct::draw(context, title, attributes, textRect);
    }
    context.restoreGState();
}

}  // namespace ns
