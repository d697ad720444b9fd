/*
 * Treats a flat byte array as an image, with rows stored one after another and red, green, blue
 * and alpha in turn for each pixel. The constructor fixes the row and total sizes that the pixel
 * accessors rely on.
 */
#include "Emojis/Drawing/ByteArrayImage.h"

#include "QuillmarkAll/grids/CheckedMath.h"
#include "foundation/Fatal.h"

#include <fmt/format.h>

#include <cstdio>

namespace emojis {

ByteArrayImage::ByteArrayImage(std::vector<std::uint8_t> array_, qm::MatrixSize size)
    : array(std::move(array_)), size_(size) {
    if (size.width < 0 || size.height < 0) qm::fatal("A byte-array image needs a size that is not negative, not " + size.description());
    bytesPerRow_ = qm::checkedMul(size.width, bytesPerPixel);
    bytesTotal_ = qm::checkedMul(size.height, bytesPerRow_);
    // The array may be longer than the image needs, but not shorter.
    if (qm::Int(array.size()) < bytesTotal_)
        qm::fatal(fmt::format("A byte-array image of {} needs {} bytes, but the array holds {}", size.description(),
                              bytesTotal_, array.size()));
}

// In an image 10 pixels wide, (2, 1) lies 12 pixels in, so its offset is 12 * bytesPerPixel.
qm::Int ByteArrayImage::pixelOffset(const qm::MatrixCoordinate& at) const {
    return qm::checkedAdd(qm::checkedMul(at.x, bytesPerPixel), qm::checkedMul(at.y, bytesPerRow_));
}

// The offset alone can't replace this test: x equal to the width would land on the first pixel of
// the next row.
bool ByteArrayImage::contains(const qm::MatrixCoordinate& at) const {
    return at.x >= 0 && at.x < size_.width && at.y >= 0 && at.y < size_.height;
}

void ByteArrayImage::setPixel(const qm::MatrixCoordinate& at, const Color& to) {
    // -1 marks a coordinate outside the image. Writing there prints a line and changes nothing,
    // whereas getPixel stops the process.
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

// Any alpha above 0, even 1, becomes fully opaque red; pixels with alpha 0 keep their bytes.
void ByteArrayImage::makeRedWhereAlphaNotZero() {
    auto all = size_.coordinateIterator();
    while (auto at = all.next())
        if (getPixel(*at).alpha != 0) setPixel(*at, Color(255, 0, 0, 255));
}

}  // namespace emojis
