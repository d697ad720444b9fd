/*
 * Builds lines, outlines, filled areas and letters out of a few operations that a concrete
 * renderer overrides: painting one emoji tile, filling one tile and filling a canvas rectangle.
 * Clearing means painting in the board colour of the current renderer context. Tile rectangles
 * include their end row and column. No coordinate is checked against the board here, so that is
 * left to the overriding methods.
 */
#include "Emojis/Drawing/EmojiRenderer.h"

namespace emojis {

cg::Rect EmojiRenderer::canvasRect(const qm::MatrixRect& tiles) const {
    return emojiRendererContext().tileMatrixDescription.rect(tiles);
}

void EmojiRenderer::clearPixel(const qm::MatrixCoordinate& at) { fillPixel(emojiRendererContext().boardColor, at); }

// The clearing has to come first: a renderer that composites images over the canvas would
// otherwise let the old emoji show through transparent parts.
void EmojiRenderer::drawPixelCb(const Emoji& emoji, const qm::MatrixCoordinate& at) {
    clearPixel(at);
    drawPixel(emoji, at);
}

void EmojiRenderer::drawPixelCb(const Emoji& emoji, const qm::MatrixCoordinate& at, qm::ImageRotation rotation) {
    clearPixel(at);
    drawPixel(emoji, at, rotation);
}

void EmojiRenderer::fill(const qm::MatrixRect& rect, const cg::Color& color) { fill(canvasRect(rect), color); }

void EmojiRenderer::fill(const qm::MatrixRect& rect, const Emoji& emoji, bool clearBackground) {
    // The background is cleared once as a whole, so the loop can use plain drawPixel.
    if (clearBackground) fill(rect, emojiRendererContext().boardColor);
    for (qm::Int x = rect.startColumn(); x <= rect.endColumn(); ++x)
        for (qm::Int y = rect.startRow(); y <= rect.endRow(); ++y) drawPixel(emoji, {x, y});
}

void EmojiRenderer::paint(const qm::MatrixCoordinate& at, const Emoji& emoji, bool clearBackground) {
    if (clearBackground) clearPixel(at);
    drawPixel(emoji, at);
}

void EmojiRenderer::draw(const qm::MatrixRect& rect, const Emoji& emoji, bool clearBackground) {
    if (rect.width() == 1 && rect.height() == 1) {
        paint({rect.startColumn(), rect.startRow()}, emoji, clearBackground);
        return;
    }
    // A rectangle one tile thick is painted as a single line, as its opposite sides would cover
    // the same tiles.
    if (rect.height() == 1) return drawHorizontalLine(rect, emoji, clearBackground);
    if (rect.width() == 1) return drawVerticalLine(rect, emoji, clearBackground);
    // Each side runs its full length, so corners are painted twice: a 3 by 3 outline makes 12
    // paints on 8 tiles.
    for (qm::Int x = rect.startColumn(); x <= rect.endColumn(); ++x) paint({x, rect.startRow()}, emoji, clearBackground);
    for (qm::Int y = rect.startRow(); y <= rect.endRow(); ++y) paint({rect.startColumn(), y}, emoji, clearBackground);
    for (qm::Int x = rect.startColumn(); x <= rect.endColumn(); ++x) paint({x, rect.endRow()}, emoji, clearBackground);
    for (qm::Int y = rect.startRow(); y <= rect.endRow(); ++y) paint({rect.endColumn(), y}, emoji, clearBackground);
}

void EmojiRenderer::drawHorizontalLine(const qm::MatrixRect& rect, const Emoji& emoji, bool clearBackground) {
    for (qm::Int x = rect.startColumn(); x <= rect.endColumn(); ++x) paint({x, rect.startRow()}, emoji, clearBackground);
}

void EmojiRenderer::drawVerticalLine(const qm::MatrixRect& rect, const Emoji& emoji, bool clearBackground) {
    for (qm::Int y = rect.startRow(); y <= rect.endRow(); ++y) paint({rect.startColumn(), y}, emoji, clearBackground);
}

void EmojiRenderer::draw(const qm::Matrix<bool>& letterBitmap, const qm::MatrixCoordinate& at, const Emoji& emoji,
                         const Emoji* backgroundEmoji) {
    const auto size = letterBitmap.size();
    for (qm::Int r = 0; r < size.height; ++r) {
        for (qm::Int c = 0; c < size.width; ++c) {
            // Cell (1, 3) of a letter placed at (5, 2) lands on tile (6, 5). Without a background
            // emoji, unlit tiles keep what they show.
            const qm::MatrixCoordinate target(at.x + c, at.y + r);
            const auto& cell = letterBitmap[{c, r}];
            // An unset cell is treated as unlit.
            if (cell.value_or(false)) drawPixelCb(emoji, target);
            else if (backgroundEmoji) drawPixelCb(*backgroundEmoji, target);
        }
    }
}

}  // namespace emojis
