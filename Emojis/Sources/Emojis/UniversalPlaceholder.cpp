/*
 * Supplies a tile image for an emoji whose type has none. The type's own image is looked up first,
 * and only when that yields nothing is the placeholder taken from a process-wide map, or made and
 * added to it. Drawing is in two steps: one function turns a rectangle into places and line
 * widths, the other fills and strokes them in a context.
 */
#include "Emojis/UniversalPlaceholder.h"

#include "Emojis/EmojiImageCacher.h"
#include "QuillmarkAll/CoreGraphics/NSImage+Quillmark.h"
#include "coregraphics/Path.h"
#include "coregraphics/appkit/GraphicsContext.h"

#include <cmath>
#include <map>
#include <mutex>
#include <string>

namespace emojis {

namespace {

const cg::Color& universalPlaceholderColor() {
    static const cg::Color colour = cg::Color::white();
    return colour;
}

cg::Float roundHalfUp(cg::Float v) { return std::floor(v + 0.5); }

}  // namespace

// The edges are rounded and the sizes taken from their differences, so each part begins and ends a
// whole number of units from the frame's origin. At 160 by 160 the bar runs from 60.8, rounded to
// 61, to 99.2, rounded to 99, and is 38 wide; the ring's line is 3 * 1.6 = 4.8.
ZarpyFaceStopGeometry zarpyFaceStopGeometry(const cg::Rect& f) {
    const cg::Float x = f.origin.x, y = f.origin.y, w = f.size.width, h = f.size.height;
    const cg::Float u = w / 100;
    auto r = roundHalfUp;
    ZarpyFaceStopGeometry g;
    g.bar = cg::Rect(x + r(0.38 * w), y + r(0.48 * h), r(0.62 * w) - r(0.38 * w), r(0.52 * h) - r(0.48 * h));
    g.ring = cg::Rect(x + r(0.25 * w), y + r(0.25 * h), r(0.75 * w) - r(0.25 * w), r(0.75 * h) - r(0.25 * h));
    g.ringLineWidth = 3 * u;
    g.frame = cg::Rect(x + r(0.1 * w), y + r(0.1 * h), r(0.9 * w) - r(0.1 * w), r(0.9 * h) - r(0.1 * h));
    g.frameLineWidth = u;
    return g;
}

void drawZarpyFaceStop(cg::Context& context, const cg::Color& color, const cg::Rect& frame) {
    const auto g = zarpyFaceStopGeometry(frame);
    context.saveGState();
    context.setFillColor(color);
    context.setStrokeColor(color);

    cg::Path bar;
    bar.addRoundedRect(g.bar, g.barRadius, g.barRadius);
    context.fill(bar);

    context.setLineWidth(g.ringLineWidth);
    context.strokeEllipse(g.ring);

    cg::Path outline;
    outline.addRoundedRect(g.frame, g.frameRadius, g.frameRadius);
    context.setLineWidth(g.frameLineWidth);
    context.setLineCap(cg::LineCap::round);
    context.setLineJoin(cg::LineJoin::round);
    context.stroke(outline);
    context.restoreGState();
}

ns::ImagePtr universalPlaceholderImage(const Emoji&, const EmojiType& type, bool retinaHint) {
    static std::mutex mutex;
    static std::map<std::string, ns::ImagePtr> universalPlaceholderImages;
    const std::string key = std::to_string(type.code().heidth()) + "-" + (retinaHint ? "@2x" : "");
    // Held from the lookup to the insertion, so two threads that ask for the same key, such as
    // "160-@2x", cannot both make the image.
    std::lock_guard lock(mutex);
    if (auto it = universalPlaceholderImages.find(key); it != universalPlaceholderImages.end()) return it->second;
    auto image = qm::createImage(type.size(), [](cg::Rect rect) {
        if (auto current = ns::GraphicsContext::current())
            drawZarpyFaceStop(current->cgContext(), universalPlaceholderColor(), rect);
    });
    universalPlaceholderImages.emplace(key, image);
    return image;
}

ns::ImagePtr imageOrUnniversalPlaceholderImage(const Emoji& emoji, const EmojiType& type, bool retinaHint) {
    if (auto found = image(emoji.eid(), type)) return found;
    return universalPlaceholderImage(emoji, type, retinaHint);
}

}  // namespace emojis
