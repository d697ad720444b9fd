// The universal placeholder: a white no-entry symbol (a ring with a short bar across it,
// inside a thin rounded frame) on a transparent tile of the type's size, for painters
// that must put something on a tile whose type has no image for the emoji. One image per
// tile height and retina hint is made and kept for the process.
#pragma once

#include "Emojis/Emoji.h"
#include "Emojis/EmojiType.h"
#include "coregraphics/Color.h"
#include "coregraphics/Context.h"
#include "coregraphics/Geometry.h"
#include "coregraphics/appkit/Image.h"

namespace emojis {

// The emoji's image in the type through the shared image cacher, else the placeholder.
ns::ImagePtr imageOrUnniversalPlaceholderImage(const Emoji& emoji, const EmojiType& type, bool retinaHint);
// The same image for every emoji of a type height and hint.
ns::ImagePtr universalPlaceholderImage(const Emoji& emoji, const EmojiType& type, bool retinaHint);

// Where the symbol's parts go in a frame; corner radii are fixed, line widths follow
// the frame's width.
struct ZarpyFaceStopGeometry {
    cg::Rect bar;
    cg::Float barRadius = 2;
    cg::Rect ring;
    cg::Float ringLineWidth = 0;
    cg::Rect frame;
    cg::Float frameRadius = 10;
    cg::Float frameLineWidth = 0;
};
ZarpyFaceStopGeometry zarpyFaceStopGeometry(const cg::Rect& frame);
// Draws the symbol in one colour into the frame of the context.
void drawZarpyFaceStop(cg::Context& context, const cg::Color& color, const cg::Rect& frame);

}  // namespace emojis
