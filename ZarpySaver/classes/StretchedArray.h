// A list read as if every element stood `factor` times in a row, without copying it.
#pragma once

#include "foundation/Fatal.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace saver {

template <typename Element>
struct StretchedArray {
    std::vector<Element> array;
    std::int64_t factor = 1;

    StretchedArray() = default;
    StretchedArray(std::vector<Element> elements, std::int64_t stretch) : array(std::move(elements)), factor(stretch) {
        qm::precondition(factor >= 1, "StretchedArray factor must be at least 1");
    }

    // array's length × factor, held at the largest integer rather than overflowing.
    std::int64_t count() const {
        const auto n = static_cast<std::int64_t>(array.size());
        if (n != 0 && factor > std::numeric_limits<std::int64_t>::max() / n) return std::numeric_limits<std::int64_t>::max();
        return n * factor;
    }
    bool isEmpty() const { return array.empty(); }

    const Element& operator[](std::int64_t position) const {
        if (position < 0 || position / factor >= static_cast<std::int64_t>(array.size()))
            qm::fatal("Index out of range");
        return array[static_cast<std::size_t>(position / factor)];
    }
};

}  // namespace saver
