// The very simple row: a few emoji side by side across the middle of the screen that
// never move; at the start of every lap one of them, in turn from left to right, shows
// another emoji, drawn at random or walking through the catalogue's groups.
#pragma once

#include "ZarpySaver/classes/savers/goose/GooseAnimator.h"

#include "QuillmarkAll/grids/RacetrackPosition.h"

#include "metal/Simd.h"

#include <array>
#include <vector>

namespace saver {

class GooseAnimator_VerySimple : public GooseAnimator {
public:
    struct Settings {
        qm::RacetrackPosition::RaceDefinition raceDefinition{60, qm::RacetrackPosition::RaceDefinition::maxLaps};
        qm::Int simultaneousCount = 3;
        float spacingFactor = 0.6f;
        bool random = true;

        static const std::array<Settings, 2> goodSettings;
    };

    struct ScreenSlots {
        simd::float2 center{0, 0};
        float scale = 0;

        // One row on the horizontal centre line filling the screen's width: slot i of n
        // centred at i · c + c/2 − W/2 with c = W/n, edge f · c. A negative count stops.
        static std::vector<ScreenSlots> provideNonOverlappingRects(qm::FloatSize screenSize, qm::Int count,
                                                                   float spacingFactor);
    };

    struct Model {
        std::vector<ScreenSlots> screenRects;
    };

    explicit GooseAnimator_VerySimple(Settings settings) : settings(settings) {}

    void setup(GooseRealm& realm) override;
    void updateModelToFrame(qm::Int currentFrameNumber, GooseRealm& realm) override;

    Settings settings;
    Model m;

private:
    std::int16_t nextNumber(GooseRealm& realm) const;
};

}  // namespace saver
