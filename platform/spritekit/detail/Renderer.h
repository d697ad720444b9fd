// The drawing pass of sk::View (internal to the layer): walks a node tree into sprite
// records and shape draws, then encodes them with two pipelines of the layer's own
// shader functions. Records of a frame go into one of three buffers kept in flight,
// each grown only when the number of records grows.
#pragma once

#include "coregraphics/Color.h"
#include "coregraphics/Geometry.h"
#include "spritekit/ShapeNode.h"

#include <atomic>
#include <memory>
#include <vector>

namespace dispatch {
class Semaphore;
}
namespace mtl {
class Buffer;
class CommandBuffer;
class Device;
class RenderPipelineState;
class Texture;
struct RenderPassDescriptor;
}  // namespace mtl

namespace sk {
class Node;
class Texture;
}  // namespace sk

namespace sk::detail {

// One sprite for the vertex function: the unit square's corners go through the affine
// map (m.xy, m.zw, t.xy) into clip space; the texture is sampled over uv and multiplied
// by the premultiplied colour.
struct SpriteRecord {
    float m[4];
    float t[4];
    float color[4];
    float uv[4];
};

struct Overlay {
    const Texture* texture = nullptr;
    cg::Rect rect;  // in points of the frame
};

class Renderer {
public:
    explicit Renderer(std::shared_ptr<mtl::Device> device);
    ~Renderer();

    struct Frame {
        cg::Rect region;          // the part of the scene shown, in scene points
        double scale = 1;         // pixels per point
        bool ignoresSiblingOrder = false;
        cg::Color veil = cg::Color::clear();  // laid over everything (transitions)
    };

    // Gathers the tree below the root (the root included) into records; allocates only
    // when the tree has grown.
    void collect(Node& root, const Frame& frame);
    // Appends triangles in scene points over everything else (overlays).
    std::vector<ShapeVertex>& overlayTriangles() { return overlayTriangles_; }
    // Appends a picture over everything else, in frame points.
    void addOverlay(const Texture& texture, cg::Rect rect);

    // Encodes the collected frame into the pass; false when nothing could be encoded.
    bool encode(mtl::CommandBuffer& commandBuffer, const mtl::RenderPassDescriptor& pass);

    std::size_t recordCount() const { return records_.size(); }
    std::size_t drawCount() const { return items_.size(); }
    // GPU seconds of the last completed frame.
    double lastGpuSeconds() const { return gpuSeconds_->load(); }

private:
    struct Item {
        enum class Kind { sprites, shape, triangles } kind;
        const Texture* texture = nullptr;
        const ShapeNode* shape = nullptr;
        std::size_t first = 0, count = 0;
        float place[12] = {};
    };
    struct Sibling {
        double z;
        const void* texture;
        std::size_t index;
        Node* node;
    };

    void visit(Node& node, const cg::AffineTransform& parent, double alpha);
    void addSprite(const Texture* texture, const cg::Rect& rect, const cg::AffineTransform& world, cg::Color colour,
                   double alpha);
    void addShape(const ShapeNode& shape, const cg::AffineTransform& world, double alpha);
    bool buildPipelines();

    std::shared_ptr<mtl::Device> device_;
    std::shared_ptr<mtl::RenderPipelineState> spritePipeline_;
    std::shared_ptr<mtl::RenderPipelineState> shapePipeline_;
    bool pipelinesFailed_ = false;
    std::shared_ptr<Texture> white_;

    Frame frame_;
    cg::AffineTransform toClip_;
    std::vector<SpriteRecord> records_;
    std::vector<Item> items_;
    std::vector<Sibling> siblings_;
    std::vector<ShapeVertex> overlayTriangles_;

    struct InFlight {
        std::shared_ptr<mtl::Buffer> records;
        std::shared_ptr<mtl::Buffer> triangles;
    };
    InFlight buffers_[3];
    int next_ = 0;
    std::shared_ptr<dispatch::Semaphore> inFlight_;
    std::shared_ptr<std::atomic<double>> gpuSeconds_;
};

}  // namespace sk::detail
