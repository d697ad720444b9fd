// Paints emoji specks onto a texture: one render pass per call that adds a batch of
// specks of drawn sizes at random places, turned and mirrored at random, with a single
// instanced draw of the emoji-quad shaders. Earlier specks stay unless the call is the
// initial one, which clears the texture to the background colour first.
#pragma once

#include "ZarpySaver/classes/EmojiProvider.h"
#include "ZarpySaver/classes/MTLTexture+Quillmark.h"
#include "ZarpySaver/classes/PerEmojiQuad.h"
#include "ZarpySaver/classes/savers/speckle/SizeDistribution.h"

#include "Emojis/MtlEmojiBrandTextureBundle.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace mtl {
class Buffer;
class CommandBuffer;
class Device;
class Library;
class RenderPipelineState;
class Texture;
}  // namespace mtl

namespace saver {

class SpeckleRenderer {
public:
    struct Settings {
        // Specks added by one draw, at least 1.
        std::int64_t instancesPerDraw = 1;
        // The largest rotation either way, in degrees; 0 turns nothing.
        float randomRotationDegrees = 0;
        SizeDistribution sizeDistribution = SizeDistribution::onlyTiny();
        // The whole picture's scale about the texture centre.
        float overscanScale = 1;
    };

    // A buffer or pipeline that cannot be made stops the process.
    SpeckleRenderer(const std::shared_ptr<mtl::Device>& device, const std::shared_ptr<mtl::Library>& library,
                    std::int64_t maxFramesInFlight, Settings settings, ModelledColor backgroundColor,
                    std::shared_ptr<EmojiProvider> provider);
    virtual ~SpeckleRenderer() = default;
    SpeckleRenderer(const SpeckleRenderer&) = delete;
    SpeckleRenderer& operator=(const SpeckleRenderer&) = delete;

    // T × S × R: the unit quad turned by `rotate` degrees, scaled to 160 × scale (mirrored
    // for a negative scaleX), then moved.
    virtual PerEmojiQuad quad_factory(float tx, float ty, float scaleX, float scaleY, float rotate,
                                      std::int16_t emojiNumber) const;

    // Encodes one pass into the command buffer that adds instancesPerDraw specks to the
    // texture; the caller commits. horizontallyFlipped: true mirrors all, false none,
    // none tosses a coin per speck.
    virtual void draw(const std::shared_ptr<mtl::Texture>& into, mtl::CommandBuffer& commandBuffer,
                      std::uint64_t frameCounter, bool initial,
                      const emojis::MtlEmojiBrandTextureBundle& brandEmojiTextureBundle,
                      std::optional<bool> horizontallyFlipped);

    // The speck's centre for its size on a texture of the half extents, x first.
    static simd::float2 place(float size, float halfW, float halfH);

    const std::int64_t maxFramesInFlight;
    const std::vector<std::shared_ptr<mtl::Buffer>>& objectBuffers() const { return objectBuffers_; }
    const Settings& settings() const { return settings_; }
    std::int64_t fl_currentFlightIndex = 0;

private:
    std::vector<std::shared_ptr<mtl::Buffer>> objectBuffers_;
    std::shared_ptr<mtl::RenderPipelineState> pipelineState_;
    Settings settings_;
    ModelledColor backgroundColor_;
    std::shared_ptr<EmojiProvider> provider_;
};

}  // namespace saver
