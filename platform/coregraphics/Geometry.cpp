/*
 * Carries out the arithmetic and the text forms of the geometry value types. Most Rect operations
 * first deal with the null rectangle, whose infinite origin would spoil the arithmetic, and then
 * work on the minimum and maximum edges, so a negative size needs no special case. The transform
 * builders all go through concatenating, where the order of the operands decides which step
 * applies first. Descriptions are built on floatDescription, while the Foundation strings are
 * written with g17 and read back with scanNumbers.
 */
#include "coregraphics/Geometry.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>

namespace cg {

std::string floatDescription(Float value) {
    // fmt's shortest form switches to exponents exactly where Swift does (below 1e-4 and
    // from 1e16 on); Swift then marks whole numbers with ".0".
    std::string text = fmt::format("{}", value);
    // A point or an exponent already marks the text as floating, and the letters n and i catch
    // "nan" and "inf". So 10 becomes "10.0", while "1e+16" stays as it is.
    if (text.find_first_of(".eni") == std::string::npos) text += ".0";
    return text;
}

// Point, Size, Vector

Point Point::applying(const AffineTransform& t) const {
    return {t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty};
}

std::string Point::description() const {
    return "(" + floatDescription(x) + ", " + floatDescription(y) + ")";
}

Size Size::applying(const AffineTransform& t) const {
    // A mirroring transform can make the result negative: scale(-1, 1) turns 10 by 5 into -10 by
    // 5.
    return {t.a * width + t.c * height, t.b * width + t.d * height};
}

std::string Size::description() const {
    return "(" + floatDescription(width) + ", " + floatDescription(height) + ")";
}

std::string Vector::description() const {
    return "(" + floatDescription(dx) + ", " + floatDescription(dy) + ")";
}

// Rect

namespace {
constexpr Float inf = std::numeric_limits<Float>::infinity();

Rect fromEdges(Float x1, Float y1, Float x2, Float y2) { return {x1, y1, x2 - x1, y2 - y1}; }
}  // namespace

Rect Rect::null() { return {inf, inf, 0, 0}; }

Rect Rect::infinite() {
    // The same value as CGRectInfinite: as large as it can be while width stays finite.
    constexpr Float big = std::numeric_limits<Float>::max();
    // The edges land on -big / 2 and big / 2, so maxX and maxY stay finite too.
    return {-big / 2, -big / 2, big, big};
}

Float Rect::width() const { return isNull() ? 0 : std::fabs(size.width); }
Float Rect::height() const { return isNull() ? 0 : std::fabs(size.height); }
// Either end may be the smaller one: origin 10 with width -4 gives minX 6 and maxX 10.
Float Rect::minX() const { return std::min(origin.x, origin.x + size.width); }
Float Rect::maxX() const { return std::max(origin.x, origin.x + size.width); }
Float Rect::midX() const { return origin.x + size.width / 2; }
Float Rect::minY() const { return std::min(origin.y, origin.y + size.height); }
Float Rect::maxY() const { return std::max(origin.y, origin.y + size.height); }
Float Rect::midY() const { return origin.y + size.height / 2; }

// One coordinate at positive infinity is enough, and the size is not looked at.
bool Rect::isNull() const { return origin.x == inf || origin.y == inf; }

// Exact equality: a rectangle that is merely huge does not count as infinite.
bool Rect::isInfinite() const { return *this == infinite(); }

// A negative width or height is not empty, since it still spans an area once standardized.
bool Rect::isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

Rect Rect::standardized() const {
    if (isNull()) return null();
    return {minX(), minY(), width(), height()};
}

Rect Rect::insetBy(Float dx, Float dy) const {
    if (isNull()) return null();
    // Standardizing first makes a positive dx move inward whatever the sign of the width: {10, 0,
    // -10, 4} inset by 1 and 1 becomes {0, 0, 10, 4}, then {1, 1, 8, 2}.
    Rect r = standardized();
    r.origin.x += dx;
    r.origin.y += dy;
    r.size.width -= 2 * dx;
    r.size.height -= 2 * dy;
    // Exactly 0 is kept: a width of 10 inset by 5 leaves an empty rectangle at the middle, inset
    // by 6 it gives null.
    if (r.size.width < 0 || r.size.height < 0) return null();
    return r;
}

Rect Rect::offsetBy(Float dx, Float dy) const {
    if (isNull()) return null();
    // The size keeps its sign; unlike insetBy, this does not standardize.
    return {origin.x + dx, origin.y + dy, size.width, size.height};
}

Rect Rect::intersection(const Rect& other) const {
    if (isNull() || other.isNull()) return null();
    const Float x1 = std::max(minX(), other.minX());
    const Float y1 = std::max(minY(), other.minY());
    const Float x2 = std::min(maxX(), other.maxX());
    const Float y2 = std::min(maxY(), other.maxY());
    // Rectangles that merely touch pass this test: x ranges 0 to 10 and 10 to 20 give a common
    // part of width 0, not null.
    if (x2 < x1 || y2 < y1) return null();
    return fromEdges(x1, y1, x2, y2);
}

Rect Rect::unionWith(const Rect& other) const {
    // Standardized even when nothing is added, so the result has no negative size. An empty
    // rectangle that is not null still counts: {0, 0, 0, 0} with {5, 5, 1, 1} gives {0, 0, 6, 6}.
    if (isNull()) return other.standardized();
    if (other.isNull()) return standardized();
    return fromEdges(std::min(minX(), other.minX()), std::min(minY(), other.minY()),
                     std::max(maxX(), other.maxX()), std::max(maxY(), other.maxY()));
}

Rect Rect::integral() const {
    if (isNull()) return null();
    // Rounds the edges, not the size: x 0.5 with width 1 runs from 0 to 2, so the width becomes 2.
    return fromEdges(std::floor(minX()), std::floor(minY()), std::ceil(maxX()), std::ceil(maxY()));
}

bool Rect::intersects(const Rect& other) const {
    const Rect common = intersection(other);
    // The empty test turns away rectangles that share just an edge or a corner, which intersection
    // reports with zero width or height.
    return !common.isNull() && !common.isEmpty();
}

bool Rect::contains(const Point& point) const {
    if (isNull()) return false;
    // With half-open ranges, two rectangles side by side never both contain a point on their
    // shared edge, and an empty one contains no point.
    return point.x >= minX() && point.x < maxX() && point.y >= minY() && point.y < maxY();
}

bool Rect::contains(const Rect& other) const {
    if (isNull() || other.isNull()) return false;
    // Edges may coincide here, so a rectangle contains itself, unlike a point on the maximum
    // edges.
    return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() &&
           other.maxY() <= maxY();
}

Rect Rect::applying(const AffineTransform& t) const {
    if (isNull()) return null();
    // All four corners are needed, since a rotation can make any of them the extreme one. A
    // quarter turn takes {0, 0, 2, 1} to about {-1, 0, 1, 2}.
    const Point corners[] = {Point(minX(), minY()).applying(t), Point(maxX(), minY()).applying(t),
                             Point(minX(), maxY()).applying(t), Point(maxX(), maxY()).applying(t)};
    Float x1 = corners[0].x, x2 = corners[0].x, y1 = corners[0].y, y2 = corners[0].y;
    for (const Point& p : corners) {
        x1 = std::min(x1, p.x);
        x2 = std::max(x2, p.x);
        y1 = std::min(y1, p.y);
        y2 = std::max(y2, p.y);
    }
    return fromEdges(x1, y1, x2, y2);
}

std::string Rect::description() const {
    return "(" + floatDescription(origin.x) + ", " + floatDescription(origin.y) + ", " +
           floatDescription(size.width) + ", " + floatDescription(size.height) + ")";
}

// AffineTransform

AffineTransform AffineTransform::rotation(Float angle) {
    const Float cosine = std::cos(angle);
    const Float sine = std::sin(angle);
    return {cosine, sine, -sine, cosine, 0, 0};
}

AffineTransform AffineTransform::concatenating(const AffineTransform& o) const {
    // The matrix product with this transform on the left. Scaling by 2 and then translating by 3
    // gives tx = 3, so x = 1 maps to 5; the other order gives tx = 3 * 2 = 6 and maps 1 to 8.
    return {a * o.a + b * o.c,         a * o.b + b * o.d,         c * o.a + d * o.c,
            c * o.b + d * o.d,         tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

AffineTransform AffineTransform::translatedBy(Float x, Float y) const {
    // The new step stands on the left so that it applies first: on a scale of 2, a translation by
    // 3 moves the result by 6.
    return translation(x, y).concatenating(*this);
}

AffineTransform AffineTransform::scaledBy(Float sx, Float sy) const {
    return scale(sx, sy).concatenating(*this);
}

AffineTransform AffineTransform::rotated(Float angle) const {
    return rotation(angle).concatenating(*this);
}

AffineTransform AffineTransform::inverted() const {
    const Float det = a * d - b * c;
    // Also catches a determinant that overflowed or is NaN, which would spread through every
    // division below.
    if (det == 0 || !std::isfinite(det)) return *this;
    // For a scale of 2 with tx = 6, det is 4, a becomes 0.5 and tx becomes (0 - 2 * 6) / 4 = -3,
    // so 8 maps back to 1.
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

std::string AffineTransform::description() const {
    return "CGAffineTransform(a: " + floatDescription(a) + ", b: " + floatDescription(b) +
           ", c: " + floatDescription(c) + ", d: " + floatDescription(d) +
           ", tx: " + floatDescription(tx) + ", ty: " + floatDescription(ty) + ")";
}

// EdgeInsets

std::string EdgeInsets::description() const {
    return "NSEdgeInsets(top: " + floatDescription(top) + ", left: " + floatDescription(left) +
           ", bottom: " + floatDescription(bottom) + ", right: " + floatDescription(right) + ")";
}

// Foundation text forms

namespace {

// 17 significant digits are enough for any finite double to read back to exactly the same value.
std::string g17(Float value) { return fmt::format("{:.17g}", value); }

// Reads up to `count` numbers from the text in order, skipping anything that does not
// start a number; the rest stay 0.
template <std::size_t count>
std::array<Float, count> scanNumbers(std::string_view text) {
    std::array<Float, count> values{};
    std::size_t found = 0;
    const char* p = text.data();
    const char* end = text.data() + text.size();
    auto isDigit = [](char ch) { return ch >= '0' && ch <= '9'; };
    while (p < end && found < count) {
        const char* start = p;
        if (*start == '+' && start + 1 < end) ++start;  // from_chars takes no plus sign
        const char* q = start;
        if (q < end && *q == '-') ++q;
        if (q < end && *q == '.') ++q;
        // from_chars would also accept "inf" and "nan"; asking for a digit makes the scan skip
        // such words, so "{inf, 2}" yields 2 as its first number.
        if (q < end && isDigit(*q)) {
            Float value = 0;
            auto [next, ec] = std::from_chars(start, end, value);
            if (ec == std::errc()) {
                values[found++] = value;
                p = next;
                continue;
            }
            // The number still takes up its place, so later ones do not shift: "{1e999, 2}" gives
            // 0 and 2.
            if (ec == std::errc::result_out_of_range) {
                // Too large or too small for a double: skip the digits, keep 0.
                ++found;
                p = next;
                continue;
            }
        }
        // No number starts here; moving on by one character guarantees that the loop ends.
        ++p;
    }
    return values;
}

}  // namespace

std::string stringFromPoint(const Point& point) { return "{" + g17(point.x) + ", " + g17(point.y) + "}"; }

std::string stringFromSize(const Size& size) { return "{" + g17(size.width) + ", " + g17(size.height) + "}"; }

std::string stringFromRect(const Rect& rect) {
    return "{" + stringFromPoint(rect.origin) + ", " + stringFromSize(rect.size) + "}";
}

Point pointFromString(std::string_view text) {
    auto v = scanNumbers<2>(text);
    return {v[0], v[1]};
}

Size sizeFromString(std::string_view text) {
    auto v = scanNumbers<2>(text);
    return {v[0], v[1]};
}

Rect rectFromString(std::string_view text) {
    // Braces are not checked, so "1 2 3 4" reads the same as "{{1, 2}, {3, 4}}", and numbers after
    // the fourth are ignored.
    auto v = scanNumbers<4>(text);
    return {v[0], v[1], v[2], v[3]};
}

std::ostream& operator<<(std::ostream& out, const Point& value) { return out << value.description(); }
std::ostream& operator<<(std::ostream& out, const Size& value) { return out << value.description(); }
std::ostream& operator<<(std::ostream& out, const Vector& value) { return out << value.description(); }
std::ostream& operator<<(std::ostream& out, const Rect& value) { return out << value.description(); }
std::ostream& operator<<(std::ostream& out, const AffineTransform& value) { return out << value.description(); }
std::ostream& operator<<(std::ostream& out, const EdgeInsets& value) { return out << value.description(); }

}  // namespace cg
