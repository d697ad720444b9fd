// How a row's control is held in the control column of the labelled stack view.
#pragma once

#include <cstddef>
#include <functional>

namespace saver {

enum class GlueSide {
    left,   // to the column's left edge
    right,  // to its right edge
    both,   // to both edges: the control takes the column's width
    none,   // to neither: the control is centred
};

}  // namespace saver

template <>
struct std::hash<saver::GlueSide> {
    std::size_t operator()(saver::GlueSide side) const noexcept {
        return std::hash<int>{}(static_cast<int>(side));
    }
};
