// A small mutable RGBA pixel buffer addressed by matrix coordinates: 4 bytes a pixel,
// row after row. Writes off the image are reported and skipped; reads off it stop.
#pragma once

#include "QuillmarkAll/grids/MatrixCoordinate.h"
#include "QuillmarkAll/grids/MatrixSize.h"

#include <cstdint>
#include <vector>

namespace emojis {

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
