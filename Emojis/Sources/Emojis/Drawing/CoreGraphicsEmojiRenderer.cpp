/*
 * Paints tiles into whichever AppKit context is current at the moment of the call. A tile
 * coordinate is first tested against the board size, then turned into a canvas rectangle by the
 * tile matrix description of the renderer context. Images are composited over what is already
 * there, so a tile that should start clean has to be filled beforehand.
 */
#include "Emojis/Drawing/CoreGraphicsEmojiRenderer.h"

#include "Emojis/UniversalPlaceholder.h"
#include "QuillmarkAll/CoreGraphics/NSImage+Quillmark.h"
#include "coregraphics/appkit/GraphicsContext.h"

namespace emojis {

bool CoreGraphicsEmojiRenderer::isOnBoard(const qm::MatrixCoordinate& at) const {
    const auto size = emojiRendererContext_.tileMatrixDescription.matrixSize();
    return at.x >= 0 && at.x < size.width && at.y >= 0 && at.y < size.height;
}

ns::ImagePtr CoreGraphicsEmojiRenderer::imageFor(const Emoji& emoji) const {
    return imageOrUnniversalPlaceholderImage(emoji, emojiType_, isRetina());
}

void CoreGraphicsEmojiRenderer::drawPixel(const Emoji& emoji, const qm::MatrixCoordinate& at) {
    if (!isOnBoard(at)) return;
    const auto image = imageFor(emoji);
    if (!image) return;
    qm::draw(*image, emojiRendererContext_.tileMatrixDescription.rect(at), ns::CompositingOperation::sourceOver, 1);
}

void CoreGraphicsEmojiRenderer::drawPixel(const Emoji& emoji, const qm::MatrixCoordinate& at,
                                          qm::ImageRotation rotation) {
    // An unrotated tile takes the plain overload, which does its own board and image checks.
    if (rotation == qm::ImageRotation::nune) {
        drawPixel(emoji, at);
        return;
    }
    if (!isOnBoard(at)) return;
    const auto image = imageFor(emoji);
    if (!image) return;
    qm::draw(*image, emojiRendererContext_.tileMatrixDescription.rect(at), ns::CompositingOperation::sourceOver, 1,
             rotation);
}

// The rectangle is in canvas space and gets no board check here; fillPixel does that check before
// calling. Without a current context nothing is painted.
void CoreGraphicsEmojiRenderer::fill(const cg::Rect& rect, const cg::Color& color) {
    const auto current = ns::GraphicsContext::current();
    if (!current) return;
    auto& context = current->cgContext();
    context.setFillColor(color);
    context.fill(rect);
}

void CoreGraphicsEmojiRenderer::fillPixel(const cg::Color& color, const qm::MatrixCoordinate& at) {
    if (!isOnBoard(at)) return;
    fill(emojiRendererContext_.tileMatrixDescription.rect(at), color);
}

}  // namespace emojis
