// A renderer that paints the tile board straight into the current AppKit graphics
// context: each cell is a tile rectangle of the board (row 0 on top of the y-up
// space), an emoji is its image in one emoji type, or the universal placeholder when
// the type lacks it. Cells off the board are skipped silently. Also a small RGBA byte
// buffer addressed by matrix coordinates.
#pragma once

#include "Emojis/Drawing/EmojiRenderer.h"
#include "Emojis/EmojiType.h"
#include "QuillmarkAll/grids/MatrixSize.h"
#include "coregraphics/appkit/Image.h"

#include <cstdint>
#include <vector>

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

// Pixel bytes row after row, red, green, blue, alpha.
class ByteArrayImage {
public:
    struct Color {
        Color(std::uint8_t red_, std::uint8_t green_, std::uint8_t blue_, std::uint8_t alpha_)
            : red(red_), green(green_), blue(blue_), alpha(alpha_) {}
        std::uint8_t red;
        std::uint8_t green;
        std::uint8_t blue;
        std::uint8_t alpha;
        friend bool operator==(const Color&, const Color&) = default;
    };

    // An array shorter than width × height × 4 bytes, or a size whose byte count does
    // not fit, stops the process.
    ByteArrayImage(std::vector<std::uint8_t> array, qm::MatrixSize size);

    std::vector<std::uint8_t> array;
    const qm::MatrixSize& size() const { return size_; }
    static constexpr qm::Int bytesPerPixel = 4;
    qm::Int bytesPerRow() const { return bytesPerRow_; }
    qm::Int bytesTotal() const { return bytesTotal_; }

    qm::Int pixelOffset(const qm::MatrixCoordinate& at) const;
    // Off the image: a line on standard output and no change.
    void setPixel(const qm::MatrixCoordinate& at, const Color& to);
    // Off the image (or past a replaced, shorter array) the process stops.
    Color getPixel(const qm::MatrixCoordinate& at) const;
    void makeRedWhereAlphaNotZero();

private:
    bool contains(const qm::MatrixCoordinate& at) const;

    qm::MatrixSize size_;
    qm::Int bytesPerRow_;
    qm::Int bytesTotal_;
};

}  // namespace emojis
