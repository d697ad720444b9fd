// Stand-in for SKTransition, the fade only: over the first half the outgoing scene is
// veiled by the colour rising, over the second half the incoming one is unveiled. While
// it runs the view holds both scenes still (no update, actions or physics) without
// touching their paused flags. Not covered: the other transitions, pausing the
// scenes' flags during the transition.
#pragma once

#include "coregraphics/Color.h"

#include <memory>

namespace sk {

class Transition {
public:
    Transition(cg::Color color, double duration) : color_(color), duration_(duration) {}
    // fade(with:duration:)
    static std::shared_ptr<Transition> fade(cg::Color with, double duration) {
        return std::make_shared<Transition>(with, duration);
    }
    cg::Color color() const { return color_; }
    double duration() const { return duration_; }

private:
    cg::Color color_;
    double duration_;
};

using TransitionPtr = std::shared_ptr<Transition>;

}  // namespace sk
