// The Metal canvas of the goose modes. At creation it groups the brand's emoji by base
// emoji in catalogue order, builds the realm and lets the animator set it up; once per
// frame number it lets the animator step the realm, and every frame it writes one
// 80-byte record per goose on the band and draws each as a textured square under an
// orthographic projection of the drawable (one unit per pixel).
#pragma once

#include "ZarpySaver/classes/savers/duuse/InstanceCanvasView.h"
#include "ZarpySaver/classes/savers/goose/GooseAnimator.h"
#include "ZarpySaver/classes/savers/goose/GooseRealm.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace mtl {
class RenderPipelineState;
}

namespace emojis {
class EmojiInfoManager;
}

namespace saver {

struct CanvasViewDescription;

class GooseCanvasView : public InstanceCanvasView {
public:
    struct Settings {
        emojis::Brand brand;
    };

    // Room for the realm's MaxGooseInstancesCount records of 80 bytes.
    static constexpr std::size_t objectBuffersLength = 800000;

    // One draw per goose from the last to the first, or the records written in reverse
    // and drawn with one instanced draw: the same picture.
    enum class InstanceDraws { onePerGoose, batched };

    GooseCanvasView(cg::Rect frame, CanvasViewType canvasViewType, std::string saverCode,
                    emojis::EmojiManagers emojiManagers, Settings settings, std::shared_ptr<GooseAnimator> animator,
                    cg::Float backingScale = 1);
    ~GooseCanvasView() override;

    bool mcv_updateModel(std::int64_t currentFrameNumber) override;
    void mcv_doEncoding(mtl::CommandBuffer& commandBuffer,
                        const std::shared_ptr<mtl::RenderPassDescriptor>& renderPassDescriptor,
                        const std::shared_ptr<mtl::Buffer>& intoObjectBuffer, std::int64_t currentFrameNumber) override;
    void mcv_drawableSizeWillChange(cg::Size size) override;
    // The geese keep emoji numbers, groups and lookup of one bundle: after "b" the realm
    // is built again over the bound bundle and set up afresh, every goose numbered at once.
    void mcv_brandEmojiTextureBundleDidChange(const emojis::MtlEmojiBrandTextureBundle& previous,
                                              const emojis::MtlEmojiBrandTextureBundle& bound) override;
    std::optional<std::vector<std::string>> cv_getInfoLabelStrings() override;
    bool cv_canvasKeyPressed(CanvasKey key) override;
    void finishInit() override;

    // The bundle's emoji that the catalogue knows, one group per base emoji (a toned
    // emoji joins the group of its untoned form), the groups ordered by the catalogue
    // sort index of their first member.
    static std::vector<std::vector<emojis::EmojiIdentifier>> groupedEmojis(
        const emojis::MtlEmojiBrandTextureBundle& bundle, const emojis::EmojiInfoManager& eim);

    // Geese standing on the band.
    qm::Int bandGeeseCount() const;

    Settings settings12;
    std::shared_ptr<mtl::Buffer> gooseVerticesBuffer;
    GooseRealm realm;
    const std::shared_ptr<GooseAnimator> animator;
    InstanceDraws instanceDraws = InstanceDraws::batched;

    // What the last encoded frame bound and drew.
    const SceneConstants& lastBoundScene() const { return lastBoundScene_; }
    std::size_t lastRecordCount() const { return lastRecordCount_; }

private:
    // A new realm over the bundle the canvas binds now, set up from an empty model.
    void rebuildRealmForBoundBundle();

    SceneConstants lastBoundScene_;
    std::size_t lastRecordCount_ = 0;
    bool reportedOverflow_ = false;
};

// A goose mode's canvas for one display: the frame (0, 0, width, height) of the
// description's size, its canvas type, the mode's code.
std::shared_ptr<GooseCanvasView> makeGooseCanvasView(const CanvasViewDescription& description, const std::string& code,
                                                     const emojis::EmojiManagers& emojiManagers,
                                                     GooseCanvasView::Settings settings,
                                                     std::shared_ptr<GooseAnimator> animator);

}  // namespace saver
