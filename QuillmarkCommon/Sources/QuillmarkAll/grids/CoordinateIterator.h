// A single-pass iterator of grid coordinates: each call of next() answers the next cell or
// nothing. The visiting orders themselves are made by MatrixSize (CoordinateIterators.cpp).
#pragma once

#include "QuillmarkAll/grids/MatrixCoordinate.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace qm {

class CoordinateIterator {
public:
    using Step = std::function<std::optional<MatrixCoordinate>()>;

    explicit CoordinateIterator(Step step) : step_(std::move(step)) {}

    std::optional<MatrixCoordinate> next() { return step_(); }

    // Every remaining coordinate, up to a limit (a guard for orders that might not end).
    std::vector<MatrixCoordinate> collect(std::size_t limit = std::size_t(-1)) {
        std::vector<MatrixCoordinate> all;
        while (all.size() < limit) {
            auto c = next();
            if (!c) break;
            all.push_back(*c);
        }
        return all;
    }

private:
    Step step_;
};

}  // namespace qm
