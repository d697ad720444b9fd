// Presents emoji groups one after another: each group's name in keycap tiles along the
// top, its emoji as a block (or sprinkled), a hold, the name wiped from its end and the
// board cleared along a spiral. Each group is five drawing commands, stepped a fixed
// number of elements at a time.
#pragma once

#include "ZarpySaver/classes/savers/grid/MatrixAnimator.h"
#include "ZarpySaver/classes/savers/grid/MatrixDrawingCommand.h"
#include "ZarpySaver/classes/settingsVollers/SaverSettingsLinesData.h"

#include "Emojis/EmojiGroup.h"
#include "Emojis/EmojiInfo3.h"

#include <memory>
#include <optional>
#include <vector>

namespace saver {

struct MatrixAnimator_GroupedSettings {
    enum class Mode : qm::Int { blocks = 0, blocks_shuffled = 1, sprinkle = 2 };
    enum class SkinToneFilter { expanded, oneEachAllSameRandomSkinTone, oneEachRandomSkinTone };

    qm::Int presentationHaltTuration = 60;
    Mode mode = Mode::blocks;
    qm::Int modeSprinkleMultiplier = 1;
    bool groupsInAToZOrder = true;
    // Absent: a random filter for each group.
    std::optional<SkinToneFilter> skinToneFilterType;
    std::vector<emojis::EmojiGroup> groups;
    qm::Int epf = 1;
};

class MatrixAnimator_Grouped : public MatrixAnimator {
public:
    using Settings = MatrixAnimator_GroupedSettings;
    using Command = MatrixDrawingCommand<emojis::EmojiIdentifier>;

    // The modes' constructor: timing and settings from the lines, or with a random
    // preset (1: blocks one element a step; 0: sprinkling a hundred a step).
    MatrixAnimator_Grouped(emojis::EmojiManagers emojiManagers, const SaverSettingsLinesData& saverSettingsLinesData,
                           std::vector<emojis::EmojiGroup> groups, std::optional<Settings::SkinToneFilter> skinToneFilterType,
                           std::optional<qm::Int> randomSettingsInt);
    // The group list must not be empty.
    MatrixAnimator_Grouped(emojis::EmojiManagers emojiManagers, Settings settings, SaverTiming timing);

    virtual std::vector<std::unique_ptr<Command>>& commands() { return commands_; }
    virtual qm::Int currentCommandIndex() const { return currentCommandIndex_; }
    virtual void setCurrentCommandIndex(qm::Int i) { currentCommandIndex_ = i; }
    virtual qm::Int currentCommandDrawIndex() const { return currentCommandDrawIndex_; }
    virtual void setCurrentCommandDrawIndex(qm::Int i) { currentCommandDrawIndex_ = i; }
    virtual qm::Int groupIndex() const { return groupIndex_; }
    virtual void setGroupIndex(qm::Int i) { groupIndex_ = i; }
    // The five commands of the next group.
    virtual void setupCommandsArray(EmojiMatrix& matrix);

    void setup(EmojiMatrix& matrix) override;
    void animateStep(EmojiMatrix& matrix, std::int64_t frameNumber) override;

    const Settings& settings() const { return settings_; }
    // The catalogue rows the group shows, skin tones applied with the filter given (or
    // the settings' one, or a random one).
    std::vector<emojis::EmojiInfo3> rowsFor(const emojis::EmojiGroup& group,
                                            std::optional<Settings::SkinToneFilter> filter) const;
    // The title's start column and row of the current group, for tests.
    qm::MatrixCoordinate titleOrigin() const { return titleOrigin_; }

private:
    static Settings settingsFrom(const SaverSettingsLinesData& ssld, std::vector<emojis::EmojiGroup> groups,
                                 std::optional<Settings::SkinToneFilter> skinToneFilterType,
                                 std::optional<qm::Int> randomSettingsInt);
    std::unique_ptr<Command> contentCommand(const std::vector<emojis::EmojiIdentifier>& eids, qm::Int width,
                                            qm::Int height, qm::Int y0) const;

    std::vector<std::unique_ptr<Command>> commands_;
    qm::Int currentCommandIndex_ = 0;
    qm::Int currentCommandDrawIndex_ = 0;
    Settings settings_;
    qm::Int groupIndex_ = -1;
    qm::MatrixCoordinate titleOrigin_{0, 0};
};

}  // namespace saver
