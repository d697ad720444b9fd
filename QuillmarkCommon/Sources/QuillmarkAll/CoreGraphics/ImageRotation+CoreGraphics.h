// The Core Graphics matrix of each image rotation. Its rotations have the opposite sign
// of `degrees`: left turns by −π/2 here.
#pragma once

#include "QuillmarkAll/structs/ImageRotation.h"

#include "coregraphics/Geometry.h"

namespace qm {

cg::AffineTransform transform(ImageRotation r);

}  // namespace qm
