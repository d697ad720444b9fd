#include "Emojis/Drawing/CoreGraphicsEmojiRenderer.h"

#include "Emojis/UniversalPlaceholder.h"
#include "QuillmarkAll/CoreGraphics/NSImage+Quillmark.h"
#include "QuillmarkAll/grids/CheckedMath.h"
#include "coregraphics/appkit/GraphicsContext.h"
#include "foundation/Fatal.h"

#include <fmt/format.h>

#include <cstdio>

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

ByteArrayImage::ByteArrayImage(std::vector<std::uint8_t> array_, qm::MatrixSize size)
    : array(std::move(array_)), size_(size) {
    if (size.width < 0 || size.height < 0) qm::fatal("A byte-array image needs a size that is not negative, not " + size.description());
    bytesPerRow_ = qm::checkedMul(size.width, bytesPerPixel);
    bytesTotal_ = qm::checkedMul(size.height, bytesPerRow_);
    if (qm::Int(array.size()) < bytesTotal_)
        qm::fatal(fmt::format("A byte-array image of {} needs {} bytes, but the array holds {}", size.description(),
                              bytesTotal_, array.size()));
}

qm::Int ByteArrayImage::pixelOffset(const qm::MatrixCoordinate& at) const {
    return qm::checkedAdd(qm::checkedMul(at.x, bytesPerPixel), qm::checkedMul(at.y, bytesPerRow_));
}

bool ByteArrayImage::contains(const qm::MatrixCoordinate& at) const {
    return at.x >= 0 && at.x < size_.width && at.y >= 0 && at.y < size_.height;
}

void ByteArrayImage::setPixel(const qm::MatrixCoordinate& at, const Color& to) {
    const qm::Int offset = contains(at) ? pixelOffset(at) : -1;
    if (offset < 0 || offset + bytesPerPixel > qm::Int(array.size())) {
        std::printf("Coordinate %s out of bounds.\n", at.description().c_str());
        std::fflush(stdout);
        return;
    }
    auto* p = array.data() + offset;
    p[0] = to.red;
    p[1] = to.green;
    p[2] = to.blue;
    p[3] = to.alpha;
}

ByteArrayImage::Color ByteArrayImage::getPixel(const qm::MatrixCoordinate& at) const {
    const qm::Int offset = contains(at) ? pixelOffset(at) : -1;
    if (offset < 0 || offset + bytesPerPixel > qm::Int(array.size()))
        qm::fatal("Coordinate " + at.description() + " out of bounds.");
    const auto* p = array.data() + offset;
    return Color(p[0], p[1], p[2], p[3]);
}

void ByteArrayImage::makeRedWhereAlphaNotZero() {
    auto all = size_.coordinateIterator();
    while (auto at = all.next())
        if (getPixel(*at).alpha != 0) setPixel(*at, Color(255, 0, 0, 255));
}

}  // namespace emojis
