// The eight ways a square tile image can be turned in quarter turns, plain and mirrored.
// The cases come in index order; `all` and `next` run through them in that order, the
// four unflipped ones first. The Core Graphics matrix of each case is in
// CoreGraphics/ImageRotation+CoreGraphics.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qm {

enum class ImageRotation : std::uint8_t {
    nune,
    left,
    leftLeft,
    right,
    flipped,
    flippedLeft,
    flippedLeftLeft,
    flippedRight,
};

inline constexpr std::size_t imageRotationCount = 8;

// ImageRotation.all: made on first use with the eight cases in index order. It can be
// changed; the saver only reads it.
template <typename T>
std::vector<T>& all();
template <>
std::vector<ImageRotation>& all<ImageRotation>();

constexpr std::size_t index(ImageRotation r) { return static_cast<std::size_t>(r); }

// The case with the next index; after flippedRight comes nune.
constexpr ImageRotation next(ImageRotation r) {
    return static_cast<ImageRotation>((index(r) + 1) % imageRotationCount);
}

// True for the mirrored cases.
constexpr bool flipped(ImageRotation r) { return index(r) >= 4; }

// The angle for degree-based drawing: left is +90 and right −90 (the opposite sign of
// the matrix's rotation); a mirrored case has the angle of its unmirrored turn.
constexpr double degrees(ImageRotation r) {
    constexpr double table[] = {0, 90, 180, -90};
    return table[index(r) % 4];
}

}  // namespace qm
