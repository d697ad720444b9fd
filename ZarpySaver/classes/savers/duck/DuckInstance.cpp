/*
 * Steps one emoji along its own time line and writes the record it is drawn from. Actions enter a
 * sorted waiting list, move to the running list on their start frame, and change the instance
 * through doAction until their end frame has passed. A true result from animateDuckModel tells the
 * caller to remove the instance. Drawing is a separate step: writeInstanceVaryable turns the
 * model, as the actions left it, into a matrix and alpha. The emoji number is valid for one bundle
 * only, so renumber has to run when the bundle changes.
 */
#include "ZarpySaver/classes/savers/duck/DuckInstance.h"

#include "Emojis/MtlEmojiBrandTextureBundle.h"
#include "foundation/Fatal.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace saver {

// The inner braces are columns. The translation stands in the last one, so neither turn nor scale
// affects position or shift. With scale 2, a quarter turn and position (5, 0), the quad's point
// (0.5, 0) lands on (5, 1).
simd::float4x4 DuckPoscroal::calculateEmojiMatrix(float z) const {
    const simd::float2 shift = localPositionShift.value_or(simd::float2{0, 0});
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    // T · Rz · S written out; the z entry is the rotation's own c + (1 − c), as a
    // rotation about (0, 0, 1) builds it.
    return {{c * scale, s * scale, 0, 0},
            {-s * scale, c * scale, 0, 0},
            {0, 0, c + (1 - c), 0},
            {position.x + shift.x, position.y + shift.y, z, 1}};
}

DuckInstance::DuckInstance(std::int16_t emojiNumber, Int startFrameNumber, std::optional<Int> durationInFrames,
                           const DuckPool& pool)
    : startFrameNumber(startFrameNumber),
      durationInFrames(durationInFrames),
      waitingActions(ActionList::allocator_type(pool)),
      runningActions(ActionList::allocator_type(pool)),
      givenScalars_(DuckAllocator<std::uint32_t>(pool)) {
    varyables.emojiNumber = emojiNumber;
    varyables.alpha = 0;
}

void DuckInstance::giveEmoji(const emojis::EmojiIdentifier& eid, std::int16_t emojiNumber) {
    varyables.emojiNumber = emojiNumber;
    givenScalars_.assign(eid.uint32s().begin(), eid.uint32s().end());
}

emojis::EmojiIdentifier DuckInstance::givenEmoji() const {
    return emojis::EmojiIdentifier(emojis::UInt32s(givenScalars_.begin(), givenScalars_.end()));
}

void DuckInstance::renumber(const emojis::MtlEmojiBrandTextureBundle& previous,
                            const emojis::MtlEmojiBrandTextureBundle& bound) {
    // A given emoji is looked up by its own scalars, so it can be found again in a later bundle
    // even after one that lacked it.
    if (!givenScalars_.empty()) {
        varyables.emojiNumber = bound.emojiNumber(givenEmoji()).value_or(noEmojiNumber);
        return;
    }
    const auto n = varyables.emojiNumber;
    // A bare number means something only through the previous bundle. One outside it names no
    // emoji there and stays unchanged.
    if (n < 0 || std::size_t(n) >= previous.eids().size()) return;
    varyables.emojiNumber = bound.emojiNumber(previous.eids()[std::size_t(n)]).value_or(noEmojiNumber);
}

void DuckInstance::insertWatingAction(std::shared_ptr<DuckAction> action) {
    qm::precondition(action != nullptr, "insertWatingAction without an action");
    waitingActions.push_back(std::move(action));
    sortWaitingFrom(waitingActions.size() - 1);
}

void DuckInstance::insertWatingActions(std::span<const std::shared_ptr<DuckAction>> actions) {
    // Taken before the appends, since it marks where the sorted part ends.
    const std::size_t firstNew = waitingActions.size();
    for (const auto& action : actions) {
        qm::precondition(action != nullptr, "insertWatingActions without an action");
        waitingActions.push_back(action);
    }
    sortWaitingFrom(firstNew);
}

// The list before firstNew is sorted already; an insertion sort of the rest keeps equal
// actions in their order (a stable sort) and needs no buffer.
void DuckInstance::sortWaitingFrom(std::size_t firstNew) {
    for (std::size_t i = firstNew; i < waitingActions.size(); ++i) {
        // The new action moves left until its neighbour is not later. With (start, end) pairs (0,
        // 10) and (30, 60), adding (30, 40) takes one swap and stops behind (0, 10).
        for (std::size_t j = i; j > 0; --j) {
            const DuckAction& before = *waitingActions[j - 1];
            const DuckAction& after = *waitingActions[j];
            const bool afterComesFirst =
                after.startFrame() < before.startFrame() ||
                (after.startFrame() == before.startFrame() && after.endFrame() < before.endFrame());
            if (!afterComesFirst) break;
            std::swap(waitingActions[j - 1], waitingActions[j]);
        }
    }
}

bool DuckInstance::animateDuckModel(Int frameNumber) {
    const Int f = qm::checkedSub(frameNumber, startFrameNumber);
    // The test is for equality, so the caller must step every frame. An instance with start 100
    // and duration 120 is removed at frame 220, before any action runs there; a duration of 0 ends
    // it at its first frame.
    if (durationInFrames && *durationInFrames == f) return true;

    // Running actions, in start order; those that ended before f are dropped unrun.
    bool anyEnded = false;
    // doAction receives the instance and could append to this list; with the count fixed, such an
    // action is not run in this loop.
    const std::size_t runningCount = runningActions.size();
    for (std::size_t i = 0; i < runningCount; ++i) {
        DuckAction& action = *runningActions[i];
        // Strictly less, so an action still runs on its end frame: with end 30 it runs at 30 and
        // is dropped at 31.
        if (action.endFrame() < f) {
            anyEnded = true;
            continue;
        }
        action.doAction(*this, f);
    }
    if (anyEnded) {
        std::erase_if(runningActions, [f](const std::shared_ptr<DuckAction>& a) { return a->endFrame() < f; });
    }

    // Waiting actions that start now; the walk stops at the first one that starts later.
    // Those that started in the past never start: they leave the list with the started ones.
    std::size_t consumed = 0;
    while (consumed < waitingActions.size()) {
        DuckAction* action = waitingActions[consumed].get();
        const Int start = action->startFrame();
        if (start > f) break;
        // Counted before the checks below, so that skipped actions are erased along with the
        // started ones.
        ++consumed;
        if (start < f) continue;
        // Leaves without the erase below, which is fine because the realm drops the whole
        // instance.
        if (action->isStop()) return true;
        runningActions.push_back(waitingActions[consumed - 1]);
        // The running loop is already over, so a new action gets its first frame here, exactly
        // once.
        action->doAction(*this, f);
    }
    if (consumed > 0) waitingActions.erase(waitingActions.begin(), waitingActions.begin() + std::ptrdiff_t(consumed));
    return false;
}

void DuckInstance::writeInstanceVaryable(DuuseInstanceVaryables& into, float z) {
    // Kept in step for readers of the model; the matrix takes z from the argument.
    poscroal.position.z = z;
    varyables.localWorldMatrix = poscroal.calculateEmojiMatrix(z);
    varyables.alpha = poscroal.alpha;
    // Matrix and alpha must be refreshed before this copy, or the record would show the previous
    // state.
    std::memcpy(static_cast<void*>(&into), &varyables, sizeof(DuuseInstanceVaryables));
}

std::string DuckInstance::description() const {
    char xy[64];
    std::snprintf(xy, sizeof xy, "SIMD2<Float>(%g, %g)", double(poscroal.position.x), double(poscroal.position.y));
    return "DuckInstance(startFrame:" + std::to_string(startFrameNumber) +
           ",duration:" + (durationInFrames ? std::to_string(*durationInFrames) : std::string("nil")) +
           ", poscroal.xy:" + xy + ")";
}

}  // namespace saver
