/*
 * Turns a path with its stroke, glow and fill into coloured triangles and keeps them, with a GPU
 * copy, until something changes. The setters end in changed(), which drops both caches; vertices()
 * and vertexBuffer() refill them on demand, so several changes between two draws cost one
 * tessellation. tessellate() has polylines() flatten the path into point lists, fans out the fill,
 * then hands each list to strokePolyline(), which writes through Builder.
 */
#include "spritekit/ShapeNode.h"

#include "metal/Buffer.h"
#include "metal/Device.h"

#include <algorithm>
#include <cmath>

namespace sk {

ShapeNode::ShapeNode(cg::Path path) : path_(std::move(path)) {}

std::shared_ptr<ShapeNode> ShapeNode::make(cg::Path path) { return std::make_shared<ShapeNode>(std::move(path)); }

// The buffer is released, not rewritten: vertexBuffer() makes a new one for the new triangles.
void ShapeNode::changed() {
    tessellated_ = false;
    buffer_.reset();
}

void ShapeNode::setPath(cg::Path path) {
    path_ = std::move(path);
    changed();
}
void ShapeNode::setStrokeColor(cg::Color color) {
    strokeColor_ = color;
    changed();
}
void ShapeNode::setLineWidth(double width) {
    // Negative, infinite and NaN widths become 0, and strokePolyline() draws nothing at 0, not
    // even the glow.
    lineWidth_ = std::isfinite(width) && width > 0 ? width : 0;
    changed();
}
void ShapeNode::setGlowWidth(double width) {
    glowWidth_ = std::isfinite(width) && width > 0 ? width : 0;
    changed();
}
void ShapeNode::setLineCap(cg::LineCap cap) {
    lineCap_ = cap;
    changed();
}
void ShapeNode::setLineJoin(cg::LineJoin join) {
    lineJoin_ = join;
    changed();
}
void ShapeNode::setFillColor(cg::Color color) {
    fillColor_ = color;
    changed();
}

// Measures the flattened points, as a curve's control points may lie outside it. A path without
// lines gives the null rect. Width 4 and glow 3 add 2 + 3 = 5 on each side.
cg::Rect ShapeNode::contentRect() const {
    cg::Rect box = cg::Rect::null();
    for (const auto& [points, closed] : detail::polylines(path_))
        for (const auto& p : points) box = box.unionWith({p, cg::Size{0, 0}});
    if (box.isNull()) return box;
    const double grow = lineWidth_ / 2 + glowWidth_;
    return box.insetBy(-grow, -grow);
}

const std::vector<ShapeVertex>& ShapeNode::vertices() const {
    if (!tessellated_) {
        vertices_.clear();
        detail::tessellate(path_, {strokeColor_, lineWidth_, glowWidth_, lineCap_, lineJoin_, fillColor_}, vertices_);
        tessellated_ = true;
    }
    return vertices_;
}

const std::shared_ptr<mtl::Buffer>& ShapeNode::vertexBuffer(mtl::Device& device) const {
    if (buffer_ && tessellated_) return buffer_;
    const auto& v = vertices();
    // Without triangles there is nothing to upload; the buffer stays null and later calls end here
    // again on the cached empty list.
    if (v.empty()) {
        buffer_.reset();
        return buffer_;
    }
    buffer_ = device.makeBuffer(v.data(), v.size() * sizeof(ShapeVertex));
    return buffer_;
}

namespace detail {

namespace {

struct Builder {
    std::vector<ShapeVertex>& out;

    void vertex(cg::Point p, const cg::Color& c, double alpha) {
        // The factor scales the colour's own alpha, and that product scales red, green and blue:
        // full red at alpha 0.5 with factor 0.5 gives a = 0.25 and r = 0.25.
        const double a = c.alpha * alpha;
        out.push_back({float(p.x), float(p.y), 0, 1, float(c.red * a), float(c.green * a), float(c.blue * a), float(a)});
    }
    // A quad of two triangles; colours go with the corners p0, p1 (one edge) and q0, q1.
    void quad(cg::Point p0, cg::Point p1, cg::Point q0, cg::Point q1, const cg::Color& c, double a0, double a1) {
        // a0 holds along the edge p0 to q0 and a1 along p1 to q1, so a glow band from 0.5 to 0
        // fades across its width.
        vertex(p0, c, a0);
        vertex(p1, c, a1);
        vertex(q0, c, a0);
        vertex(p1, c, a1);
        vertex(q1, c, a1);
        vertex(q0, c, a0);
    }
    // A fan of the circle's sector from angle `from` over `sweep`, and a fading ring outside it.
    void sector(cg::Point centre, double radius, double glow, double from, double sweep, const cg::Color& c,
                double glowAlpha) {
        // Pieces grow with the radius (taken as at least 4) and the share of a full turn, held to
        // 4 to 64: radius 1 gives 16 for a circle and 8 for a half-disc, radius 10 gives 40 for a
        // circle.
        const int n = std::clamp(int(std::ceil(std::abs(sweep) / (2 * M_PI) * std::max(radius, 4.0) * 4)), 4, 64);
        for (int i = 0; i < n; ++i) {
            const double t0 = from + sweep * i / n, t1 = from + sweep * (i + 1) / n;
            const cg::Point u0{std::cos(t0), std::sin(t0)}, u1{std::cos(t1), std::sin(t1)};
            const cg::Point a{centre.x + u0.x * radius, centre.y + u0.y * radius};
            const cg::Point b{centre.x + u1.x * radius, centre.y + u1.y * radius};
            vertex(centre, c, 1);
            vertex(a, c, 1);
            vertex(b, c, 1);
            if (glow > 0) {
                const cg::Point ga{centre.x + u0.x * (radius + glow), centre.y + u0.y * (radius + glow)};
                const cg::Point gb{centre.x + u1.x * (radius + glow), centre.y + u1.y * (radius + glow)};
                quad(a, ga, b, gb, c, glowAlpha, 0);
            }
        }
    }
};

cg::Point along(cg::Point p, cg::Point n, double d) { return {p.x + n.x * d, p.y + n.y * d}; }

void strokePolyline(Builder& b, std::vector<cg::Point> points, bool closed, const StrokeStyle& s) {
    // normalOf() divides by a segment's length, so equal neighbours must go. last starts as NaN,
    // which equals nothing, so the first point is kept.
    std::erase_if(points, [&, last = cg::Point{NAN, NAN}](const cg::Point& p) mutable {
        const bool same = p == last;
        last = p;
        return same;
    });
    // A closed list wraps from its last point to its first; a repeated start would make that
    // segment zero long.
    if (closed && points.size() > 1 && points.front() == points.back()) points.pop_back();
    const double half = s.lineWidth / 2, glow = s.glowWidth;
    constexpr double glowAlpha = 0.5;
    if (half <= 0 || points.empty()) return;
    if (points.size() == 1) {
        if (s.cap == cg::LineCap::round) b.sector(points[0], half, glow, 0, 2 * M_PI, s.stroke, glowAlpha);
        return;
    }
    const std::size_t segments = closed ? points.size() : points.size() - 1;
    auto normalOf = [&](std::size_t i) {
        const cg::Point p = points[i], q = points[(i + 1) % points.size()];
        const double len = std::hypot(q.x - p.x, q.y - p.y);
        // Unit normal to the left of the direction of travel: from (0, 0) to (10, 0) it is (0, 1).
        return cg::Point{-(q.y - p.y) / len, (q.x - p.x) / len};
    };
    for (std::size_t i = 0; i < segments; ++i) {
        cg::Point p = points[i], q = points[(i + 1) % points.size()];
        const cg::Point n = normalOf(i);
        const cg::Point d{n.y, -n.x};
        // Square caps push the outer ends out by half the width: x = 0 to 10 at width 4 covers -2
        // to 12.
        if (!closed && s.cap == cg::LineCap::square) {
            if (i == 0) p = along(p, d, -half);
            if (i + 1 == segments) q = along(q, d, half);
        }
        b.quad(along(p, n, -half), along(p, n, half), along(q, n, -half), along(q, n, half), s.stroke, 1, 1);
        if (glow > 0) {
            b.quad(along(p, n, half), along(p, n, half + glow), along(q, n, half), along(q, n, half + glow), s.stroke,
                   glowAlpha, 0);
            b.quad(along(p, n, -half), along(p, n, -half - glow), along(q, n, -half), along(q, n, -half - glow),
                   s.stroke, glowAlpha, 0);
        }
    }
    // Joins between consecutive segments.
    const std::size_t joins = closed ? points.size() : points.size() - 2;
    for (std::size_t j = 0; j < joins; ++j) {
        // Open lines have no join at their ends: three points give one join, at index 1. Closed,
        // they give three, index 0 joining the last segment to the first.
        const std::size_t at = closed ? j : j + 1;
        const std::size_t before = (at + points.size() - 1) % points.size();
        const cg::Point n1 = normalOf(before), n2 = normalOf(at), v = points[at];
        if (s.join == cg::LineJoin::round) {
            b.sector(v, half, glow, 0, 2 * M_PI, s.stroke, glowAlpha);
        } else {
            // The outer side of the turn gets a bevel triangle.
            const double turn = n1.x * n2.y - n1.y * n2.x;
            // A positive cross product is a left turn, whose outer side lies against the normals:
            // (0, 1) then (-1, 0) gives turn = 1, so side = -1.
            const double side = turn > 0 ? -1 : 1;
            b.vertex(v, s.stroke, 1);
            b.vertex(along(v, n1, side * half), s.stroke, 1);
            b.vertex(along(v, n2, side * half), s.stroke, 1);
        }
    }
    if (!closed && s.cap == cg::LineCap::round) {
        const cg::Point n0 = normalOf(0), nl = normalOf(segments - 1);
        // Half-discs turned outwards at both ends.
        b.sector(points.front(), half, glow, std::atan2(n0.y, n0.x), M_PI, s.stroke, glowAlpha);
        // For a line along x the first cap runs from 90 to 270 degrees, round the back, and this
        // one from -90 to 90, round the front.
        b.sector(points.back(), half, glow, std::atan2(-nl.y, -nl.x), M_PI, s.stroke, glowAlpha);
    }
}

// Starts at i = 1 because p0 is already in out. p0 is a copy, since callers pass out's own back(),
// which push_back may move.
void flattenQuad(std::vector<cg::Point>& out, cg::Point p0, cg::Point c, cg::Point p1) {
    constexpr int n = 16;
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n, u = 1 - t;
        out.push_back({u * u * p0.x + 2 * u * t * c.x + t * t * p1.x, u * u * p0.y + 2 * u * t * c.y + t * t * p1.y});
    }
}

void flattenCubic(std::vector<cg::Point>& out, cg::Point p0, cg::Point c1, cg::Point c2, cg::Point p1) {
    constexpr int n = 24;
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back({a * p0.x + b * c1.x + c * c2.x + d * p1.x, a * p0.y + b * c1.y + c * c2.y + d * p1.y});
    }
}

}  // namespace

std::vector<std::pair<std::vector<cg::Point>, bool>> polylines(const cg::Path& path) {
    std::vector<std::pair<std::vector<cg::Point>, bool>> lines;
    auto current = [&]() -> std::vector<cg::Point>& {
        if (lines.empty()) lines.push_back({{cg::Point{0, 0}}, false});
        return lines.back().first;
    };
    for (const auto& e : path.elements()) {
        switch (e.type) {
            case cg::Path::ElementType::moveTo: lines.push_back({{e.points[0]}, false}); break;
            case cg::Path::ElementType::lineTo: current().push_back(e.points[0]); break;
            case cg::Path::ElementType::quadCurveTo: {
                auto& l = current();
                flattenQuad(l, l.back(), e.points[0], e.points[1]);
                break;
            }
            case cg::Path::ElementType::curveTo: {
                auto& l = current();
                flattenCubic(l, l.back(), e.points[0], e.points[1], e.points[2]);
                break;
            }
            case cg::Path::ElementType::closeSubpath:
                if (!lines.empty()) {
                    lines.back().second = true;
                    // Drawing after a close starts again at the subpath's start.
                    const cg::Point start = lines.back().first.front();
                    lines.push_back({{start}, false});
                }
                break;
        }
    }
    // Drops lone points, such as the restart after a close with nothing drawn from it. A lone
    // closed point stays, and a round cap makes it a dot.
    std::erase_if(lines, [](const auto& l) { return l.first.size() < 2 && !l.second; });
    return lines;
}

void tessellate(const cg::Path& path, const StrokeStyle& style, std::vector<ShapeVertex>& out) {
    Builder b{out};
    const auto lines = polylines(path);
    // The fill goes out first so that the stroke lies over it. Open subpaths fill too; four points
    // give the triangles 0, 1, 2 and 0, 2, 3.
    if (style.fill.alpha > 0)
        for (const auto& [points, closed] : lines)
            for (std::size_t i = 1; i + 1 < points.size(); ++i) {
                b.vertex(points[0], style.fill, 1);
                b.vertex(points[i], style.fill, 1);
                b.vertex(points[i + 1], style.fill, 1);
            }
    if (style.stroke.alpha > 0)
        for (const auto& [points, closed] : lines) strokePolyline(b, points, closed, style);
}

}  // namespace detail

}  // namespace sk
