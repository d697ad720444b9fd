// One emoji of a duck canvas: its model (place, scale, turn, alpha), the time line of
// actions that changes the model frame by frame, and the GPU record it is drawn from.
#pragma once

#include "ZarpySaver/classes/savers/duck/DuckAction.h"
#include "ZarpySaver/classes/savers/duck/DuckPool.h"
#include "ZarpySaver/classes/savers/duuse/DuuseInstanceVaryables.h"

#include "Emojis/EmojiIdentifier.h"
#include "metal/Simd.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace emojis {
class MtlEmojiBrandTextureBundle;
}

namespace saver {

// The animated model of one instance, in world units.
struct DuckPoscroal {
    // z is overwritten at every draw with the instance's depth index.
    simd::float3 position;
    // Added to x and y, not turned with the emoji.
    std::optional<simd::float2> localPositionShift;
    // The side length of the drawn unit quad.
    float scale = 1;
    // Radians about z, counter-clockwise.
    float rotation = 0;
    float alpha = 0;

    // T(x + sx, y + sy, z) · Rz(rotation) · S(scale, scale, 1); z is the argument, not
    // position.z.
    simd::float4x4 calculateEmojiMatrix(float z) const;
};

class DuckInstance {
public:
    using ActionList = std::vector<std::shared_ptr<DuckAction>, DuckAllocator<std::shared_ptr<DuckAction>>>;

    // Identity matrix, the emoji number, alpha 0, rendering on, no actions. The action
    // lists take their memory from the pool (the heap when none is given).
    DuckInstance(std::int16_t emojiNumber, Int startFrameNumber, std::optional<Int> durationInFrames,
                 const DuckPool& pool = {});
    DuckInstance(const DuckInstance&) = delete;
    DuckInstance& operator=(const DuckInstance&) = delete;

    // Append, then a stable sort of the whole waiting list by the action order.
    void insertWatingAction(std::shared_ptr<DuckAction> action);
    void insertWatingActions(std::span<const std::shared_ptr<DuckAction>> actions);
    void insertWatingActions(std::initializer_list<std::shared_ptr<DuckAction>> actions) {
        insertWatingActions(std::span<const std::shared_ptr<DuckAction>>(actions.begin(), actions.size()));
    }

    // One realm step at canvas frame F: runs, starts and drops actions; answers whether
    // the realm is to remove the instance.
    bool animateDuckModel(Int frameNumber);

    // Sets position.z, the record's matrix and alpha, and copies the record.
    void writeInstanceVaryable(DuuseInstanceVaryables& into, float z);

    // The emoji the transmitter handed out, with its number in the bound bundle.
    void giveEmoji(const emojis::EmojiIdentifier& eid, std::int16_t emojiNumber);
    // The number of the given emoji in another bundle (0x7FFF where it lacks the emoji).
    // An instance made from a bare number is numbered through the bundle it came from.
    void renumber(const emojis::MtlEmojiBrandTextureBundle& previous, const emojis::MtlEmojiBrandTextureBundle& bound);
    // The given emoji; empty for an instance made from a bare number.
    emojis::EmojiIdentifier givenEmoji() const;

    std::string description() const;

    const Int startFrameNumber;
    const std::optional<Int> durationInFrames;
    DuuseInstanceVaryables varyables;
    bool isRendering = true;
    DuckPoscroal poscroal;
    // Always sorted by the action order.
    ActionList waitingActions;
    // In the order they were started.
    ActionList runningActions;

private:
    void sortWaitingFrom(std::size_t firstNew);

    // The given emoji's scalars, from the pool, so that handing one out stays off the heap.
    std::vector<std::uint32_t, DuckAllocator<std::uint32_t>> givenScalars_;
};

}  // namespace saver
