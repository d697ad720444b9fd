// The canvas of the flying cubes: it feeds the cube field from the bags' sacks, steps
// every cube once per frame number, and draws each cube's six faces with Metal under a
// perspective (or orthogonal) projection and a camera 1800 units away.
#pragma once

#include "ZarpySaver/classes/savers/duuse/InstanceCanvasView.h"
#include "ZarpySaver/classes/savers/flyingCubes/FlyingCubesModel.h"

#include <memory>
#include <string>
#include <vector>

namespace mtl {
class RenderPipelineState;
}

namespace saver {

struct CanvasViewDescription;

class FlyingCubesCanvasView : public InstanceCanvasView {
public:
    // Six draws per cube with a buffer-offset change between cubes, or one instanced
    // draw of all 36 vertices of every cube: the same picture under the depth test.
    enum class CubeDraws { sixPerCube, batched };

    FlyingCubesCanvasView(cg::Rect frame, CanvasViewType canvasViewType, std::string saverCode,
                          emojis::EmojiManagers emojiManagers, FlyingCubesCanvasViewSettings settings,
                          cg::Float backingScale = 1);
    ~FlyingCubesCanvasView() override;

    bool cv_canvasKeyPressed(CanvasKey key) override;
    std::optional<std::vector<std::string>> cv_getInfoLabelStrings() override;
    bool mcv_updateModel(std::int64_t currentFrameNumber) override;
    void mcv_doEncoding(mtl::CommandBuffer& commandBuffer,
                        const std::shared_ptr<mtl::RenderPassDescriptor>& renderPassDescriptor,
                        const std::shared_ptr<mtl::Buffer>& intoObjectBuffer, std::int64_t currentFrameNumber) override;
    void mcv_drawableSizeWillChange(cg::Size size) override;
    // Each cube shows its emoji in the bound bundle (32767 where the brand lacks it).
    void mcv_brandEmojiTextureBundleDidChange(const emojis::MtlEmojiBrandTextureBundle& previous,
                                              const emojis::MtlEmojiBrandTextureBundle& bound) override;
    void finishInit() override;

    // The three face colours: grey shades when coloured, else black.
    static std::vector<MetalColor> faceColours(bool colored);

    FlyingCubesCanvasViewSettings settings12;
    std::shared_ptr<mtl::Buffer> cubeVerticesBuffer;
    std::vector<std::unique_ptr<CubeInstance>> cubeInstances;
    FlyingCubesScene scene12;
    CubeDraws cubeDraws = CubeDraws::batched;
};

std::shared_ptr<FlyingCubesCanvasView> makeFlyingCubesCanvasView(const CanvasViewDescription& description,
                                                                 const std::string& code,
                                                                 const emojis::EmojiManagers& emojiManagers,
                                                                 FlyingCubesCanvasViewSettings settings);

}  // namespace saver
