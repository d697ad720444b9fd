// The rhythm of a mode on a base of 60 ticks per second: model steps per second, ticks
// between two steps, and on which frames the picture is drawn.
#pragma once

#include <cstdint>
#include <string>

namespace saver {

class SaverTiming {
public:
    using Int = std::int64_t;

    // fps must divide 60 (1, 2, 3, 4, 5, 6, 10, 12, 15, 20, 30 or 60); anything else stops
    // the process.
    SaverTiming(Int fps, Int drawFrameInterval);

    // One step every t ticks, never faster than 60 steps per second: t of 60 and more must
    // be a multiple of 60 (one step a second, drawn every t / 60 frames); below 60 gives
    // 60 / t steps t ticks apart. t of 0 or less stops the process.
    static SaverTiming optimalForTickInterval(Int ticks);

    static const SaverTiming everyTick;
    static const SaverTiming thirtyFps;
    static const SaverTiming sixtyFps;

    Int fps() const { return fps_; }
    Int ticksBetweenFrames() const { return ticksBetweenFrames_; }
    Int drawFrameInterval() const { return drawFrameInterval_; }

    // An interval in ticks as a number of steps of this timing, at least 1.
    Int changeSackInterval_in_frames(Int ticks) const;

    std::string description() const;

    // ticksBetweenFrames follows from fps.
    friend bool operator==(const SaverTiming& a, const SaverTiming& b) {
        return a.fps_ == b.fps_ && a.drawFrameInterval_ == b.drawFrameInterval_;
    }

private:
    constexpr SaverTiming(Int fps, Int ticksBetweenFrames, Int drawFrameInterval)
        : fps_(fps), ticksBetweenFrames_(ticksBetweenFrames), drawFrameInterval_(drawFrameInterval) {}

    Int fps_;
    Int ticksBetweenFrames_;
    Int drawFrameInterval_;
};

inline constexpr SaverTiming SaverTiming::everyTick{60, 1, 1};
inline constexpr SaverTiming SaverTiming::thirtyFps{30, 2, 1};
inline constexpr SaverTiming SaverTiming::sixtyFps{60, 1, 1};

}  // namespace saver
