/*
 * Fills three fixed paths and a centred text to make a keycap. drawKeycap lets apply fit the
 * design square into the frame, maps the context to design units and then paints everything in
 * those units, while imageOfKeycap defers the same drawing to the moment its image is rendered.
 */
#include "Emojis/QuilCode/KeycapStyleKit.h"

#include "coregraphics/Path.h"
#include "coregraphics/TextDrawing.h"
#include "coregraphics/appkit/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace emojis {
namespace {

using P = cg::Point;

// A square from 5 to 155 with corner radius 30; the control points lie 16.5 (0.55 × 30) along each
// tangent, which comes close to a quarter circle.
cg::Path bodyPath() {
    cg::Path p;
    p.move(P(155, 35));
    p.addCurve(P(125, 5), P(155, 18.5), P(141.5, 5));
    p.addLine(P(35, 5));
    p.addCurve(P(5, 35), P(18.5, 5), P(5, 18.5));
    p.addLine(P(5, 125));
    p.addCurve(P(35, 155), P(5, 141.5), P(18.5, 155));
    p.addLine(P(125, 155));
    p.addCurve(P(155, 125), P(141.5, 155), P(155, 141.5));
    p.addLine(P(155, 35));
    p.closeSubpath();
    return p;
}

// The outer edge repeats the body's right and bottom sides (x = 155, y = 5) and the inner edge
// runs 7.5 units inside them, so a change to the body's outline must be made here too.
cg::Path shadowPath() {
    cg::Path p;
    p.move(P(142.09, 149.59));
    p.addCurve(P(147.5, 132.5), P(145.61, 144.59), P(147.5, 138.62));
    p.addLine(P(147.5, 40));
    p.addCurve(P(120, 12.5), P(147.5, 23.5), P(136.5, 12.5));
    p.addLine(P(27.5, 12.5));
    p.addCurve(P(10.41, 17.91), P(21.16, 12.5), P(15.26, 14.51));
    p.addCurve(P(35, 5), P(15.84, 10.13), P(24.84, 5));
    p.addLine(P(125, 5));
    p.addCurve(P(155, 35), P(141.5, 5), P(155, 18.5));
    p.addLine(P(155, 125));
    p.addCurve(P(142.09, 149.59), P(155, 135.16), P(149.88, 144.16));
    p.closeSubpath();
    return p;
}

cg::Path flarePath() {
    cg::Path p;
    p.move(P(12.44, 128.54));
    p.addCurve(P(35.7, 146.38), P(13.28, 121.78), P(24.42, 135.01));
    p.addCurve(P(12.44, 128.54), P(42.97, 153.69), P(9.89, 148.88));
    p.closeSubpath();
    return p;
}

}  // namespace

// The range check keeps out values that no case of the switch in apply would match; a new
// enumerator has to raise the bound of 3.
std::optional<KeycapStyleKit::ResizingBehavior> KeycapStyleKit::resizingBehavior(int rawValue) {
    if (rawValue < 0 || rawValue > 3) return std::nullopt;
    return static_cast<ResizingBehavior>(rawValue);
}

// Scales the rect and centres it in the target; a zero target returns it unchanged. A 160 × 160
// rect in a 320 × 200 target at the origin has rx = 2 and ry = 1.25: aspectFit gives 200 × 200 at
// (60, 0), aspectFill 320 × 320 at (0, -60).
cg::Rect KeycapStyleKit::apply(ResizingBehavior behavior, const cg::Rect& rect, const cg::Rect& target) {
    if (rect == target || target == cg::Rect::zero()) return rect;
    const cg::Float rx = std::abs(target.size.width / rect.size.width);
    const cg::Float ry = std::abs(target.size.height / rect.size.height);
    cg::Float sx = 1;
    cg::Float sy = 1;
    switch (behavior) {
    case ResizingBehavior::aspectFit: sx = sy = std::min(rx, ry); break;
    case ResizingBehavior::aspectFill: sx = sy = std::max(rx, ry); break;
    case ResizingBehavior::stretch: sx = rx; sy = ry; break;
    case ResizingBehavior::center: break;
    }
    cg::Rect result = rect.standardized();
    result.size.width *= sx;
    result.size.height *= sy;
    result.origin.x = target.minX() + (target.width() - result.size.width) / 2;
    result.origin.y = target.minY() + (target.height() - result.size.height) / 2;
    return result;
}

void KeycapStyleKit::drawKeycap(const cg::Rect& frame, ResizingBehavior resizing, const cg::Color& keycapMainColor,
                                const cg::Color& keycapShadowColor, const cg::Color& keycapFlareColor,
                                const cg::Color& keycapTextColor, const std::string& keycapText, cg::Float yOffset) {
    const auto current = ns::GraphicsContext::current();
    if (!current) return;
    cg::Context& ctx = current->cgContext();

    ctx.saveGState();
    const cg::Rect fitted = apply(resizing, cg::Rect(0, 0, designSide, designSide), frame);
    // Translation comes first because the origin is in frame units; after the scaling it would be
    // scaled as well.
    ctx.translateBy(fitted.minX(), fitted.minY());
    ctx.scaleBy(fitted.width() / designSide, fitted.height() / designSide);

    // The shadow and the flare overlap the body, so the body has to be filled first.
    ctx.setFillColor(keycapMainColor);
    ctx.fill(bodyPath(), cg::FillRule::winding);
    ctx.setFillColor(keycapShadowColor);
    ctx.fill(shadowPath(), cg::FillRule::winding);
    ctx.setFillColor(keycapFlareColor);
    ctx.fill(flarePath(), cg::FillRule::evenOdd);

    ct::TextAttributes attributes;
    attributes.font = ct::Font::withFamily(fontFamily, fontSize, ct::FontWeight::bold);
    attributes.foreground = keycapTextColor;
    attributes.paragraph.alignment = ct::TextAlignment::center;
    // With y up, subtracting yOffset lowers the text: an offset of 18 starts the box at y = -4.
    // The clip moves along with it.
    const cg::Rect textBox(5, 14 - yOffset, 145, 141);
    const cg::Float textHeight = ct::boundingRect(keycapText, attributes, cg::Size(textBox.width(), 0)).height();
    ctx.saveGState();
    ctx.clip(textBox);
    // Text 131 units high starts (141 - 131) / 2 + 1 = 6 above the box's lower edge; text higher
    // than the box sticks out and is cut by the clip.
    ct::draw(ctx, keycapText, attributes,
             cg::Rect(textBox.minX(), textBox.minY() + (textBox.height() - textHeight) / 2 + 1, textBox.width(), textHeight));
    ctx.restoreGState();

    ctx.restoreGState();
}

ns::ImagePtr KeycapStyleKit::imageOfKeycap(const cg::Color& keycapMainColor, const cg::Color& keycapShadowColor,
                                           const cg::Color& keycapFlareColor, const cg::Color& keycapTextColor,
                                           const std::string& keycapText) {
    // Captured by value, since the handler runs after this call has returned and the caller's
    // colours and text may be gone.
    return ns::Image::make(cg::Size(designSide, designSide), false, [=](cg::Rect) {
        drawKeycap(cg::Rect(0, 0, designSide, designSide), ResizingBehavior::aspectFit, keycapMainColor,
                   keycapShadowColor, keycapFlareColor, keycapTextColor, keycapText, 0);
        return true;
    });
}

}  // namespace emojis
