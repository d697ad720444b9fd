// The mode "PatternsInTheRain": the board fills and empties in changing patterns and as
// rain of emoji. The description lists the mode's settings lines and turns the stored
// values, or a random preset, into the animator's settings, its timing and its feed.
#pragma once

#include "ZarpySaver/classes/SaverTiming.h"
#include "ZarpySaver/classes/ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_PatternsInTheRain.h"

#include <cstdint>
#include <string>
#include <vector>

namespace saver {

// How fast a drop falls: frames per one-cell move, and the code that is stored and that
// ends its title's localization key. The codes state the speed at 60 frames per second.
struct DropVelocity {
    std::int64_t value;
    std::string code;

    static const std::vector<DropVelocity>& goodVelocities();
};

class MatrixAnimator_PatternsInTheRain_ScreenSaverDescription : public ScreenSaverDescription {
public:
    static constexpr const char* patternsInTheRainCode = "PatternsInTheRain";

    MatrixAnimator_PatternsInTheRain_ScreenSaverDescription() : ScreenSaverDescription(patternsInTheRainCode) {}

    // The common brand, tile height, bags and thickness, then the mode's own lines.
    std::vector<SettingsLine> settingsLines(const emojis::EmojiManagers& emojiManagers) const override;
    std::shared_ptr<CanvasView> viewFactory(const CanvasViewDescription& canvasViewDescription,
                                            const emojis::EmojiManagers& emojiManagers,
                                            const SaverSettingsLinesData& saverSettingsLinesData,
                                            bool provideRandomSettings) const override;
    using ScreenSaverDescription::viewFactory;

    // What the view factory reads from the stored lines or the random preset.
    struct Choice {
        emojis::Brand brand;
        std::int64_t emojiHeidth = 160;
        std::int64_t emojisPerSecond = 300;
        MatrixAnimator_PatternsInTheRain::Settings settings;
        std::int64_t thickness = 1;
        SaverTiming timing = SaverTiming::sixtyFps;
    };
    Choice choice(const emojis::EmojiManagers& emojiManagers, const SaverSettingsLinesData& ssld,
                  bool provideRandomSettings) const;

    // One step a frame at up to 60 frames per second: the smaller of e and 60 frames per
    // second. A value that is not positive, or whose frame rate does not divide 60, stops.
    static SaverTiming timingFor(std::int64_t emojisPerSecond);
    // Cells per step: 1 below 60 emoji per second, else e ÷ 60.
    static std::int64_t epfFor(std::int64_t emojisPerSecond);
};

}  // namespace saver
