/*
 * Moves geese along a path of tellers like a queue. setup fills the realm, builds the path and
 * divides the geese between the active and the resting ring; updateModelToFrame plans a new lap
 * when the stride is 0 and interpolates every goose on each call. A goose's someIntIndex and the
 * occupancy flags describe the same places and must change together. The caller has to pass in the
 * first frame of each lap, since _setupNextLap runs on no other.
 */
#include "ZarpySaver/classes/savers/goose/GooseAnimator_AllEmojiParade.h"

#include <memory>

namespace saver {

using Settings = GooseAnimator_AllEmojiParade::Settings;
using LapInstruction = GooseInstance::LapInstruction;

const std::array<Settings, 2> Settings::goodSettings{{
    {EmojiHeidth::tiny, {20, qm::RacetrackPosition::RaceDefinition::maxLaps}, 1.0, 1.0, ThinLogic::no(),
     TellersFactory::Kind::spiral, SkinToneSwitching::never()},
    {EmojiHeidth::huge, {300, qm::RacetrackPosition::RaceDefinition::maxLaps}, 1.0, 1.0, ThinLogic::no(),
     TellersFactory::Kind::snake, SkinToneSwitching::never()},
}};

std::string rawValue(BandKind kind) {
    switch (kind) {
        case BandKind::snake: return "snake";
        case BandKind::snakeVertical: return "snakeVertical";
        case BandKind::spiral: return "spiral";
        case BandKind::spiralCounterClockwise: return "spiralCounterClockwise";
    }
    return "snake";
}

std::string rawValue(ThiningCase thinning) {
    switch (thinning) {
        case ThiningCase::none: return "none";
        case ThiningCase::regular2: return "regular2";
        case ThiningCase::regular5: return "regular5";
        case ThiningCase::regular10: return "regular10";
        case ThiningCase::thin: return "thin";
        case ThiningCase::thick: return "thick";
    }
    return "none";
}

// The text must match a raw value exactly. A new kind has to be added to allBandKinds as well as
// to rawValue, or it is never found here.
std::optional<BandKind> bandKindFrom(const std::string& raw) {
    for (auto kind : allBandKinds)
        if (rawValue(kind) == raw) return kind;
    return std::nullopt;
}

std::optional<ThiningCase> thiningCaseFrom(const std::string& raw) {
    for (auto thinning : allThiningCases)
        if (rawValue(thinning) == raw) return thinning;
    return std::nullopt;
}

TellersFactory::Kind tellersFactoryKind(BandKind kind) {
    switch (kind) {
        case BandKind::snake: return TellersFactory::Kind::snake;
        case BandKind::snakeVertical: return TellersFactory::Kind::snakeVertical;
        case BandKind::spiral: return TellersFactory::Kind::spiral;
        case BandKind::spiralCounterClockwise: return TellersFactory::Kind::spiralCounterClockwise;
    }
    return TellersFactory::Kind::snake;
}

// Together with the kept first and last teller, regular(5) on 12 tellers thins the ten between to
// their indexes 0 and 5, leaving tellers 0, 1, 6 and 11.
Settings::ThinLogic thinLogic(ThiningCase thinning) {
    switch (thinning) {
        case ThiningCase::none: return Settings::ThinLogic::no();
        case ThiningCase::regular2: return Settings::ThinLogic::regular(2);
        case ThiningCase::regular5: return Settings::ThinLogic::regular(5);
        case ThiningCase::regular10: return Settings::ThinLogic::regular(10);
        case ThiningCase::thin: return Settings::ThinLogic::probability(0.2);
        case ThiningCase::thick: return Settings::ThinLogic::probability(0.8);
    }
    return Settings::ThinLogic::no();
}

void GooseAnimator_AllEmojiParade::setup(GooseRealm& realm) {
    const float heidth = float(settings.emojiHeidth.heidth());
    for (std::size_t i = 0; i < realm.eidsArrays().size(); ++i)
        realm.append(std::make_shared<GooseInstance>(qm::Int(i), heidth, realm.eidsArrays()[i]));

    const auto screen = realm.screenSize();
    auto tellers = TellersFactory::make(settings.tellersFactoryKind, screen, settings.emojiHeidth);
    // A path of two tellers or fewer is replaced by a fixed one of four, which starts at the left
    // edge, turns by −90 degrees at the third teller and ends outside the screen.
    if (tellers.size() <= 2) {
        const float w = screen.width, h = screen.height;
        tellers.assign(4, Teller{});
        tellers[0].coordinate = {-w / 2, 0};
        tellers[1].coordinate = {0, 0};
        tellers[2].coordinate = {w / 2, -h / 2};
        tellers[2].instructions = {Teller::Instruction{-1.5707963f}};
        tellers[3].coordinate = {w, -h};
    }
    // Shorter paths, the fallback of four included, stay whole.
    if (tellers.size() >= 5) tellers = ArrayThinning::thin(tellers, settings.thinning, true);

    const auto& geese = realm.geese();
    m = Model{GooseRing(geese.size()), GooseRing(geese.size()), Band{std::move(tellers), {}}};
    m.band.occupancy.assign(m.band.tellers.size(), false);
    for (const auto& goose : geese) m.restingGeese.push_back(*goose);

    if (const auto p = settings.initialPlacementRate) {
        std::vector<GooseInstance*> placement;
        for (std::size_t t = 0; t < m.band.tellers.size(); ++t) {
            if (qm::probability(*p)) {
                if (m.restingGeese.empty()) break;
                placement.push_back(&m.restingGeese.pop_front());
            } else {
                placement.push_back(nullptr);
            }
        }
        qm::Int j = 0;
        // Walking backwards gives teller 0 to the last goose taken, and push_front leaves the
        // farthest one at the front. At rate 1, three geese on five tellers land on 2, 1 and 0,
        // with 3 and 4 empty. A null entry still uses up its j and so leaves a gap.
        for (auto it = placement.rbegin(); it != placement.rend(); ++it, ++j) {
            if (!*it) continue;
            GooseInstance& goose = **it;
            goose.s.lapInstructions.assign({LapInstruction::fadeIn(), LapInstruction::position(j)});
            m.activeGeese.push_front(goose);
            goose.s.someIntIndex = j;
            m.band.occupancy[std::size_t(j)] = true;
        }
    }
}

void GooseAnimator_AllEmojiParade::updateModelToFrame(qm::Int currentFrameNumber, GooseRealm& realm) {
    if (currentFrameNumber == 0) numberEveryGoose(realm);
    const qm::RacetrackPosition rp(currentFrameNumber, settings.raceDefinition);
    if (rp.stride() == 0) {
        if (settings.skinToneSwitching.kind == Settings::SkinToneSwitching::Kind::laps) {
            const qm::Int n = settings.skinToneSwitching.laps;
            if (n <= 0) qm::fatal("Skin tones switching every " + std::to_string(n) + " laps");
            for (const auto& goose : realm.geese()) {
                const auto& group = goose->eids;
                if (group.size() <= 1) continue;
                // With n = 3, offset 1 and a group of six, the goose changes at laps 2, 5 and 8,
                // to members 1, 2 and 3.
                const qm::Int k = goose->skinToneLapOffset + rp.lap();
                if (k % n == 0) goose->setGraphic(realm.numberOf(group[std::size_t((k / n) % qm::Int(group.size()))]));
            }
        }
        _setupNextLap();
    }
    for (const auto& goose : realm.geese()) goose->interpolateAt(rp, m.band.tellers);
}

void GooseAnimator_AllEmojiParade::_setupNextLap() {
    auto& band = m.band;
    const auto tellerCount = qm::Int(band.tellers.size());
    const auto bandPosition = [](const GooseInstance& goose) {
        if (!goose.s.someIntIndex) qm::fatal("A goose on the band without band position: " + goose.description());
        return *goose.s.someIntIndex;
    };

    // Completes the old lap's instructions before they are cleared below; afterwards they could no
    // longer take effect.
    for (std::size_t i = 0; i < m.activeGeese.size(); ++i) m.activeGeese[i].interpolate_finish(band.tellers);

    // Places fall from front to back, so only the front goose can stand on the last teller.
    // Retiring it first frees that teller for the goose behind.
    if (!m.activeGeese.empty() && bandPosition(m.activeGeese.front()) == tellerCount - 1) {
        band.occupancy[std::size_t(tellerCount - 1)] = false;
        GooseInstance& retired = m.activeGeese.pop_front();
        retired.s.someIntIndex.reset();
        m.restingGeese.push_back(retired);
    }

    // The order from front to back matters: each goose frees its teller before the one behind
    // looks at it, so geese on 3, 2 and 1 move to 4, 3 and 2 in the same lap.
    for (std::size_t i = 0; i < m.activeGeese.size(); ++i) {
        GooseInstance& goose = m.activeGeese[i];
        const qm::Int at = bandPosition(goose);
        const qm::Int next = at + 1;
        if (next >= tellerCount) qm::fatal("A goose's next teller lies beyond the path: " + goose.description());
        auto& instructions = goose.s.lapInstructions;
        instructions.clear();
        if (band.occupancy[std::size_t(next)]) continue;
        band.occupancy[std::size_t(at)] = false;
        band.occupancy[std::size_t(next)] = true;
        goose.s.someIntIndex = next;
        instructions.push_back(LapInstruction::move(at, next));
        // The goose fades while arriving, so it is already out of sight when the next lap retires
        // it.
        if (next == tellerCount - 1) instructions.push_back(LapInstruction::fadeOut());
        for (const auto& instruction : band.tellers[std::size_t(next)].instructions)
            instructions.push_back(LapInstruction::rotate(instruction.rotate_radians));
    }

    if (tellerCount < 2) qm::fatal("A path of fewer than two tellers");
    // A new goose fades in while moving from teller 0 to 1, so it claims 1 and leaves 0 unmarked.
    // It joins at the back, being the least far along. A goose that the loop above has just moved
    // to 1 holds up the entry for this lap.
    if (!band.occupancy[1] && qm::probability(settings.insertionProbability) && !m.restingGeese.empty()) {
        GooseInstance& goose = m.restingGeese.pop_front();
        goose.s.someIntIndex = 1;
        band.occupancy[1] = true;
        goose.s.lapInstructions.assign({LapInstruction::fadeIn(), LapInstruction::move(0, 1)});
        m.activeGeese.push_back(goose);
    }
}

}  // namespace saver
