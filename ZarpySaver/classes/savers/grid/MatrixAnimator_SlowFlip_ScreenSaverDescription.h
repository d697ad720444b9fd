// The mode "SlowFlip": random cells flip one by one between empty and the feed's emoji.
// The description lists its settings lines and turns the stored values, or one of two
// random presets, into the animator's settings, its timing and its feed.
#pragma once

#include "ZarpySaver/classes/ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_SlowFlip.h"

#include <cstdint>

namespace saver {

class MatrixAnimator_SlowFlip_ScreenSaverDescription : public ScreenSaverDescription {
public:
    static constexpr const char* slowFlipCode = "SlowFlip";

    MatrixAnimator_SlowFlip_ScreenSaverDescription() : ScreenSaverDescription(slowFlipCode) {}

    // Brand, tile height, flips per step, flipping back, tick interval, bags and the sack
    // interval.
    std::vector<SettingsLine> settingsLines(const emojis::EmojiManagers& emojiManagers) const override;
    std::shared_ptr<CanvasView> viewFactory(const CanvasViewDescription& canvasViewDescription,
                                            const emojis::EmojiManagers& emojiManagers,
                                            const SaverSettingsLinesData& saverSettingsLinesData,
                                            bool provideRandomSettings) const override;
    using ScreenSaverDescription::viewFactory;

    struct Choice {
        emojis::Brand brand;
        std::int64_t emojiHeidth = 160;
        MatrixAnimator_SlowFlip::Settings settings;
        SaverTiming timing = SaverTiming::sixtyFps;
    };
    Choice choice(const emojis::EmojiManagers& emojiManagers, const SaverSettingsLinesData& ssld,
                  bool provideRandomSettings) const;
};

}  // namespace saver
