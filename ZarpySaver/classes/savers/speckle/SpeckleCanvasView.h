// The canvas of the Speckle mode: specks pile up on the easel texture, a fixed number
// per second, during a scene of chosen length; then the picture stands still for the
// pause, and the next lap switches the emoji feed to its next sack. The picture is
// cleared only on the initial draw.
#pragma once

#include "ZarpySaver/classes/EaselCanvasView.h"
#include "ZarpySaver/classes/EmojisPerSecond.h"
#include "ZarpySaver/classes/savers/speckle/SizeDistribution.h"
#include "ZarpySaver/classes/savers/speckle/SpeckleRenderer.h"

#include <memory>
#include <optional>

namespace saver {

class SpeckleCanvasView : public EaselCanvasView {
public:
    struct Settings {
        emojis::Brand brand;
        std::int64_t randomRotationDegrees = 10;
        EmojisPerSecond emojisPerSecond{120};
        double sceneDurationInSeconds = 10;
        double pauseBetweenScenesInSeconds = 0;
        SizeDistribution sizeDistribution = SizeDistribution::onlyLarge();
        float overscanScale = 1;
        // True mirrors every speck, false none, none tosses a coin per speck.
        std::optional<bool> horizontallyFlipped = false;
    };

    // The frame rate follows the emojis per second: e frames of one speck below 60, else
    // 60 frames of e / 60 specks. A rate that gives no whole frame rate stops the process.
    SpeckleCanvasView(cg::Rect frame, CanvasViewType canvasViewType, std::string saverCode,
                      emojis::EmojiManagers emojiManagers, Settings settings,
                      std::shared_ptr<EmojiProvider> provider, cg::Float backingScale = 1);

    // The canvas timing of an emojis-per-second value.
    static SaverTiming timingFor(EmojisPerSecond emojisPerSecond);

    bool easel_shouldDraw(std::int64_t frameNumber, bool initial) override;
    void easel_draw(const std::shared_ptr<mtl::Texture>& into, mtl::CommandBuffer& commandBuffer,
                    std::int64_t frameNumber, bool initial) override;
    // After the easel's keys, "o" cycles the mirroring: none, none mirrored, all, a coin.
    bool cv_canvasKeyPressed(CanvasKey key) override;

    Settings settings12;
    const std::shared_ptr<EmojiProvider> provider;
    std::shared_ptr<SpeckleRenderer> speckleRenderer;
    // Milliseconds of the canvas clock.
    double lapStartTime = 0;

    // The canvas clock in milliseconds; tests may replace it.
    std::function<double()> clockMilliseconds;
};

}  // namespace saver
