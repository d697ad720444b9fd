// The base of the goose modes' animators: it fills a new realm with geese once, and
// brings them to each new frame number. Both operations are the subclass's to give.
#pragma once

#include "ZarpySaver/classes/savers/goose/GooseRealm.h"

#include "foundation/OSLog.h"

namespace saver {

class GooseAnimator {
public:
    GooseAnimator() = default;
    virtual ~GooseAnimator() = default;
    GooseAnimator(const GooseAnimator&) = delete;
    GooseAnimator& operator=(const GooseAnimator&) = delete;

    // Once per realm, when the realm already holds the drawable size. A subclass starts
    // from an empty model, so that a realm built again (a new brand) is set up afresh.
    virtual void setup(GooseRealm& realm);
    virtual void updateModelToFrame(qm::Int currentFrameNumber, GooseRealm& realm);
    // Gives every goose of an emoji group a random member's number at once; used when a
    // realm is set up again in the middle of a run.
    virtual void numberEveryGoose(GooseRealm& realm);

    // True draws the realm's first goose in front, false its last.
    bool renderOrderFrontToBack = false;
};

// The goose engine's logger: subsystem "eu.blinkvista", category "GooseAnimator".
const oslog::Logger& lok_goose();

}  // namespace saver
