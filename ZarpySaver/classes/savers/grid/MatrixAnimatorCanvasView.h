// The canvas of the grid modes: it owns the board of emoji tiles, lets the mode's
// animator change it, and paints every tile whose content changed into the easel as one
// instanced draw of textured quads. Emoji the brand lacks are drawn from a set of keycap
// tiles; emoji neither set knows show as empty tiles.
#pragma once

#include "ZarpySaver/classes/EaselCanvasView.h"
#include "ZarpySaver/classes/PerEmojiQuad.h"
#include "ZarpySaver/classes/savers/grid/MatrixAnimator.h"

#include "QuillmarkAll/grids/TileMatrixDescription.h"
#include "QuillmarkAll/structs/ImageRotation.h"

#include <memory>
#include <optional>

namespace saver {

// Where the two texture sets go among the fragment texture units: the brand's own from
// unit 0, the keycap set right after the brand's last texture, as far as units remain.
struct GridTextureLayout {
    std::size_t brandCount = 0;
    std::size_t fallbackFirstUnit = 0;
    std::size_t fallbackCount = 0;

    static constexpr std::size_t fragmentTextureUnits = 16;
    static GridTextureLayout of(std::size_t brandTextures, std::size_t fallbackTextures);
    friend bool operator==(const GridTextureLayout&, const GridTextureLayout&) = default;
};

class MatrixAnimatorCanvasView : public EaselCanvasView {
public:
    MatrixAnimatorCanvasView(cg::Rect frame, cg::Float scale, CanvasViewType canvasViewType, std::string saverCode,
                             emojis::EmojiManagers emojiManagers, emojis::Brand brand, float emojiHeidth,
                             std::shared_ptr<MatrixAnimator> matrixAnimator);

    // Whole tiles of the frame in pixels, centred; 20-pixel tiles in the preview.
    static qm::TileMatrixDescription tileMatrixDescriptionFor(cg::Rect frame, cg::Float scale,
                                                              CanvasViewType canvasViewType, float emojiHeidth);

    PerEmojiQuad quad_factory(const qm::MatrixCoordinate& coord, qm::ImageRotation rotation, std::int16_t emojiNumber,
                              std::int64_t textureNumber) const;
    // A tile without an image: transparent black.
    PerEmojiQuad flatQuad(const qm::MatrixCoordinate& coord) const;
    // The 64-byte matrix from easel pixels to clip space for an easel of this size.
    simd::float4x4 pixelToClip(std::size_t width, std::size_t height) const;

    void easel_nextUp(std::int64_t frameNumber, bool initial) override;
    void easel_draw(const std::shared_ptr<mtl::Texture>& into, mtl::CommandBuffer& commandBuffer,
                    std::int64_t frameNumber, bool initial) override;
    void easel_sizeChanged(cg::Size size) override;
    bool cv_canvasKeyPressed(CanvasKey key) override;
    std::optional<std::vector<std::string>> cv_getInfoLabelStrings() override;

    const qm::TileMatrixDescription tileMatrixDescription;
    qm::ImageRotation imageRotation = qm::ImageRotation::nune;
    EmojiMatrix matrix;
    std::optional<EmojiMatrix> lastMatrixDrawnToEaselTexture;
    const std::shared_ptr<MatrixAnimator> matrixAnimator;
    std::int64_t currentFlightIndex = 0;
    std::shared_ptr<mtl::RenderPipelineState> pipelineState;
    std::shared_ptr<emojis::MtlEmojiBrandTextureBundle> quilCodeBrandEmojiTextureBundle_fallback;
    // Records written by the last draw (for tests and the rendering data).
    std::int64_t lastDrawRecordCount = 0;
};

}  // namespace saver
