/*
 * Records drawing calls as a flat list of elements for later replay. The five primitives (move,
 * line, quadratic curve, cubic curve, close) are the ones that append to `elements_`, and they
 * keep `current_` and `subpathStart_` in step with it. Arcs, rectangles and ellipses are broken
 * down into those primitives, so a consumer needs to know only five element types. Every drawing
 * primitive relies on `hasCurrentPoint_` to start a subpath when none exists yet.
 */
#include "coregraphics/Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cg {

namespace {
// Control-point distance of a cubic Bézier quarter circle of radius 1.
constexpr Float kappa = 0.5522847498307936;
}  // namespace

void Path::move(Point to) {
    elements_.push_back({ElementType::moveTo, {to, {}, {}}});
    current_ = subpathStart_ = to;
    hasCurrentPoint_ = true;
}

void Path::addLine(Point to) {
    if (!hasCurrentPoint_) {
        move(to);
        return;
    }
    elements_.push_back({ElementType::lineTo, {to, {}, {}}});
    current_ = to;
}

void Path::addQuadCurve(Point to, Point control) {
    // With no current point the curve starts at its own control point, so an element that needs a
    // start never comes first in the list.
    if (!hasCurrentPoint_) move(control);
    elements_.push_back({ElementType::quadCurveTo, {control, to, {}}});
    current_ = to;
}

void Path::addCurve(Point to, Point control1, Point control2) {
    if (!hasCurrentPoint_) move(control1);
    elements_.push_back({ElementType::curveTo, {control1, control2, to}});
    current_ = to;
}

void Path::addArc(Point center, Float radius, Float startAngle, Float endAngle, bool clockwise) {
    // Written as a negation so that a NaN radius is refused along with negative ones.
    if (!(radius >= 0) || !std::isfinite(startAngle) || !std::isfinite(endAngle)) return;
    Float sweep = endAngle - startAngle;
    constexpr Float twoPi = 2 * std::numbers::pi;
    // Core Graphics draws at most one full turn, in the asked direction.
    if (clockwise) {
        // A sweep against the asked direction is replaced by the way round the other side: 0 to
        // π/2 clockwise gives π/2 − 2π = −3π/2.
        if (sweep > 0) sweep = std::fmod(sweep, twoPi) - twoPi;
        sweep = std::max(sweep, -twoPi);
    } else {
        if (sweep < 0) sweep = std::fmod(sweep, twoPi) + twoPi;
        sweep = std::min(sweep, twoPi);
    }
    const Point start(center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle));
    if (hasCurrentPoint_) addLine(start);
    else move(start);
    // One cubic covers at most a quarter turn. The 1e-9 keeps rounding noise from adding a piece,
    // so π gives 2 and not 3; a zero sweep still gives 1.
    const int pieces = std::max(1, int(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    const Float step = sweep / pieces;
    // The handle carries the sign of `step`, which turns the control points round for clockwise
    // arcs. For a quarter turn of radius 1 it equals `kappa`.
    const Float handle = radius * 4.0 / 3.0 * std::tan(step / 4);
    Float angle = startAngle;
    for (int i = 0; i < pieces; ++i) {
        const Float next = angle + step;
        const Point p0(center.x + radius * std::cos(angle), center.y + radius * std::sin(angle));
        const Point p3(center.x + radius * std::cos(next), center.y + radius * std::sin(next));
        const Point c1(p0.x - handle * std::sin(angle), p0.y + handle * std::cos(angle));
        const Point c2(p3.x + handle * std::sin(next), p3.y - handle * std::cos(next));
        addCurve(p3, c1, c2);
        angle = next;
    }
}

void Path::addRect(const Rect& r) {
    const Rect s = r.standardized();
    move({s.minX(), s.minY()});
    addLine({s.maxX(), s.minY()});
    addLine({s.maxX(), s.maxY()});
    addLine({s.minX(), s.maxY()});
    closeSubpath();
}

void Path::addEllipse(const Rect& r) {
    const Rect s = r.standardized();
    const Float rx = s.width() / 2, ry = s.height() / 2;
    const Float cx = s.midX(), cy = s.midY();
    const Float kx = rx * kappa, ky = ry * kappa;
    move({cx + rx, cy});
    addCurve({cx, cy + ry}, {cx + rx, cy + ky}, {cx + kx, cy + ry});
    addCurve({cx - rx, cy}, {cx - kx, cy + ry}, {cx - rx, cy + ky});
    addCurve({cx, cy - ry}, {cx - rx, cy - ky}, {cx - kx, cy - ry});
    addCurve({cx + rx, cy}, {cx + kx, cy - ry}, {cx + rx, cy - ky});
    closeSubpath();
}

void Path::addRoundedRect(const Rect& r, Float cornerWidth, Float cornerHeight) {
    const Rect s = r.standardized();
    // Each radius is clamped by itself: corners of 30 × 30 in a 100 × 40 rectangle become 30 × 20.
    const Float rx = std::clamp(cornerWidth, Float(0), s.width() / 2);
    const Float ry = std::clamp(cornerHeight, Float(0), s.height() / 2);
    if (rx == 0 || ry == 0) {
        addRect(s);
        return;
    }
    const Float kx = rx * kappa, ky = ry * kappa;
    const Float x0 = s.minX(), x1 = s.maxX(), y0 = s.minY(), y1 = s.maxY();
    move({x0 + rx, y0});
    addLine({x1 - rx, y0});
    addCurve({x1, y0 + ry}, {x1 - rx + kx, y0}, {x1, y0 + ry - ky});
    addLine({x1, y1 - ry});
    addCurve({x1 - rx, y1}, {x1, y1 - ry + ky}, {x1 - rx + kx, y1});
    addLine({x0 + rx, y1});
    addCurve({x0, y1 - ry}, {x0 + rx - kx, y1}, {x0, y1 - ry + ky});
    addLine({x0, y0 + ry});
    addCurve({x0 + rx, y0}, {x0, y0 + ry - ky}, {x0 + rx - kx, y0});
    closeSubpath();
}

void Path::closeSubpath() {
    if (!hasCurrentPoint_) return;
    elements_.push_back({ElementType::closeSubpath, {}});
    // The current point returns to the subpath's start and stays valid, so a following addLine
    // continues from there without a new moveTo.
    current_ = subpathStart_;
}

}  // namespace cg
