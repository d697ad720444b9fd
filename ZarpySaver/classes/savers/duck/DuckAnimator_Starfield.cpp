/*
 * Sends stars outwards from near the centre and can keep a flickering cluster, the pulsar, in the
 * middle. Stars go into bucket 0 with their whole flight planned at insertion, while the pulsar's
 * elements are made once in setup, stay in bucket 1 and are rewritten by updatePulsar in each
 * update. setup must therefore come before the first update: it creates that bucket and stores the
 * transmitter the pulsar draws from.
 */
#include "ZarpySaver/classes/savers/duck/DuckAnimator_Starfield.h"

#include "ZarpySaver/classes/Transmitter.h"

#include "QuillmarkAll/grids/RandomDraws.h"
#include "foundation/Fatal.h"

#include <algorithm>
#include <cmath>

namespace saver {

namespace {

constexpr float pi = 3.1415925f;
constexpr float twoPi = 6.283185f;

// A uniform angle in [0, 2π).
float randomAngle() {
    for (;;) {
        // The upper end is drawn again, since 2π and 0 are the same direction and would count
        // twice.
        const float a = qm::randomClosed(0.0f, twoPi);
        if (a < twoPi) return a;
    }
}

}  // namespace

DuckAnimator_Starfield::Settings DuckAnimator_Starfield::Settings::make(Int totalStarCount, float starSizeFactor,
                                                                        Int starDuration, Int rotationsPerTenMinutes,
                                                                        bool pulsar) {
    // One bucket per frame of a star's life keeps about totalStarCount stars under way: 300 stars
    // of 600 frames start one every second frame on average.
    return Settings{totalStarCount, starSizeFactor, starDuration, rotationsPerTenMinutes, pulsar, 6,
                    qm::BallsInBuckets(totalStarCount, starDuration)};
}

DuckAnimator_Starfield::DuckAnimator_Starfield(Settings settings) : DuckAnimator(true), settings(std::move(settings)) {
    // Fifty-nine frames of rotation must fit into a star's life.
    qm::precondition(this->settings.starDuration >= 59, "A star lives at least 59 frames");
    setRotationsPerTenMinutes(qm::randomSign(this->settings.rotationsPerTenMinutes));
}

void DuckAnimator_Starfield::setup(DuckRealm& realm, const DuckCanvasViewSettings&, Transmitter& transmitter) {
    // Kept for updatePulsar, which gets no transmitter of its own; it is not owned, so it has to
    // outlive the updates.
    this->transmitter = &transmitter;
    if (!settings.pulsar) return;
    realm.ensureBucketCount(2);
    const GivenEmoji e = transmitter.transmitCurrent();
    for (Int i = 0; i < settings.pulsarElementCount; ++i) {
        // No lifetime is given, because updatePulsar relies on finding these elements later; alpha
        // 0 hides them until its first call.
        auto element = realm.makeInstance(e, 0, std::nullopt);
        element->poscroal.position = {0, 0, 0};
        element->poscroal.scale = 1;
        element->poscroal.rotation = 0;
        element->poscroal.alpha = 0;
        realm.append(std::move(element), 1);
    }
}

void DuckAnimator_Starfield::updateModelToFrame(Int frameNumber, DuckRealm& realm, const DuckCanvasViewSettings&,
                                                Transmitter& transmitter) {
    const Int n = settings.bib.countInBucketDistributed(frameNumber);
    for (Int i = 0; i < n; ++i) {
        if (!realm.hasSpaceFor(1)) {
            lok_da().debug("FULL! ducks[0].count = %ld", realm.totalCount);
            // Leaves only the star loop: the pulsar needs no new instances and still has to be
            // updated when the realm is full.
            break;
        }
        insertStar(frameNumber, transmitter.transmitOne(), realm);
    }
    if (settings.pulsar) updatePulsar(frameNumber, realm);
}

void DuckAnimator_Starfield::insertStar(Int f, const GivenEmoji& e, DuckRealm& realm) {
    const Pond& pond = realm.pond;
    const Int D = settings.starDuration;
    const float s = pond.duckHeidth_medium * settings.starSizeFactor;
    const float m = std::min(pond.screenSize_half.x, pond.screenSize_half.y);
    // The starting point circles the centre once in 180 frames at 5 percent of m: f = 45 gives a
    // quarter turn, so a is (0.05 m, 0).
    const float theta = (float(f % 180) / 180.0f) * 2.0f * pi;
    const simd::float2 a{0.05f * m * std::sin(theta), 0.05f * m * std::cos(theta)};
    const simd::float2 P = pond.positionCircleAreaRandom_outer();
    const simd::float2 b = P * 1.5f - a;
    const float r = qm::randomSign(qm::asRadians(qm::randomClosed(0.0f, 40.0f)));

    auto star = realm.makeInstance(e, f, D);
    star->poscroal.position = {0, 0, 0};
    star->poscroal.scale = 1;
    star->poscroal.rotation = 0;
    star->poscroal.alpha = 0;
    // Position and scale run linearly over the same frames, so a star grows in step with its
    // travel: at half of D it is midway between a and b with size s / 2.
    star->insertWatingActions({
        realm.makeAction<DuckAction_KeyFrameAnimation_Position>(qm::ClosedIntRange(0, D), a, b, CurveEnum::linear),
        realm.makeAction<DuckAction_KeyFrameAnimation_Scale>(qm::ClosedIntRange(0, D), 0.0f, s, CurveEnum::linear),
        realm.makeAction<DuckAction_KeyFrameAnimation_Alpha>(qm::ClosedIntRange(0, 60), 0.0f, 1.0f,
                                                             CurveEnum::quadraticEaseOut),
        realm.makeAction<DuckAction_KeyFrameAnimation_Alpha>(qm::ClosedIntRange(D - 60, D), 1.0f, 0.0f,
                                                             CurveEnum::quadraticEaseInOut),
        realm.makeAction<DuckAction_KeyFrameAnimation_Rotation>(qm::ClosedIntRange(0, D - 59), 0.0f, r,
                                                                CurveEnum::linear),
    });
    realm.append(std::move(star), 0);
}

void DuckAnimator_Starfield::updatePulsar(Int f, DuckRealm& realm) {
    const Int c = settings.pulsarElementCount;
    qm::precondition(realm.ducks.size() >= 2, "The pulsar's bucket is missing");
    auto& elements = realm.ducks[1];
    qm::precondition(Int(elements.size()) >= c, "The pulsar lost elements");
    qm::precondition(transmitter != nullptr, "The starfield was not set up");
    const Pond& pond = realm.pond;
    const float m = std::min(pond.screenSize_half.x, pond.screenSize_half.y);
    // Elements take turns of ten frames: with c = 6, f = 37 gives k = 3. During its turn an
    // element takes a new emoji at each update, while the others keep theirs.
    const Int k = (f % (10 * c)) / 10;
    for (Int i = 0; i < c; ++i) {
        DuckInstance& element = *elements[std::size_t(i)];
        if (i == k) {
            const auto given = transmitter->transmitOne();
            element.giveEmoji(given.first, given.second);
        }
        element.poscroal.scale = qm::randomClosed(0.6f, 1.0f) * pond.duckHeidth_medium;
        // The square root spreads points evenly over the disc's area; without it they would crowd
        // the centre. A draw of 0.25 gives half the radius, which encloses a quarter of the area.
        const float radius = std::sqrt(qm::random0to1<float>()) * 0.05f * m;
        const float angle = randomAngle();
        element.poscroal.position.x = radius * std::sin(angle);
        element.poscroal.position.y = radius * std::cos(angle);
        element.poscroal.alpha = qm::randomClosed(0.3f, 0.5f);
        element.poscroal.rotation = qm::randomClosed(-pi, pi);
    }
}

}  // namespace saver
