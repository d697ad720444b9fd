/*
 * Fills an instance buffer with randomly drawn emoji quads and encodes them as one instanced draw.
 * The constructor checks the settings, then makes the pipeline and a ring of buffers, one for each
 * frame in flight. For each speck, draw takes an emoji and a size, gets the centre from place and
 * the matrix from quad_factory, and writes the quad into the ring's current buffer. Positions are
 * pixels from the texture's centre until the projection scales them to clip space. draw does not
 * wait for the GPU, so the caller must keep at most maxFramesInFlight frames unfinished.
 */
#include "ZarpySaver/classes/savers/speckle/SpeckleRenderer.h"

#include "ZarpySaver/classes/metal/MatrixMaths.h"

#include "QuillmarkAll/grids/RandomDraws.h"
#include "QuillmarkAll/os/FloatingPoint+Quillmark.h"

#include "foundation/Fatal.h"
#include "foundation/MachineFault.h"
#include "metal/Metal.h"

#include <algorithm>
#include <cstring>

namespace saver {

namespace {

// The side in pixels that a scale of 1 stands for. draw divides the size by it and quad_factory
// multiplies by it again, so a size of 400 travels as 2.5.
constexpr float emojiPixels = 160;

float uniformIn(float bound) { return bound > 0 ? qm::randomClosed(-bound, bound) : 0.0f; }

std::shared_ptr<mtl::RenderPipelineState> makePipeline(const std::shared_ptr<mtl::Device>& device,
                                                       const std::shared_ptr<mtl::Library>& library) {
    if (!library) qm::fatalMachineFault("No shader library for the speck renderer");
    mtl::RenderPipelineDescriptor d;
    d.label = "speckle";
    d.vertexFunction = library->makeFunction("v_emojiQuad");
    d.fragmentFunction = library->makeFunction("f_emojiQuad");
    if (!d.vertexFunction || !d.fragmentFunction)
        qm::fatalMachineFault("The shader library has no function v_emojiQuad or f_emojiQuad");
    auto& c = d.colorAttachments[0];
    c.pixelFormat = mtl::PixelFormat::bgra8Unorm;
    // Blends by the source's alpha: a texel of alpha 0.25 adds a quarter of its colour to three
    // quarters of what is there.
    c.isBlendingEnabled = true;
    c.rgbBlendOperation = mtl::BlendOperation::add;
    c.alphaBlendOperation = mtl::BlendOperation::add;
    c.sourceRGBBlendFactor = mtl::BlendFactor::sourceAlpha;
    c.sourceAlphaBlendFactor = mtl::BlendFactor::sourceAlpha;
    c.destinationRGBBlendFactor = mtl::BlendFactor::oneMinusSourceAlpha;
    c.destinationAlphaBlendFactor = mtl::BlendFactor::oneMinusSourceAlpha;
    try {
        return device->makeRenderPipelineState(d);
    } catch (const mtl::Error& e) {
        qm::fatalMachineFault(std::string("The device refused the speck pipeline: ") + e.what());
    }
}

}  // namespace

SpeckleRenderer::SpeckleRenderer(const std::shared_ptr<mtl::Device>& device,
                                 const std::shared_ptr<mtl::Library>& library, std::int64_t maxFramesInFlight,
                                 Settings settings, ModelledColor backgroundColor,
                                 std::shared_ptr<EmojiProvider> provider)
    : maxFramesInFlight(maxFramesInFlight),
      settings_(std::move(settings)),
      backgroundColor_(backgroundColor),
      provider_(std::move(provider)) {
    qm::precondition(device != nullptr, "No device for the speck renderer");
    qm::precondition(maxFramesInFlight >= 1, "The speck renderer needs a frame in flight");
    qm::precondition(settings_.instancesPerDraw >= 1, "A speck draw adds at least one speck");
    qm::precondition(settings_.randomRotationDegrees >= 0, "The speck rotation must not be negative");
    qm::precondition(settings_.sizeDistribution.totalCount() > 0, "A size distribution needs a positive total count");
    qm::precondition(provider_ != nullptr, "No emoji provider for the speck renderer");
    // instancesPerDraw is known to be at least 1 by now, so the cast to an unsigned size cannot
    // wrap.
    const std::size_t length = std::size_t(settings_.instancesPerDraw) * sizeof(PerEmojiQuad);
    for (std::int64_t i = 0; i < maxFramesInFlight; ++i) {
        auto buffer = device->makeBuffer(length, mtl::storageModeManaged);
        if (!buffer) qm::fatal("Unable to make a speck buffer");
        objectBuffers_.push_back(std::move(buffer));
    }
    pipelineState_ = makePipeline(device, library);
}

PerEmojiQuad SpeckleRenderer::quad_factory(float tx, float ty, float scaleX, float scaleY, float rotate,
                                           std::int16_t emojiNumber) const {
    const simd::float4x4 t({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {tx, ty, 0, 1});
    const simd::float4x4 s({emojiPixels * scaleX, 0, 0, 0}, {0, emojiPixels * scaleY, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1});
    const simd::float4x4 r = rotationAbout({0, 0, 1}, qm::asRadians(rotate));
    PerEmojiQuad quad;
    // The rightmost matrix acts first, so the mirroring of a negative scaleX comes after the turn
    // and reverses its direction, while the offset stays unscaled.
    quad.transform = t * s * r;
    quad.emojiNumber = emojiNumber;
    quad.textureNumber = 0;
    quad.color = {0, 0, 0, 0};
    return quad;
}

// Above 800 pixels a speck sits at the centre. Otherwise its centre keeps a margin h from the
// edges, and above 160 pixels h is half of 80% of the size, which lets the speck hang over. For
// size 400 and halfW 960, h is 160 and x lies between -800 and 800, so an unturned speck loses at
// most 40 pixels at a side.
simd::float2 SpeckleRenderer::place(float size, float halfW, float halfH) {
    if (size > 800) return {0, 0};
    const float h = (size > 160 ? size * 0.8f : size) * 0.5f;
    const float mx = std::max(halfW - h, 0.0f);
    const float my = std::max(halfH - h, 0.0f);
    const float x = uniformIn(mx);
    const float y = uniformIn(my);
    return {x, y};
}

void SpeckleRenderer::draw(const std::shared_ptr<mtl::Texture>& into, mtl::CommandBuffer& commandBuffer,
                           std::uint64_t, bool initial,
                           const emojis::MtlEmojiBrandTextureBundle& brandEmojiTextureBundle,
                           std::optional<bool> horizontallyFlipped) {
    qm::precondition(into != nullptr, "No texture to paint specks into");
    const auto& buffer = objectBuffers_[std::size_t(fl_currentFlightIndex)];

    mtl::RenderPassDescriptor pass;
    auto& colour = pass.colorAttachments[0];
    colour.texture = into;
    // load keeps the specks of earlier calls, which works only while the caller passes the same
    // texture again; the store action below saves this pass for the next one.
    colour.loadAction = initial ? mtl::LoadAction::clear : mtl::LoadAction::load;
    colour.clearColor = clearColorFrom(backgroundColor_);
    colour.storeAction = mtl::StoreAction::store;
    auto encoder = commandBuffer.makeRenderCommandEncoder(pass);
    if (!encoder) qm::fatal("Unable to make the speck render command encoder");
    encoder->setRenderPipelineState(pipelineState_);

    const std::size_t width = into->width(), height = into->height();
    const float halfW = float(width) * 0.5f, halfH = float(height) * 0.5f;
    auto* quads = static_cast<PerEmojiQuad*>(buffer->contents());
    for (std::int64_t i = 0; i < settings_.instancesPerDraw; ++i) {
        const auto eid = provider_->nextEmojiIdentifier();
        // An emoji without a number in the bundle still fills its slot, so the instanced draw
        // finds instancesPerDraw written quads.
        const std::int16_t emojiNumber = brandEmojiTextureBundle.emojiNumber(eid).value_or(PerEmojiQuad::noEmoji);
        const float size = float(settings_.sizeDistribution.drawSize());
        const float scale = size / emojiPixels;
        const float d = settings_.randomRotationDegrees;
        const float rotation = d == 0 ? 0.0f : qm::randomClosed(-d, d);
        const auto xy = place(size, halfW, halfH);
        const bool mirrored = horizontallyFlipped ? *horizontallyFlipped : qm::coinToss();
        const PerEmojiQuad quad = quad_factory(xy.x, xy.y, mirrored ? -scale : scale, scale, rotation, emojiNumber);
        std::memcpy(&quads[i], &quad, sizeof quad);
    }
    // In managed storage the GPU is sure to see the CPU's writes only after this call, so it must
    // follow the loop and precede the commit.
    buffer->didModifyRange({0, buffer->length()});

    encoder->setVertexBuffer(buffer, 0, 1);
    // A texture one pixel wide or high has no integer half; take 1 so nothing divides by 0.
    const float sx = settings_.overscanScale / float(std::max<std::size_t>(width / 2, 1));
    const float sy = settings_.overscanScale / float(std::max<std::size_t>(height / 2, 1));
    // Takes pixels from the centre to clip space. With a width of 1920 and an overscanScale of
    // 1.1, sx is 1.1 / 960, so x = 960 lands at 1.1, past the right edge at 1.
    const simd::float4x4 projection({sx, 0, 0, 0}, {0, sy, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1});
    encoder->setVertexBytes(&projection, sizeof projection, 2);
    encoder->setFragmentTextures(brandEmojiTextureBundle.metalTextures(), 0);
    encoder->drawPrimitives(mtl::PrimitiveType::triangle, 0, 6, std::size_t(settings_.instancesPerDraw));
    encoder->endEncoding();
    // Advances last, so the whole pass uses one buffer. With three frames in flight the index runs
    // 0, 1, 2, 0.
    fl_currentFlightIndex = (fl_currentFlightIndex + 1) % maxFramesInFlight;
}

}  // namespace saver
