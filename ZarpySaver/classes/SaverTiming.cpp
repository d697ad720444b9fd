/*
 * Derives a mode's step rate and drawing interval on the 60-tick base and converts tick intervals
 * into steps, rounding down in whole numbers.
 */
#include "ZarpySaver/classes/SaverTiming.h"

#include "foundation/Fatal.h"

#include <algorithm>

namespace saver {

SaverTiming::SaverTiming(Int fps, Int drawFrameInterval) {
    // Comes first because a remainder by zero is undefined.
    if (fps == 0) qm::fatal("Division by zero in remainder operation");
    qm::precondition(60 % fps == 0, "fps must divide 60");
    // Needed besides the divisor test, which a negative such as -5 passes.
    qm::precondition(fps > 0, "fps must be positive");
    qm::precondition(fps <= 60, "fps must be at most 60");
    fps_ = fps;
    ticksBetweenFrames_ = 60 / fps;
    drawFrameInterval_ = drawFrameInterval;
}

SaverTiming SaverTiming::optimalForTickInterval(Int ticks) {
    if (ticks == 0) qm::fatal("Division by zero");
    qm::precondition(ticks > 0, "tick interval must be positive");
    if (ticks >= 60) {
        qm::precondition(ticks % 60 == 0, "tick interval of a minute or more must be a multiple of 60");
        // 120 ticks give one step a second, drawn every 2 frames.
        return SaverTiming(1, 60, ticks / 60);
    }
    // 7 ticks give 8 steps; the private constructor does not require a divisor of 60.
    return SaverTiming(60 / ticks, ticks, 1);
}

SaverTiming::Int SaverTiming::changeSackInterval_in_frames(Int ticks) const {
    if (ticksBetweenFrames_ == 0) qm::fatal("Division by zero");
    // With 2 ticks between steps, 45 ticks make 22 steps and 1 tick is raised to 1.
    return std::max<Int>(1, ticks / ticksBetweenFrames_);
}

std::string SaverTiming::description() const {
    return "SaverTiming(fps: " + std::to_string(fps_) + ", ticksBetweenFrames: " + std::to_string(ticksBetweenFrames_) +
           ", drawFrameInterval: " + std::to_string(drawFrameInterval_) + ")";
}

}  // namespace saver
