// The dense twin of Matrix: every cell always holds a value. Same storage layout,
// transformed view, checks and random search (MatrixStorage); adds filling with a value or
// a list, and shifting with a required fill element.
#pragma once

#include "QuillmarkAll/grids/CoordinateIterator.h"
#include "QuillmarkAll/grids/MatrixStorage.h"
#include "coregraphics/Geometry.h"

#include <concepts>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qm {

template <typename T>
class Datrix : public detail::MatrixStorage<Datrix<T>, T> {
    using Base = detail::MatrixStorage<Datrix<T>, T>;
    using Base::array_;
    using Base::rawIndexFor;
    using Base::size_;

public:
    using Base::containsCoordinate;
    using Base::description;
    using Base::size;

    // A negative column or row count stops.
    Datrix(Int columns, Int rows, const T& initialElement) : Base(MatrixSize(columns, rows), initialElement) {}
    Datrix(const MatrixSize& size, const T& initialElement) : Base(size, initialElement) {}

    // View coordinates; outside the view the process stops.
    const T& operator[](const MatrixCoordinate& c) const { return array_[rawIndexFor(c)]; }
    T& operator[](const MatrixCoordinate& c) { return array_[rawIndexFor(c)]; }
    void set(const MatrixCoordinate& c, T value) { array_[rawIndexFor(c)] = std::move(value); }

    // Reading at or beyond the end stops; a negative index stops.
    const T& rawAt(Int index) const {
        precondition(index >= 0, "Negative raw index");
        if (index >= Int(array_.size()))
            fatal("Datrix Index Out of Bounds: " + std::to_string(index) + " of " + std::to_string(array_.size()));
        return array_[std::size_t(index)];
    }
    // Does nothing at or beyond the end; a negative index stops.
    void setRaw(Int index, T value) {
        precondition(index >= 0, "Negative raw index");
        if (index >= Int(array_.size())) return;
        array_[std::size_t(index)] = std::move(value);
    }

    // The predicates take the cell as an optional, as Matrix's do; it is always present.
    std::optional<MatrixCoordinate> randomCoordinateWithCondition(
        const std::function<bool(const std::optional<T>&)>& test) const {
        return this->randomCoordinateWhere([&](const T& cell) { return test(std::optional<T>(cell)); });
    }
    std::optional<MatrixCoordinate> firstCoordinateWithCondition(
        Int checkeredStep, const std::function<bool(const std::optional<T>&)>& test) const {
        return this->firstCoordinateWhere(checkeredStep, [&](const T& cell) { return test(std::optional<T>(cell)); });
    }
    // Every cell holds a value: any random coordinate qualifies.
    std::optional<MatrixCoordinate> randomNonEmptyCoordinate() const { return this->randomCoordinate(); }
    std::optional<MatrixCoordinate> randomEmptyCoordinate() const { return std::nullopt; }

    void fill(const T& value) { array_.assign(std::size_t(this->viewCellCount()), value); }
    // View cell i (row by row) gets values[i mod count]; an empty list stops.
    void fill(const std::vector<T>& values) {
        precondition(!values.empty(), "Datrix fill with an empty list");
        const Int n = this->viewCellCount();
        for (Int i = 0; i < n; ++i) set({i % size_.width, i / size_.width}, values[std::size_t(i) % values.size()]);
    }

    // The other's view onto this one; cells beyond it take the rest element, or stay.
    void fillWithMatrix(const Datrix& other, const std::optional<T>& elementForRest) {
        std::printf("%s fillWithDatrix %s\n", description().c_str(), other.description().c_str());
        for (Int y = 0; y < size_.height; ++y) {
            for (Int x = 0; x < size_.width; ++x) {
                if (x < other.size().width && y < other.size().height) set({x, y}, other[{x, y}]);
                else if (elementForRest) set({x, y}, *elementForRest);
            }
        }
    }

    // Each cell takes a new element at the percentage chance, else the rest element or
    // stays; a percentage below 5 stops.
    void fillWithPercent(double percent, const std::function<T()>& elementProvider,
                         const std::optional<T>& elementForRest = std::nullopt) {
        std::printf("filling matrix(%s) with %s \n", size_.description().c_str(), cg::floatDescription(percent).c_str());
        precondition(percent >= 5, "fill percentage below 5");
        const double q = percent / 100;
        for (Int y = 0; y < size_.height; ++y) {
            for (Int x = 0; x < size_.width; ++x) {
                if (random0to1<double>() <= q) set({x, y}, elementProvider());
                else if (elementForRest) set({x, y}, *elementForRest);
            }
        }
    }

    // The cell (x, y) gets the old (x - dx, y - dy), or the fill element from outside; a
    // shift farther than the view stops.
    void shift(Int dx, Int dy, const T& fillElement) { this->shiftCells(dx, dy, fillElement); }
    Datrix shifted(Int dx, Int dy, const T& fillElement) const {
        Datrix copy = *this;
        copy.shift(dx, dy, fillElement);
        return copy;
    }
    void rot(Int dx, Int dy) { this->rotCells(dx, dy); }
    Datrix roted(Int dx, Int dy) const {
        Datrix copy = *this;
        copy.rot(dx, dy);
        return copy;
    }

    // The column ruler only.
    std::string debugDescription() const { return this->rulerText() + ")\n"; }

    // Every view coordinate, row by row.
    CoordinateIterator makeSetCoordinateIterator() const {
        return CoordinateIterator([w = size_.width, h = size_.height, i = Int(0)]() mutable -> std::optional<MatrixCoordinate> {
            if (i >= w * h) return std::nullopt;
            const Int k = i++;
            return MatrixCoordinate(k % w, k / w);
        });
    }

    // Equal view sizes and equal stored cells; the transforms are not compared.
    friend bool operator==(const Datrix& a, const Datrix& b)
        requires std::equality_comparable<T>
    {
        return a.size_ == b.size_ && a.array_ == b.array_;
    }
};

}  // namespace qm
