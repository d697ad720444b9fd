// Stand-in for SKShapeNode over a Core Graphics path: stroke colour (white), line width
// (1), glow width (0), line cap and join, fill colour (clear). The stroke is made into
// triangles rather than an image, so it draws at any extent of the path: round caps and
// joins as fans, the glow as a wider band that fades out. Curves are flattened into
// lines. Not covered: fills of concave paths (a subpath fills as a fan from its first
// point), textures, shaders, antialiasing, dashes, miter joins (drawn as bevels).
#pragma once

#include "coregraphics/Color.h"
#include "coregraphics/Context.h"
#include "coregraphics/Path.h"
#include "spritekit/Node.h"

#include <vector>

namespace mtl {
class Buffer;
class Device;
}  // namespace mtl

namespace sk {

// One corner of a shape's triangles: a point in the node's coordinates and its
// premultiplied colour.
struct ShapeVertex {
    float x, y, pad0 = 0, pad1 = 1;
    float r, g, b, a;
};

class ShapeNode : public Node {
public:
    explicit ShapeNode(cg::Path path);
    // init(path:)
    static std::shared_ptr<ShapeNode> make(cg::Path path);

    const cg::Path& path() const { return path_; }
    void setPath(cg::Path path);
    cg::Color strokeColor() const { return strokeColor_; }
    void setStrokeColor(cg::Color color);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width);
    double glowWidth() const { return glowWidth_; }
    void setGlowWidth(double width);
    cg::LineCap lineCap() const { return lineCap_; }
    void setLineCap(cg::LineCap cap);
    cg::LineJoin lineJoin() const { return lineJoin_; }
    void setLineJoin(cg::LineJoin join);
    cg::Color fillColor() const { return fillColor_; }
    void setFillColor(cg::Color color);

    cg::Rect contentRect() const override;

    // The drawing pass: the triangles, made again after a change.
    const std::vector<ShapeVertex>& vertices() const;
    // Their GPU copy; nullptr for a shape without triangles.
    const std::shared_ptr<mtl::Buffer>& vertexBuffer(mtl::Device& device) const;

private:
    void changed();

    cg::Path path_;
    cg::Color strokeColor_ = cg::Color::white();
    double lineWidth_ = 1;
    double glowWidth_ = 0;
    cg::LineCap lineCap_ = cg::LineCap::butt;
    cg::LineJoin lineJoin_ = cg::LineJoin::miter;
    cg::Color fillColor_ = cg::Color::clear();
    mutable bool tessellated_ = false;
    mutable std::vector<ShapeVertex> vertices_;
    mutable std::shared_ptr<mtl::Buffer> buffer_;
};

namespace detail {
struct StrokeStyle {
    cg::Color stroke;
    double lineWidth = 1;
    double glowWidth = 0;
    cg::LineCap cap = cg::LineCap::butt;
    cg::LineJoin join = cg::LineJoin::miter;
    cg::Color fill;
};
// Appends the triangles of the path's fill and stroke.
void tessellate(const cg::Path& path, const StrokeStyle& style, std::vector<ShapeVertex>& out);
// The path's polylines, curves flattened; the flag tells a closed subpath.
std::vector<std::pair<std::vector<cg::Point>, bool>> polylines(const cg::Path& path);
}  // namespace detail

}  // namespace sk
