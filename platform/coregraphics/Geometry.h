// Stand-in for the geometry value types of Core Graphics (CGFloat, CGPoint, CGSize,
// CGVector, CGRect, CGAffineTransform) and AppKit's NSEdgeInsets, with the operations
// the system uses and the text forms Swift prints for them: "(1.0, 2.0)" for points,
// sizes and vectors, "(0.0, 0.0, 10.0, 20.0)" for rectangles. Also the Foundation
// conversions NSStringFromPoint/Size/Rect ("{1, 2}", "{{0, 0}, {10, 20}}") and their
// lenient readers. Rectangles follow Core Graphics: negative sizes are read through
// their standardized form, and the null rectangle has an infinite origin.
// Not covered: CGRectDivide, edge-relative helpers, Core Graphics' float tolerances.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace cg {

// CGFloat on a 64-bit platform.
using Float = double;

// Swift's text form of a double: the shortest text that reads back to the same value,
// whole numbers with a trailing ".0" ("1.0", "0.1", "1e+16", "nan", "-inf").
std::string floatDescription(Float value);

struct AffineTransform;

struct Point {
    Float x = 0;
    Float y = 0;

    constexpr Point() = default;
    constexpr Point(Float x_, Float y_) : x(x_), y(y_) {}
    static constexpr Point zero() { return {}; }

    Point applying(const AffineTransform& t) const;
    std::string description() const;  // "(x, y)"
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

struct Size {
    Float width = 0;
    Float height = 0;

    constexpr Size() = default;
    constexpr Size(Float width_, Float height_) : width(width_), height(height_) {}
    static constexpr Size zero() { return {}; }

    // The transform without its translation, as CGSizeApplyAffineTransform.
    Size applying(const AffineTransform& t) const;
    std::string description() const;  // "(width, height)"
    friend constexpr bool operator==(const Size&, const Size&) = default;
};

struct Vector {
    Float dx = 0;
    Float dy = 0;

    constexpr Vector() = default;
    constexpr Vector(Float dx_, Float dy_) : dx(dx_), dy(dy_) {}
    static constexpr Vector zero() { return {}; }

    std::string description() const;  // "(dx, dy)"
    friend constexpr bool operator==(const Vector&, const Vector&) = default;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point origin_, Size size_) : origin(origin_), size(size_) {}
    constexpr Rect(Float x, Float y, Float width, Float height) : origin(x, y), size(width, height) {}
    static constexpr Rect zero() { return {}; }
    // The rectangle that stands for "no rectangle": infinite origin, zero size.
    static Rect null();
    // A rectangle that has no bounds.
    static Rect infinite();

    // Width and height as if standardized (never negative); 0 for the null rectangle.
    Float width() const;
    Float height() const;
    Float minX() const;
    Float midX() const;
    Float maxX() const;
    Float minY() const;
    Float midY() const;
    Float maxY() const;

    bool isNull() const;
    bool isInfinite() const;
    // Null, or a width or height of 0.
    bool isEmpty() const;

    // The same rectangle with a non-negative width and height.
    Rect standardized() const;
    // Moves each edge inward by dx and dy (outward when negative); null when nothing is left.
    Rect insetBy(Float dx, Float dy) const;
    Rect offsetBy(Float dx, Float dy) const;
    // The common part, or null when the rectangles do not overlap.
    Rect intersection(const Rect& other) const;
    // The smallest rectangle holding both; a null rectangle adds nothing.
    // Swift's union(_:), renamed because union is a C++ keyword.
    Rect unionWith(const Rect& other) const;
    // The smallest rectangle with integer bounds that holds this one.
    Rect integral() const;
    bool intersects(const Rect& other) const;
    // A point on the minimum edges is inside, one on the maximum edges is not.
    bool contains(const Point& point) const;
    bool contains(const Rect& other) const;
    // The bounding box of the transformed corners.
    Rect applying(const AffineTransform& t) const;

    std::string description() const;  // "(x, y, width, height)"
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// A point (x, y) maps to (a·x + c·y + tx, b·x + d·y + ty).
struct AffineTransform {
    Float a = 1;
    Float b = 0;
    Float c = 0;
    Float d = 1;
    Float tx = 0;
    Float ty = 0;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(Float a_, Float b_, Float c_, Float d_, Float tx_, Float ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform translation(Float tx, Float ty) { return {1, 0, 0, 1, tx, ty}; }
    static constexpr AffineTransform scale(Float sx, Float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Angle in radians; positive angles turn +x towards +y.
    static AffineTransform rotation(Float angle);

    bool isIdentity() const { return *this == identity(); }
    // This transform first, then the other one.
    AffineTransform concatenating(const AffineTransform& other) const;
    // The translation, scale or rotation applied before this transform, as
    // CGAffineTransformTranslate, ...Scale and ...Rotate do.
    AffineTransform translatedBy(Float tx, Float ty) const;
    AffineTransform scaledBy(Float sx, Float sy) const;
    AffineTransform rotated(Float angle) const;
    // The inverse; a transform that cannot be inverted comes back unchanged.
    AffineTransform inverted() const;

    // "CGAffineTransform(a: 1.0, b: 0.0, c: 0.0, d: 1.0, tx: 0.0, ty: 0.0)"
    std::string description() const;
    friend constexpr bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

// NSEdgeInsets.
struct EdgeInsets {
    Float top = 0;
    Float left = 0;
    Float bottom = 0;
    Float right = 0;

    constexpr EdgeInsets() = default;
    constexpr EdgeInsets(Float top_, Float left_, Float bottom_, Float right_)
        : top(top_), left(left_), bottom(bottom_), right(right_) {}

    // "NSEdgeInsets(top: 1.0, left: 2.0, bottom: 3.0, right: 4.0)"
    std::string description() const;
    friend constexpr bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// Foundation's text forms: "{x, y}", "{w, h}", "{{x, y}, {w, h}}", each number as
// printf's "%.17g" writes it (so 10 is "10" and 0.1 is "0.10000000000000001").
std::string stringFromPoint(const Point& point);
std::string stringFromSize(const Size& size);
std::string stringFromRect(const Rect& rect);
// The lenient readers: the numbers of the text in order, whatever stands between them;
// missing numbers are 0, so a text without numbers gives the zero value.
Point pointFromString(std::string_view text);
Size sizeFromString(std::string_view text);
Rect rectFromString(std::string_view text);

// For test failure messages and logs: the description.
std::ostream& operator<<(std::ostream& out, const Point& value);
std::ostream& operator<<(std::ostream& out, const Size& value);
std::ostream& operator<<(std::ostream& out, const Vector& value);
std::ostream& operator<<(std::ostream& out, const Rect& value);
std::ostream& operator<<(std::ostream& out, const AffineTransform& value);
std::ostream& operator<<(std::ostream& out, const EdgeInsets& value);

}  // namespace cg
