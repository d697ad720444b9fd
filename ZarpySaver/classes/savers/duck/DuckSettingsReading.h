// What the duck modes' descriptions share: their common settings lines, and reading the
// stored values back. Stored values are outside input (the file can be edited by hand),
// so each one is checked against what its line offers: a missing or out-of-range value
// becomes the line's default and reversed range ends are swapped, each with a log line,
// instead of stopping the process later.
#pragma once

#include "ZarpySaver/classes/TransmitterSettings.h"
#include "ZarpySaver/classes/savers/duck/DuckAnimator.h"
#include "ZarpySaver/classes/settingsVollers/SaverSettingsLinesData.h"
#include "ZarpySaver/classes/settingsVollers/SettingsLine.h"

#include "QuillmarkAll/grids/IntRanges.h"

#include <optional>
#include <string>
#include <vector>

namespace emojis {
class EmojiManagers;
}

namespace saver {

class ScreenSaverDescription;

// The stored values of one mode's own lines, under its code + "_" + the line's code.
class DuckLinesReader {
public:
    DuckLinesReader(const SaverSettingsLinesData& data, std::string modeCode)
        : data_(data), modeCode_(std::move(modeCode)) {}

    Int integer(const std::string& code, Int min, Int max, Int fallback) const;
    // One of the offered values.
    Int offeredInteger(const std::string& code, const std::vector<Int>& offered, Int fallback) const;
    double real(const std::string& code, double min, double max, double fallback) const;
    // One of the offered values, read from the double values.
    double offeredReal(const std::string& code, const std::vector<double>& offered, double fallback) const;
    bool flag(const std::string& code, bool fallback) const;
    // A check-box pair; fewer than two values give the defaults.
    std::pair<bool, bool> flagPair(const std::string& code, std::pair<bool, bool> fallback) const;
    std::optional<std::string> text(const std::string& code) const;
    // code + "1" and code + "2", each end checked on its own, then ordered.
    qm::ClosedIntRange intRange(const std::string& code, Int min, Int max, Int lower, Int upper) const;
    ClosedFloatRange floatRange(const std::string& code, double min, double max, double lower, double upper) const;

    const std::string& modeCode() const { return modeCode_; }

private:
    std::string key(const std::string& code) const { return modeCode_ + "_" + code; }

    const SaverSettingsLinesData& data_;
    std::string modeCode_;
};

// The common lines of the duck modes, in the sheet's order: brand, emoji bags, sack
// interval and (unless left out) emoji interval.
std::vector<SettingsLine> duckCommonLines(const emojis::EmojiManagers& emojiManagers, bool withEmojiProgressInterval);

// The canvas settings from the stored common lines: the type manager's brand of the
// stored name (else its good default), the stored bag codes, and the transmitter
// settings (none without a set-progress interval; eachEmoji when the emoji interval is
// absent or names no interval).
DuckCanvasViewSettings duckCanvasSettings(const emojis::EmojiManagers& emojiManagers, const SaverSettingsLinesData& data);

// The canvas settings of a mode that runs with random settings: a brand of Random's
// choice, the stored bag codes, sacks every minute and the given emoji pace.
DuckCanvasViewSettings duckRandomCanvasSettings(const ScreenSaverDescription& description,
                                                const emojis::EmojiManagers& emojiManagers,
                                                const SaverSettingsLinesData& data,
                                                EmojiProgressInterval emojiProgressInterval);

// The sign of a random 64-bit integer, which picks one of a mode's two presets.
bool randomPresetIsNegative();

// The descriptions' logger: subsystem "eu.blinkvista", category "DuckSettings".
const oslog::Logger& duckSettingsLogger();

}  // namespace saver
