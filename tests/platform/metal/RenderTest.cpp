// Draws known patterns offscreen and reads them back: where Metal puts clip space on
// the texture, depth, culling, blending, instances and texture sampling.
#include "GpuFixture.h"

#include <array>
#include <cmath>
#include <string>

namespace gputest {
namespace {

using Bytes = std::vector<int>;

// These match what pixel returns for a bgra8Unorm target, so red has its 255 in the third place.
// They do not fit an rgba8Unorm texture.
const Bytes red{0, 0, 255, 255};  // B, G, R, A
const Bytes green{0, 255, 0, 255};
const Bytes blue{255, 0, 0, 255};
const Bytes black{0, 0, 0, 255};

// Four packed floats, 16 bytes, the same as the stride of a vec4 array in std430. The shaders read
// these structs straight from the buffer, so adding a field would shift every vertex after the
// first.
struct Vec4 {
    float x, y, z, w;
};

class RenderTest : public GpuTest {
protected:
    std::shared_ptr<mtl::Buffer> buffer(const std::vector<Vec4>& values) {
        // The length is in bytes, so three vertices make 48. The values are handed over at
        // creation, so no didModifyRange call follows as it would after writing to a managed
        // buffer's contents. An empty list would ask for length zero, for which makeBuffer gives
        // null.
        return device_->makeBuffer(values.data(), values.size() * sizeof(Vec4), mtl::storageModeManaged);
    }

    // Clears the target to opaque black, so a pixel that no draw reached compares equal to black.
    // The descriptor is returned before any encoder exists, which lets a test change the clear
    // colour or the depth actions first.
    std::shared_ptr<mtl::RenderPassDescriptor> pass(const std::shared_ptr<mtl::Texture>& target,
                                                    const std::shared_ptr<mtl::Texture>& depth = nullptr) {
        auto d = mtl::RenderPassDescriptor::make();
        d->colorAttachments[0].texture = target;
        d->colorAttachments[0].loadAction = mtl::LoadAction::clear;
        d->colorAttachments[0].clearColor = {0, 0, 0, 1};
        d->depthAttachment.texture = depth;
        return d;
    }

    // The coloured triangles' pipeline with a depth32Float attachment.
    std::shared_ptr<mtl::RenderPipelineState> depthPipeline() {
        auto library = device_->makeLibrary(std::vector<mtl::FunctionSource>{
            {"v", mtl::FunctionType::vertex, colouredVertices}, {"f", mtl::FunctionType::fragment, colouredFragment}});
        mtl::RenderPipelineDescriptor pd;
        pd.vertexFunction = library->makeFunction("v");
        pd.fragmentFunction = library->makeFunction("f");
        pd.colorAttachments[0].pixelFormat = mtl::PixelFormat::bgra8Unorm;
        // A pipeline is tied to its pass's attachment formats, so this one belongs in passes that
        // carry a texture from makeDepth. The pipelines from makePipeline's defaults belong in
        // passes without depth.
        pd.depthAttachmentPixelFormat = mtl::PixelFormat::depth32Float;
        return device_->makeRenderPipelineState(pd);
    }

    // The depth test that keeps the nearer fragment and writes its depth.
    std::shared_ptr<mtl::DepthStencilState> lessWithWrites() {
        mtl::DepthStencilDescriptor d;
        // Strictly less: a fragment at the same depth as the stored one is dropped.
        d.depthCompareFunction = mtl::CompareFunction::less;
        d.isDepthWriteEnabled = true;
        return device_->makeDepthStencilState(d);
    }

    // Draws the triangles (three positions and colours each) into a 16 x 16 target.
    std::vector<std::uint8_t> drawTriangles(const std::vector<Vec4>& positions, const std::vector<Vec4>& colours,
                                            mtl::CullMode cull = mtl::CullMode::none,
                                            mtl::Winding winding = mtl::Winding::clockwise) {
        // Target, pipeline and command buffer are made anew on each call, so calls in a loop do
        // not affect one another.
        auto target = makeTarget(16, 16);
        auto pipeline = makePipeline(colouredVertices, colouredFragment);
        auto commands = queue_->makeCommandBuffer();
        auto encoder = commands->makeRenderCommandEncoder(*pass(target));
        encoder->setRenderPipelineState(pipeline);
        encoder->setCullMode(cull);
        encoder->setFrontFacing(winding);
        // The buffers are temporaries that the test lets go of at once, so the draw depends on the
        // encoder holding them until the GPU is done, as Metal does by default.
        encoder->setVertexBuffer(buffer(positions), 0, 0);
        encoder->setVertexBuffer(buffer(colours), 0, 1);
        // The vertex count comes from the positions alone. The colours list must be at least as
        // long, and the count a multiple of three, because a leftover vertex or two would draw
        // nothing.
        encoder->drawPrimitives(mtl::PrimitiveType::triangle, 0, positions.size());
        encoder->endEncoding();
        commands->commit();
        // Reading before this returns could see the target without the draw.
        commands->waitUntilCompleted();
        return readBytes(*target);
    }
};

TEST_F(RenderTest, clearsToTheClearColourInBgraByteOrder) {
    auto target = makeTarget(4, 4);
    auto d = pass(target);
    // The clear colour is given as red, green, blue, alpha whatever the format, so {1, 0, 0, 1}
    // must arrive as the bytes 0, 0, 255, 255.
    d->colorAttachments[0].clearColor = {1, 0, 0, 1};
    auto commands = queue_->makeCommandBuffer();
    commands->makeRenderCommandEncoder(*d)->endEncoding();
    commands->commit();
    commands->waitUntilCompleted();
    auto bytes = readBytes(*target);
    EXPECT_EQ(pixel(bytes, 4, 0, 0), red);
    EXPECT_EQ(pixel(bytes, 4, 3, 3), red);
}

TEST_F(RenderTest, clipSpaceTopLeftLandsOnTheFirstRowAndColumn) {
    // A triangle over the top-left corner of clip space (y points up).
    auto bytes = drawTriangles({{-1, 1, 0, 1}, {0, 1, 0, 1}, {-1, 0, 0, 1}},
                               {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}});
    // The triangle covers half of the upper left 8 x 8 pixels. A vertical flip would put it at (0,
    // 15), a horizontal one at (15, 0) and both at (15, 15), so the three black corners rule out
    // each mistake.
    EXPECT_EQ(pixel(bytes, 16, 0, 0), red);
    EXPECT_EQ(pixel(bytes, 16, 15, 0), black);
    EXPECT_EQ(pixel(bytes, 16, 0, 15), black);
    EXPECT_EQ(pixel(bytes, 16, 15, 15), black);
}

TEST_F(RenderTest, cullsByWindingAsSeenInClipSpace) {
    // Counter-clockwise in clip space, covering the centre.
    const std::vector<Vec4> ccw{{-1, -1, 0, 1}, {1, -1, 0, 1}, {0, 1, 0, 1}};
    // Three copies of green, one for each vertex; the parentheses choose the count-and-value
    // constructor.
    const std::vector<Vec4> colours(3, {0, 1, 0, 1});
    struct Case {
        const char* name;
        mtl::CullMode cull;
        mtl::Winding front;
        bool visible;
    };
    // The first row proves that the triangle can be seen at all. In the others the triangle is a
    // front face only when counter-clockwise is the front winding, so each cull mode is tried once
    // on a front face and once on a back face. A flipped y axis that also reversed the winding
    // would swap the results of all four.
    const Case cases[] = {
        {"no culling", mtl::CullMode::none, mtl::Winding::clockwise, true},
        {"ccw front, back culled", mtl::CullMode::back, mtl::Winding::counterClockwise, true},
        {"ccw front, front culled", mtl::CullMode::front, mtl::Winding::counterClockwise, false},
        {"cw front (default), back culled", mtl::CullMode::back, mtl::Winding::clockwise, false},
        {"cw front (default), front culled", mtl::CullMode::front, mtl::Winding::clockwise, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = drawTriangles(ccw, colours, c.cull, c.front);
        // The centre of pixel (8, 8) is at about (0.06, -0.06) in clip space, well inside the
        // triangle.
        EXPECT_EQ(pixel(bytes, 16, 8, 8), c.visible ? green : black);
    }
}

TEST_F(RenderTest, depthTestKeepsTheNearerTriangleWhateverTheOrder) {
    auto pipeline = depthPipeline();
    auto depthState = lessWithWrites();

    // Two full-screen triangles: red at depth 0.25, blue at 0.75 (depth runs 0 to 1).
    auto tri = [](float z) { return std::vector<Vec4>{{-1, -1, z, 1}, {3, -1, z, 1}, {-1, 3, z, 1}}; };
    // Both orders are needed. Near first shows that blue at 0.75 fails against the stored 0.25,
    // and far first shows that red at 0.25 passes against 0.75. Without a depth test, near first
    // would end blue.
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near first" : "far first");
        auto target = makeTarget(8, 8);
        auto depth = makeDepth(8, 8);
        auto commands = queue_->makeCommandBuffer();
        auto encoder = commands->makeRenderCommandEncoder(*pass(target, depth));
        encoder->setRenderPipelineState(pipeline);
        encoder->setDepthStencilState(depthState);
        const std::array<std::pair<float, Vec4>, 2> order{{{0.25f, {1, 0, 0, 1}}, {0.75f, {0, 0, 1, 1}}}};
        for (int i = 0; i < 2; ++i) {
            // For far first, 1 - i walks the pair backwards: i = 0 picks blue at 0.75 and i = 1
            // picks red at 0.25.
            const auto& [z, colour] = order[nearFirst ? i : 1 - i];
            encoder->setVertexBuffer(buffer(tri(z)), 0, 0);
            encoder->setVertexBuffer(buffer({colour, colour, colour}), 0, 1);
            encoder->drawPrimitives(mtl::PrimitiveType::triangle, 0, 3);
        }
        encoder->endEncoding();
        commands->commit();
        commands->waitUntilCompleted();
        EXPECT_EQ(pixel(readBytes(*target), 8, 4, 4), red);
    }
}

// A pass's depth clear waits for its first depth-tested draw; the draws before it and a
// stored depth must see the same as if it had been cleared at the start.
TEST_F(RenderTest, aDepthClearHoldsForEveryDrawWhenItIsPutOffToTheFirstTestedOne) {
    auto pipeline = depthPipeline();
    auto testedState = lessWithWrites();
    // In Metal a default descriptor compares with always and writes no depth, so draws with this
    // state neither test nor change the depth texture.
    auto untestedState = device_->makeDepthStencilState(mtl::DepthStencilDescriptor{});
    // The long edge lies on x + y = 2 and touches the corner (1, 1), so this one triangle covers
    // the whole target.
    auto tri = [](float z) { return std::vector<Vec4>{{-1, -1, z, 1}, {3, -1, z, 1}, {-1, 3, z, 1}}; };
    const Vec4 redColour{1, 0, 0, 1}, blueColour{0, 0, 1, 1};

    // One depth texture serves all the cases, so that what fill leaves in it is what the next pass
    // would find if its own clear were lost.
    auto depth = makeDepth(8, 8);
    // Leaves depth 0.1 behind: nothing farther passes a later test unless it is cleared.
    const auto fill = [&](mtl::StoreAction store) {
        auto commands = queue_->makeCommandBuffer();
        auto d = pass(makeTarget(8, 8), depth);
        d->depthAttachment.loadAction = mtl::LoadAction::clear;
        d->depthAttachment.clearDepth = 0.1;
        d->depthAttachment.storeAction = store;
        auto encoder = commands->makeRenderCommandEncoder(*d);
        // The pass has no draw at all, so its clear cannot wait for one: it has to be carried out
        // by the end of the pass for 0.1 to be stored.
        encoder->endEncoding();
        commands->commit();
        commands->waitUntilCompleted();
    };
    struct Case {
        const char* name;
        bool untestedDrawFirst;
        mtl::StoreAction store;
    };
    for (const auto& c : {Case{"tested draw only", false, mtl::StoreAction::dontCare},
                          Case{"untested draw first", true, mtl::StoreAction::dontCare},
                          Case{"kept depth", true, mtl::StoreAction::store}}) {
        SCOPED_TRACE(c.name);
        // Filled again for each case, because the pass below changes the depth or, with dontCare,
        // leaves it undefined.
        fill(mtl::StoreAction::store);
        auto target = makeTarget(8, 8);
        auto d = pass(target, depth);
        d->depthAttachment.loadAction = mtl::LoadAction::clear;
        // With the clear in effect, red at 0.5 passes against 1. If the 0.1 were still there, red
        // would fail and the pixel would stay black, or blue after an untested draw.
        d->depthAttachment.clearDepth = 1;
        d->depthAttachment.storeAction = c.store;
        auto commands = queue_->makeCommandBuffer();
        auto encoder = commands->makeRenderCommandEncoder(*d);
        encoder->setRenderPipelineState(pipeline);
        // Blue covers the target without a depth test, before the draw that a delayed clear waits
        // for. Red must still end up on top.
        if (c.untestedDrawFirst) {
            encoder->setDepthStencilState(untestedState);
            encoder->setVertexBuffer(buffer(tri(0.75f)), 0, 0);
            encoder->setVertexBuffer(buffer({blueColour, blueColour, blueColour}), 0, 1);
            encoder->drawPrimitives(mtl::PrimitiveType::triangle, 0, 3);
        }
        // Switching the state within the pass is the point of the test: this is the first draw
        // that looks at the depth.
        encoder->setDepthStencilState(testedState);
        encoder->setVertexBuffer(buffer(tri(0.5f)), 0, 0);
        encoder->setVertexBuffer(buffer({redColour, redColour, redColour}), 0, 1);
        encoder->drawPrimitives(mtl::PrimitiveType::triangle, 0, 3);
        encoder->endEncoding();
        commands->commit();
        commands->waitUntilCompleted();
        EXPECT_EQ(pixel(readBytes(*target), 8, 4, 4), red);
    }
}

TEST_F(RenderTest, blendsSourceOverWithSourceAlpha) {
    auto target = makeTarget(4, 4);
    auto pipeline = makePipeline(colouredVertices, colouredFragment, mtl::PixelFormat::bgra8Unorm,
                                 mtl::PixelFormat::invalid, true);
    auto d = pass(target);
    // Blue rather than black, so that the target's share of the blend can be seen too.
    d->colorAttachments[0].clearColor = {0, 0, 1, 1};
    auto commands = queue_->makeCommandBuffer();
    auto encoder = commands->makeRenderCommandEncoder(*d);
    encoder->setRenderPipelineState(pipeline);
    encoder->setVertexBuffer(buffer({{-1, -1, 0, 1}, {3, -1, 0, 1}, {-1, 3, 0, 1}}), 0, 0);
    // Alpha 0.5 on all three vertices, so interpolation gives the same 0.5 at every pixel.
    encoder->setVertexBuffer(buffer({{1, 0, 0, 0.5}, {1, 0, 0, 0.5}, {1, 0, 0, 0.5}}), 0, 1);
    encoder->drawPrimitives(mtl::PrimitiveType::triangle, 0, 3);
    encoder->endEncoding();
    commands->commit();
    commands->waitUntilCompleted();
    auto p = pixel(readBytes(*target), 4, 1, 1);
    // Half of 255 is 127.5, which may round either way, hence the tolerance of 1.
    EXPECT_NEAR(p[0], 128, 1);  // blue halved
    EXPECT_NEAR(p[2], 128, 1);  // red at half
}

TEST_F(RenderTest, instanceIdCountsFromTheBaseInstance) {
    // Four quarter-width columns; instance i fills column i with a triangle strip.
    const char* vertices = R"(
layout(location = 0) out vec4 colour;
void main() {
    int i = MTL_INSTANCE_ID;
    vec2 corner = vec2(float(MTL_VERTEX_ID & 1), float(MTL_VERTEX_ID >> 1));
    gl_Position = vec4(-1.0 + 0.5 * (float(i) + corner.x), corner.y * 2.0 - 1.0, 0.0, 1.0);
    colour = vec4(0.0, 1.0, 0.0, 1.0);
}
)";
    auto target = makeTarget(8, 2);
    auto pipeline = makePipeline(vertices, colouredFragment);
    auto commands = queue_->makeCommandBuffer();
    auto encoder = commands->makeRenderCommandEncoder(*pass(target));
    encoder->setRenderPipelineState(pipeline);
    // Four vertices, two instances, base instance 1. MTL_INSTANCE_ID must therefore be 1 and then
    // 2. Instance 1 spans x from -0.5 to 0 in clip space, which is pixels 2 and 3 of 8. An id that
    // started from 0, as gl_InstanceID does in OpenGL, would fill columns 0 and 1 instead.
    encoder->drawPrimitives(mtl::PrimitiveType::triangleStrip, 0, 4, 2, 1);
    encoder->endEncoding();
    commands->commit();
    commands->waitUntilCompleted();
    auto bytes = readBytes(*target);
    const std::array<bool, 4> filled{false, true, true, false};
    for (std::size_t column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        // Each column is two pixels wide, so column * 2 is its left pixel: 0, 2, 4 and 6.
        EXPECT_EQ(pixel(bytes, 8, column * 2, 1), filled[column] ? green : black);
    }
}

TEST_F(RenderTest, sampledTextureRowZeroIsTheTopAsInMetal) {
    // A 2 x 2 texture: top row red, green; bottom row blue, white (BGRA bytes).
    auto d = mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, 2, 2, false);
    auto source = device_->makeTexture(d);
    // Two texels to a row at four bytes each, which is the 8 bytes per row passed below. The first
    // eight bytes are the top row.
    const std::uint8_t texels[] = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
    source->replaceRegion(mtl::Region::make2D(0, 0, 2, 2), 0, texels, 8);

    const char* vertices = R"(
layout(location = 0) out vec2 uv;
void main() {
    vec2 p = vec2(float(MTL_VERTEX_ID & 1), float(MTL_VERTEX_ID >> 1)) * 2.0 - 1.0;
    gl_Position = vec4(p, 0.0, 1.0);
    uv = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5);  // Metal: v = 0 at the top
}
)";
    const char* fragment = R"(
layout(binding = MTL_FRAGMENT_TEXTURE(0)) uniform sampler2D image;
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 result;
void main() { result = texture(image, uv); }
)";
    // The same size as the source, so every pixel centre falls on a texel centre: pixel 0 samples
    // at 0.25 and pixel 1 at 0.75. The colours come through unmixed even with linear filtering.
    auto target = makeTarget(2, 2);
    auto pipeline = makePipeline(vertices, fragment);
    auto commands = queue_->makeCommandBuffer();
    auto encoder = commands->makeRenderCommandEncoder(*pass(target));
    encoder->setRenderPipelineState(pipeline);
    encoder->setFragmentTexture(source, 0);
    encoder->drawPrimitives(mtl::PrimitiveType::triangleStrip, 0, 4);
    encoder->endEncoding();
    commands->commit();
    commands->waitUntilCompleted();
    auto bytes = readBytes(*target);
    // Four different colours tell the possible mistakes apart: a vertical flip would swap red with
    // blue, a horizontal one red with green.
    EXPECT_EQ(pixel(bytes, 2, 0, 0), red);
    EXPECT_EQ(pixel(bytes, 2, 1, 0), green);
    EXPECT_EQ(pixel(bytes, 2, 0, 1), blue);
    EXPECT_EQ(pixel(bytes, 2, 1, 1), (Bytes{255, 255, 255, 255}));
}

TEST_F(RenderTest, aFragmentFunctionIsLinkedForTheTexturesItsEncoderBinds) {
    // The fragment writes the count it was linked for into red (count / 16); vertex
    // buffer 0 holds the draw's column, so that each draw of a pass fills its own pixel.
    const char* vertices = R"(
layout(std430, binding = MTL_VERTEX_BUFFER(0)) readonly buffer Column { float column; };
void main() {
    vec2 corner = vec2(float(MTL_VERTEX_ID & 1), float(MTL_VERTEX_ID >> 1));
    gl_Position = vec4(-1.0 + 0.5 * (column + corner.x), corner.y * 2.0 - 1.0, 0.0, 1.0);
}
)";
    const char* fragment = R"(
layout(location = 0) out vec4 result;
void main() { result = vec4(float(MTL_FRAGMENT_TEXTURE_COUNT) / 16.0, 0.0, 0.0, 1.0); }
)";
    // One texture is enough for every slot. The shader never samples it, and only which slots are
    // bound matters.
    auto texture = device_->makeTexture(mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, 1, 1, false));
    auto pipeline = makePipeline(vertices, fragment);
    // Using MTL_FRAGMENT_TEXTURE_COUNT in the source sets this pipeline apart; the plain coloured
    // one below does not use it. The counts checked later mean nothing unless this holds, so the
    // test stops here if it fails.
    ASSERT_TRUE(pipeline->specialisesToBoundTextures());
    EXPECT_FALSE(makePipeline(colouredVertices, colouredFragment)->specialisesToBoundTextures());
    // Each case: the fragment textures bound before each of four draws (index, or -index - 1
    // to unbind), in two passes; the counts the draws see.
    struct Draw {
        // Unbinding is written as -index - 1 because slot 0 has no negative of its own: -1 frees
        // slot 0, -3 slot 2 and -16 slot 15.
        std::vector<int> bindings;
        int expected;
    };
    // Inside this test the name hides the byte constant red. It gives the stored byte for a count:
    // 3 / 16 * 255 = 47.8, stored as 48, while 16 gives 255.
    const auto red = [](int count) { return int(std::lround(count / 16.0 * 255)); };
    for (const bool specialise : {true, false}) {
        SCOPED_TRACE(specialise ? "specialised" : "for all sixteen");
        device_->setSpecialisesToBoundTextures(specialise);
        // When specialising is off, the shader is linked for all sixteen slots and every draw sees
        // 16.
        const auto all = [&](int count) { return specialise ? count : 16; };
        // The count is the highest bound slot plus one, not the number of textures, and bindings
        // last from draw to draw. Slot 2 alone gives 3. Adding 0 and 15 gives 16. Freeing 15 and 2
        // and binding 4 leaves 0 and 4, which gives 5.
        const Draw first[] = {{{}, all(0)}, {{2}, all(3)}, {{0, 15}, all(16)}, {{-16, -3, 4}, all(5)}};
        // A new pass starts with no textures, whatever the last one left bound.
        const Draw second[] = {{{}, all(0)}, {{5}, all(6)}, {{-6}, all(0)}, {{1}, all(2)}};
        // Both passes in one command buffer, each into a target of its own.
        auto commands = queue_->makeCommandBuffer();
        std::vector<std::shared_ptr<mtl::Texture>> targets;
        // If the first pass's bindings carried over, the second one's first draw would see 5
        // instead of 0. Its {-6} frees slot 5, the only one bound, so the count must also fall
        // back to 0 within a pass.
        for (const auto* draws : {first, second}) {
            // Kept in the vector because the targets are read back only after both passes have
            // run.
            targets.push_back(makeTarget(8, 2));
            auto encoder = commands->makeRenderCommandEncoder(*pass(targets.back()));
            encoder->setRenderPipelineState(pipeline);
            for (int d = 0; d < 4; ++d) {
                for (int b : draws[d].bindings)
                    encoder->setFragmentTexture(b >= 0 ? texture : nullptr, std::size_t(b >= 0 ? b : -b - 1));
                // This float is gone before the commit, so the draw relies on setVertexBytes
                // copying it during the call, as Metal does. That also lets the four draws of a
                // pass each have a column of their own.
                const float column = float(d);
                encoder->setVertexBytes(&column, sizeof column, 0);
                encoder->drawPrimitives(mtl::PrimitiveType::triangleStrip, 0, 4);
            }
            encoder->endEncoding();
        }
        commands->commit();
        commands->waitUntilCompleted();
        for (std::size_t k = 0; k < 2; ++k) {
            const auto* draws = k == 0 ? first : second;
            auto bytes = readBytes(*targets[k]);
            for (int d = 0; d < 4; ++d) {
                SCOPED_TRACE(std::string(k == 0 ? "first" : "second") + " pass, draw " + std::to_string(d));
                // Draw d fills pixels 2d and 2d + 1, so its count is read at x = 2d.
                EXPECT_EQ(pixel(bytes, 8, std::size_t(d) * 2, 0), (Bytes{0, 0, red(draws[d].expected), 255}));
            }
        }
    }
    // The device is shared by every test in the process, so the setting has to go back on. Nothing
    // between the first change and this line returns early: the only ASSERT comes before the loop.
    device_->setSpecialisesToBoundTextures(true);
}

TEST_F(RenderTest, vertexBytesAndBufferOffsetsFeedTheDraw) {
    auto target = makeTarget(4, 4);
    auto pipeline = makePipeline(colouredVertices, colouredFragment);
    // Positions start at an offset of one aligned block; colours come as bytes.
    std::vector<Vec4> positions(4, Vec4{0, 0, 0, 1});
    // The real triangle starts at element 4. The four entries before it are all the same point, so
    // a draw that ignored the offset would have no area and leave the pixel black.
    positions.push_back({-1, -1, 0, 1});
    positions.push_back({3, -1, 0, 1});
    positions.push_back({-1, 3, 0, 1});
    const std::array<Vec4, 3> colours{{{0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}}};
    auto commands = queue_->makeCommandBuffer();
    auto encoder = commands->makeRenderCommandEncoder(*pass(target));
    encoder->setRenderPipelineState(pipeline);
    encoder->setVertexBuffer(buffer(positions), 0, 0);
    // Moves the start of the buffer already bound at index 0 by 4 * 16 = 64 bytes, without binding
    // it again. The shader's positions[0] is then the first real vertex.
    encoder->setVertexBufferOffset(4 * sizeof(Vec4), 0);
    // The array holds 3 * 16 = 48 bytes and stands in for a buffer at index 1. The shader reads
    // both kinds in the same way.
    encoder->setVertexBytes(colours.data(), sizeof colours, 1);
    encoder->drawPrimitives(mtl::PrimitiveType::triangle, 0, 3);
    encoder->endEncoding();
    commands->commit();
    commands->waitUntilCompleted();
    EXPECT_EQ(pixel(readBytes(*target), 4, 2, 2), blue);
}

// Each block runs in a child process that has to die with the given text on stderr, so the
// half-built command buffers never reach this process's queue. The target, pipeline and buffer
// made here are valid, which leaves one mistake per block.
TEST_F(RenderTest, refusesMistakesWithTheirReason) {
    auto target = makeTarget(4, 4);
    auto pipeline = makePipeline(colouredVertices, colouredFragment);
    // Offset 4 lies well within the 64 bytes, so only its alignment can be the reason for the
    // refusal.
    auto buf = device_->makeBuffer(64, mtl::storageModeManaged);
    EXPECT_DEATH(
        {
            auto c = queue_->makeCommandBuffer();
            auto e = c->makeRenderCommandEncoder(*pass(target));
            e->setVertexBuffer(buf, 4, 0);
        },
        "not a multiple of");
    // The pipeline has makePipeline's default bgra8Unorm. The mismatch has to stop at
    // setRenderPipelineState, since the block never draws.
    EXPECT_DEATH(
        {
            auto c = queue_->makeCommandBuffer();
            auto e = c->makeRenderCommandEncoder(*pass(makeTarget(4, 4, mtl::PixelFormat::rgba8Unorm)));
            e->setRenderPipelineState(pipeline);
        },
        "colour attachment 0 is bgra8Unorm but the pass has rgba8Unorm");
    EXPECT_DEATH(
        {
            auto c = queue_->makeCommandBuffer();
            auto e = c->makeRenderCommandEncoder(*pass(target));
            e->drawPrimitives(mtl::PrimitiveType::triangle, 0, 3);
        },
        "drawPrimitives without a render pipeline state");
    // The encoder is still held by e and endEncoding was not called, so the pass is open when
    // commit runs.
    EXPECT_DEATH(
        {
            auto c = queue_->makeCommandBuffer();
            auto e = c->makeRenderCommandEncoder(*pass(target));
            c->commit();
        },
        "commit while an encoder is still encoding");
}

}  // namespace
}  // namespace gputest
