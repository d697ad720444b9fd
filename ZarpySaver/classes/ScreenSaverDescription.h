// One animation mode as the coordinator, the wrapper view and the configure sheet see it:
// its code, a few option bits, the settings lines the sheet shows for it, and the
// factory that builds its canvas for one display.
#pragma once

#include "ZarpySaver/classes/CanvasView.h"
#include "ZarpySaver/classes/settingsVollers/SaverSettingsLinesData.h"
#include "ZarpySaver/classes/settingsVollers/SettingsLine.h"

#include "Emojis/Brand.h"
#include "Emojis/EmojiManagers.h"

#include "coregraphics/Geometry.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace saver {

// What a mode's view factory gets of the display: the canvas type, the canvas size in
// points and the backing scale (pixels per point).
struct CanvasViewDescription {
    CanvasViewType canvasViewType = CanvasViewType::screenSaverRegular;
    cg::Size size;
    cg::Float scale = 1;
};

class ScreenSaverDescription {
public:
    // An option set over an integer raw value.
    class Options {
    public:
        using RawValue = std::int64_t;

        constexpr Options() = default;
        constexpr explicit Options(RawValue rawValue) : rawValue_(rawValue) {}
        constexpr Options(std::initializer_list<Options> options) {
            for (const auto& o : options) rawValue_ |= o.rawValue_;
        }

        // The configure sheet leaves the mode out of its mode pop-up.
        static constexpr Options notInModePicker() { return Options(1); }
        // Random does not offer the mode.
        static constexpr Options notInRandom() { return Options(2); }

        constexpr RawValue rawValue() const { return rawValue_; }
        constexpr bool isEmpty() const { return rawValue_ == 0; }
        constexpr bool contains(Options member) const { return (rawValue_ & member.rawValue_) == member.rawValue_; }

        constexpr Options unionWith(Options other) const { return Options(rawValue_ | other.rawValue_); }
        constexpr Options intersection(Options other) const { return Options(rawValue_ & other.rawValue_); }
        constexpr Options symmetricDifference(Options other) const { return Options(rawValue_ ^ other.rawValue_); }
        constexpr Options subtracting(Options other) const { return Options(rawValue_ & ~other.rawValue_); }
        constexpr bool isSubset(Options of) const { return (rawValue_ & ~of.rawValue_) == 0; }
        constexpr bool isSuperset(Options of) const { return of.isSubset(*this); }
        constexpr bool isDisjoint(Options with) const { return (rawValue_ & with.rawValue_) == 0; }

        // insert answers whether the member was new; remove answers the part that was there.
        constexpr bool insert(Options member) {
            const bool isNew = !contains(member);
            rawValue_ |= member.rawValue_;
            return isNew;
        }
        constexpr Options remove(Options member) {
            const Options removed = intersection(member);
            rawValue_ &= ~member.rawValue_;
            return removed;
        }
        constexpr Options update(Options with) {
            const Options before = intersection(with);
            rawValue_ |= with.rawValue_;
            return before;
        }
        constexpr void formUnion(Options other) { rawValue_ |= other.rawValue_; }
        constexpr void formIntersection(Options other) { rawValue_ &= other.rawValue_; }
        constexpr void formSymmetricDifference(Options other) { rawValue_ ^= other.rawValue_; }
        constexpr void subtract(Options other) { rawValue_ &= ~other.rawValue_; }

        friend constexpr bool operator==(Options, Options) = default;

    private:
        RawValue rawValue_ = 0;
    };

    explicit ScreenSaverDescription(std::string code);
    ScreenSaverDescription(std::string code, Options options);
    virtual ~ScreenSaverDescription() = default;
    ScreenSaverDescription(const ScreenSaverDescription&) = delete;
    ScreenSaverDescription& operator=(const ScreenSaverDescription&) = delete;

    // The lines the configure sheet shows and that the stored settings fill before a
    // canvas is built. Every mode overrides it.
    virtual std::vector<SettingsLine> settingsLines(const emojis::EmojiManagers& emojiManagers) const;

    // The convenience form: the description made from its three parts.
    virtual std::shared_ptr<CanvasView> viewFactory(cg::Size size, cg::Float scale, CanvasViewType canvasViewType,
                                                    const emojis::EmojiManagers& emojiManagers,
                                                    const SaverSettingsLinesData& saverSettingsLinesData,
                                                    bool provideRandomSettings) const;
    // Builds the mode's canvas. With provideRandomSettings (the stored mode is "Random")
    // the mode draws some of its settings at random. Every mode that can be shown
    // overrides it.
    virtual std::shared_ptr<CanvasView> viewFactory(const CanvasViewDescription& canvasViewDescription,
                                                    const emojis::EmojiManagers& emojiManagers,
                                                    const SaverSettingsLinesData& saverSettingsLinesData,
                                                    bool provideRandomSettings) const;

    // "ScreenSaverDescription(Speckle, options 0)"
    virtual std::string desc() const;

    // The brand of a mode with random settings: one of Random's chosen brands, or of all
    // the type manager's brands when none is chosen, drawn uniformly.
    virtual emojis::Brand randomSaver_brand(const emojis::EmojiManagers& emojiManagers,
                                            const SaverSettingsLinesData& ssld) const;

    const std::string code;
    const Options options;
};

}  // namespace saver
