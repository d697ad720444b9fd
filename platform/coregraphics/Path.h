// Stand-in for CGMutablePath (and the geometry of NSBezierPath): a list of subpaths in
// user-space coordinates, built with move, line, cubic and quadratic curves, arcs,
// rectangles, ellipses and rounded rectangles. A Context replays it into cairo under
// its current transformation. Not covered: path hit-testing, dashing, stroked copies.
#pragma once

#include "coregraphics/Geometry.h"

#include <vector>

namespace cg {

class Path {
public:
    enum class ElementType { moveTo, lineTo, quadCurveTo, curveTo, closeSubpath };
    struct Element {
        ElementType type;
        // moveTo/lineTo: points[0]; quadCurveTo: control, end; curveTo: control 1, control 2, end.
        Point points[3];
    };

    void move(Point to);
    void addLine(Point to);
    void addQuadCurve(Point to, Point control);
    void addCurve(Point to, Point control1, Point control2);
    // An arc of the circle around the centre from the start to the end angle (radians,
    // measured from +x towards +y). clockwise follows Core Graphics in a y-up space:
    // false runs towards growing angles. A line joins the current point to the arc's start.
    void addArc(Point center, Float radius, Float startAngle, Float endAngle, bool clockwise);
    // A closed rectangle starting at its minimum corner, counter-clockwise in a y-up space.
    void addRect(const Rect& rect);
    // The ellipse inscribed in the rectangle, four cubic curves.
    void addEllipse(const Rect& rect);
    // A rectangle with elliptical corners of the two radii, each clamped to half the
    // rectangle's width or height (NSBezierPath's rule).
    void addRoundedRect(const Rect& rect, Float cornerWidth, Float cornerHeight);
    void closeSubpath();

    bool isEmpty() const { return elements_.empty(); }
    const std::vector<Element>& elements() const { return elements_; }
    // The end of the last element, or (0, 0) for an empty path.
    Point currentPoint() const { return current_; }

private:
    std::vector<Element> elements_;
    Point current_;
    Point subpathStart_;
    bool hasCurrentPoint_ = false;
};

}  // namespace cg
