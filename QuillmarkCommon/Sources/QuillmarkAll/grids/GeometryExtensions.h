// Conversions to the platform float and counting how many objects with spacing fit into
// a length, as drawing and text layout use them; arithmetic, insetting and centring of
// the geometry records, and a text form of rectangles that reads back.
#pragma once

#include "QuillmarkAll/grids/CheckedMath.h"
#include "coregraphics/Geometry.h"

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

// n objects with spacing between neighbours: n·(objectWidth + spacingWidth) − spacingWidth.
cg::Float width2(Int n, cg::Float objectWidth, cg::Float spacingWidth);
// Truncated toward zero; a value that is not finite or does not fit stops.
Int cgInt(cg::Float value, std::source_location where = std::source_location::current());
inline float cgFloat32(cg::Float value) { return static_cast<float>(value); }
inline double cgDouble(cg::Float value) { return value; }

// ---- Edge insets
inline cg::EdgeInsets edgeInsets(cg::Float value) { return {value, value, value, value}; }
inline cg::Float width(const cg::EdgeInsets& i) { return i.left + i.right; }
inline cg::Float height(const cg::EdgeInsets& i) { return i.top + i.bottom; }
cg::EdgeInsets edgeInsetsScaledBy(const cg::EdgeInsets& i, cg::Float factor);
inline void scaleBy(cg::EdgeInsets& i, cg::Float factor) { i = edgeInsetsScaledBy(i, factor); }
cg::EdgeInsets edgeInsetsByAdding(const cg::EdgeInsets& i, const cg::EdgeInsets& other);
inline void add(cg::EdgeInsets& i, const cg::EdgeInsets& other) { i = edgeInsetsByAdding(i, other); }
// NSEdgeInsets.zero: shared, all 0 at first use, assignable (no lock).
cg::EdgeInsets& edgeInsetsZero();

// ---- Sizes
inline cg::Size squareSize(cg::Float side) { return {side, side}; }
inline cg::Float aspectRatio(const cg::Size& s) { return s.width / s.height; }
inline cg::Float sideLengthMax(const cg::Size& s) { return s.width <= s.height ? s.height : s.width; }
inline cg::Point centerPoint(const cg::Size& s) { return {s.width / 2, s.height / 2}; }
inline cg::Size swapingWithAndHeight(const cg::Size& s) { return {s.height, s.width}; }
inline cg::Size insetting(const cg::Size& s, const cg::EdgeInsets& i) { return {s.width - width(i), s.height - height(i)}; }
inline cg::Size insetting(const cg::Size& s, cg::Float d) { return {s.width - 2 * d, s.height - 2 * d}; }
// Adds, like sizeModifiedBy.
inline cg::Size insetting(const cg::Size& s, cg::Float dx, cg::Float dy) { return {s.width + dx, s.height + dy}; }
inline void inset(cg::Size& s, const cg::EdgeInsets& i) { s = insetting(s, i); }
inline void inset(cg::Size& s, cg::Float d) { s = insetting(s, d); }
inline cg::Size sizeModifiedBy(const cg::Size& s, cg::Float x, cg::Float y) { return {s.width + x, s.height + y}; }
inline cg::Size sizeScaledBy(const cg::Size& s, cg::Float x, cg::Float y) { return {s.width * x, s.height * y}; }
inline cg::Size sizeScaledBy(const cg::Size& s, cg::Float f) { return {s.width * f, s.height * f}; }
inline cg::Size sizeProportionallyScaledToHeight(const cg::Size& s, cg::Float h) { return {h / s.height * s.width, h}; }
inline cg::Rect rectWithOriginZeroZero(const cg::Size& s) { return {cg::Point(), s}; }
// Cells of the width with spacing that fit into the size's width; 0 unless it is above 0.
Int fittingNumberOfColumnsOfCellWidth(const cg::Size& s, cg::Float cellWidth, cg::Float cellSpacing);
// (along the width, along the height); (0, 0) unless both sides are above 0.
std::pair<Int, Int> fittingNumberOfRowsAndColumnsOfSize(const cg::Size& s, const cg::Size& cell, const cg::Size& spacing);

// ---- Points and vectors
// In place.
inline void moved(cg::Point& p, cg::Float dx, cg::Float dy) { p = {p.x + dx, p.y + dy}; }
// The receiver itself when both offsets are 0.
inline cg::Point pointTranslatedBy(const cg::Point& p, cg::Float dx, cg::Float dy) {
    return (dx == 0 && dy == 0) ? p : cg::Point(p.x + dx, p.y + dy);
}
inline cg::Point pointTranslatedBy(const cg::Point& p, const cg::Point& by) { return pointTranslatedBy(p, by.x, by.y); }
// In place, pointTranslatedBy(x:y:)'s mutating form.
inline void translateBy(cg::Point& p, cg::Float dx, cg::Float dy) { p = pointTranslatedBy(p, dx, dy); }
inline void translateBy(cg::Point& p, const cg::Point& by) { p = pointTranslatedBy(p, by); }
inline cg::Point offsetBy(const cg::Point& p, cg::Float dx, cg::Float dy) { return {p.x + dx, p.y + dy}; }
inline cg::Vector vectorFromPoint(const cg::Point& p) { return {p.x, p.y}; }
inline cg::Point point(const cg::Vector& v) { return {v.dx, v.dy}; }

// ---- Rectangles
// From two corners, in any order.
cg::Rect rectFromCorners(cg::Float x1, cg::Float y1, cg::Float x2, cg::Float y2);
inline cg::Rect rectWithZeroOrigin(const cg::Rect& r) { return {cg::Point(), r.size}; }
cg::Rect insetting(const cg::Rect& r, cg::Float d);
cg::Rect insetting(const cg::Rect& r, const cg::EdgeInsets& i);
inline void inset(cg::Rect& r, cg::Float d) { r = insetting(r, d); }
inline void qmInset(cg::Rect& r, const cg::EdgeInsets& i) { r = insetting(r, i); }
cg::Rect rectMutatedTo(const cg::Rect& r, std::optional<cg::Float> x, std::optional<cg::Float> y,
                       std::optional<cg::Float> width, std::optional<cg::Float> height);
inline cg::Rect rectTranslatedBy(const cg::Rect& r, cg::Float x, cg::Float y) {
    return {cg::Point(r.origin.x + x, r.origin.y + y), r.size};
}
inline cg::Rect rectTranslatedBy(const cg::Rect& r, const cg::Point& p) { return rectTranslatedBy(r, p.x, p.y); }
inline void translateBy(cg::Rect& r, cg::Float x, cg::Float y) { r = rectTranslatedBy(r, x, y); }
inline void translateBy(cg::Rect& r, const cg::Point& p) { r = rectTranslatedBy(r, p); }
cg::Rect flooredCeiledRect(const cg::Rect& r);
// Centred in the receiver, its origin added.
cg::Rect centeredRectForSize(const cg::Rect& r, const cg::Size& size);
// Centred in a rectangle of the receiver's size at (0, 0): the origin is not added.
cg::Rect centeredRectForPictureWithSize(const cg::Rect& r, const cg::Size& size);
cg::Rect centeredMaximumSquareRect(const cg::Rect& r);
inline cg::Rect swapingAxis(const cg::Rect& r) { return {r.origin.y, r.origin.x, r.size.height, r.size.width}; }
// 1 × 1 at the middle of the size; the origin is not added.
inline cg::Rect qmOnePointCenterRect(const cg::Rect& r) { return {r.size.width / 2, r.size.height / 2, 1, 1}; }
inline cg::Point centerPoint(const cg::Rect& r) { return {r.midX(), r.midY()}; }
cg::Rect qmRectWithCenter(const cg::Point& center, const cg::Size& size);
// "(x, y, width, height)" in Swift's float texts.
std::string qmToString(const cg::Rect& r);
// Reads qmToString's form: four pieces between "(" and ")", each trimmed of spaces and
// tabs and read whole as a 32-bit float in the C locale.
std::optional<cg::Rect> qmFromString(std::string_view text);

inline const cg::Rect& QmCGRectDefaultRectViewController() {
    static const cg::Rect r(0, 0, 300, 400);
    return r;
}
inline const cg::Rect& QmCGRectDefaultRectView() {
    static const cg::Rect r(0, 0, 222, 111);
    return r;
}

// The platform's own text forms ("{1, 2}", "{{0, 0}, {10, 20}}").
inline constexpr auto PointFromString = &cg::pointFromString;
inline constexpr auto SizeFromString = &cg::sizeFromString;
inline constexpr auto RectFromString = &cg::rectFromString;
inline constexpr auto StringFromPoint = &cg::stringFromPoint;
inline constexpr auto StringFromSize = &cg::stringFromSize;
inline constexpr auto StringFromRect = &cg::stringFromRect;

}  // namespace qm

// Operators live with the records so that argument lookup finds them.
namespace cg {
inline EdgeInsets operator+(const EdgeInsets& a, const EdgeInsets& b) { return qm::edgeInsetsByAdding(a, b); }
inline EdgeInsets operator-(const EdgeInsets& a) { return {-a.top, -a.left, -a.bottom, -a.right}; }
inline Size operator+(const Size& s, Float f) { return {s.width + f, s.height + f}; }
inline Size operator-(const Size& s, Float f) { return {s.width - f, s.height - f}; }
inline Size operator*(const Size& s, Float f) { return {s.width * f, s.height * f}; }
inline Size operator/(const Size& s, Float f) { return {s.width / f, s.height / f}; }
inline Point operator+(const Point& a, const Point& b) { return {a.x + b.x, a.y + b.y}; }
inline Point operator-(const Point& a, const Point& b) { return {a.x - b.x, a.y - b.y}; }
inline Point& operator+=(Point& a, const Point& b) { return a = a + b; }
inline Point& operator-=(Point& a, const Point& b) { return a = a - b; }
inline Point operator-(const Point& a) { return {-a.x, -a.y}; }
inline Vector operator*(const Vector& v, Float f) { return {v.dx * f, v.dy * f}; }
inline Vector operator/(const Vector& v, Float f) { return {v.dx / f, v.dy / f}; }
}  // namespace cg
