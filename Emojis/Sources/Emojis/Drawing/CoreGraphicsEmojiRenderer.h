// A renderer that paints the tile board straight into the current AppKit graphics
// context: each cell is a tile rectangle of the board (row 0 on top of the y-up
// space), an emoji is its image in one emoji type, or the universal placeholder when
// the type lacks it. Cells off the board are skipped silently.
#pragma once

#include "Emojis/Drawing/EmojiRenderer.h"
#include "Emojis/EmojiType.h"
#include "coregraphics/appkit/Image.h"


namespace emojis {

class CoreGraphicsEmojiRenderer : public EmojiRenderer {
public:
    CoreGraphicsEmojiRenderer(EmojiRendererContext initialContext, EmojiType emojiType, cg::Float backingScaleFactor)
        : backingScaleFactor_(backingScaleFactor),
          emojiType_(std::move(emojiType)),
          emojiRendererContext_(std::move(initialContext)) {}

    cg::Float backingScaleFactor() const { return backingScaleFactor_; }
    const EmojiType& emojiType() const { return emojiType_; }
    bool isRetina() const { return backingScaleFactor_ == 2; }

    const EmojiRendererContext& emojiRendererContext() const override { return emojiRendererContext_; }
    void setEmojiRendererContext(EmojiRendererContext context) override { emojiRendererContext_ = std::move(context); }
    void drawPixel(const Emoji& emoji, const qm::MatrixCoordinate& at) override;
    void drawPixel(const Emoji& emoji, const qm::MatrixCoordinate& at, qm::ImageRotation rotation) override;
    void fill(const cg::Rect& rect, const cg::Color& color) override;
    void fillPixel(const cg::Color& color, const qm::MatrixCoordinate& at) override;
    using EmojiRenderer::fill;

    // The image a tile of the emoji shows: the type's, else the placeholder with this
    // renderer's retina hint.
    ns::ImagePtr imageFor(const Emoji& emoji) const;
    bool isOnBoard(const qm::MatrixCoordinate& at) const;

private:
    cg::Float backingScaleFactor_;
    EmojiType emojiType_;
    EmojiRendererContext emojiRendererContext_;
};

}  // namespace emojis
