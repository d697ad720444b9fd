/*
 * Keeps rows supplied with rolling emoji, using the row's own bucket as its state:
 * updateModelToFrame adds an emoji only where the bucket is empty. setup has to create the buckets
 * first. insertRollingmoji plans the whole trip at once as arrival, rest and departure.
 */
#include "ZarpySaver/classes/savers/duck/DuckAnimator_Rollingmojis.h"

#include "ZarpySaver/classes/Transmitter.h"

#include "QuillmarkAll/grids/RandomDraws.h"
#include "foundation/Fatal.h"

namespace saver {

const std::array<std::pair<CurveEnum, CurveEnum>, 8> DuckAnimator_Rollingmojis::easePairs{{
    {CurveEnum::backEaseOut, CurveEnum::sineEaseIn},
    {CurveEnum::quadraticEaseOut, CurveEnum::quadraticEaseIn},
    {CurveEnum::cubicEaseOut, CurveEnum::cubicEaseIn},
    {CurveEnum::quarticEaseOut, CurveEnum::quarticEaseIn},
    {CurveEnum::quinticEaseOut, CurveEnum::quinticEaseIn},
    {CurveEnum::circularEaseOut, CurveEnum::circularEaseIn},
    {CurveEnum::exponentialEaseOut, CurveEnum::exponentialEaseIn},
    {CurveEnum::sineEaseOut, CurveEnum::sineEaseIn},
}};

DuckAnimator_Rollingmojis::DuckAnimator_Rollingmojis(Settings settings)
    : DuckAnimator(true), settings(std::move(settings)) {
    // insertRollingmoji divides the screen height by this count.
    qm::precondition(this->settings.rowCount >= 1, "Rolling rows need at least one row");
}

void DuckAnimator_Rollingmojis::setup(DuckRealm& realm, const DuckCanvasViewSettings&, Transmitter&) {
    realm.ensureBucketCount(settings.rowCount);
}

void DuckAnimator_Rollingmojis::updateModelToFrame(Int frameNumber, DuckRealm& realm, const DuckCanvasViewSettings&,
                                                   Transmitter& transmitter) {
    for (Int row = 0; row < settings.rowCount; ++row) {
        qm::precondition(row < Int(realm.ducks.size()), "A rolling row without its bucket");
        if (!realm.ducks[std::size_t(row)].empty()) continue;
        // A phased row refills without a toss; otherwise the 1 in 180 chance per frame leaves it
        // empty for about 180 frames on average.
        if (settings.phased || qm::coinToss(1, 180))
            insertRollingmoji(transmitter.transmitOne(), frameNumber, realm, row);
    }
}

void DuckAnimator_Rollingmojis::insertRollingmoji(const GivenEmoji& emoji, Int currentFrameNumber, DuckRealm& realm,
                                                  Int rollingRow) {
    const Pond& pond = realm.pond;
    const Int R = qm::randomClosed(settings.rollDuration.lowerBound(), settings.rollDuration.upperBound());
    const Int H = settings.haltDuration;
    // Departure starts one frame after the rest and lasts as long as the arrival: R = 120 and H =
    // 60 give arrival 0 to 120, departure 181 to 301 and a life of 301.
    const Int L = qm::checkedAdd(qm::checkedAdd(R, H), Int(1));
    const Int life = qm::checkedAdd(R, L);

    const float h = pond.screenSize.y / float(settings.rowCount);
    const float s = settings.emojiHeidthFactor * h;

    auto duck = realm.makeInstance(emoji, currentFrameNumber, life);
    duck->poscroal.position = {0, 0, 0};
    duck->poscroal.scale = s;
    duck->poscroal.rotation = 0;
    duck->poscroal.alpha = 1;

    const auto& [out, in] = easePairs[std::size_t(qm::randomBelow(easePairs.size()))];
    // Positions count from the screen's centre: at height 900 with three rows, h is 300 and the
    // row centres lie at -300, 0 and 300.
    const float y = (float(rollingRow) + 0.5f) * h - pond.screenSize.y * 0.5f;
    const float xL = -pond.screenSize_half.x - s;
    const float xR = pond.screenSize_half.x + s;
    const float xM = qm::randomed_minus2Plus(pond.screenSize.x / 5.0f);
    // Two separate tosses, so an emoji may leave by the side it came from.
    const float entryX = qm::coinToss() ? xR : xL;
    const float exitX = qm::coinToss() ? xL : xR;

    const qm::ClosedIntRange arrival(0, R), departure(L, life);
    duck->insertWatingAction(realm.makeAction<DuckAction_KeyFrameAnimation_Position>(
        arrival, simd::float2{entryX, y}, simd::float2{xM, y}, out));
    // The turn is the distance divided by s, in radians, on the same curve as the position, so
    // both stay in step and the emoji rests upright: 600 to travel at s = 200 starts at 3. The
    // flag is read at insertion, so switching it leaves emoji already rolling unchanged.
    if (!flag_poked())
        duck->insertWatingAction(
            realm.makeAction<DuckAction_KeyFrameAnimation_Rotation>(arrival, (xM - entryX) / s, 0.0f, out));
    duck->insertWatingAction(realm.makeAction<DuckAction_KeyFrameAnimation_Position>(
        departure, simd::float2{xM, y}, simd::float2{exitX, y}, in));
    if (!flag_poked())
        duck->insertWatingAction(
            realm.makeAction<DuckAction_KeyFrameAnimation_Rotation>(departure, 0.0f, (xM - exitX) / s, in));
    realm.append(std::move(duck), rollingRow);
}

}  // namespace saver
