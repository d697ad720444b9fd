// The mode "BlinkvistaCommercial": the product's own showcase loop of its logo, a small
// heart and its web address in emoji lettering. Random does not offer it.
#pragma once

#include "ZarpySaver/classes/ScreenSaverDescription.h"

#include "QuillmarkAll/grids/Matrix.h"
#include "QuillmarkAll/grids/TileMatrixDescription.h"

#include <vector>

namespace saver {

class BlinkvistaCommercial_ScreenSaverDescription : public ScreenSaverDescription {
public:
    static constexpr const char* commercialCode = "BlinkvistaCommercial";

    BlinkvistaCommercial_ScreenSaverDescription()
        : ScreenSaverDescription(commercialCode, Options::notInRandom()) {}

    std::vector<SettingsLine> settingsLines(const emojis::EmojiManagers& emojiManagers) const override;
    std::shared_ptr<CanvasView> viewFactory(const CanvasViewDescription& canvasViewDescription,
                                            const emojis::EmojiManagers& emojiManagers,
                                            const SaverSettingsLinesData& saverSettingsLinesData,
                                            bool provideRandomSettings) const override;
    using ScreenSaverDescription::viewFactory;

    // The logo, the small heart and the web address in "basefontbold".
    static std::vector<qm::Matrix<bool>> pictures(const emojis::EmojiManagers& emojiManagers);
    // 160-point tiles, or smaller ones so that the pictures fit one above the other with
    // about ten columns to spare: at least minWidth columns and minHeight rows.
    static qm::TileMatrixDescription boardFor(cg::Size size, const std::vector<qm::Matrix<bool>>& pictures);
};

}  // namespace saver
