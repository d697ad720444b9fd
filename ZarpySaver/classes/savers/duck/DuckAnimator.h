// The base of each duck mode's animator: once per frame number it adds the mode's new
// instances and their actions to the realm, before the realm steps them. The three
// flags tell the canvas how to draw: the order within a bucket, a mode's own switch
// (the key "o") and an optional slow turn of the whole picture.
#pragma once

#include "ZarpySaver/classes/TransmitterSettings.h"
#include "ZarpySaver/classes/savers/duck/DuckRealm.h"

#include "Emojis/Brand.h"
#include "Emojis/EmojiBag.h"
#include "QuillmarkAll/os/FloatingPoint+Quillmark.h"
#include "foundation/OSLog.h"

#include <optional>
#include <string>
#include <vector>

namespace saver {

class Transmitter;

// What a mode's view factory hands the duck canvas.
struct DuckCanvasViewSettings {
    emojis::Brand brand;
    // The emoji bags that feed the canvas's provider.
    std::vector<emojis::EmojiBagCode> bagCodes;
    // None when the common line "setProgressInterval" holds no value.
    std::optional<TransmitterSettings> transmitterSettings;
};

class DuckAnimator {
public:
    // flag_poked off, no turning camera; a subclass may set the turn itself.
    explicit DuckAnimator(bool renderOrderFrontToBack);
    virtual ~DuckAnimator() = default;
    DuckAnimator(const DuckAnimator&) = delete;
    DuckAnimator& operator=(const DuckAnimator&) = delete;

    // True puts a bucket's first instance in front, false its last (the newest).
    virtual bool renderOrderFrontToBack() const { return renderOrderFrontToBack_; }
    virtual void setRenderOrderFrontToBack(bool on) { renderOrderFrontToBack_ = on; }
    virtual bool flag_poked() const { return flag_poked_; }
    virtual void setFlag_poked(bool on) { flag_poked_ = on; }
    // Full turns of the camera every 36000 frames; negative turns the other way.
    virtual std::optional<Int> rotationsPerTenMinutes() const { return rotationsPerTenMinutes_; }
    virtual void setRotationsPerTenMinutes(std::optional<Int> turns) { rotationsPerTenMinutes_ = turns; }

    // Once, at the end of the canvas's set-up; the base does nothing.
    virtual void setup(DuckRealm& realm, const DuckCanvasViewSettings& canvasSettings, Transmitter& transmitter);
    // Once per frame number, before the realm's step; the base does nothing.
    virtual void updateModelToFrame(Int frameNumber, DuckRealm& realm, const DuckCanvasViewSettings& canvasSettings,
                                    Transmitter& transmitter);

private:
    bool renderOrderFrontToBack_;
    bool flag_poked_ = false;
    std::optional<Int> rotationsPerTenMinutes_;
};

// The duck animators' logger: subsystem "eu.blinkvista", category "DuckAnimator".
const oslog::Logger& lok_da();

// A closed range of Float; the upper end below the lower stops the process.
struct ClosedFloatRange {
    float lowerBound;
    float upperBound;
    ClosedFloatRange(float lowerBound, float upperBound);
    // A uniform draw from the range, both ends included.
    float random() const;
    friend bool operator==(const ClosedFloatRange&, const ClosedFloatRange&) = default;
};

}  // namespace saver
