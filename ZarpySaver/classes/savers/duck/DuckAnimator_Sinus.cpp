/*
 * Adds atoms at a fixed interval and lets their electrons move by formula. _insertSinusAtom draws
 * one centre, pair of radii, pair of periods and pulse type per atom and copies them into an
 * ElectronMotion for each electron, along with its index. That action computes position and size
 * afresh from the frame count it is given, so no error builds up over time. The constructor's
 * checks keep the later divisors and random ranges valid.
 */
#include "ZarpySaver/classes/savers/duck/DuckAnimator_Sinus.h"

#include "ZarpySaver/classes/Transmitter.h"

#include "QuillmarkAll/grids/RandomDraws.h"
#include "foundation/Fatal.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace saver {

namespace {

constexpr float twoPi = 2.0f * 3.1415925f;

std::string lowercased(std::string_view text) {
    std::string lower(text);
    // The cast matters because tolower is undefined for negative char values other than EOF.
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// One electron's path: everything its custom action needs, kept inside the action.
struct ElectronMotion {
    // Centre, radii, full size, and the phase step between neighbouring electrons.
    float cx, cy, rx, ry, s, d;
    // Start offsets and periods of the two waves in frames, then the electron's index and the
    // atom's electron count.
    Int px, py, sx, sy, i, n;
    DuckAnimator_Sinus::ScaleFactorType type;
    bool spin;

    void operator()(CustomDuckActionC&, DuckInstance& instance, Int t) const {
        DuckPoscroal& p = instance.poscroal;
        const float phase = float(i) * d;
        // The remainder is taken on integers before the change to float, which keeps precision at
        // large t. With sx = 360, px = 0 and i = 0, t = 90 gives a sine of 1 and x = cx + rx.
        p.position.x = cx + rx * std::sin(twoPi * float(qm::checkedAdd(t, px) % sx) / float(sx) + phase);
        p.position.y = cy + ry * std::cos(twoPi * float(qm::checkedAdd(t, py) % sy) / float(sy) + phase);
        float k = 1;
        switch (type) {
            case DuckAnimator_Sinus::ScaleFactorType::constant: k = 1; break;
            case DuckAnimator_Sinus::ScaleFactorType::bigSmall: k = i % 2 == 0 ? 1.0f : 0.4f; break;
            case DuckAnimator_Sinus::ScaleFactorType::sinus:
                // Electrons pulse 300 / n frames apart over a 300-frame cycle: with n = 6,
                // electron 2 runs 100 frames ahead of electron 0.
                k = 0.5f + 0.5f * std::sin(float(qm::checkedAdd(t, (i * 300) / n) % 300) * 6.283185f / 300.0f);
                break;
            case DuckAnimator_Sinus::ScaleFactorType::random: qm::fatal("An electron cannot pulse at random");
        }
        // The 0.3 keeps an electron from vanishing at k = 0; the odd ones of bigSmall, at k = 0.4,
        // come to 0.58 of s.
        p.scale = (0.7f * k + 0.3f) * s;
        if (spin) p.rotation = (float(t % 600) / 600.0f) * twoPi;
    }
};

}  // namespace

const char* DuckAnimator_Sinus::rawValue(ScaleFactorType type) {
    switch (type) {
        case ScaleFactorType::sinus: return "sinus";
        case ScaleFactorType::constant: return "constant";
        case ScaleFactorType::bigSmall: return "bigSmall";
        case ScaleFactorType::random: return "random";
    }
    qm::fatal("not a scale factor type");
}

std::optional<DuckAnimator_Sinus::ScaleFactorType> DuckAnimator_Sinus::scaleFactorTypeFrom(std::string_view text) {
    const std::string lower = lowercased(text);
    for (ScaleFactorType type : Settings::allScaleFactorTypes)
        if (lowercased(rawValue(type)) == lower) return type;
    return std::nullopt;
}

DuckAnimator_Sinus::DuckAnimator_Sinus(Settings settings) : DuckAnimator(false), settings(std::move(settings)) {
    const Settings& s = this->settings;
    qm::precondition(s.addInterval > 0, "Atoms need an add interval of at least one frame");
    qm::precondition(s.rotationSpeedXRange.lowerBound() > 0 && s.rotationSpeedYRange.lowerBound() > 0,
                     "Wave periods must be positive");
    qm::precondition(s.electronCountRange.lowerBound() > 0, "An atom needs at least one electron");
    // The closing fade starts at totalDuration - 60, which must not lie before the atom's start.
    qm::precondition(s.totalDuration >= 60, "An atom lives at least 60 frames");
}

void DuckAnimator_Sinus::updateModelToFrame(Int frameNumber, DuckRealm& realm,
                                            const DuckCanvasViewSettings& canvasSettings, Transmitter& transmitter) {
    if (frameNumber % settings.addInterval != 0) return;
    for (Int a = 0; a < settings.addCount; ++a) {
        // The upper bound is tested because the electron count is drawn only later; an atom is
        // thus added whole or not at all.
        if (!realm.hasSpaceFor(settings.electronCountRange.upperBound())) {
            lok_da().debug("FULL! ducks[0].count = %ld", realm.totalCount);
            return;
        }
        _insertSinusAtom(frameNumber, realm, canvasSettings, transmitter);
    }
}

void DuckAnimator_Sinus::_insertSinusAtom(Int f, DuckRealm& realm, const DuckCanvasViewSettings&,
                                          Transmitter& transmitter) {
    const Pond& pond = realm.pond;
    const float W = pond.screenSize_half.x;
    const float H = pond.screenSize_half.y;

    const Int sx = qm::randomClosed(settings.rotationSpeedXRange.lowerBound(), settings.rotationSpeedXRange.upperBound());
    const Int sy = qm::randomClosed(settings.rotationSpeedYRange.lowerBound(), settings.rotationSpeedYRange.upperBound());
    const Int px = Int(qm::randomBelow(std::uint64_t(sx)));
    const Int py = Int(qm::randomBelow(std::uint64_t(sy)));
    const float s = settings.heidthFactorRange.random() * pond.duckHeidth_medium;
    // An electron larger than the free half size keeps to the centre line on that axis.
    const float rx = settings.ellipseRadiusRange.random() * std::max(0.0f, W - s);
    const float ry = settings.ellipseRadiusRange.random() * std::max(0.0f, H - s);
    // Leaves room for the radius and half an electron: W = 800, s = 100 and rx = 350 allow a
    // centre up to 400 off the middle, where the outermost electron just touches the edge.
    const float cx = qm::randomed_minus2Plus(std::max(0.0f, W - rx - 0.5f * s));
    const float cy = qm::randomed_minus2Plus(std::max(0.0f, H - ry - 0.5f * s));

    const Int lower = settings.electronCountRange.lowerBound();
    const Int upper = settings.electronCountRange.upperBound();
    const float fitting = s > 0 ? 8.0f * std::min(rx, ry) / s : 0.0f;
    const Int k = fitting >= float(upper) ? upper : Int(fitting);
    const Int cap = k > 0 ? std::min(upper, k) : std::min(upper, Int(1));
    // Space wins over the configured minimum: for a range of 5 to 12, a smaller radius of 40 and s
    // = 100 give fitting 3.2, cap 3 and n = 3. cap is at least 1, so even a tiny ellipse gets an
    // electron.
    const Int n = qm::randomClosed(std::min(lower, cap), cap);
    const float d = n == 1 ? 0.0f : 6.283185f / float(n);

    ScaleFactorType type = settings.scaleFactorType;
    if (type == ScaleFactorType::random) {
        constexpr ScaleFactorType choices[] = {ScaleFactorType::constant, ScaleFactorType::bigSmall,
                                               ScaleFactorType::sinus};
        // Chosen once per atom, so its electrons pulse alike; ElectronMotion stops the process if
        // random reaches it.
        type = choices[qm::randomBelow(3)];
    }
    const bool spin = flag_poked();
    const Int T = settings.totalDuration;

    for (Int i = 0; i < n; ++i) {
        auto electron = realm.makeInstance(transmitter.transmitOne(), f, T);
        electron->poscroal.position = {0, 0, 0};
        electron->poscroal.scale = 1;
        electron->poscroal.rotation = 0;
        electron->poscroal.alpha = 0;
        // The motion has an open end, so the electron still moves during its closing fade.
        electron->insertWatingActions({
            realm.makeAction<DuckAction_KeyFrameAnimation_Alpha>(qm::ClosedIntRange(0, 60), 0.0f, 1.0f,
                                                                 CurveEnum::quadraticEaseOut),
            realm.makeAction<DuckAction_KeyFrameAnimation_Alpha>(qm::ClosedIntRange(T - 60, T), 1.0f, 0.0f,
                                                                 CurveEnum::quadraticEaseIn),
            realm.makeAction<CustomDuckActionC>(Int(0), std::numeric_limits<Int>::max(),
                                                ElectronMotion{cx, cy, rx, ry, s, d, px, py, sx, sy, i, n, type, spin}),
        });
        realm.append(std::move(electron), 0);
    }
}

}  // namespace saver
