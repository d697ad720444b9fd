// Conversions to the platform float and counting how many objects with spacing fit into
// a length, as drawing and text layout use them.
#pragma once

#include "QuillmarkAll/grids/CheckedMath.h"
#include "coregraphics/Geometry.h"

#include <concepts>

namespace qm {

// Any fixed-width integer as the nearest platform float.
template <std::integral T>
cg::Float cgFloat(T value) { return static_cast<cg::Float>(value); }

// Any binary floating-point value as the nearest platform float.
template <std::floating_point T>
cg::Float cg(T value) { return static_cast<cg::Float>(value); }

// The most objects of the given width, with padding between neighbours, that fit into the
// total: for a total of 0 or more, the largest k with k·w + (k - 1)·p ≤ total. A pitch of 0
// or a value that is not finite stops the process.
Int divide2(cg::Float total, cg::Float objectWidth, cg::Float paddingWidth,
            std::source_location where = std::source_location::current());

}  // namespace qm
