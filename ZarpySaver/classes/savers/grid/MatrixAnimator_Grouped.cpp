/*
 * Runs a repeating cycle of drawing commands over the board. setupCommandsArray picks a group and
 * builds its commands for title, content, hold, wipe and clear; animateStep draws a slice of epf
 * elements from the current one and goes on to the next when it is done. When the index wraps to
 * the first command, the list is rebuilt for another group. setup must run before the first
 * animateStep, because the command list is empty until then. The command index and draw index
 * carry the progress between steps.
 */
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_Grouped.h"

#include "ZarpySaver/classes/savers/grid/GridModeChoices.h"

#include "Emojis/EmojiInfoManager.h"
#include "Emojis/QuilCode/QuilCodeAssetsSource.h"
#include "QuillmarkAll/grids/RandomDraws.h"
#include "foundation/Fatal.h"
#include "text/CaseMapping.h"

#include <algorithm>
#include <utility>

namespace saver {

using qm::Int;
using qm::MatrixCoordinate;
using Direction = qm::MatrixCoordinate::Direction;
using SkinToneFilter = MatrixAnimator_GroupedSettings::SkinToneFilter;
using Mode = MatrixAnimator_GroupedSettings::Mode;

namespace {

Int ceilDiv(Int a, Int b) { return (a + b - 1) / b; }

emojis::SkinTone randomTone() {
    const auto all = emojis::SkinTone::allCases();
    return all[std::size_t(qm::randomBelow(all.size()))];
}

}  // namespace

MatrixAnimator_Grouped::Settings MatrixAnimator_Grouped::settingsFrom(
    const SaverSettingsLinesData& ssld, std::vector<emojis::EmojiGroup> groups,
    std::optional<SkinToneFilter> skinToneFilterType, std::optional<Int> randomSettingsInt) {
    Settings s;
    if (randomSettingsInt) {
        const bool blocks = *randomSettingsInt != 0;
        s.mode = blocks ? Mode::blocks : Mode::sprinkle;
        s.modeSprinkleMultiplier = blocks ? 1 : 100;
        s.epf = blocks ? 1 : 100;
        s.presentationHaltTuration = 600;
    } else {
        const Int stored = ssld.fint("mode");
        // A stored number outside the enum falls back to blocks, so the cast cannot produce a mode
        // the other methods do not handle.
        s.mode = stored >= 0 && stored <= 2 ? Mode(stored) : Mode::blocks;
        s.modeSprinkleMultiplier = ssld.fint("modeSprinkleMultiplier");
        s.epf = ssld.fint("drawPerVuelta");
        s.presentationHaltTuration = ssld.presentationHaltTuration().value_or(60);
    }
    s.groupsInAToZOrder = ssld.fbool("groupsInAToZOrder");
    s.skinToneFilterType = skinToneFilterType;
    s.groups = std::move(groups);
    return s;
}

MatrixAnimator_Grouped::MatrixAnimator_Grouped(emojis::EmojiManagers emojiManagers, const SaverSettingsLinesData& ssld,
                                               std::vector<emojis::EmojiGroup> groups,
                                               std::optional<SkinToneFilter> skinToneFilterType,
                                               std::optional<Int> randomSettingsInt)
    : MatrixAnimator_Grouped(std::move(emojiManagers),
                             settingsFrom(ssld, std::move(groups), skinToneFilterType, randomSettingsInt),
                             gridTimingForTicks(ssld.timerIntervalInTicks(), SaverTiming(1, 1))) {}

MatrixAnimator_Grouped::MatrixAnimator_Grouped(emojis::EmojiManagers emojiManagers, Settings settings, SaverTiming timing)
    : MatrixAnimator(std::move(emojiManagers), timing), settings_(std::move(settings)) {
    qm::precondition(!settings_.groups.empty(), "MatrixAnimator_Grouped needs at least one group");
    qm::precondition(emojiManagers_.eim() != nullptr, "MatrixAnimator_Grouped needs the emoji catalogue");
    // In list order the show starts at a random group and cycles from there; the list is used as
    // given, without sorting here. With random order the index is not used and stays at -1.
    groupIndex_ = settings_.groupsInAToZOrder ? Int(qm::randomBelow(settings_.groups.size())) : -1;
    canAdvanceToNextBag_ = false;
}

void MatrixAnimator_Grouped::setup(EmojiMatrix& matrix) {
    setupCommandsArray(matrix);
    commands_.front()->setup(matrix);
}

std::vector<emojis::EmojiInfo3> MatrixAnimator_Grouped::rowsFor(const emojis::EmojiGroup& group,
                                                                std::optional<SkinToneFilter> filter) const {
    const auto& eim = *emojiManagers_.eim();
    std::vector<emojis::EmojiInfo3> rows;
    rows.reserve(group.emojis.size());
    for (const auto& emoji : group.emojis) rows.push_back(eim.forced(emoji));
    if (!group.hasAtLeastOneSkinToneSupportingEmoji) return rows;

    // The argument wins over the settings, and the settings over a random draw. setupCommandsArray
    // passes no filter, so without a setting each group draws its own. The 3 must match the number
    // of SkinToneFilter values.
    const SkinToneFilter chosen = filter ? *filter
                                  : settings_.skinToneFilterType
                                      ? *settings_.skinToneFilterType
                                      : SkinToneFilter(qm::randomBelow(3));
    std::vector<emojis::EmojiInfo3> toned;
    toned.reserve(rows.size());
    // Drawn once outside the loop so that all emoji of the group can share it;
    // oneEachRandomSkinTone draws again for each row instead.
    const emojis::SkinTone groupTone = randomTone();
    for (const auto& row : rows) {
        if (!row.supportsSkinTones()) {
            toned.push_back(row);
            continue;
        }
        switch (chosen) {
            case SkinToneFilter::expanded:
                for (auto tone : emojis::SkinTone::allCases()) toned.push_back(eim.get(row, tone));
                break;
            case SkinToneFilter::oneEachAllSameRandomSkinTone: toned.push_back(eim.get(row, groupTone)); break;
            case SkinToneFilter::oneEachRandomSkinTone: toned.push_back(eim.get(row, randomTone())); break;
        }
    }
    return toned;
}

std::unique_ptr<MatrixAnimator_Grouped::Command> MatrixAnimator_Grouped::contentCommand(
    const std::vector<emojis::EmojiIdentifier>& eids, Int width, Int height, Int y0) const {
    using EID = emojis::EmojiIdentifier;
    const Int n = Int(eids.size());
    if (settings_.mode == Mode::sprinkle)
        return std::make_unique<MatrixDrawingCommand_Random_Array<EID>>(eids, settings_.modeSprinkleMultiplier, false);

    // Leaves the rows around the title free: a title in row 0 puts the content at row 1, a title
    // in row 1 puts it at row 3 with row 2 blank.
    const Int top = 2 * y0 + 1;
    const Int rowsBelow = height - top;
    // A group without emoji, or a board without room below the title, shows no block;
    // the title, hold, wipe and clear still run.
    if (n == 0 || rowsBelow <= 0 || width <= 0) return std::make_unique<MatrixDrawingCommand_Wait<EID>>(0);

    std::vector<EID> shown = eids;
    if (settings_.mode == Mode::blocks_shuffled) qm::shuffle(shown);
    qm::MatrixRect rect(0, width - 1, top, height - 1);
    // With fewer emoji than cells, a block of random width is placed at random. The narrowest
    // width is the one whose height still fits: 10 emoji over 4 rows need at least 3 columns,
    // since 3 gives a height of 4 while 2 would need 5. The condition also keeps narrowest from
    // exceeding width, so the random range is valid. The rectangle is placed as if the area began
    // at row 0, then moved down by top.
    if (n < width * rowsBelow) {
        const Int narrowest = ceilDiv(n, rowsBelow);
        const Int bw = narrowest + qm::randomClosed(Int(0), width - narrowest);
        const Int bh = ceilDiv(n, bw);
        rect = qm::MatrixSize(width, rowsBelow).rectRandomlyPosition({bw, bh}).rectMovedBy(0, top);
    }
    return std::make_unique<MatrixDrawingCommand_FillRectArray<EID>>(rect, std::move(shown));
}

void MatrixAnimator_Grouped::setupCommandsArray(EmojiMatrix& matrix) {
    using EID = emojis::EmojiIdentifier;
    commands_.clear();
    const Int count = Int(settings_.groups.size());
    const emojis::EmojiGroup* group;
    if (settings_.groupsInAToZOrder) {
        group = &settings_.groups[std::size_t(groupIndex_)];
        // Advanced right away, so groupIndex_ already names the next group while this one is
        // shown.
        groupIndex_ = (groupIndex_ + 1) % count;
    } else {
        group = &settings_.groups[std::size_t(qm::randomBelow(std::uint64_t(count)))];
    }
    const Int width = matrix.size().width, height = matrix.size().height;
    const Int y0 = width >= 30 && height >= 18 ? 1 : 0;

    std::string title = group->code;
    for (auto& ch : title) {
        if (ch == '_') ch = '-';
        else if (ch == ' ') ch = '\t';
    }
    auto titleEids = emojis::KeycapedEmojiIdentifiersTransformer::eidsArray(text::uppercased(title));
    Int x0 = 0;
    // A title of 6 tiles on a board 20 wide starts anywhere from column 0 to 14. One that is too
    // long starts at column 0 and is cut to the width.
    const Int spare = width - Int(titleEids.size());
    if (spare > 0) x0 = qm::randomClosed(Int(0), spare);
    else titleEids.resize(std::size_t(std::max<Int>(width, 0)));
    // Taken after the cut and before the ids are moved into the title command, because the wipe
    // below needs the length actually drawn.
    const Int length = Int(titleEids.size());
    titleOrigin_ = {x0, y0};

    commands_.push_back(std::make_unique<MatrixDrawingCommand_Line<EID>>(titleOrigin_, Direction::right, std::move(titleEids)));

    std::vector<EID> eids;
    for (const auto& row : rowsFor(*group, std::nullopt)) eids.push_back(row.emoji().eid());
    commands_.push_back(contentCommand(eids, width, height, y0));

    // animateStep uses up epf elements a step, so multiplying by epf makes the hold's length
    // independent of drawing speed. With epf 100, a halt of 600 and both timing divisors 1, the
    // wait has 60000 elements and lasts 600 steps. Multiplying first keeps the integer divisions
    // from losing more than needed.
    const Int hold = settings_.epf * settings_.presentationHaltTuration / timing_.ticksBetweenFrames() /
                     timing_.drawFrameInterval();
    commands_.push_back(std::make_unique<MatrixDrawingCommand_Wait<EID>>(std::max<Int>(1, hold)));
    // Starts at the title's last tile and runs left: with x0 = 4 and length 6 it empties columns 9
    // down to 4.
    commands_.push_back(std::make_unique<MatrixDrawingCommand_Line_SingleElement<EID>>(
        MatrixCoordinate(x0 + length - 1, y0), Direction::left, std::nullopt, length));
    commands_.push_back(std::make_unique<MatrixDrawingCommand_Clear<EID>>(width * height));

    // Depends on the order of the pushes above: title, content and hold may end early on a full
    // board, but wipe and clear must not, as a full board is what they have to empty.
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        commands_[i]->setFlag_endingWhenMatrixIsFull(i < 3);
        commands_[i]->setFlag_endingWhenMatrixIsEmpty(true);
    }
}

void MatrixAnimator_Grouped::animateStep(EmojiMatrix& matrix, std::int64_t) {
    const Int epf = settings_.epf;
    // Without this, an epf of 0 would draw empty slices without getting on, and a negative one
    // would run the draw index backwards.
    if (epf <= 0) return;
    Command& c = *commands_[std::size_t(currentCommandIndex_)];
    const Int remaining = c.totalCount() - currentCommandDrawIndex_;
    const bool full = matrix.isFull(), empty = matrix.isEmpty();
    // Ending early does not skip the rest: everything left is drawn in this one step, so a title
    // begun on an empty board appears whole. Otherwise 250 elements at epf 100 take steps of 100,
    // 100 and 50. The next command waits for the next step even if part of epf is unused.
    if ((full && c.flag_endingWhenMatrixIsFull()) || (empty && c.flag_endingWhenMatrixIsEmpty()) || remaining <= epf) {
        c.draw(matrix, qm::HalfOpenIntRange(currentCommandDrawIndex_, std::max(currentCommandDrawIndex_, c.totalCount())));
        currentCommandIndex_ = (currentCommandIndex_ + 1) % Int(commands_.size());
        // Rebuilding the list destroys the command c refers to, so c must not be used from here
        // on.
        if (currentCommandIndex_ == 0) setupCommandsArray(matrix);
        commands_[std::size_t(currentCommandIndex_)]->setup(matrix);
        currentCommandDrawIndex_ = 0;
        return;
    }
    c.draw(matrix, qm::HalfOpenIntRange(currentCommandDrawIndex_, currentCommandDrawIndex_ + epf));
    currentCommandDrawIndex_ += epf;
}

}  // namespace saver
