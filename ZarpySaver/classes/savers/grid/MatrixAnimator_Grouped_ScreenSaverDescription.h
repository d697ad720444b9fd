// What the two grouped modes share: their settings lines and a view factory that builds
// the grid canvas around a grouped animator over the mode's groups.
#pragma once

#include "ZarpySaver/classes/ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_Grouped.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace saver {

class MatrixAnimator_Grouped_ScreenSaverDescription : public ScreenSaverDescription {
public:
    using ScreenSaverDescription::ScreenSaverDescription;

    // Brand, tile height, order, tick interval, elements per step, hold, layout mode and
    // sprinkle multiplier.
    std::vector<SettingsLine> settingsLines(const emojis::EmojiManagers& emojiManagers) const override;
    std::shared_ptr<CanvasView> viewFactory(const CanvasViewDescription& canvasViewDescription,
                                            const emojis::EmojiManagers& emojiManagers,
                                            const SaverSettingsLinesData& saverSettingsLinesData,
                                            bool provideRandomSettings) const override;
    using ScreenSaverDescription::viewFactory;

    // The groups the mode presents, never empty.
    virtual std::vector<emojis::EmojiGroup> groups(const emojis::EmojiManagers& emojiManagers) const = 0;

    // What the view factory takes from the lines or the random preset.
    struct Choice {
        emojis::Brand brand;
        std::int64_t emojiHeidth = 160;
        std::optional<std::int64_t> randomSettingsInt;
    };
    Choice choice(const emojis::EmojiManagers& emojiManagers, const SaverSettingsLinesData& ssld,
                  bool provideRandomSettings) const;
    std::shared_ptr<MatrixAnimator_Grouped> animator(const emojis::EmojiManagers& emojiManagers,
                                                     const SaverSettingsLinesData& ssld,
                                                     std::optional<std::int64_t> randomSettingsInt) const;
};

class MatrixAnimator_Alphabet_ScreenSaverDescription : public MatrixAnimator_Grouped_ScreenSaverDescription {
public:
    static constexpr const char* alphabetCode = "Alphabet";
    MatrixAnimator_Alphabet_ScreenSaverDescription() : MatrixAnimator_Grouped_ScreenSaverDescription(alphabetCode) {}

    // The letters of the interface language's table ("en" unless it is "de"), each with
    // the emoji the catalogue holds.
    std::vector<emojis::EmojiGroup> groups(const emojis::EmojiManagers& emojiManagers) const override;
};

class MatrixAnimator_UnicodeSubcategories_ScreenSaverDescription : public MatrixAnimator_Grouped_ScreenSaverDescription {
public:
    static constexpr const char* unicodeSubcategoriesCode = "UnicodeSubcategories";
    MatrixAnimator_UnicodeSubcategories_ScreenSaverDescription()
        : MatrixAnimator_Grouped_ScreenSaverDescription(unicodeSubcategoriesCode) {}

    // The catalogue's subgroups; in those with skin-tone emoji each family of variants
    // is kept once, as its medium variant.
    std::vector<emojis::EmojiGroup> groups(const emojis::EmojiManagers& emojiManagers) const override;
};

}  // namespace saver
