/*
 * Maps each image rotation to a matrix about the origin, so callers have to move the image's
 * centre there themselves.
 */
#include "QuillmarkAll/CoreGraphics/ImageRotation+CoreGraphics.h"

#include <numbers>

namespace qm {

cg::AffineTransform transform(ImageRotation r) {
    constexpr double pi = std::numbers::pi;
    // The flipped cases turn with the opposite sign of their plain ones, because turning by π/2
    // and then mirroring equals mirroring first and then turning by −π/2.
    const auto mirror = cg::AffineTransform::scale(-1, 1);
    switch (r) {
    case ImageRotation::nune: return cg::AffineTransform::identity();
    case ImageRotation::left: return cg::AffineTransform::rotation(-pi / 2);
    case ImageRotation::leftLeft: return cg::AffineTransform::rotation(pi);
    case ImageRotation::right: return cg::AffineTransform::rotation(pi / 2);
    case ImageRotation::flipped: return mirror;
    // The rotation goes in front of the mirror: a point is turned first, then mirrored.
    case ImageRotation::flippedLeft: return mirror.rotated(pi / 2);
    case ImageRotation::flippedLeftLeft: return mirror.rotated(-pi);
    case ImageRotation::flippedRight: return mirror.rotated(-pi / 2);
    }
    return cg::AffineTransform::identity();
}

}  // namespace qm
