/*
 * Starts falling drops at an even rate and plans each one completely when it starts.
 * updateModelToFrame asks the bucket distribution how many drops are due and checks the realm's
 * space; insertDrop then creates the falling emoji and its ring copies together. They share
 * centre, start frame and lifetime, so the copies, hidden until impact, appear just as the drop
 * lands.
 */
#include "ZarpySaver/classes/savers/duck/DuckAnimator_Drops.h"

#include "ZarpySaver/classes/Transmitter.h"

#include "QuillmarkAll/grids/RandomDraws.h"

#include <algorithm>

namespace saver {

namespace {

// 30 degrees, the turn of every splash.
constexpr float splashTurn = 0.52359873f;

}  // namespace

DuckAnimator_Drops::Settings DuckAnimator_Drops::Settings::make(Int totalDropCount, ClosedFloatRange splashSizeFactor,
                                                                bool circleOrRect, bool animateOnWater,
                                                                qm::ClosedIntRange waterDuckCount, Int splashDuration) {
    // The bucket count equals the life that insertDrop gives a drop, so about totalDropCount drops
    // are under way at a time: 60 drops with a splashDuration of 120 spread over 300 buckets, one
    // per five frames on average. The 180 in the bucket count and the last value, t2_impact, must
    // stay equal.
    return Settings{totalDropCount,
                    splashSizeFactor,
                    circleOrRect,
                    animateOnWater,
                    waterDuckCount,
                    splashDuration,
                    qm::BallsInBuckets(totalDropCount, qm::checkedAdd(splashDuration, Int(180))),
                    180};
}

DuckAnimator_Drops::DuckAnimator_Drops(Settings settings) : DuckAnimator(false), settings(std::move(settings)) {
    // The parameter has the same name and was moved from, so this-> is needed to read the member.
    if (this->settings.circleOrRect) setRotationsPerTenMinutes(qm::randomSign(Int(1)));
}

void DuckAnimator_Drops::updateModelToFrame(Int frameNumber, DuckRealm& realm,
                                            const DuckCanvasViewSettings& canvasSettings, Transmitter& transmitter) {
    const Int n = settings.bib.countInBucketDistributed(frameNumber);
    const Int largestDrop = qm::checkedAdd(settings.waterDuckCount.upperBound(), Int(1));
    for (Int i = 0; i < n; ++i) {
        // Space is checked for the largest possible drop, so a ring is not cut off halfway. When
        // it is lacking, the frame's remaining drops are skipped, not postponed, and take no emoji
        // from the transmitter.
        if (!realm.hasSpaceFor(largestDrop)) {
            lok_da().debug("FULL! ducks[0].count = %ld", realm.totalCount);
            return;
        }
        insertDrop(transmitter.transmitOne(), frameNumber, realm, canvasSettings);
    }
}

void DuckAnimator_Drops::insertDrop(const GivenEmoji& emoji, Int currentFrameNumber, DuckRealm& realm,
                                    const DuckCanvasViewSettings&) {
    const Pond& pond = realm.pond;
    const Int T = settings.t2_impact;
    const Int D = settings.splashDuration;
    const Int life = qm::checkedAdd(T, D);
    const qm::ClosedIntRange fall(0, T - 30), falling(0, T), splash(T, life);

    const float m = std::min(pond.screenSize.x, pond.screenSize.y);
    // k includes the drop itself: 5 means four copies, and 1 leaves the drop alone.
    const Int k = qm::randomClosed(settings.waterDuckCount.lowerBound(), settings.waterDuckCount.upperBound());
    const simd::float2 p =
        settings.circleOrRect ? pond.positionCircleAreaRandom_inner() * 0.9f : pond.positionScreenAreaRandom() * 0.97f;
    const float s = settings.splashSizeFactor.random();
    const float landed = m / 120.0f;
    const float splashed = m / 5.0f * s;

    auto drop = realm.makeInstance(emoji, currentFrameNumber, life);
    drop->poscroal.position = {p.x, p.y, 0};
    drop->poscroal.scale = 1;
    drop->poscroal.rotation = 0;
    drop->poscroal.alpha = 0;

    const float r0 = qm::asRadians(qm::randomClosed(-45.0f, 45.0f));
    // Both scale actions give the landed size at frame T, so the size does not jump there; alpha
    // falls from 1 to 0.4 and the rotation goes from 0 to r0 at that moment.
    drop->insertWatingActions({
        realm.makeAction<DuckAction_KeyFrameAnimation_Alpha>(fall, 0.0f, 1.0f, CurveEnum::quadraticEaseIn),
        realm.makeAction<DuckAction_KeyFrameAnimation_Scale>(falling, pond.duckHeidth_medium, landed,
                                                             CurveEnum::quarticEaseIn),
        realm.makeAction<DuckAction_KeyFrameAnimation_Scale>(splash, landed, splashed, CurveEnum::quadraticEaseOut),
        realm.makeAction<DuckAction_KeyFrameAnimation_Rotation>(splash, r0, r0 + splashTurn,
                                                                CurveEnum::quadraticEaseOut),
        realm.makeAction<DuckAction_KeyFrameAnimation_Alpha>(splash, 0.4f, 0.0f, CurveEnum::quadraticEaseOut),
    });
    realm.append(std::move(drop), 0);

    for (Int i = 1; i < k; ++i) {
        auto copy = realm.makeInstance(emoji, currentFrameNumber, life);
        copy->poscroal.position = {p.x, p.y, 0};
        copy->poscroal.scale = landed;
        copy->poscroal.rotation = 0;
        copy->poscroal.alpha = 0;
        // Steps of a full turn over k complete the ring that the drop begins at r0: with k = 4 the
        // copies start 90, 180 and 270 degrees further on.
        const float a = r0 + float(i) * 6.283185f / float(k);
        const float j = settings.animateOnWater ? qm::randomClosed(-3.1415925f, 3.1415925f) : 0.0f;
        copy->insertWatingActions({
            realm.makeAction<DuckAction_KeyFrameAnimation_Scale>(splash, landed, splashed, CurveEnum::quadraticEaseOut),
            realm.makeAction<DuckAction_KeyFrameAnimation_Rotation>(splash, a, a + splashTurn + j,
                                                                    CurveEnum::quadraticEaseOut),
            realm.makeAction<DuckAction_KeyFrameAnimation_Alpha>(splash, 0.4f, 0.0f, CurveEnum::quadraticEaseOut),
        });
        realm.append(std::move(copy), 0);
    }
}

}  // namespace saver
