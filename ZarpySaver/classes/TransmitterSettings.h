// The pacing of the emoji feed: how often the transmitter moves its provider on to the
// next emoji and to the next sack.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace saver {

// How long one emoji stays on offer. Each case is the number of frames it stands for,
// which is also what the settings lines store; the two negative numbers are markers.
enum class EmojiProgressInterval : std::int64_t {
    eachEmoji = -1000,       // every emoji handed out is used once
    eachActiveFrame = -2000,  // advance after every frame in which one was handed out
    secondHalf = 30,
    second = 60,
    seconds5 = 300,
    seconds10 = 600,
    minute = 3600,
    minutes10 = 36000,
    off = std::numeric_limits<std::int64_t>::max(),  // never, in practice
};

inline constexpr std::array<EmojiProgressInterval, 9> allEmojiProgressIntervals{
    EmojiProgressInterval::eachEmoji, EmojiProgressInterval::eachActiveFrame, EmojiProgressInterval::secondHalf,
    EmojiProgressInterval::second,    EmojiProgressInterval::seconds5,        EmojiProgressInterval::seconds10,
    EmojiProgressInterval::minute,    EmojiProgressInterval::minutes10,       EmojiProgressInterval::off,
};

constexpr std::int64_t frames(EmojiProgressInterval interval) {
    return static_cast<std::int64_t>(interval);
}

// EmojiProgressInterval.from(ticks:): the case whose number it is; none otherwise.
std::optional<EmojiProgressInterval> emojiProgressIntervalFrom(std::optional<std::int64_t> ticks);
std::string description(EmojiProgressInterval interval);

struct TransmitterSettings {
    // Frames between two changes of sack; none means never. Must not be 0.
    std::optional<std::int64_t> setProgressInterval;
    EmojiProgressInterval emojiProgressInterval = EmojiProgressInterval::off;

    static const TransmitterSettings noProgressSettings;
    static const TransmitterSettings set60seconds_eachEmoji;
    static const TransmitterSettings set60seconds_emojiSecondHalf;
};

inline const TransmitterSettings TransmitterSettings::noProgressSettings{std::nullopt, EmojiProgressInterval::off};
inline const TransmitterSettings TransmitterSettings::set60seconds_eachEmoji{3600, EmojiProgressInterval::eachEmoji};
// Named for a minute, but the sack changes every 1800 frames.
inline const TransmitterSettings TransmitterSettings::set60seconds_emojiSecondHalf{1800,
                                                                                    EmojiProgressInterval::secondHalf};

}  // namespace saver
