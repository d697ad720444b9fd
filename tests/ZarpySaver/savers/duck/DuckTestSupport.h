// A transmitter for the duck modes' model tests: it numbers the emoji it hands out
// 1, 2, 3, ... (transmitOne) and answers 1000 for the current one (transmitCurrent),
// with empty identifiers so that handing one out costs no memory.
#pragma once

#include "ZarpySaver/classes/EmojiProvider.h"
#include "ZarpySaver/classes/Transmitter.h"
#include "ZarpySaver/classes/savers/duck/DuckAnimator.h"
#include "ZarpySaver/classes/savers/duck/DuckRealm.h"

#include <memory>

namespace saver::ducktest {

class EmptyProvider : public EmojiProvider {
public:
    emojis::EmojiIdentifier nextEmojiIdentifier() override { return {}; }
    emojis::EmojiIdentifier queue0EmojiIdentifier() override { return {}; }
    void advanceToNextEmoji() override {}
    void advanceToNextSack() override {}
};

class CountingTransmitter : public Transmitter {
public:
    CountingTransmitter()
        : Transmitter(std::make_shared<EmptyProvider>(), nullptr, TransmitterSettings::noProgressSettings) {}
    Pair transmitOne() override { return {emojis::EmojiIdentifier(), std::int16_t(++ones)}; }
    Pair transmitCurrent() override {
        ++currents;
        return {emojis::EmojiIdentifier(), std::int16_t(1000)};
    }
    int ones = 0;
    int currents = 0;
};

inline DuckCanvasViewSettings canvasSettings() { return {emojis::Brand("Twemoji"), {}, std::nullopt}; }

// A pond of a 1920 × 1080 drawable: 960 × 540 world units.
inline Pond pond1080() {
    Pond p;
    p.screenSize = {960, 540};
    p.screenSize_half = {480, 270};
    p.duckHeidth_small = 270 * 0.03125f;
    p.duckHeidth_medium = 270 * 0.0625f;
    p.duckHeidth_large = 270 * 0.125f;
    return p;
}

// The canvas's frame: the animator adds, then the realm steps.
struct ModeRun {
    DuckAnimator& animator;
    DuckRealm realm;
    CountingTransmitter transmitter;
    DuckCanvasViewSettings settings = canvasSettings();

    explicit ModeRun(DuckAnimator& a) : animator(a) {
        realm.setPond(pond1080());
        animator.setup(realm, settings, transmitter);
    }
    void frame(Int f) {
        animator.updateModelToFrame(f, realm, settings, transmitter);
        realm.animateAndRemove(f);
    }
    void frames(Int from, Int to) {
        for (Int f = from; f <= to; ++f) frame(f);
    }
    // Only the animator's additions, without stepping.
    Int addedAt(Int f) {
        const Int before = realm.totalCount;
        animator.updateModelToFrame(f, realm, settings, transmitter);
        return realm.totalCount - before;
    }
};

}  // namespace saver::ducktest
