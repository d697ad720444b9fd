// The saver's shader functions drawn on the GPU with known records: every function is
// there and links with its partner, emoji quads show each image rotation the right way
// round, emoji numbers choose texture and slice, the duck and cube functions place and
// colour their quads as their callers expect, and duck records drawn a texture run at a
// time show what one draw shows.
#include "ZarpySaver/classes/MetalVertex.h"
#include "ZarpySaver/classes/metal/MatrixMaths.h"
#include "ZarpySaver/classes/savers/duuse/InstanceCanvasView.h"
#include "ZarpySaver/classes/savers/duuse/TextureRuns.h"
#include "ZarpySaver/classes/savers/flyingCubes/FlyingCubesModel.h"

#include "tests/ZarpySaver/support/SaverGpu.h"
#include "tests/support/TestSupport.h"

#include "metal/Metal.h"
#include "metal/Simd.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <span>

namespace saver {
namespace {

// Bytes handed straight to v_emojiQuad and v_emojiQuad2 at vertex index 1. After the 64-byte
// matrix and the two 16-bit numbers, 12 bytes of padding bring the colour to offset 80, a multiple
// of 16 as a float4 needs.
struct PerEmojiQuad {
    simd::float4x4 transform;
    std::int16_t emojiNumber = 0;
    std::int16_t textureNumber = 0;
    std::array<std::uint8_t, 12> padding{};
    simd::float4 color;
};
// The record is passed as raw bytes, so nothing but these offsets ties it to the shader's own
// layout. Moving a field would otherwise show only as wrong pictures.
static_assert(sizeof(PerEmojiQuad) == 96 && offsetof(PerEmojiQuad, emojiNumber) == 64 &&
              offsetof(PerEmojiQuad, textureNumber) == 66 && offsetof(PerEmojiQuad, color) == 80);

// Inside this unnamed namespace the plain name means this struct and hides the saver's own type of
// the same name. Tests that pass records to the saver's drawing functions therefore write
// ::saver::DuuseInstanceVaryables.
struct DuuseInstanceVaryables {
    simd::float4x4 localWorldMatrix;
    std::int16_t emojiNumber = 0;
    std::int16_t padding0 = 0;
    float alpha = 1;
    std::array<std::uint8_t, 8> padding1{};
};
// The size is also the step from one record to the next in the instance buffer, and the duck test
// uses it as a byte offset.
static_assert(sizeof(DuuseInstanceVaryables) == 80 && offsetof(DuuseInstanceVaryables, alpha) == 68);

// The six numbers are indexed by face, in the order in which the cube's vertices are laid out:
// face f owns the vertices from f * 6 on.
struct FlyingCubesInstanceVaryables {
    simd::float4x4 localWorldMatrix;
    std::array<std::int16_t, 6> emojiNumbers{};
    std::array<std::uint8_t, 4> padding{};
};
static_assert(sizeof(FlyingCubesInstanceVaryables) == 80 && offsetof(FlyingCubesInstanceVaryables, emojiNumbers) == 64);

using Bgra = std::array<std::uint8_t, 4>;
// Bytes run blue, green, red, alpha, as in the bgra8Unorm textures, so red has its 255 in the
// third place.
const Bgra red{0, 0, 255, 255}, green{0, 255, 0, 255}, blue{255, 0, 0, 255}, white{255, 255, 255, 255};
const Bgra yellow{0, 255, 255, 255};

simd::float4x4 scale(float x, float y, float z) { return simd::float4x4::diagonal({x, y, z, 1}); }
// Matrices are indexed by column, so the offset goes in column 3. In translate(...) * scale(...)
// the scale acts on the point first.
simd::float4x4 translate(float x, float y, float z) {
    auto m = simd::float4x4::identity();
    m[3] = {x, y, z, 1};
    return m;
}

class CanvasShadersTest : public testing::Test {
protected:
    // The device is checked before the queue and the library are made from it, so the check has to
    // stay ahead of those lines.
    void SetUp() override {
        device_ = savertest::gpuDevice();
        SAVERTEST_REQUIRE_GPU(device_);
        queue_ = device_->makeCommandQueue();
        library_ = device_->makeLibrary(bvtest::sourceDir() / "resources/bundle/shaders");
    }

    // Blending is left off here, so a fragment's colour and alpha reach the target as the function
    // returned them. The depth format must agree with the pass the pipeline is used in; invalid
    // stands for a pass without depth.
    std::shared_ptr<mtl::RenderPipelineState> pipeline(const std::string& vertex, const std::string& fragment,
                                                       mtl::PixelFormat depth = mtl::PixelFormat::invalid) {
        mtl::RenderPipelineDescriptor d;
        d.label = vertex + "/" + fragment;
        d.vertexFunction = library_->makeFunction(vertex);
        d.fragmentFunction = library_->makeFunction(fragment);
        d.colorAttachments[0].pixelFormat = mtl::PixelFormat::bgra8Unorm;
        d.depthAttachmentPixelFormat = depth;
        return device_->makeRenderPipelineState(d);
    }

    // A BGRA 2D array whose slices hold the given pixels (rows from the top).
    std::shared_ptr<mtl::Texture> slices(std::size_t size, const std::vector<std::vector<Bgra>>& pixels,
                                         std::size_t count = 0) {
        mtl::TextureDescriptor d;
        d.textureType = mtl::TextureType::type2DArray;
        d.pixelFormat = mtl::PixelFormat::bgra8Unorm;
        d.width = d.height = size;
        // A count of 0 gives just as many slices as there are pixel lists. A larger count, such as
        // 1875, makes the array longer but writes only the listed slices, so tests should sample
        // no others.
        d.arrayLength = std::max(count, pixels.size());
        auto t = device_->makeTexture(d);
        // Each list must hold size * size pixels, since the copy reads that many whatever the
        // vector's length.
        for (std::size_t s = 0; s < pixels.size(); ++s)
            t->replaceRegion(mtl::Region::make2D(0, 0, size, size), 0, s, pixels[s].data(), size * 4, size * size * 4);
        return t;
    }

    // A brand's two textures of 1 x 1 slices: the first full (slice 0 blue, 5 red, the
    // rest white), the second yellow, green, blue.
    std::vector<std::shared_ptr<mtl::Texture>> twoBundleTextures() {
        // With 1875 slices in the first texture, emoji number 5 is red and 0 blue there, while
        // 1875, 1876 and 1877 are slices 0, 1 and 2 of the second: yellow, green and blue. Numbers
        // from 3750 on fall in neither.
        std::vector<std::vector<Bgra>> first(6, {white});
        first[0] = {blue};
        first[5] = {red};
        return {slices(1, first, 1875), slices(1, {{yellow}, {green}, {blue}})};
    }

    // What one render pass needs from begin to finish. A target serves for a single pass, because
    // its command buffer can be committed only once.
    struct Target {
        std::shared_ptr<mtl::Texture> texture;
        std::shared_ptr<mtl::CommandBuffer> commands;
        std::shared_ptr<mtl::RenderCommandEncoder> encoder;
    };

    // Starts a pass on a new square target cleared to transparent black. A pixel nothing was drawn
    // on thus reads 0, 0, 0, 0, which differs from opaque black in its alpha. Without a depth
    // texture the pass has no depth attachment.
    Target begin(std::size_t size, const std::shared_ptr<mtl::Texture>& depth = nullptr) {
        auto d = mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, size, size, false);
        d.usage = mtl::textureUsageRenderTarget;
        Target t{device_->makeTexture(d), queue_->makeCommandBuffer(), nullptr};
        mtl::RenderPassDescriptor pass;
        pass.colorAttachments[0].texture = t.texture;
        pass.colorAttachments[0].loadAction = mtl::LoadAction::clear;
        pass.colorAttachments[0].clearColor = {0, 0, 0, 0};
        pass.depthAttachment.texture = depth;
        t.encoder = t.commands->makeRenderCommandEncoder(pass);
        return t;
    }

    // Ends the pass and returns its pixels row by row from the top, so in a 2 x 2 target index 0
    // is top left and 3 bottom right. The order is fixed: encoding must end before the commit, and
    // the wait must come before getBytes, or the pixels could be read before the GPU has written
    // them.
    std::vector<Bgra> finish(Target& t) {
        t.encoder->endEncoding();
        t.commands->commit();
        t.commands->waitUntilCompleted();
        const std::size_t n = t.texture->width() * t.texture->height();
        std::vector<Bgra> out(n);
        t.texture->getBytes(out.data(), t.texture->width() * 4, mtl::Region::make2D(0, 0, t.texture->width(), t.texture->height()), 0);
        return out;
    }

    // The cube pipeline's buffers bound as the cube canvas binds them (identity scene), the
    // textures from 0 on.
    void bindCubes(Target& t, const std::shared_ptr<mtl::RenderPipelineState>& p,
                   const std::shared_ptr<mtl::Buffer>& vertices, const std::shared_ptr<mtl::Buffer>& instances,
                   std::span<const std::shared_ptr<mtl::Texture>> textures) {
        // Two identity matrices, 128 bytes together, leave the cube's own matrix to decide where
        // it lands in clip space.
        static const std::array<simd::float4x4, 2> scene{simd::float4x4::identity(), simd::float4x4::identity()};
        t.encoder->setRenderPipelineState(p);
        t.encoder->setVertexBuffer(vertices, 0, 0);
        t.encoder->setVertexBuffer(instances, 0, 1);
        t.encoder->setVertexBytes(scene.data(), sizeof scene, 2);
        t.encoder->setFragmentTextures(textures, 0);
        setWholeBundleDrawn(*t.encoder);
    }

    std::shared_ptr<mtl::Device> device_;
    std::shared_ptr<mtl::CommandQueue> queue_;
    std::shared_ptr<mtl::Library> library_;
};

// Builds a pipeline for each pair, as that is where a vertex function's outputs are matched with
// its partner's inputs. Two vertex functions share f_emojiQuad, so a change to its inputs has to
// suit both.
TEST_F(CanvasShadersTest, everyNamedFunctionIsThereAndLinksWithItsPartner) {
    const std::pair<const char*, const char*> pairs[] = {{"v_quad", "f_quad"},
                                                         {"v_emojiQuad2", "f_emojiQuad"},
                                                         {"v_emojiQuad", "f_emojiQuad"},
                                                         {"v_duuse", "f_duuse"},
                                                         {"v_flyingCubes", "f_flyingCubes"}};
    for (const auto& [v, f] : pairs) {
        SCOPED_TRACE(std::string(v) + "/" + f);
        EXPECT_NE(pipeline(v, f), nullptr);
    }
}

// Draws a 2 x 2 tile on a 2 x 2 target, so one image cell covers one pixel, and compares the
// screen with positions worked out by plain index arithmetic rather than by a matrix.
TEST_F(CanvasShadersTest, emojiQuadsShowEveryImageRotationTheRightWayRound) {
    // An asymmetric tile: top row red, green; bottom row blue, white.
    auto tile = slices(2, {{red, green, blue, white}});
    const std::array<Bgra, 4> image{red, green, blue, white};  // cell = row * 2 + column
    // Where image cell (row, column) lands on screen, as NSImage draws the rotations:
    // mirror horizontally first for the flipped ones, then turn left (counter-clockwise)
    // by 0, 90, 180 or 270 degrees.
    struct Rotation {
        const char* name;
        bool mirrored;
        int quarterTurnsLeft;
    };
    // The order matters: the index in this table is also the argument given to
    // float4x4rotationOf0to1Square.
    const Rotation rotations[] = {{"nune", false, 0},       {"left", false, 1},          {"leftLeft", false, 2},
                                  {"right", false, 3},      {"flipped", true, 0},        {"flippedLeft", true, 1},
                                  {"flippedLeftLeft", true, 2}, {"flippedRight", true, 3}};
    auto p = pipeline("v_emojiQuad2", "f_emojiQuad");
    // Pixel-to-clip for a 2 x 2 target with the board origin at (0, 0).
    const simd::float4x4 projection{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-1, -1, 0, 1}};
    for (std::size_t i = 0; i < 8; ++i) {
        const auto& r = rotations[i];
        SCOPED_TRACE(r.name);
        PerEmojiQuad quad;
        // The turn happens within the square from 0 to 1, and only then is the square enlarged to
        // 2 x 2 pixels. The projection next takes 0 to -1 and 2 to 1. Emoji and texture number
        // stay 0, which picks slice 0 of the one bound texture.
        quad.transform = scale(2, 2, 1) * float4x4rotationOf0to1Square(i);
        auto t = begin(2);
        t.encoder->setRenderPipelineState(p);
        t.encoder->setVertexBytes(&quad, sizeof quad, 1);
        t.encoder->setVertexBytes(&projection, sizeof projection, 2);
        t.encoder->setFragmentTexture(tile, 0);
        setWholeBundleDrawn(*t.encoder);
        t.encoder->drawPrimitives(mtl::PrimitiveType::triangle, 0, 6);
        auto screen = finish(t);
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column) {
                // The mirroring must come before the turns. For flippedLeft, cell (0, 0) first
                // goes to (0, 1) and the turn then brings it back to (0, 0), so red stays top
                // left; the other order would put it bottom right.
                int r0 = row, c0 = r.mirrored ? 1 - column : column;
                for (int q = 0; q < r.quarterTurnsLeft; ++q) {
                    // The top right cell (0, 1) goes to (0, 0), top left, and (0, 0) goes to (1,
                    // 0), bottom left. Both new values are worked out before either is stored,
                    // since each needs the old pair.
                    const int nr = 1 - c0, nc = r0;  // a quarter turn to the left
                    r0 = nr;
                    c0 = nc;
                }
                EXPECT_EQ(screen[std::size_t(r0 * 2 + c0)], image[std::size_t(row * 2 + column)])
                    << "image cell " << row << "," << column;
            }
    }
}

// An emoji number divided by 1875 gives the texture within the set, and the remainder gives the
// slice: 1876 is slice 1 of the second. Texture number 1 moves on to the set that starts at unit
// 3, so 1875 with set 1 means unit 4.
TEST_F(CanvasShadersTest, emojiNumbersChooseTextureSliceAndSet) {
    // Brand textures at 0 and 1 (1875 slices in the first), a keycap set from unit 3.
    std::vector<std::vector<Bgra>> first(6, {white});
    // The neighbouring slices are white, so a slice chosen one off shows as white instead of red
    // or green.
    first[5] = {red};
    auto brand0 = slices(1, first, 1875);
    auto brand1 = slices(1, {{white}, {green}});
    auto keycaps = slices(1, {{blue}});
    auto p = pipeline("v_emojiQuad", "f_emojiQuad");
    struct Case {
        const char* name;
        std::int16_t emojiNumber, textureNumber;
        Bgra expected;
    };
    // A unit without a texture samples as opaque black, between the bound ones or
    // beyond the last.
    const Bgra black{0, 0, 0, 255};
    const Case cases[] = {{"slice 5 of texture 0", 5, 0, red},
                          {"slice 1 of texture 1", 1876, 0, green},
                          {"keycap set", 0, 1, blue},
                          {"flat colour", 32767, 32767, yellow},
                          {"unit 2, bound to nothing", 3750, 0, black},
                          {"unit 4, beyond the last bound", 1875, 1, black}};
    // The same with the function linked for the four units bound and for all sixteen.
    struct Run {
        // The case is held by reference, so the table of cases must outlive the list of runs.
        bool specialised;
        const Case& c;
    };
    std::vector<Run> runs;
    for (const bool specialised : {true, false})
        for (const auto& c : cases) runs.push_back({specialised, c});
    for (const auto& [specialised, c] : runs) {
        SCOPED_TRACE(std::string(c.name) + (specialised ? ", specialised" : ", for all sixteen"));
        // This is a setting of the device, not of the pipeline or encoder, so it is made before
        // the pass that should use it and put back after the loop.
        device_->setSpecialisesToBoundTextures(specialised);
        PerEmojiQuad quad;
        // Corners at -0.5 and 0.5 become -1 and 1. This differs from v_emojiQuad2, whose square
        // runs from 0 to 1 and needs a shift as well.
        quad.transform = scale(2, 2, 1);  // the centred unit square over all of clip space
        quad.emojiNumber = c.emojiNumber;
        quad.textureNumber = c.textureNumber;
        // Red plus green gives the yellow that the flat colour case expects. In the other cases
        // yellow would mean that the texture was passed over.
        quad.color = {1, 1, 0, 1};
        const auto identity = simd::float4x4::identity();
        auto t = begin(2);
        t.encoder->setRenderPipelineState(p);
        t.encoder->setVertexBytes(&quad, sizeof quad, 1);
        t.encoder->setVertexBytes(&identity, sizeof identity, 2);
        t.encoder->setFragmentTexture(brand0, 0);
        t.encoder->setFragmentTexture(brand1, 1);
        // Unit 2 is deliberately left empty, so that the cases meet a gap between bound textures
        // as well as a unit past the last.
        t.encoder->setFragmentTexture(keycaps, 3);
        t.encoder->drawPrimitives(mtl::PrimitiveType::triangle, 0, 6);
        auto screen = finish(t);
        // Opposite corners of the target are read, top left and bottom right, so a quad covering
        // only part of it would not pass.
        EXPECT_EQ(screen[0], c.expected);
        EXPECT_EQ(screen[3], c.expected);
    }
    // Later tests expect the specialised setting. The loop uses EXPECT, which does not return on
    // failure, so this line is reached even after a wrong pixel.
    device_->setSpecialisesToBoundTextures(true);
}

TEST_F(CanvasShadersTest, duckQuadsShowTheirCornersAndFadeByAlpha) {
    auto tile = slices(2, {{red, green, blue, white}, {yellow, yellow, yellow, yellow}});
    // The duck canvas's six vertices: two counter-clockwise triangles, corners 0 1 2 2 3 0.
    std::vector<EmojiTextureVertex> vertices(6);
    // With y pointing up, corner 0 is top left, 1 bottom left, 2 bottom right and 3 top right.
    // Positions and corner numbers must keep the same order, or the image would be turned or torn
    // along the diagonal.
    const float xy[6][2] = {{-0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    const std::uint16_t corners[] = {0, 1, 2, 2, 3, 0};
    for (std::size_t i = 0; i < 6; ++i) {
        vertices[i].x = xy[i][0];
        vertices[i].y = xy[i][1];
        vertices[i].corner = corners[i];
        // A vertex colour of zero would blank the picture if it were multiplied in, so the
        // expected pixels also show that the slice alone gives the colour.
        vertices[i].color = {0, 0, 0, 0};
    }
    auto vertexBuffer = device_->makeBuffer(vertices.data(), sizeof(EmojiTextureVertex) * 6, mtl::storageModeManaged);
    std::array<DuuseInstanceVaryables, 2> records;
    records[0].localWorldMatrix = scale(2, 2, 1);
    records[0].emojiNumber = 0;
    // The pipeline does not blend, so 0.5 is stored as it is: 0.5 * 255 = 127.5, rounded to 128.
    // The colour bytes stay at 255 because they are not multiplied by alpha.
    records[0].alpha = 0.5f;
    records[1].localWorldMatrix = scale(2, 2, 1);
    records[1].emojiNumber = 1;
    records[1].alpha = 1;
    auto instances = device_->makeBuffer(records.data(), sizeof records, mtl::storageModeManaged);
    const std::array<simd::float4x4, 2> scene{simd::float4x4::identity(), simd::float4x4::identity()};
    auto p = pipeline("v_duuse", "f_duuse");
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        auto t = begin(2);
        t.encoder->setRenderPipelineState(p);
        // Back faces are culled, so a quad wound the wrong way round would vanish and leave the
        // clear colour.
        t.encoder->setFrontFacing(mtl::Winding::counterClockwise);
        t.encoder->setCullMode(mtl::CullMode::back);
        t.encoder->setVertexBuffer(vertexBuffer, 0, 0);
        t.encoder->setVertexBuffer(instances, 0, 1);
        // The offset, 0 or 80 bytes, makes instance 0 read record k. It applies to the buffer
        // already bound at index 1, so it has to follow that binding.
        t.encoder->setVertexBufferOffset(k * sizeof(DuuseInstanceVaryables), 1);  // record k at offset 0
        t.encoder->setVertexBytes(scene.data(), sizeof scene, 2);
        t.encoder->setFragmentTexture(tile, 0);
        setWholeBundleDrawn(*t.encoder);
        t.encoder->drawPrimitives(mtl::PrimitiveType::triangle, 0, 6);
        auto screen = finish(t);
        if (k == 0) {
            EXPECT_EQ(screen[0], (Bgra{0, 0, 255, 128}));  // top left: red at half alpha
            EXPECT_EQ(screen[1], (Bgra{0, 255, 0, 128}));
            EXPECT_EQ(screen[2], (Bgra{255, 0, 0, 128}));
        } else {
            EXPECT_EQ(screen[0], yellow);
        }
    }
}

// Records drawn a texture run at a time show what one instanced draw of them shows:
// each run's numbers are taken in its own texture, bound alone, and the half-transparent
// quads over each other blend in the records' order.
TEST_F(CanvasShadersTest, duckRecordsDrawnByTextureRunsShowWhatOneDrawShows) {
    const auto textures = twoBundleTextures();
    mtl::RenderPipelineDescriptor d;
    d.label = "v_duuse/f_duuse blended";
    d.vertexFunction = library_->makeFunction("v_duuse");
    d.fragmentFunction = library_->makeFunction("f_duuse");
    auto& colour = d.colorAttachments[0];
    colour.pixelFormat = mtl::PixelFormat::bgra8Unorm;
    // Blending makes the order of the draws visible. Half-transparent red and then green over the
    // clear colour leaves about a quarter red and half green, and the other way round gives the
    // opposite.
    colour.isBlendingEnabled = true;
    colour.sourceRGBBlendFactor = colour.sourceAlphaBlendFactor = mtl::BlendFactor::sourceAlpha;
    colour.destinationRGBBlendFactor = colour.destinationAlphaBlendFactor = mtl::BlendFactor::oneMinusSourceAlpha;
    auto p = device_->makeRenderPipelineState(d);
    const auto& quad = InstanceCanvasView::unitQuadVertices();
    auto vertices = device_->makeBuffer(quad.data(), sizeof quad, mtl::storageModeManaged);
    const std::array<float, 4> wholeSlice{0, 0, 1, 1};
    auto bounds = device_->makeBuffer(wholeSlice.data(), sizeof wholeSlice, mtl::storageModeManaged);
    const std::array<simd::float4x4, 2> scene{simd::float4x4::identity(), simd::float4x4::identity()};

    // first and count choose the part of the records to draw; drawsApart is the number of draws
    // expected when runs may be drawn separately.
    struct Case {
        const char* name;
        std::vector<std::int16_t> numbers;
        std::size_t first, count, drawsApart;
    };
    const std::int16_t none = noEmojiNumber;
    // Numbers below 1875 belong to the first texture and 1875 to 3749 to the second, and a run
    // ends where the texture changes. 1876, 5, 1877, 0 makes four runs; a fifth brings everything
    // back to one draw, as does 3750, which has no texture. Starting at 1 with count 3 leaves 5,
    // 1877, 0 and so three runs.
    const Case cases[] = {
        {"one run in each texture", {5, 1876}, 0, 2, 2},
        {"back and forth", {1876, 5, 1877, 0}, 0, 4, 4},
        {"more runs than are drawn apart", {1876, 5, 1877, 0, 1876}, 0, 5, 1},
        {"all in the second texture", {1876, 1877, 1875}, 0, 3, 1},
        {"records without an image join a run", {none, 5, -1, 1876, none}, 0, 5, 2},
        {"a part of the records", {1876, 5, 1877, 0, 1876}, 1, 3, 3},
        {"a number beyond the bundle", {5, 3750, 1876}, 0, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<::saver::DuuseInstanceVaryables> records(c.numbers.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            // The quads all cover the whole target, so they blend in all pixels and a run drawn
            // out of turn would change the result.
            records[i].localWorldMatrix = scale(2, 2, 1);
            records[i].emojiNumber = c.numbers[i];
            records[i].alpha = 0.5f;
        }
        auto instances = device_->makeBuffer(records.data(), sizeof(records[0]) * records.size(), mtl::storageModeManaged);
        std::array<std::vector<Bgra>, 2> screens;
        // The flag doubles as the index into screens. Each round begins a new pass with its own
        // bindings, so nothing a separate draw binds carries over to the other picture.
        for (const bool apart : {false, true}) {
            auto t = begin(2);
            t.encoder->setRenderPipelineState(p);
            t.encoder->setFrontFacing(mtl::Winding::counterClockwise);
            t.encoder->setCullMode(mtl::CullMode::back);
            t.encoder->setVertexBuffer(vertices, 0, 0);
            t.encoder->setVertexBuffer(instances, 0, 1);
            t.encoder->setVertexBytes(scene.data(), sizeof scene, 2);
            t.encoder->setVertexBuffer(bounds, 0, 3);
            t.encoder->setFragmentTextures(textures, 0);
            setWholeBundleDrawn(*t.encoder);
            // The call inside the check does the drawing; without it the target would stay clear.
            EXPECT_EQ(drawByTextureRuns(*t.encoder, textures, records, c.first, c.count, apart),
                      apart ? c.drawsApart : 1u);
            screens[apart] = finish(t);
        }
        EXPECT_EQ(screens[true], screens[false]);
        // Two empty screens would also be equal, so this makes sure something was drawn.
        EXPECT_NE(screens[false][0], (Bgra{0, 0, 0, 0}));
    }
}

TEST_F(CanvasShadersTest, cubeFacesShowTheirOwnEmojiOverTheFaceColour) {
    auto emojis = slices(1, {{red}, {green}});
    // Blue is in neither emoji slice, so a blue pixel can only come from the face colour.
    const MetalColor faceColour(0, 0, 1);
    auto vertices = EmojiVerticesFactory::createCubeVertices({faceColour, faceColour, faceColour});
    auto vertexBuffer = device_->makeBuffer(vertices.data(), vertices.size() * sizeof(EmojiTextureVertex),
                                            mtl::storageModeManaged);
    FlyingCubesInstanceVaryables cube;
    // Squash the cube into the depth range 0...1: +z ends at 0.75, -z at 0.25.
    cube.localWorldMatrix = translate(0, 0, 0.5f) * scale(2, 2, 0.5f);
    // Face 0, which is +z, gets the red slice and face 3, which is -z, the green one. 32767 marks
    // the other faces as having no image.
    cube.emojiNumbers = {0, 32767, 32767, 1, 32767, 32767};
    auto instances = device_->makeBuffer(&cube, sizeof cube, mtl::storageModeManaged);
    auto p = pipeline("v_flyingCubes", "f_flyingCubes");
    struct Case {
        const char* name;
        std::size_t face;
        Bgra expected;
    };
    // No cull mode or depth test is set here, so the -z face shows although it points away, and
    // drawing only its six vertices, from 18 on, keeps the other faces out of the picture.
    for (const auto& c : {Case{"+z shows emoji A", 0, red}, Case{"-z shows emoji D", 3, green}}) {
        SCOPED_TRACE(c.name);
        auto t = begin(2);
        bindCubes(t, p, vertexBuffer, instances, {&emojis, 1});
        t.encoder->drawPrimitives(mtl::PrimitiveType::triangle, c.face * 6, 6);
        EXPECT_EQ(finish(t)[0], c.expected);
    }
    cube.emojiNumbers[0] = 32767;
    std::memcpy(instances->contents(), &cube, sizeof cube);
    // In managed storage the CPU and GPU may hold separate copies, so the changed bytes must be
    // announced or the GPU could go on reading the old number. Writing here disturbs no earlier
    // draw, since finish has waited for those.
    instances->didModifyRange({0, sizeof cube});
    auto t = begin(2);
    bindCubes(t, p, vertexBuffer, instances, {&emojis, 1});
    t.encoder->drawPrimitives(mtl::PrimitiveType::triangle, 0, 6);
    EXPECT_EQ(finish(t)[3], blue);  // no image: the face colour
}

// Cubes drawn once per texture their faces show look as when drawn at once: turned so
// that three faces of each show, over each other, with faces of both textures, without
// an image and beyond the bundle.
TEST_F(CanvasShadersTest, cubesDrawnOncePerTextureShowWhatOneDrawShows) {
    const auto textures = twoBundleTextures();
    // The face colours are dim, so they cannot be mistaken for the full-strength colours of the
    // emoji slices.
    auto vertices = EmojiVerticesFactory::createCubeVertices(
        {MetalColor(0.2f, 0, 0, 1), MetalColor(0, 0.2f, 0, 1), MetalColor(0, 0, 0.2f, 1)});
    auto vertexBuffer = device_->makeBuffer(vertices.data(), vertices.size() * sizeof(EmojiTextureVertex),
                                            mtl::storageModeManaged);
    // The six numbers are given in face order, A to F. The scale is multiplied on last and so acts
    // first, flattening the cube along its own z axis before it is turned and moved.
    const auto cube = [](float x, float z, std::array<std::int16_t, 6> n) {
        ::saver::FlyingCubesInstanceVaryables c;
        c.localWorldMatrix = translate(x, 0, z);
        rotate(c.localWorldMatrix, 0.6f, {1, 0, 0});
        rotate(c.localWorldMatrix, 0.7f, {0, 1, 0});
        c.localWorldMatrix = c.localWorldMatrix * scale(0.9f, 0.9f, 0.3f);
        c.emojiNumberA = n[0], c.emojiNumberB = n[1], c.emojiNumberC = n[2];
        c.emojiNumberD = n[3], c.emojiNumberE = n[4], c.emojiNumberF = n[5];
        return c;
    };
    const std::int16_t none = noEmojiNumber;
    struct Case {
        const char* name;
        std::vector<::saver::FlyingCubesInstanceVaryables> cubes;
        std::size_t drawsApart;
    };
    // The draws are counted by texture, not by run. The last case has no number below 1875 and
    // still takes two draws: 3750 and 3751 lie past the second texture and go with the first one's
    // draw.
    const std::vector<Case> cases{
        {"faces of both textures", {cube(-0.3f, 0.5f, {5, 1876, none, 1877, 0, -1}), cube(0.3f, 0.4f, {1876, 5, 0, 1875, 1877, 5})}, 2},
        {"only the second texture", {cube(0, 0.5f, {1876, 1877, 1875, 1875, 1876, 1877})}, 1},
        {"beyond the bundle with the first", {cube(-0.2f, 0.5f, {3750, 1877, none, 3751, 1876, 1875}), cube(0.2f, 0.6f, {1876, 1876, 1876, 1876, 1876, 1876})}, 2},
    };
    mtl::RenderPipelineDescriptor d;
    d.label = "v_flyingCubes/f_flyingCubes depth-tested";
    d.vertexFunction = library_->makeFunction("v_flyingCubes");
    d.fragmentFunction = library_->makeFunction("f_flyingCubes");
    d.colorAttachments[0].pixelFormat = mtl::PixelFormat::bgra8Unorm;
    // This must match the format of the depth texture made for each pass below.
    d.depthAttachmentPixelFormat = mtl::PixelFormat::depth32Float;
    auto p = device_->makeRenderPipelineState(d);
    // The nearest face wins whatever order the faces are drawn in. That is what lets cubes be
    // split by texture, where the blended ducks must keep their records' order.
    auto depthTest = device_->makeDepthStencilState({"less", mtl::CompareFunction::less, true});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto instances = device_->makeBuffer(c.cubes.data(), sizeof(c.cubes[0]) * c.cubes.size(), mtl::storageModeManaged);
        std::array<std::vector<Bgra>, 2> screens;
        for (const bool apart : {false, true}) {
            // Each pass gets a fresh depth texture of the same size as the colour target, so
            // depths from one picture cannot hide faces in the other.
            auto dd = mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::depth32Float, 16, 16, false);
            dd.usage = mtl::textureUsageRenderTarget;
            auto t = begin(16, device_->makeTexture(dd));
            bindCubes(t, p, vertexBuffer, instances, textures);
            t.encoder->setDepthStencilState(depthTest);
            // As with the ducks, the checked call is what draws the cubes.
            EXPECT_EQ(drawCubesByTexture(*t.encoder, textures, c.cubes, apart), apart ? c.drawsApart : 1u);
            screens[apart] = finish(t);
        }
        EXPECT_EQ(screens[true], screens[false]);
        std::set<Bgra> colours(screens[false].begin(), screens[false].end());
        EXPECT_GE(colours.size(), 3u) << "the clear colour and faces of two colours at least";
    }
}

// Draws with no vertex buffer bound, so v_quad has to supply the four corners of the strip itself.
// The four pixels differ, so a picture upside down or mirrored would fail.
TEST_F(CanvasShadersTest, theFullScreenQuadCopiesItsTextureUpright) {
    auto d = mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, 2, 2, false);
    auto easel = device_->makeTexture(d);
    const std::array<Bgra, 4> pixels{red, green, blue, white};
    // A row is two pixels of four bytes, hence 8.
    easel->replaceRegion(mtl::Region::make2D(0, 0, 2, 2), 0, pixels.data(), 8);
    auto p = pipeline("v_quad", "f_quad");
    auto t = begin(2);
    t.encoder->setRenderPipelineState(p);
    t.encoder->setFragmentTexture(easel, 0);
    t.encoder->drawPrimitives(mtl::PrimitiveType::triangleStrip, 0, 4);
    auto screen = finish(t);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(screen[i], pixels[i]) << i;
}

}  // namespace
}  // namespace saver
