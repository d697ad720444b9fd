/*
 * Turns a node tree into a flat draw list and records that list into a render pass. The walk
 * leaves sprite records and draw items in paint order, with neighbouring sprites of one texture
 * merged into a single instanced draw. Callers go through collect, then any overlays, then encode:
 * collect clears the lists, and encode appends to them, so each encode needs its own collect.
 * Items hold plain pointers to textures and shapes, which have to stay alive and unchanged until
 * encode returns. A semaphore shared with the completion handlers limits how many frames the GPU
 * may have pending.
 */
#include "spritekit/detail/Renderer.h"

#include "spritekit/LabelNode.h"
#include "spritekit/Node.h"
#include "spritekit/SpriteNode.h"
#include "spritekit/Texture.h"

#include "foundation/Dispatch.h"
#include "foundation/OSLog.h"
#include "metal/Buffer.h"
#include "metal/CommandBuffer.h"
#include "metal/Device.h"
#include "metal/Library.h"
#include "metal/RenderCommandEncoder.h"
#include "metal/RenderPass.h"
#include "metal/RenderPipeline.h"
#include "metal/Texture.h"

#include <algorithm>
#include <cstring>

namespace sk::detail {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "SKView");
    return l;
}

// The struct has to match SpriteRecord field for field: four vec4, 64 bytes under std430. There is
// no vertex attribute input; six vertex ids pick corners, forming two triangles that share the
// edge from (1, 0) to (0, 1).
constexpr const char* spriteVertex = R"(
struct SpriteRecord { vec4 m; vec4 t; vec4 colour; vec4 uv; };
layout(std430, binding = MTL_VERTEX_BUFFER(0)) readonly buffer Records { SpriteRecord records[]; };
layout(location = 0) out vec2 uv;
layout(location = 1) out vec4 colour;
const vec2 corners[6] = vec2[](vec2(0, 0), vec2(1, 0), vec2(0, 1), vec2(1, 0), vec2(1, 1), vec2(0, 1));
void main() {
    SpriteRecord r = records[MTL_INSTANCE_ID];
    vec2 c = corners[MTL_VERTEX_ID];
    gl_Position = vec4(r.m.x * c.x + r.m.z * c.y + r.t.x, r.m.y * c.x + r.m.w * c.y + r.t.y, 0.0, 1.0);
    // Texture rows start at the top.
    uv = vec2(mix(r.uv.x, r.uv.z, c.x), mix(r.uv.y, r.uv.w, 1.0 - c.y));
    colour = r.colour;
}
)";

// The product goes to a blend whose source factor is one, so the texels have to be premultiplied
// just as the colour is.
constexpr const char* spriteFragment = R"(
layout(binding = MTL_FRAGMENT_TEXTURE(0)) uniform sampler2D picture;
layout(location = 0) in vec2 uv;
layout(location = 1) in vec4 colour;
layout(location = 0) out vec4 result;
void main() { result = texture(picture, uv) * colour; }
)";

// Place mirrors the 12 floats written by setPlace. Scaling all four channels by alpha.x is a
// correct fade only because vertex colours are premultiplied.
constexpr const char* shapeVertex = R"(
struct ShapeVertex { vec4 p; vec4 colour; };
layout(std430, binding = MTL_VERTEX_BUFFER(0)) readonly buffer Vertices { ShapeVertex vertices[]; };
layout(std430, binding = MTL_VERTEX_BUFFER(1)) readonly buffer Place { vec4 m; vec4 t; vec4 alpha; };
layout(location = 0) out vec4 colour;
void main() {
    ShapeVertex v = vertices[MTL_VERTEX_ID];
    gl_Position = vec4(m.x * v.p.x + m.z * v.p.y + t.x, m.y * v.p.x + m.w * v.p.y + t.y, 0.0, 1.0);
    colour = v.colour * alpha.x;
}
)";

constexpr const char* shapeFragment = R"(
layout(location = 0) in vec4 colour;
layout(location = 0) out vec4 result;
void main() { result = colour; }
)";

// Lays the map out as the shader's three vec4: (a, b, c, d), (tx, ty, 0, 0), (alpha, 0, 0, 0). The
// zeros are padding that keeps each group at 16 bytes.
void setPlace(float (&place)[12], const cg::AffineTransform& t, double alpha) {
    const float values[12] = {float(t.a), float(t.b), float(t.c), float(t.d), float(t.tx), float(t.ty), 0, 0,
                              float(alpha), 0, 0, 0};
    std::memcpy(place, values, sizeof values);
}

}  // namespace

// The semaphore's count equals the length of buffers_, and the two have to change together. The
// single white pixel lets plain colour rectangles use the sprite pipeline: white times the tint is
// the tint.
Renderer::Renderer(std::shared_ptr<mtl::Device> device)
    : device_(std::move(device)),
      white_(Texture::make(cg::Image::make(1, 1, std::vector<std::uint8_t>(4, 255)))),
      inFlight_(std::make_shared<dispatch::Semaphore>(3)),
      gpuSeconds_(std::make_shared<std::atomic<double>>(0.0)) {}

Renderer::~Renderer() = default;

// Runs on the first encode and keeps its outcome either way. A failure is remembered, so that a
// broken shader is compiled and logged once instead of on every frame.
bool Renderer::buildPipelines() {
    if (spritePipeline_ && shapePipeline_) return true;
    if (pipelinesFailed_) return false;
    try {
        auto library = device_->makeLibrary(std::vector<mtl::FunctionSource>{
            {"v_skSprite", mtl::FunctionType::vertex, spriteVertex},
            {"f_skSprite", mtl::FunctionType::fragment, spriteFragment},
            {"v_skShape", mtl::FunctionType::vertex, shapeVertex},
            {"f_skShape", mtl::FunctionType::fragment, shapeFragment}});
        auto make = [&](const char* label, const char* vertex, const char* fragment) {
            mtl::RenderPipelineDescriptor d;
            d.label = label;
            d.vertexFunction = library->makeFunction(vertex);
            d.fragmentFunction = library->makeFunction(fragment);
            auto& c = d.colorAttachments[0];
            c.pixelFormat = mtl::PixelFormat::bgra8Unorm;
            // Premultiplied source over.
            c.isBlendingEnabled = true;
            // The colour already contains its alpha, so the result is source + destination * (1 -
            // alpha). Red at a quarter, (0.25, 0, 0, 0.25), over opaque white gives (1, 0.75,
            // 0.75, 1).
            c.sourceRGBBlendFactor = c.sourceAlphaBlendFactor = mtl::BlendFactor::one;
            c.destinationRGBBlendFactor = c.destinationAlphaBlendFactor = mtl::BlendFactor::oneMinusSourceAlpha;
            return device_->makeRenderPipelineState(d);
        };
        spritePipeline_ = make("SKView sprites", "v_skSprite", "f_skSprite");
        shapePipeline_ = make("SKView shapes", "v_skShape", "f_skShape");
    } catch (const std::exception& e) {
        logger().error("☢️ The sprite pipelines cannot be made: %{public}s", std::string(e.what()));
    }
    // Covers both ways to fail, an exception and a null state; one pipeline without the other also
    // counts as failure.
    pipelinesFailed_ = !(spritePipeline_ && shapePipeline_);
    return !pipelinesFailed_;
}

void Renderer::collect(Node& root, const Frame& frame) {
    frame_ = frame;
    records_.clear();
    items_.clear();
    overlayTriangles_.clear();
    const cg::Rect r = frame.region;
    // An empty region would divide by zero below, so a side of zero counts as 1. For a region at
    // (100, 50) of 200 x 100, the point (200, 100) moves to (100, 50), scales to (1, 1) and lands
    // on (0, 0), the centre of clip space.
    const double w = r.size.width > 0 ? r.size.width : 1, h = r.size.height > 0 ? r.size.height : 1;
    // Scene points to clip space over the region.
    toClip_ = cg::AffineTransform::translation(-r.origin.x, -r.origin.y)
                  .concatenating(cg::AffineTransform::scale(2 / w, 2 / h))
                  .concatenating(cg::AffineTransform::translation(-1, -1));
    auto parent = root.parent();
    // A root inside a tree is drawn where it stands in its scene, so the walk starts from its
    // parent's transform; visit then applies the root's own.
    const cg::AffineTransform start = root.asScene() || !parent ? cg::AffineTransform::identity() : parent->sceneTransform();
    double alpha = 1;
    // Ancestors fade the root as they would in a full walk. The loop stops before the scene
    // because visit ignores a scene's alpha too.
    for (auto p = parent; p && !p->asScene(); p = p->parent()) alpha *= p->alpha;
    visit(root, start, alpha);
}

// Paints the node first and its children after it, handing down the accumulated transform and
// alpha. A hidden node takes its whole subtree with it.
void Renderer::visit(Node& node, const cg::AffineTransform& parent, double alpha) {
    if (node.isHidden) return;
    const bool scene = node.asScene() != nullptr;
    const cg::AffineTransform world = scene ? cg::AffineTransform::identity() : node.localTransform().concatenating(parent);
    alpha *= scene ? 1.0 : node.alpha;

    if (auto* sprite = dynamic_cast<SpriteNode*>(&node)) {
        // A textured sprite is drawn untinted; its colour counts only when there is no texture and
        // the white pixel stands in.
        addSprite(sprite->texture ? sprite->texture.get() : nullptr, sprite->contentRect(), world,
                  sprite->texture ? cg::Color::white() : sprite->color, alpha);
    } else if (auto* label = dynamic_cast<LabelNode*>(&node)) {
        cg::Rect rect;
        if (const auto& t = label->texture(frame_.scale, rect)) addSprite(t.get(), rect, world, cg::Color::white(), alpha);
    } else if (auto* shape = dynamic_cast<ShapeNode*>(&node)) {
        addShape(*shape, world, alpha);
    }

    const auto& children = node.children();
    if (children.empty()) return;
    bool ordered = !frame_.ignoresSiblingOrder;
    if (ordered)
        for (const auto& c : children)
            if (c->zPosition != children.front()->zPosition) {
                // One differing z is enough to need the sort. When all are equal, the children's
                // own order is the paint order and the shared list stays untouched.
                ordered = false;
                break;
            }
    if (ordered) {
        for (const auto& c : children) visit(*c, world, alpha);
        return;
    }
    // Siblings by z, then in order (or by texture with ignoresSiblingOrder); sorted in
    // a segment of one shared list, so that nothing is allocated once it has grown.
    const std::size_t begin = siblings_.size();
    for (std::size_t i = 0; i < children.size(); ++i) {
        Node* c = children[i].get();
        const void* texture = nullptr;
        if (frame_.ignoresSiblingOrder)
            if (auto* s = dynamic_cast<SpriteNode*>(c)) texture = s->texture.get();
        // Sorting by texture places equal textures side by side, which lets addSprite merge them.
        // The index breaks ties, since std::sort by itself doesn't keep equal elements in order.
        siblings_.push_back({c->zPosition, texture, i, c});
    }
    std::sort(siblings_.begin() + std::ptrdiff_t(begin), siblings_.end(), [](const Sibling& a, const Sibling& b) {
        if (a.z != b.z) return a.z < b.z;
        if (a.texture != b.texture) return std::less<const void*>()(a.texture, b.texture);
        return a.index < b.index;
    });
    const std::size_t end = siblings_.size();
    // Entries are reached by index because the recursion pushes to the same vector and may move
    // its storage. With three children in slots 0 to 2, a child's own two use 3 and 4 and shrink
    // the list back to 3 before the next sibling is visited.
    for (std::size_t i = begin; i < end; ++i) visit(*siblings_[i].node, world, alpha);
    siblings_.resize(begin);
}

void Renderer::addSprite(const Texture* texture, const cg::Rect& rect, const cg::AffineTransform& world,
                         cg::Color colour, double alpha) {
    if (!texture) texture = white_.get();
    // Maps the unit square to the rectangle, then to the scene, then to clip space. For a
    // rectangle at (-10, -5) of 20 x 10, corner (1, 1) becomes (10, 5) in node coordinates.
    const cg::AffineTransform t = cg::AffineTransform(rect.size.width, 0, 0, rect.size.height, rect.origin.x, rect.origin.y)
                                      .concatenating(world)
                                      .concatenating(toClip_);
    // Colour alpha 0.5 under node alpha 0.5 gives 0.25, so pure red is stored as (0.25, 0, 0,
    // 0.25).
    const double a = colour.alpha * alpha;
    records_.push_back({{float(t.a), float(t.b), float(t.c), float(t.d)},
                        {float(t.tx), float(t.ty), 0, 0},
                        {float(colour.red * a), float(colour.green * a), float(colour.blue * a), float(a)},
                        {0, 0, 1, 1}});
    // Only the last item may grow, since joining an earlier one would change the paint order.
    // Textures A, A, B, A give three items with (first, count) of (0, 2), (2, 1) and (3, 1).
    if (!items_.empty() && items_.back().kind == Item::Kind::sprites && items_.back().texture == texture) {
        ++items_.back().count;
        return;
    }
    Item item{Item::Kind::sprites};
    item.texture = texture;
    item.first = records_.size() - 1;
    item.count = 1;
    items_.push_back(item);
}

void Renderer::addShape(const ShapeNode& shape, const cg::AffineTransform& world, double alpha) {
    if (shape.vertices().empty()) return;
    Item item{Item::Kind::shape};
    item.shape = &shape;
    item.count = shape.vertices().size();
    setPlace(item.place, world.concatenating(toClip_), alpha);
    items_.push_back(item);
}

// Has to follow collect, which clears the list and sets the region used here. The veil is appended
// later, in encode, and so covers these pictures.
void Renderer::addOverlay(const Texture& texture, cg::Rect rect) {
    // Frame points are scene points offset by the region's origin.
    rect.origin.x += frame_.region.origin.x;
    rect.origin.y += frame_.region.origin.y;
    addSprite(&texture, rect, cg::AffineTransform::identity(), cg::Color::white(), 1);
}

bool Renderer::encode(mtl::CommandBuffer& commandBuffer, const mtl::RenderPassDescriptor& pass) {
    if (!buildPipelines()) return false;
    // The veil's strength is passed once, as the alpha argument, with the colour made opaque.
    // Leaving it in both places would square it, turning 0.5 into 0.25.
    if (frame_.veil.alpha > 0)
        addSprite(white_.get(), frame_.region, cg::AffineTransform::identity(), frame_.veil.withAlpha(1), frame_.veil.alpha);
    if (!overlayTriangles_.empty()) {
        Item item{Item::Kind::triangles};
        item.count = overlayTriangles_.size();
        setPlace(item.place, toClip_, 1);
        items_.push_back(item);
    }

    // A buffer of three frames ago is free again once its frame has completed.
    if (!inFlight_->wait(1.0)) {
        logger().error("☢️ No sprite buffer became free within a second");
        return false;
    }
    InFlight& buffers = buffers_[next_];
    next_ = (next_ + 1) % 3;
    auto fill = [&](std::shared_ptr<mtl::Buffer>& buffer, const void* bytes, std::size_t length) {
        if (length == 0) return;
        // Growth leaves half as much again in reserve: 100 records need 6400 bytes and get 9600,
        // enough for 150.
        if (!buffer || buffer->length() < length) buffer = device_->makeBuffer(std::max<std::size_t>(length * 3 / 2, 4096));
        if (!buffer) return;
        std::memcpy(buffer->contents(), bytes, length);
    };
    fill(buffers.records, records_.data(), records_.size() * sizeof(SpriteRecord));
    fill(buffers.triangles, overlayTriangles_.data(), overlayTriangles_.size() * sizeof(ShapeVertex));

    auto encoder = commandBuffer.makeRenderCommandEncoder(pass);
    if (!encoder) {
        // No handler has been attached yet, so the permit is returned by hand; three such failures
        // would otherwise use up all permits.
        inFlight_->signal();
        return false;
    }
    bool spritesBound = false;
    for (const Item& item : items_) {
        switch (item.kind) {
            case Item::Kind::sprites: {
                const auto& gpu = item.texture->gpuTexture(*device_);
                // Leaves the switch, not the loop: one missing texture costs its own item and the
                // rest is still drawn.
                if (!gpu || !buffers.records) break;
                encoder->setRenderPipelineState(spritePipeline_);
                if (!spritesBound) {
                    encoder->setVertexBuffer(buffers.records, 0, 0);
                    spritesBound = true;
                }
                encoder->setFragmentTexture(gpu, 0);
                // Six vertices per instance, with item.first as the base instance, so an item with
                // first 3 and count 2 draws records 3 and 4.
                encoder->drawPrimitives(mtl::PrimitiveType::triangle, 0, 6, item.count, item.first);
                break;
            }
            case Item::Kind::shape:
            case Item::Kind::triangles: {
                const auto& buffer = item.kind == Item::Kind::shape ? item.shape->vertexBuffer(*device_) : buffers.triangles;
                if (!buffer) break;
                encoder->setRenderPipelineState(shapePipeline_);
                encoder->setVertexBuffer(buffer, 0, 0);
                encoder->setVertexBytes(item.place, sizeof item.place, 1);
                encoder->drawPrimitives(mtl::PrimitiveType::triangle, 0, item.count);
                // Shapes and sprites share vertex slot 0, so the next sprite item has to bind the
                // records again.
                spritesBound = false;
                break;
            }
        }
    }
    encoder->endEncoding();
    // Captures the shared objects instead of this, because the GPU may finish after the renderer
    // has been destroyed.
    commandBuffer.addCompletedHandler([semaphore = inFlight_, seconds = gpuSeconds_](mtl::CommandBuffer& done) {
        seconds->store(done.gpuEndTime() - done.gpuStartTime());
        semaphore->signal();
    });
    return true;
}

}  // namespace sk::detail
