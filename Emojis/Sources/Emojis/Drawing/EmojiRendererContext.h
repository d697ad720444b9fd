// The description of a tile board that a renderer paints on: the canvas size and scale,
// the board's tiles, the pixel font for lettering, the colour of an empty tile and an
// orientation. A plain value; the memberwise constructor checks nothing.
#pragma once

#include "Emojis/BitmapFont.h"
#include "Emojis/Drawing/EmojiRotation.h"
#include "QuillmarkAll/grids/TileMatrixDescription.h"
#include "coregraphics/Color.h"
#include "coregraphics/Geometry.h"

namespace emojis {

struct EmojiRendererContext {
    EmojiRendererContext(cg::Size canvasSize_, cg::Float scale_, qm::TileMatrixDescription tileMatrixDescription_,
                         BitmapFont niceFont_, cg::Color boardColor_, EmojiRotation rotation_)
        : canvasSize(canvasSize_),
          scale(scale_),
          tileMatrixDescription(std::move(tileMatrixDescription_)),
          niceFont(std::move(niceFont_)),
          boardColor(boardColor_),
          rotation(rotation_) {}

    cg::Size canvasSize;
    // Pixels per point of the canvas's display.
    cg::Float scale;
    qm::TileMatrixDescription tileMatrixDescription;
    BitmapFont niceFont;
    cg::Color boardColor;
    // No painting operation reads it.
    EmojiRotation rotation;
};

}  // namespace emojis
