// The mode "Drama": scripted scenes of emoji on the board. The description lists its
// settings lines and turns the stored values, or one of two random presets, into the
// animator's settings, its dramas, brand and tile size.
#pragma once

#include "ZarpySaver/classes/ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_Drama.h"

#include <cstdint>
#include <vector>

namespace saver {

class MatrixAnimator_Drama_ScreenSaverDescription : public ScreenSaverDescription {
public:
    static constexpr const char* dramaCode = "Drama";

    MatrixAnimator_Drama_ScreenSaverDescription() : ScreenSaverDescription(dramaCode) {}

    // Add rate, most scenes at once, synchronous beats, then brand, tile height, dramas.
    std::vector<SettingsLine> settingsLines(const emojis::EmojiManagers& emojiManagers) const override;
    std::shared_ptr<CanvasView> viewFactory(const CanvasViewDescription& canvasViewDescription,
                                            const emojis::EmojiManagers& emojiManagers,
                                            const SaverSettingsLinesData& saverSettingsLinesData,
                                            bool provideRandomSettings) const override;
    using ScreenSaverDescription::viewFactory;

    struct Choice {
        emojis::Brand brand;
        std::int64_t emojiHeidth = 160;
        MatrixAnimator_Drama::Settings settings;
        std::vector<emojis::EmojiDrama> dramas;
    };
    Choice choice(const emojis::EmojiManagers& emojiManagers, const SaverSettingsLinesData& ssld,
                  bool provideRandomSettings) const;
};

}  // namespace saver
