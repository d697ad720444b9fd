/*
 * Shows a fixed row of geese side by side and exchanges one emoji per lap, going through the row
 * from its first goose and then starting over.
 */
#include "ZarpySaver/classes/savers/goose/GooseAnimator_VerySimple.h"

#include "foundation/Fatal.h"

#include <memory>

namespace saver {

const std::array<GooseAnimator_VerySimple::Settings, 2> GooseAnimator_VerySimple::Settings::goodSettings{{
    {{60, qm::RacetrackPosition::RaceDefinition::maxLaps}, 3, 0.4f, true},
    {{20, qm::RacetrackPosition::RaceDefinition::maxLaps}, 2, 1.0f, true},
}};

// Splits the width into equal columns and centres a slot in each, with x measured from the middle
// of the screen. Width 900 and count 3 give columns of 300, centres at −300, 0 and 300, and at
// factor 0.4 a scale of 120.
std::vector<GooseAnimator_VerySimple::ScreenSlots> GooseAnimator_VerySimple::ScreenSlots::provideNonOverlappingRects(
    qm::FloatSize screenSize, qm::Int count, float spacingFactor) {
    if (count < 0) qm::fatal("A negative number of screen slots");
    std::vector<ScreenSlots> slots;
    if (count == 0) return slots;
    const float w = screenSize.width;
    const float c = w / float(count);
    slots.reserve(std::size_t(count));
    for (qm::Int i = 0; i < count; ++i)
        slots.push_back({{float(i) * c + c / 2 - w / 2, 0}, spacingFactor * c});
    return slots;
}

std::int16_t GooseAnimator_VerySimple::nextNumber(GooseRealm& realm) const {
    return settings.random ? realm.randomEmojiNumber() : realm.nextSequentialEmojiNumber();
}

void GooseAnimator_VerySimple::setup(GooseRealm& realm) {
    m = Model{ScreenSlots::provideNonOverlappingRects(realm.screenSize(), settings.simultaneousCount,
                                                      settings.spacingFactor)};
    // A brand whose images the catalogue does not know gives no groups to draw from: the
    // row stays empty instead of stopping the saver.
    if (realm.eidsArrays().empty()) {
        lok_goose().error("☢️ The brand has no emoji of the catalogue; the row stays empty");
        return;
    }
    for (qm::Int i = 0; i < settings.simultaneousCount; ++i) {
        const auto& slot = m.screenRects[std::size_t(i)];
        auto goose = std::make_shared<GooseInstance>(i, slot.scale, std::vector<emojis::EmojiIdentifier>{});
        goose->s.someIntIndex = i;
        goose->setAlpha(1);
        goose->setGraphic(nextNumber(realm));
        goose->setVi(slot.center);
        realm.append(std::move(goose));
    }
}

// Lap 0 keeps the emojis from setup. From then on the first frame of a lap changes one goose: with
// three geese, laps 1, 2, 3 and 4 change indexes 0, 1, 2 and 0. An empty row returns before the
// modulo, which would otherwise divide by zero.
void GooseAnimator_VerySimple::updateModelToFrame(qm::Int currentFrameNumber, GooseRealm& realm) {
    const qm::RacetrackPosition rp(currentFrameNumber, settings.raceDefinition);
    if (rp.lap() == 0 || rp.stride() != 0) return;
    const qm::Int count = qm::Int(realm.geese().size());
    if (count == 0) return;
    realm.geese()[std::size_t((rp.lap() - 1) % count)]->setGraphic(nextNumber(realm));
}

}  // namespace saver
