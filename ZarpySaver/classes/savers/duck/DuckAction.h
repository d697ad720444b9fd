// The time line of a duck instance: actions over a closed range of local frames that
// change the instance's model in place, one step per frame. Most are key-frame
// animations of one field through an easing curve; a stop action ends the instance, and
// a custom action runs a closure.
#pragma once

#include "ZarpySaver/classes/savers/duck/Easing.h"

#include "QuillmarkAll/grids/CheckedMath.h"
#include "QuillmarkAll/grids/IntRanges.h"
#include "metal/Simd.h"

#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace saver {

using Int = std::int64_t;

class DuckInstance;

class DuckAction {
public:
    explicit DuckAction(qm::ClosedIntRange range);
    // The range from ... from + duration.
    DuckAction(Int from, Int duration);
    virtual ~DuckAction() = default;
    DuckAction(const DuckAction&) = delete;
    DuckAction& operator=(const DuckAction&) = delete;

    virtual Int startFrame() const { return range.lowerBound(); }
    virtual Int endFrame() const { return range.upperBound(); }
    virtual Int duration() const { return range.upperBound() - range.lowerBound(); }
    // One step at local frame f; the base does nothing.
    virtual void doAction(DuckInstance& instance, Int frameNumber);
    virtual std::string description() const;

    // The realm removes the instance when a stop action starts.
    bool isStop() const { return isStop_; }

    const qm::ClosedIntRange range;

protected:
    struct StopTag {};
    DuckAction(qm::ClosedIntRange range, StopTag) : range(range), isStop_(true) {}

private:
    const bool isStop_ = false;
};

// a before b when a starts earlier, or both start together and a ends no later.
bool operator<(const DuckAction& a, const DuckAction& b);
// Actions are equal only to themselves.
inline bool operator==(const DuckAction& a, const DuckAction& b) { return &a == &b; }

class DuckAction_Stop final : public DuckAction {
public:
    // The range at ... at.
    explicit DuckAction_Stop(Int at) : DuckAction(qm::ClosedIntRange(at, at), StopTag{}) {}
};

// The key-frame step: the first run takes the field's current value as `fromValue` when
// none is given; at local frame f of a ... b, t = (f − a + 1) / (b − a + 1) and the field
// becomes from + (to − from) · ease(t), so t = 1 at b.
template <typename Value>
class DuckAction_KeyFrameAnimation : public DuckAction {
public:
    DuckAction_KeyFrameAnimation(qm::ClosedIntRange range, std::optional<Value> fromValue, Value toValue,
                                 CurveEnum ease)
        : DuckAction(range), fromValue(fromValue), toValue(toValue), ease(ease) {}
    DuckAction_KeyFrameAnimation(Int from, Int duration, std::optional<Value> fromValue, Value toValue,
                                 CurveEnum ease)
        : DuckAction(from, duration), fromValue(fromValue), toValue(toValue), ease(ease) {}

    void doAction(DuckInstance& instance, Int frameNumber) override {
        if (!fromValue) fromValue = current(instance);
        const Int a = startFrame();
        const Int b = endFrame();
        const float t = float(qm::checkedAdd(qm::checkedSub(frameNumber, a), Int(1))) /
                        float(qm::checkedAdd(qm::checkedSub(b, a), Int(1)));
        apply(instance, *fromValue, function(ease)(t));
    }

    std::optional<Value> fromValue;
    Value toValue;
    CurveEnum ease;

protected:
    virtual Value current(const DuckInstance& instance) const = 0;
    virtual void apply(DuckInstance& instance, const Value& from, float e) const = 0;
};

// Position x and y; z is left alone.
class DuckAction_KeyFrameAnimation_Position final : public DuckAction_KeyFrameAnimation<simd::float2> {
public:
    using DuckAction_KeyFrameAnimation::DuckAction_KeyFrameAnimation;

protected:
    simd::float2 current(const DuckInstance& instance) const override;
    void apply(DuckInstance& instance, const simd::float2& from, float e) const override;
};

class DuckAction_KeyFrameAnimation_Scale final : public DuckAction_KeyFrameAnimation<float> {
public:
    using DuckAction_KeyFrameAnimation::DuckAction_KeyFrameAnimation;

protected:
    float current(const DuckInstance& instance) const override;
    void apply(DuckInstance& instance, const float& from, float e) const override;
};

class DuckAction_KeyFrameAnimation_Rotation final : public DuckAction_KeyFrameAnimation<float> {
public:
    using DuckAction_KeyFrameAnimation::DuckAction_KeyFrameAnimation;

protected:
    float current(const DuckInstance& instance) const override;
    void apply(DuckInstance& instance, const float& from, float e) const override;
};

class DuckAction_KeyFrameAnimation_Alpha final : public DuckAction_KeyFrameAnimation<float> {
public:
    using DuckAction_KeyFrameAnimation::DuckAction_KeyFrameAnimation;

protected:
    float current(const DuckInstance& instance) const override;
    void apply(DuckInstance& instance, const float& from, float e) const override;
};

// position.x += (sin(2π · (f mod 100) / 100) · 0.5 + 0.5) · speed.
class CustomDuckAction_Blow final : public DuckAction {
public:
    CustomDuckAction_Blow(Int from, Int duration, float speed) : DuckAction(from, duration), speed(speed) {}
    void doAction(DuckInstance& instance, Int frameNumber) override;
    float speed;
};

// alpha = 0 below 0.1, else alpha · 0.97.
class CustomDuckAction_AlphaDown final : public DuckAction {
public:
    using DuckAction::DuckAction;
    void doAction(DuckInstance& instance, Int frameNumber) override;
};

// rotation = sin(2π · (f mod percTotal) / percTotal) · π / 6; percTotal must be positive.
class CustomDuckAction_Wobble final : public DuckAction {
public:
    CustomDuckAction_Wobble(qm::ClosedIntRange range, Int percTotal);
    CustomDuckAction_Wobble(Int from, Int duration, Int percTotal);
    void doAction(DuckInstance& instance, Int frameNumber) override;
    const Int percTotal;
};

// Calls its closure with itself, the instance and the local frame. The closure is kept
// inside the action, so making one costs no allocation of its own.
class CustomDuckActionC final : public DuckAction {
public:
    static constexpr std::size_t closureCapacity = 128;

    template <typename Closure>
        requires std::is_invocable_v<Closure&, CustomDuckActionC&, DuckInstance&, Int>
    CustomDuckActionC(Int from, Int duration, Closure closure) : DuckAction(from, duration) {
        using C = std::decay_t<Closure>;
        static_assert(sizeof(C) <= closureCapacity && alignof(C) <= alignof(std::max_align_t),
                      "the closure does not fit into the action");
        ::new (static_cast<void*>(storage_)) C(std::move(closure));
        call_ = [](void* p, CustomDuckActionC& action, DuckInstance& instance, Int f) {
            (*static_cast<C*>(p))(action, instance, f);
        };
        destroy_ = [](void* p) noexcept { static_cast<C*>(p)->~C(); };
    }
    ~CustomDuckActionC() override { destroy_(storage_); }

    void doAction(DuckInstance& instance, Int frameNumber) override { call_(storage_, *this, instance, frameNumber); }

private:
    alignas(std::max_align_t) std::byte storage_[closureCapacity];
    void (*call_)(void*, CustomDuckActionC&, DuckInstance&, Int) = nullptr;
    void (*destroy_)(void*) noexcept = nullptr;
};

}  // namespace saver
