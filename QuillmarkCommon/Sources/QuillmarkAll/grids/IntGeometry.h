// Plain geometry records with Int and Float components, and layout counts on integers.
// These are separate from the grid types (MatrixSize, MatrixCoordinate, MatrixRect).
#pragma once

#include "QuillmarkAll/grids/CheckedMath.h"

#include <concepts>
#include <iterator>
#include <string>
#include <utility>

namespace qm {

struct IntCoordinate {
    Int x = 0;
    Int y = 0;

    IntCoordinate() = default;
    IntCoordinate(Int x_, Int y_) : x(x_), y(y_) {}

    IntCoordinate withOffset(Int dx, Int dy) const;
    // A step in reading order: past the last column to the start of the next row, before
    // the first column to the end of the previous one (one row only, whatever dx is).
    IntCoordinate withOffset(Int dx, Int dy, Int wrapAroundWithColumnCount) const;
    friend bool operator==(const IntCoordinate&, const IntCoordinate&) = default;
};

struct IntSize {
    Int width = 0;
    Int height = 0;

    IntSize() = default;
    IntSize(Int width_, Int height_) : width(width_), height(height_) {}
    explicit IntSize(std::pair<Int, Int> tuple) : width(tuple.first), height(tuple.second) {}
    // The narrowest size of the given width that holds the elements in rows.
    static IntSize withWidth(Int width, Int elementCount);

    Int count() const;
    IntCoordinate coordinateForIndex(Int index) const;
    Int indexForCoordinate(const IntCoordinate& c) const;
    friend bool operator==(const IntSize&, const IntSize&) = default;
};

// All four bounds included.
struct IntRect {
    Int startColumn = 0;
    Int endColumn = 0;
    Int startRow = 0;
    Int endRow = 0;

    IntRect() = default;
    IntRect(Int startColumn_, Int endColumn_, Int startRow_, Int endRow_)
        : startColumn(startColumn_), endColumn(endColumn_), startRow(startRow_), endRow(endRow_) {}

    Int width() const;
    Int height() const;
    // "IntRect(2 x 2: startColumn: 2, endColumn: 3, startRow: 0, endRow: 1))"
    std::string description() const;
    friend bool operator==(const IntRect&, const IntRect&) = default;

    // Row by row, each row from left to right; a rectangle whose end lies before its
    // start in either direction holds no coordinate.
    class Iterator {
    public:
        using value_type = IntCoordinate;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        Iterator(const IntRect* rect, IntCoordinate at) : rect_(rect), at_(at) {}
        IntCoordinate operator*() const { return at_; }
        Iterator& operator++();
        Iterator operator++(int) { auto copy = *this; ++*this; return copy; }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }

    private:
        const IntRect* rect_ = nullptr;
        IntCoordinate at_;
    };
    Iterator begin() const;
    Iterator end() const;
};

struct FloatSize {
    float width = 0;
    float height = 0;

    FloatSize() = default;
    FloatSize(float width_, float height_) : width(width_), height(height_) {}

    float heidthMin() const { return width < height ? width : height; }
    float heidthMax() const { return width < height ? height : width; }
    // The radius of the circle through the corners.
    float umkreisRadius() const;
    FloatSize inseted(const FloatSize& d) const { return {width - d.width, height - d.height}; }

    FloatSize operator*(float k) const { return {width * k, height * k}; }
    FloatSize operator/(float k) const { return {width / k, height / k}; }
    FloatSize& operator*=(float k) { width *= k; height *= k; return *this; }
    FloatSize& operator/=(float k) { width /= k; height /= k; return *this; }
    FloatSize operator-() const { return {-width, -height}; }
    friend bool operator==(const FloatSize&, const FloatSize&) = default;
};

struct FloatPoint {
    float x = 0;
    float y = 0;

    FloatPoint() = default;
    FloatPoint(float x_, float y_) : x(x_), y(y_) {}
    friend bool operator==(const FloatPoint&, const FloatPoint&) = default;
};

struct FloatRect {
    FloatPoint origin;
    FloatSize size;

    FloatRect() = default;
    FloatRect(FloatPoint origin_, FloatSize size_) : origin(origin_), size(size_) {}
    friend bool operator==(const FloatRect&, const FloatRect&) = default;
};

struct FloatInsets {
    float top = 0;
    float left = 0;
    float bottom = 0;
    float right = 0;

    FloatInsets() = default;
    FloatInsets(float top_, float left_, float bottom_, float right_)
        : top(top_), left(left_), bottom(bottom_), right(right_) {}
    static FloatInsets zero() { return {}; }
    friend bool operator==(const FloatInsets&, const FloatInsets&) = default;
};

// An integer as the nearest Float.
template <std::integral T>
float f(T value) { return static_cast<float>(value); }

// ⌈√n⌉: the side of the smallest square grid with at least n cells; n ≤ 0 stops.
Int squareMatrixSideLength(Int n, std::source_location where = std::source_location::current());
// Buckets of the given size needed for n elements; a size of 0 stops.
Int bucketCount(Int n, Int bucketSize, std::source_location where = std::source_location::current());
// The most objects of width o with gaps p between neighbours that fit into the width.
Int divide2(Int width, Int objectWidth, Int paddingWidth,
            std::source_location where = std::source_location::current());
// The width of k objects with gaps between them.
Int width2(Int count, Int objectWidth, Int paddingWidth,
           std::source_location where = std::source_location::current());

}  // namespace qm
