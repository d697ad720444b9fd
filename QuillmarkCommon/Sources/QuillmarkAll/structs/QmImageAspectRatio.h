// The width-to-height ratio of an image, classified as vertical, square or horizontal.
// Ratios compare, order and hash by their value alone, whatever size they came from.
#pragma once

#include "coregraphics/Geometry.h"

#include <compare>
#include <cstddef>
#include <string>

namespace qm {

enum class QmImageAspect : std::uint8_t { vertical, square, horizontal };

std::string name(QmImageAspect aspect);

struct QmImageAspectRatio {
    cg::Size sourceSize;
    double value = 1;

    // value = width ÷ height; a zero height gives an infinite or NaN value.
    explicit QmImageAspectRatio(cg::Size size);
    // sourceSize is (100 × ratio, 100) for a positive ratio, else (100, 100 × ratio).
    static QmImageAspectRatio fromRatio(double ratio);

    cg::Float valueAsCGFloat() const { return value; }
    // square exactly at 1, vertical below, horizontal otherwise (NaN as well).
    QmImageAspect aspect() const;
    bool moreVerticalThan(const QmImageAspectRatio& other) const { return other.value > value; }
    bool moreHorizontalThan(const QmImageAspectRatio& other) const { return other.value < value; }
    double widthForHeight(double h) const { return h * value; }
    double heightForWidth(double w) const { return w / value; }
    // "QmImageAspectRatio(1.50, horizontal)".
    std::string description() const;

    friend bool operator==(const QmImageAspectRatio& a, const QmImageAspectRatio& b) { return a.value == b.value; }
    friend std::partial_ordering operator<=>(const QmImageAspectRatio& a, const QmImageAspectRatio& b) {
        return a.value <=> b.value;
    }
};

}  // namespace qm

template <>
struct std::hash<qm::QmImageAspectRatio> {
    // 0 and −0 are equal and hash alike.
    std::size_t operator()(const qm::QmImageAspectRatio& r) const noexcept {
        return std::hash<double>{}(r.value == 0 ? 0.0 : r.value);
    }
};
