// The grid of the tile board: optional values stored once in row-major order and seen
// through a TransformationMatrix, so the whole board can be turned or mirrored without
// moving a stored cell. Every operation takes view coordinates unless it says raw index
// (a position in the stored array). A Matrix is a value: copies copy cells and transform.
// Storage, view, checks and searches are shared with Datrix (MatrixStorage.h).
#pragma once

#include "QuillmarkAll/grids/CheckedMath.h"
#include "QuillmarkAll/grids/CoordinateIterator.h"
#include "QuillmarkAll/grids/MatrixCoordinate.h"
#include "QuillmarkAll/grids/MatrixRect.h"
#include "QuillmarkAll/grids/MatrixSize.h"
#include "QuillmarkAll/grids/MatrixStorage.h"
#include "QuillmarkAll/grids/RandomDraws.h"
#include "QuillmarkAll/grids/TransformationMatrix.h"
#include "coregraphics/Geometry.h"

#include <concepts>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qm {

template <typename T>
class Matrix : public detail::MatrixStorage<Matrix<T>, std::optional<T>> {
    using Base = detail::MatrixStorage<Matrix<T>, std::optional<T>>;
    using Base::array_;
    using Base::originalSize_;
    using Base::rawIndexFor;
    using Base::size_;
    using Base::transform_;
    using Base::viewCellCount;

public:
    using Cell = std::optional<T>;
    using Base::containsCoordinate;
    using Base::description;
    using Base::size;

    Matrix(Int columns, Int rows, Cell repeatedValue = std::nullopt)
        : Matrix(MatrixSize(columns, rows), std::move(repeatedValue)) {}

    // Cells that start filled are counted, so fillCount stays true to the cells.
    explicit Matrix(const MatrixSize& size, Cell repeatedValue = std::nullopt) : Base(size, repeatedValue) {
        fillCount_ = repeatedValue ? Int(array_.size()) : 0;
    }

    // Cells and counts.

    const Cell& operator[](const MatrixCoordinate& c) const { return array_[rawIndexFor(c)]; }

    void set(const MatrixCoordinate& c, Cell value) {
        Cell& cell = array_[rawIndexFor(c)];
        if (!cell && value) ++fillCount_;
        else if (cell && !value) --fillCount_;
        cell = std::move(value);
    }

    // Empty beyond the cell count; a negative index stops.
    Cell rawAt(Int index) const {
        precondition(index >= 0, "Negative raw index");
        if (index >= Int(array_.size())) return std::nullopt;
        return array_[std::size_t(index)];
    }

    // Does nothing beyond the cell count and leaves fillCount as it is; a negative index stops.
    void setRaw(Int index, Cell value) {
        precondition(index >= 0, "Negative raw index");
        if (index >= Int(array_.size())) return;
        array_[std::size_t(index)] = std::move(value);
    }

    Int fillCount() const { return fillCount_; }
    Int freeCount() const { return viewCellCount() - fillCount_; }
    // Not a number for a matrix without cells.
    double fillPercentage() const { return double(fillCount_) / double(viewCellCount()) * 100; }
    bool isEmpty() const { return fillCount_ == 0; }
    bool isFull() const { return fillCount_ == viewCellCount(); }
    // Random and searched cells (view coordinates).

    std::optional<MatrixCoordinate> randomCoordinateWithCondition(const std::function<bool(const Cell&)>& test) const {
        return this->randomCoordinateWhere(test);
    }

    std::optional<MatrixCoordinate> randomNonEmptyCoordinate() const {
        return randomCoordinateWithCondition([](const Cell& cell) { return cell.has_value(); });
    }

    std::optional<MatrixCoordinate> randomEmptyCoordinate() const {
        return randomCoordinateWithCondition([](const Cell& cell) { return !cell.has_value(); });
    }

    std::optional<MatrixCoordinate> firstCoordinateWithCondition(Int checkeredStep,
                                                                 const std::function<bool(const Cell&)>& test) const {
        return this->firstCoordinateWhere(checkeredStep, test);
    }

    // Bulk changes.

    void clear() {
        for (auto& cell : array_) cell.reset();
        fillCount_ = 0;
    }

    void fillWithPattern(const std::vector<T>& pattern) {
        const Int n = viewCellCount();
        precondition(n == 0 || !pattern.empty(), "Division by zero in remainder operation");
        for (Int i = 0; i < n; ++i) {
            const MatrixCoordinate c(i % size_.width, i / size_.width);
            array_[rawIndexFor(c)] = pattern[std::size_t(i) % pattern.size()];
        }
        fillCount_ = n;
    }

    // Copies the other matrix's view onto this view; cells beyond it become empty when
    // nilOutRest is set and stay otherwise.
    template <typename U>
        requires std::convertible_to<const std::optional<U>&, Cell>
    void fillWithMatrix(const Matrix<U>& other, bool nilOutRest) {
        std::printf("%s fillWithMatrix %s\n", description().c_str(), other.description().c_str());
        for (Int y = 0; y < size_.height; ++y) {
            for (Int x = 0; x < size_.width; ++x) {
                const MatrixCoordinate c(x, y);
                if (x < other.size().width && y < other.size().height) set(c, other[c]);
                else if (nilOutRest) set(c, std::nullopt);
            }
        }
    }

    // Each cell gets a new element at the percentage chance and becomes empty otherwise;
    // a percentage below 5 stops.
    void fillWithPercent(double percent, const std::function<T()>& elementProvider) {
        std::printf("filling matrix(%s) with %s \n", size_.description().c_str(), cg::floatDescription(percent).c_str());
        precondition(percent >= 5, "fill percentage below 5");
        for (Int y = 0; y < size_.height; ++y) {
            for (Int x = 0; x < size_.width; ++x) {
                if (probability_percent(percent)) set({x, y}, elementProvider());
                else set({x, y}, std::nullopt);
            }
        }
        std::printf("fillcount = %lld == %s\n", static_cast<long long>(fillCount_),
                    cg::floatDescription(double(fillCount_) / double(viewCellCount())).c_str());
    }

    // Drawing with one element.

    void fill(const MatrixRect& rect, const T& element) {
        requireCells(rect);
        for (Int y = rect.startRow(); y <= rect.endRow(); ++y)
            for (Int x = rect.startColumn(); x <= rect.endColumn(); ++x) set({x, y}, element);
    }

    void draw(const MatrixRect& rect, const T& element) {
        requireCells(rect);
        for (Int x = rect.startColumn(); x <= rect.endColumn(); ++x) set({x, rect.startRow()}, element);
        for (Int y = rect.startRow() + 1; y < rect.endRow(); ++y) {
            set({rect.startColumn(), y}, element);
            set({rect.endColumn(), y}, element);
        }
        for (Int x = rect.startColumn(); x <= rect.endColumn(); ++x) set({x, rect.endRow()}, element);
    }

    void drawLineHorizontal(const MatrixCoordinate& origin, Int length, const T& element) {
        precondition(length >= 1, "Range requires lowerBound <= upperBound");
        for (Int k = 0; k < length; ++k) set({checkedAdd(origin.x, k), origin.y}, element);
    }

    // Writes the elements one by one to the right of origin until they run out or the next
    // cell would leave the view.
    template <typename Range>
    void drawLineHorizontal2(const MatrixCoordinate& origin, const Range& elements) {
        MatrixCoordinate c = origin;
        for (const auto& element : elements) {
            if (!containsCoordinate(c)) break;
            set(c, T(element));
            c.x = checkedAdd(c.x, Int(1));
        }
    }

    std::vector<MatrixPixel<T>> matrixPixels_drawLineHorizontal(const MatrixCoordinate& origin, Int length,
                                                                const T& element) const {
        precondition(length >= 1, "Range requires lowerBound <= upperBound");
        precondition(origin.y >= 0, "negative row for a matrix pixel");
        std::vector<MatrixPixel<T>> pixels;
        for (Int k = 0; k < length; ++k) {
            const Int x = checkedAdd(origin.x, k);
            precondition(k == 0 || x >= 0, "negative column for a matrix pixel");
            pixels.emplace_back(MatrixCoordinate(x, origin.y), element);
        }
        return pixels;
    }

    // Moving the content.

    // The cell (x, y) gets the old (x - dx, y - dy), or the fill element from outside.
    void shift(Int dx, Int dy, const Cell& fillElement) { this->shiftCells(dx, dy, fillElement); }

    Matrix shifted(Int dx, Int dy, const Cell& fillElement) const {
        Matrix copy = *this;
        copy.shift(dx, dy, fillElement);
        return copy;
    }

    // Cyclic: the cell (x, y) gets the old ((x + W - dx) mod W, (y + H - dy) mod H).
    void rot(Int dx, Int dy) { this->rotCells(dx, dy); }

    Matrix roted(Int dx, Int dy) const {
        Matrix copy = *this;
        copy.rot(dx, dy);
        return copy;
    }

    // Texts.

    // The view drawn with X for filled and _ for empty cells, under a line of column digits.
    std::string debugDescription() const {
        std::string text = this->rulerText();
        for (Int y = 0; y < size_.height; ++y) {
            std::string row = std::to_string(y);
            if (row.size() < 2) row.insert(0, 2 - row.size(), ' ');
            text += row + ":";
            for (Int x = 0; x < size_.width; ++x) text += (*this)[{x, y}] ? 'X' : '_';
            text += "\n";
        }
        return text + ")\n";
    }

    // Equal view sizes and equal stored cells; the transforms are not compared.
    friend bool operator==(const Matrix& a, const Matrix& b)
        requires std::equality_comparable<T>
    {
        return a.size_ == b.size_ && a.array_ == b.array_;
    }

    // The view coordinates of the filled cells, in raw-index order, as they were when the
    // iterator was made.
    CoordinateIterator makeSetCoordinateIterator() const {
        auto filled = std::make_shared<std::vector<bool>>();
        filled->reserve(array_.size());
        for (const auto& cell : array_) filled->push_back(cell.has_value());
        return CoordinateIterator([filled, width = originalSize_.width, t = transform_,
                                   i = std::size_t(0)]() mutable -> std::optional<MatrixCoordinate> {
            while (i < filled->size() && !(*filled)[i]) ++i;
            if (i >= filled->size()) return std::nullopt;
            const Int raw = Int(i++);
            return MatrixCoordinate(raw % width, raw / width).transformed(t);
        });
    }

private:
    void requireCells(const MatrixRect& rect) const {
        precondition(rect.startColumn() <= rect.endColumn() && rect.startRow() <= rect.endRow(),
                     "Range requires lowerBound <= upperBound");
    }

    Int fillCount_ = 0;
};

}  // namespace qm
