/*
 * Times and builds the zooming emoji. The frame update checks whether a spawn is due, takes one
 * emoji from the transmitter and appends the new instance to bucket 0 of the realm. An instance's
 * course is settled when it is created: its start values are set directly, and fades, growth,
 * drift and turn are queued as actions over frame ranges between 0 and zoomDuration. After that
 * this animator does not touch it again.
 */
#include "ZarpySaver/classes/savers/duck/DuckAnimator_Zoomer.h"

#include "ZarpySaver/classes/Transmitter.h"

#include "QuillmarkAll/grids/RandomDraws.h"
#include "foundation/Fatal.h"

#include <algorithm>
#include <cmath>

namespace saver {

DuckAnimator_Zoomer::DuckAnimator_Zoomer(Settings settings) : DuckAnimator(true), settings(std::move(settings)) {}

Int DuckAnimator_Zoomer::spawnInterval() const { return qm::checkedMul(settings.zoomDuration, Int(60)) / 100; }

void DuckAnimator_Zoomer::updateModelToFrame(Int frameNumber, DuckRealm& realm, const DuckCanvasViewSettings&,
                                             Transmitter& transmitter) {
    const Int interval = spawnInterval();
    // A zoomDuration of 1 gives 1 × 60 / 100 = 0, and the modulo below would divide by zero; 2
    // gives 1, a new emoji on every frame.
    qm::precondition(interval > 0, "A zoom lasts at least 2 frames");
    if (frameNumber % interval != 0) return;
    realm.append(_createDuck(frameNumber, transmitter.transmitOne(), realm), 0);
}

std::shared_ptr<DuckInstance> DuckAnimator_Zoomer::_createDuck(Int fn, const GivenEmoji& en, DuckRealm& realm) const {
    const Pond& pond = realm.pond;
    const Int Z = settings.zoomDuration;
    // Percentages of the life in frames, rounded down. For Z = 600 the fade-in ends at 60, the
    // turn runs from 180 to 420 and the fade-out begins at 360, which equals spawnInterval().
    const auto percent = [Z](Int p) { return qm::checkedMul(Z, p) / 100; };

    auto duck = realm.makeInstance(en, fn, Z);
    // The start point goes round a small circle once per 600 frames, so successive emoji begin in
    // different directions. Frame 150 gives a quarter turn: sine 1, cosine 0, position (r, 0).
    const float phi = (float(fn % 600) / 600.0f) * 2.0f * 3.1415925f;
    const float r = pond.duckHeidth_large;
    duck->poscroal.position = {r * std::sin(phi), r * std::cos(phi), 0};
    duck->poscroal.scale = 1;
    duck->poscroal.rotation = 0;
    duck->poscroal.alpha = 0;

    const simd::float2 P = pond.positionCircleAreaRandom_outer();
    const Int degrees = qm::randomClosed(settings.rotationRange.lowerBound(), settings.rotationRange.upperBound());
    const float turn = qm::randomSign(float(degrees) * 3.1415925f / 180.0f);
    const float finalSize = settings.destHeidthRange.random() * std::min(pond.screenSize.x, pond.screenSize.y);

    duck->insertWatingActions({
        realm.makeAction<DuckAction_KeyFrameAnimation_Alpha>(qm::ClosedIntRange(0, percent(10)), 0.0f, 1.0f,
                                                             CurveEnum::quadraticEaseOut),
        realm.makeAction<DuckAction_KeyFrameAnimation_Alpha>(qm::ClosedIntRange(percent(60), Z), 1.0f, 0.0f,
                                                             CurveEnum::quadraticEaseOut),
        realm.makeAction<DuckAction_KeyFrameAnimation_Scale>(qm::ClosedIntRange(0, Z), std::nullopt, finalSize,
                                                             CurveEnum::quadraticEaseIn),
        realm.makeAction<DuckAction_KeyFrameAnimation_Position>(qm::ClosedIntRange(0, Z), std::nullopt, P * 0.7f,
                                                                CurveEnum::linear),
        realm.makeAction<DuckAction_KeyFrameAnimation_Rotation>(qm::ClosedIntRange(percent(30), percent(70)), 0.0f,
                                                                turn, CurveEnum::quadraticEaseInOut),
    });
    return duck;
}

}  // namespace saver
