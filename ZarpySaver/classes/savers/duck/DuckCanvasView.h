// The Metal canvas of every duck mode. Once per frame number it lets the mode's animator
// add instances and then steps the realm; every frame it writes one 80-byte record per
// instance into the frame's object buffer and draws each as a textured quad, back to
// front with alpha blending, under an orthographic projection of the pond (one world
// unit is two drawable pixels) and a camera that may turn slowly.
#pragma once

#include "ZarpySaver/classes/savers/duck/DuckAnimator.h"
#include "ZarpySaver/classes/savers/duck/DuckRealm.h"
#include "ZarpySaver/classes/savers/duuse/InstanceCanvasView.h"

#include "metal/Simd.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace mtl {
class RenderPipelineState;
}

namespace saver {

class LeggedSacksProvider;
class Transmitter;
struct CanvasViewDescription;

class DuckCanvasView : public InstanceCanvasView {
public:
    // Room for maxDuckInstancesCount records of 80 bytes.
    static constexpr std::size_t objectBuffersLength = 800000;

    // How the instances reach the GPU. Both give the same picture: one draw per record
    // from the last to the first, or the records written in that order and drawn with
    // one instanced draw per run of rendering instances.
    enum class InstanceDraws { onePerInstance, batched };

    // The emoji feed of a duck canvas: the enabled bags among the settings' bag codes
    // (all enabled bags when none matches), narrowed to the settings' brand, shuffled,
    // one emoji at a time. The managers must hold a sacks manager.
    static std::shared_ptr<LeggedSacksProvider> makeProvider(const emojis::EmojiManagers& managers,
                                                             const DuckCanvasViewSettings& settings);

    // The animators take their emoji from the canvas's transmitter, over the provider of
    // makeProvider; backingScale is the display's pixels per point.
    DuckCanvasView(cg::Rect frame, CanvasViewType canvasViewType, std::string saverCode,
                   emojis::EmojiManagers emojiManagers, DuckCanvasViewSettings settings,
                   std::shared_ptr<DuckAnimator> animator, cg::Float backingScale = 1);
    ~DuckCanvasView() override;

    bool mcv_updateModel(std::int64_t currentFrameNumber) override;
    void mcv_doEncoding(mtl::CommandBuffer& commandBuffer,
                        const std::shared_ptr<mtl::RenderPassDescriptor>& renderPassDescriptor,
                        const std::shared_ptr<mtl::Buffer>& intoObjectBuffer, std::int64_t currentFrameNumber) override;
    void mcv_drawableSizeWillChange(cg::Size size) override;
    void mcv_brandEmojiTextureBundleDidChange(const emojis::MtlEmojiBrandTextureBundle& previous,
                                              const emojis::MtlEmojiBrandTextureBundle& bound) override;
    std::optional<std::vector<std::string>> cv_getInfoLabelStrings() override;
    bool cv_canvasKeyPressed(CanvasKey key) override;
    void finishInit() override;

    DuckCanvasViewSettings settings12;
    std::shared_ptr<mtl::Buffer> duckVerticesBuffer;
    DuckRealm realm;
    const std::shared_ptr<DuckAnimator> animator;
    InstanceDraws instanceDraws = InstanceDraws::batched;

    // Records of the last encoded frame.
    std::size_t lastRecordCount() const { return lastRecordCount_; }

private:
    // Rendering flags of the records written this frame, by record position.
    std::vector<bool> rendering_;
    std::size_t lastRecordCount_ = 0;
    bool reportedOverflow_ = false;
};

// A mode's canvas for one display: the frame (0, 0, width, height) of the description's
// size, its canvas type and scale, the mode's code.
std::shared_ptr<DuckCanvasView> makeDuckCanvasView(const CanvasViewDescription& description, const std::string& code,
                                                   const emojis::EmojiManagers& emojiManagers,
                                                   DuckCanvasViewSettings settings,
                                                   std::shared_ptr<DuckAnimator> animator);

}  // namespace saver
