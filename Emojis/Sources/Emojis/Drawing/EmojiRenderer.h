// What a canvas that paints on a tile board provides: an emoji image into a tile
// (upright or turned), a colour into a canvas rectangle or a tile, and the board's
// context. On these the painting operations of the drawing commands are built, the same
// for every canvas. Coordinates are passed on unclipped: an implementation receives
// tiles outside the board and must not fail on them.
#pragma once

#include "Emojis/Drawing/EmojiRendererContext.h"
#include "Emojis/Emoji.h"
#include "QuillmarkAll/grids/Matrix.h"
#include "QuillmarkAll/grids/MatrixCoordinate.h"
#include "QuillmarkAll/grids/MatrixRect.h"
#include "QuillmarkAll/structs/ImageRotation.h"

namespace emojis {

class EmojiRenderer {
public:
    virtual ~EmojiRenderer() = default;

    virtual const EmojiRendererContext& emojiRendererContext() const = 0;
    virtual void setEmojiRendererContext(EmojiRendererContext context) = 0;
    // Over whatever the tile shows; no clearing.
    virtual void drawPixel(const Emoji& emoji, const qm::MatrixCoordinate& at) = 0;
    virtual void drawPixel(const Emoji& emoji, const qm::MatrixCoordinate& at, qm::ImageRotation rotation) = 0;
    // A rectangle in the canvas's own coordinates (points).
    virtual void fill(const cg::Rect& rect, const cg::Color& color) = 0;
    virtual void fillPixel(const cg::Color& color, const qm::MatrixCoordinate& at) = 0;

    // The canvas rectangle that covers exactly the tiles fillPixel paints for the block.
    // The default suits canvases whose y axis points up (row 0 on top), as the tile
    // description's own rectangles do; a canvas with another origin overrides it.
    virtual cg::Rect canvasRect(const qm::MatrixRect& tiles) const;

    // Provided for every renderer.
    void clearPixel(const qm::MatrixCoordinate& at);
    void drawPixelCb(const Emoji& emoji, const qm::MatrixCoordinate& at);
    void drawPixelCb(const Emoji& emoji, const qm::MatrixCoordinate& at, qm::ImageRotation rotation);
    // One colour fill of the block's canvas rectangle.
    void fill(const qm::MatrixRect& rect, const cg::Color& color);
    // Every tile, columns outer and rows inner; with clearBackground one board-colour
    // fill of the whole block first.
    void fill(const qm::MatrixRect& rect, const Emoji& emoji, bool clearBackground);
    // The outline: top row, left column, bottom row, right column (corners twice).
    void draw(const qm::MatrixRect& rect, const Emoji& emoji, bool clearBackground);
    void drawHorizontalLine(const qm::MatrixRect& rect, const Emoji& emoji, bool clearBackground);
    void drawVerticalLine(const qm::MatrixRect& rect, const Emoji& emoji, bool clearBackground);
    // Rows outer: true cells get the emoji, false cells the background emoji when one is
    // given and stay untouched otherwise; each painted tile is cleared first.
    void draw(const qm::Matrix<bool>& letterBitmap, const qm::MatrixCoordinate& at, const Emoji& emoji,
              const Emoji* backgroundEmoji);

private:
    void paint(const qm::MatrixCoordinate& at, const Emoji& emoji, bool clearBackground);
};

}  // namespace emojis
