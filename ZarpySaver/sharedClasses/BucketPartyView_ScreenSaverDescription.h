// The mode "BucketParty", the physics party: its settings lines, the reading of the
// stored values (each checked against its line, refusals logged) and the three presets
// of Random, and the canvas it builds.
#pragma once

#include "ZarpySaver/classes/ScreenSaverDescription.h"
#include "ZarpySaver/sharedClasses/BucketPartyView.h"

namespace saver {

class BucketPartyView_ScreenSaverDescription : public ScreenSaverDescription {
public:
    static constexpr const char* modeCode = "BucketParty";

    BucketPartyView_ScreenSaverDescription() : ScreenSaverDescription(modeCode) {}

    // The common brand and bags lines, then addInterval, rainStyle, rainSlotCount,
    // platformConfiguration, evictionCount, allowRotation and moonGravity.
    std::vector<SettingsLine> settingsLines(const emojis::EmojiManagers& emojiManagers) const override;
    std::shared_ptr<CanvasView> viewFactory(const CanvasViewDescription& canvasViewDescription,
                                            const emojis::EmojiManagers& emojiManagers,
                                            const SaverSettingsLinesData& saverSettingsLinesData,
                                            bool provideRandomSettings) const override;
    using ScreenSaverDescription::viewFactory;

    struct Choice {
        emojis::Brand brand;
        BucketPartyScene::Settings settings;
    };
    // The stored settings, or one of the three presets with a brand of Random's choice.
    Choice choice(const emojis::EmojiManagers& emojiManagers, const SaverSettingsLinesData& ssld,
                  bool provideRandomSettings) const;
    // The presets, 0 to 2, without their sacks.
    static BucketPartyScene::Settings preset(int index);
    // The brand's sacks of the stored bags (every bag when none is enabled).
    static std::vector<emojis::EmojiSack> sacks(const emojis::EmojiManagers& emojiManagers,
                                                const SaverSettingsLinesData& ssld, const emojis::Brand& brand);
};

}  // namespace saver
