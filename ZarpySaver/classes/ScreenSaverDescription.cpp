/*
 * Gives animation modes their common base: identity, a printable description and the random choice
 * of a brand. The settings lines and the canvas factory end in abstractMethod, so a mode must
 * override them before they are called. A mode needs to override only the factory that takes a
 * CanvasViewDescription, since the other form forwards to it.
 */
#include "ZarpySaver/classes/ScreenSaverDescription.h"

#include "Emojis/TypeManager.h"
#include "QuillmarkAll/grids/RandomDraws.h"

#include "foundation/Fatal.h"

namespace saver {

ScreenSaverDescription::ScreenSaverDescription(std::string code) : ScreenSaverDescription(std::move(code), Options()) {}

ScreenSaverDescription::ScreenSaverDescription(std::string code, Options options)
    : code(std::move(code)), options(options) {}

std::vector<SettingsLine> ScreenSaverDescription::settingsLines(const emojis::EmojiManagers&) const {
    qm::abstractMethod();
}

std::shared_ptr<CanvasView> ScreenSaverDescription::viewFactory(cg::Size size, cg::Float scale,
                                                                CanvasViewType canvasViewType,
                                                                const emojis::EmojiManagers& emojiManagers,
                                                                const SaverSettingsLinesData& saverSettingsLinesData,
                                                                bool provideRandomSettings) const {
    // A virtual call, so it reaches the derived mode's factory. The type comes first in the struct
    // but third in the parameters.
    return viewFactory(CanvasViewDescription{canvasViewType, size, scale}, emojiManagers, saverSettingsLinesData,
                       provideRandomSettings);
}

std::shared_ptr<CanvasView> ScreenSaverDescription::viewFactory(const CanvasViewDescription&,
                                                                const emojis::EmojiManagers&,
                                                                const SaverSettingsLinesData&, bool) const {
    qm::abstractMethod();
}

std::string ScreenSaverDescription::desc() const {
    return "ScreenSaverDescription(" + code + ", options " + std::to_string(options.rawValue()) + ")";
}

// Chosen brands are used as they are, without a check against the type manager, which is needed
// only when none is chosen.
emojis::Brand ScreenSaverDescription::randomSaver_brand(const emojis::EmojiManagers& emojiManagers,
                                                        const SaverSettingsLinesData& ssld) const {
    auto brands = ssld.random_brands();
    if (brands.empty()) {
        qm::precondition(emojiManagers.tm() != nullptr, "No type manager for a random brand");
        brands = emojiManagers.tm()->brands();
    }
    // The type manager always holds a brand; an empty list is an impossible state.
    qm::precondition(!brands.empty(), "No brand to draw from");
    // With two chosen brands the index is 0 or 1; the precondition above keeps the bound from
    // being zero.
    return brands[std::size_t(qm::randomBelow(brands.size()))];
}

}  // namespace saver
