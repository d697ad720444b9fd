// The all-emoji parade: one goose per emoji group, in catalogue order, along a path of
// tellers that covers the screen. Geese fade in at the start of the path, advance one
// teller per lap while the one ahead is free, fade out on the last teller and queue up
// again behind the others; optionally each changes skin tone every few laps.
#pragma once

#include "ZarpySaver/classes/savers/goose/GooseAnimator.h"
#include "ZarpySaver/classes/savers/goose/GooseRing.h"
#include "ZarpySaver/classes/savers/goose/TellersFactory.h"
#include "ZarpySaver/classes/settingsVollers/EmojiHeidth.h"

#include "QuillmarkAll/grids/RacetrackPosition.h"
#include "QuillmarkAll/grids/RandomDraws.h"
#include "foundation/Fatal.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace saver {

class GooseAnimator_AllEmojiParade : public GooseAnimator {
public:
    struct Settings {
        struct ThinLogic {
            enum class Kind { regular, probability, no };
            Kind kind = Kind::no;
            qm::Int modulo = 0;
            double value = 0;
            static ThinLogic regular(qm::Int modulo) { return {Kind::regular, modulo, 0}; }
            static ThinLogic probability(double value) { return {Kind::probability, 0, value}; }
            static ThinLogic no() { return {}; }
            friend bool operator==(const ThinLogic&, const ThinLogic&) = default;
        };
        struct SkinToneSwitching {
            enum class Kind { laps, never };
            Kind kind = Kind::never;
            qm::Int laps = 0;
            static SkinToneSwitching every(qm::Int laps) { return {Kind::laps, laps}; }
            static SkinToneSwitching never() { return {}; }
            friend bool operator==(const SkinToneSwitching&, const SkinToneSwitching&) = default;
        };

        EmojiHeidth emojiHeidth = EmojiHeidth::original;
        qm::RacetrackPosition::RaceDefinition raceDefinition{60, qm::RacetrackPosition::RaceDefinition::maxLaps};
        // None: the band starts empty.
        std::optional<double> initialPlacementRate = 1.0;
        double insertionProbability = 1.0;
        ThinLogic thinning;
        TellersFactory::Kind tellersFactoryKind = TellersFactory::Kind::snake;
        SkinToneSwitching skinToneSwitching;

        static const std::array<Settings, 2> goodSettings;
    };

    struct Band {
        std::vector<Teller> tellers;
        // One flag per teller, on while a goose stands on it.
        std::vector<bool> occupancy;
        static Band empty() { return {}; }
    };

    struct Model {
        // The geese on the band, the one farthest along at the front.
        GooseRing activeGeese;
        // The geese waiting to enter, the next at the front.
        GooseRing restingGeese;
        Band band;
    };

    explicit GooseAnimator_AllEmojiParade(Settings settings) : settings(std::move(settings)) {}

    void setup(GooseRealm& realm) override;
    void updateModelToFrame(qm::Int currentFrameNumber, GooseRealm& realm) override;

    Settings settings;
    Model m;

private:
    void _setupNextLap();
};

// The pop-up enumerations of the parade's settings lines, by their text raw values.
enum class BandKind { snake, snakeVertical, spiral, spiralCounterClockwise };
enum class ThiningCase { none, regular2, regular5, regular10, thin, thick };

std::string rawValue(BandKind kind);
std::string rawValue(ThiningCase thinning);
inline constexpr std::array<BandKind, 4> allBandKinds{BandKind::snake, BandKind::snakeVertical, BandKind::spiral,
                                                      BandKind::spiralCounterClockwise};
inline constexpr std::array<ThiningCase, 6> allThiningCases{ThiningCase::none,      ThiningCase::regular2,
                                                            ThiningCase::regular5,  ThiningCase::regular10,
                                                            ThiningCase::thin,      ThiningCase::thick};
std::optional<BandKind> bandKindFrom(const std::string& raw);
std::optional<ThiningCase> thiningCaseFrom(const std::string& raw);
TellersFactory::Kind tellersFactoryKind(BandKind kind);
GooseAnimator_AllEmojiParade::Settings::ThinLogic thinLogic(ThiningCase thinning);

// Thinning of a list: regular keeps the indexes that are multiples of the modulo (0
// stops the process), probability keeps each element by chance, no keeps all; the kept
// ones stay in order.
struct ArrayThinning {
    using ThinLogic = GooseAnimator_AllEmojiParade::Settings::ThinLogic;

    template <typename T>
    static std::vector<T> _thin(const std::vector<T>& elements, const ThinLogic& by) {
        std::vector<T> kept;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            switch (by.kind) {
                case ThinLogic::Kind::regular:
                    if (by.modulo == 0) qm::fatal("Thinning by a modulo of 0");
                    if (qm::Int(i) % by.modulo == 0) kept.push_back(elements[i]);
                    break;
                case ThinLogic::Kind::probability:
                    if (qm::probability(by.value)) kept.push_back(elements[i]);
                    break;
                case ThinLogic::Kind::no:
                    kept.push_back(elements[i]);
                    break;
            }
        }
        return kept;
    }

    // Keeping the first and the last element: lists of up to two stay as they are,
    // otherwise only the middle is thinned.
    template <typename T>
    static std::vector<T> thin(const std::vector<T>& elements, const ThinLogic& by, bool keepFirstAndLastElement) {
        if (!keepFirstAndLastElement) return _thin(elements, by);
        if (elements.size() <= 2) return elements;
        std::vector<T> kept{elements.front()};
        const auto middle = _thin(std::vector<T>(elements.begin() + 1, elements.end() - 1), by);
        kept.insert(kept.end(), middle.begin(), middle.end());
        kept.push_back(elements.back());
        return kept;
    }
};

}  // namespace saver
