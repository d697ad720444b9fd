// What Matrix and Datrix share: cells stored once in row-major order of the original size
// and seen through a TransformationMatrix, the coordinate checks, the random and checkered
// searches, and the moves of the content. Derived is the grid class (it provides set and
// debugDescription), Cell the stored cell type.
#pragma once

#include "QuillmarkAll/grids/CheckedMath.h"
#include "QuillmarkAll/grids/MatrixCoordinate.h"
#include "QuillmarkAll/grids/MatrixRect.h"
#include "QuillmarkAll/grids/MatrixSize.h"
#include "QuillmarkAll/grids/RandomDraws.h"
#include "QuillmarkAll/grids/TransformationMatrix.h"
#include "foundation/Fatal.h"

#include <concepts>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace qm::detail {

template <typename Derived, typename Cell>
class MatrixStorage {
public:
    const MatrixSize& originalSize() const { return originalSize_; }
    const MatrixSize& size() const { return size_; }
    const TransformationMatrix& inverseTransform() const { return inverseTransform_; }
    MatrixRect originalRect() const { return {0, originalSize_.width - 1, 0, originalSize_.height - 1}; }

    const TransformationMatrix& transform() const { return transform_; }
    // A transform without an inverse stops the process.
    void setTransform(const TransformationMatrix& t) {
        auto inverse = t.inversedTransformationMatrix();
        if (!inverse) fatal("transform without an inverse");
        transform_ = t;
        inverseTransform_ = *inverse;
        size_ = originalSize_.transformed(t);
    }

    bool containsCoordinate(const MatrixCoordinate& c) const {
        return c.x >= 0 && c.x < size_.width && c.y >= 0 && c.y < size_.height;
    }

    MatrixCoordinate randomCoordinate() const {
        precondition(size_.width >= 1 && size_.height >= 1, "randomCoordinate needs a matrix with cells");
        return {Int(randomBelow(std::uint64_t(size_.width))), Int(randomBelow(std::uint64_t(size_.height)))};
    }

    // "Matrix(10,4)"
    std::string description() const {
        return "Matrix(" + std::to_string(size_.width) + "," + std::to_string(size_.height) + ")";
    }

    // The stored cells in raw-index order, whatever the transform.
    auto begin() const { return array_.cbegin(); }
    auto end() const { return array_.cend(); }

    // Checks that every stored cell goes to the view and back; stops when it does not.
    void testTranformationCalculation() const
        requires std::equality_comparable<Cell>
    {
        for (Int i = 0; i < Int(array_.size()); ++i) {
            const MatrixCoordinate s(i % originalSize_.width, i / originalSize_.width);
            const MatrixCoordinate v = s.transformed(transform_);
            if (v.transformed(inverseTransform_) != s) fatal("transform and inverse disagree");
            if (array_[rawIndexFor(v)] != array_[std::size_t(i)]) {
                std::printf("self.debugDescription = %s\n", derived().debugDescription().c_str());
                fatal("view cell differs from stored cell");
            }
        }
    }

protected:
    MatrixStorage(const MatrixSize& size, const Cell& initial) : originalSize_(size), size_(size) {
        precondition(size.width >= 0 && size.height >= 0, "Can't construct Array with count < 0");
        array_.assign(std::size_t(checkedMul(size.width, size.height)), initial);
    }

    const Derived& derived() const { return static_cast<const Derived&>(*this); }
    Derived& derived() { return static_cast<Derived&>(*this); }

    // A random cell first; when it fails the test, every raw index once from a random
    // start, upward or downward.
    template <typename Test>
    std::optional<MatrixCoordinate> randomCoordinateWhere(Test&& test) const {
        const MatrixCoordinate first = randomCoordinate();
        if (test(array_[rawIndexFor(first)])) return first;
        const Int n = Int(array_.size());
        const Int start = Int(randomBelow(std::uint64_t(n)));
        if (coinToss()) {
            for (Int k = 0; k < n; ++k) {
                const Int i = (start + k) % n;
                if (test(array_[std::size_t(i)])) return viewCoordinateForRawIndex(i);
            }
        } else {
            for (Int k = 1; k <= n; ++k) {
                const Int i = (start - k + n) % n;
                if (test(array_[std::size_t(i)])) return viewCoordinateForRawIndex(i);
            }
        }
        return std::nullopt;
    }

    // The first passing raw index in passes j, j + k, j + 2k, ... for j = 0 ..< k. A step of
    // 0 finds nothing; a negative step stops.
    template <typename Test>
    std::optional<MatrixCoordinate> firstCoordinateWhere(Int checkeredStep, Test&& test) const {
        precondition(checkeredStep >= 0, "checkered step must not be negative");
        if (checkeredStep == 0) return std::nullopt;
        const Int n = Int(array_.size());
        for (Int pass = 0; pass < checkeredStep && pass < n; ++pass) {
            for (Int i = pass; i < n; i += checkeredStep) {
                if (test(array_[std::size_t(i)])) return viewCoordinateForRawIndex(i);
                if (i > n - checkeredStep) break;  // the next step would pass the end
            }
        }
        return std::nullopt;
    }

    // The cell (x, y) gets the old (x - dx, y - dy), or the fill element from outside.
    void shiftCells(Int dx, Int dy, const Cell& fillElement) {
        if (dx == 0 && dy == 0) return;
        precondition(absolute(dx) <= size_.width && absolute(dy) <= size_.height, "shift beyond the matrix size");
        const std::vector<Cell> old = array_;
        for (Int y = 0; y < size_.height; ++y) {
            for (Int x = 0; x < size_.width; ++x) {
                const MatrixCoordinate from(x - dx, y - dy);
                derived().set({x, y}, containsCoordinate(from) ? old[rawIndexFor(from)] : fillElement);
            }
        }
    }

    // Cyclic: the cell (x, y) gets the old ((x + W - dx) mod W, (y + H - dy) mod H).
    void rotCells(Int dx, Int dy) {
        if (dx == 0 && dy == 0) return;
        const Int w = size_.width;
        const Int h = size_.height;
        precondition(dx <= w && dy <= h, "rot beyond the matrix size");
        const std::vector<Cell> old = array_;
        for (Int y = 0; y < h; ++y) {
            for (Int x = 0; x < w; ++x) {
                const MatrixCoordinate from(checkedRem(checkedSub(checkedAdd(x, w), dx), w),
                                            checkedRem(checkedSub(checkedAdd(y, h), dy), h));
                derived().set({x, y}, old[rawIndexFor(from)]);
            }
        }
    }

    // "Matrix(w,h): (", a line break, three spaces and the last digit of every column.
    std::string rulerText() const {
        std::string text = description() + ": (\n   ";
        for (Int x = 0; x < size_.width; ++x) text += char('0' + x % 10);
        return text + "\n";
    }

    static Int absolute(Int v) { return v < 0 ? checkedNeg(v) : v; }

    Int viewCellCount() const { return size_.width * size_.height; }

    std::size_t rawIndexFor(const MatrixCoordinate& c) const {
        if (!containsCoordinate(c))
            fatal("Coordinate out of bounds: " + c.description() + " (" + size_.description() + ")");
        const MatrixCoordinate s = c.transformed(inverseTransform_);
        // A transform that does not lay the stored grid onto the view would leave it.
        if (!originalSize_.contains(s))
            fatal("Coordinate out of bounds: " + s.description() + " (" + originalSize_.description() + ")");
        return std::size_t(s.x + s.y * originalSize_.width);
    }

    MatrixCoordinate viewCoordinateForRawIndex(Int i) const {
        return MatrixCoordinate(i % originalSize_.width, i / originalSize_.width).transformed(transform_);
    }

    std::vector<Cell> array_;
    MatrixSize originalSize_;
    TransformationMatrix transform_ = TransformationMatrix::identity();
    MatrixSize size_;
    TransformationMatrix inverseTransform_ = TransformationMatrix::identity();
};

}  // namespace qm::detail
