/*
 * Carries out the steps that change a duck's position, scale, rotation and alpha, one call per
 * local frame. Key-frame actions supply two hooks to the shared template: current() reads the
 * starting value when none was given, and apply() blends from it to the target. The custom actions
 * write to the model directly.
 */
#include "ZarpySaver/classes/savers/duck/DuckAction.h"

#include "ZarpySaver/classes/savers/duck/DuckInstance.h"

#include "foundation/Fatal.h"

#include <cmath>

namespace saver {

namespace {

constexpr float pi = 3.1415925f;
constexpr float twoPi = 6.283185f;

}  // namespace

DuckAction::DuckAction(qm::ClosedIntRange range) : range(range) {}

// Both ends belong to the range: from 10 with duration 5 covers the six frames 10 to 15.
DuckAction::DuckAction(Int from, Int duration) : range(from, qm::checkedAdd(from, duration)) {}

// A stop action inherits this empty step; its effect comes from isStop(), not from doAction().
void DuckAction::doAction(DuckInstance&, Int) {}

std::string DuckAction::description() const {
    return "DuckAction(from:" + std::to_string(startFrame()) + ", to:" + std::to_string(endFrame()) + ")";
}

bool operator<(const DuckAction& a, const DuckAction& b) {
    if (a.startFrame() != b.startFrame()) return a.startFrame() < b.startFrame();
    return a.endFrame() <= b.endFrame();
}

simd::float2 DuckAction_KeyFrameAnimation_Position::current(const DuckInstance& instance) const {
    return {instance.poscroal.position.x, instance.poscroal.position.y};
}

void DuckAction_KeyFrameAnimation_Position::apply(DuckInstance& instance, const simd::float2& from, float e) const {
    instance.poscroal.position.x = from.x + (toValue.x - from.x) * e;
    instance.poscroal.position.y = from.y + (toValue.y - from.y) * e;
}

float DuckAction_KeyFrameAnimation_Scale::current(const DuckInstance& instance) const {
    return instance.poscroal.scale;
}

void DuckAction_KeyFrameAnimation_Scale::apply(DuckInstance& instance, const float& from, float e) const {
    // Blends from the fixed start, not the last frame's result, so steps do not accumulate: from 2
    // to 4 at e = 0.25 gives 2.5.
    instance.poscroal.scale = e * (toValue - from) + from;
}

float DuckAction_KeyFrameAnimation_Rotation::current(const DuckInstance& instance) const {
    return instance.poscroal.rotation;
}

void DuckAction_KeyFrameAnimation_Rotation::apply(DuckInstance& instance, const float& from, float e) const {
    // Angles blend as plain numbers, so going from 0 to 6 radians takes the long way round.
    instance.poscroal.rotation = e * (toValue - from) + from;
}

float DuckAction_KeyFrameAnimation_Alpha::current(const DuckInstance& instance) const {
    return instance.poscroal.alpha;
}

void DuckAction_KeyFrameAnimation_Alpha::apply(DuckInstance& instance, const float& from, float e) const {
    instance.poscroal.alpha = e * (toValue - from) + from;
}

void CustomDuckAction_Blow::doAction(DuckInstance& instance, Int frameNumber) {
    const float phase = twoPi * float(frameNumber % 100) / 100.0f;
    // Adds to the current x, so the distance depends on how often it is called. The step is half
    // of speed at frame 0, the full speed at 25 and none at 75.
    instance.poscroal.position.x += (std::sin(phase) * 0.5f + 0.5f) * speed;
}

void CustomDuckAction_AlphaDown::doAction(DuckInstance& instance, Int) {
    float& alpha = instance.poscroal.alpha;
    // The cut-off ends a fade that multiplying would only draw out: from 1, alpha falls below 0.1
    // after 76 steps and the 77th sets it to 0.
    alpha = alpha < 0.1f ? 0.0f : alpha * 0.97f;
}

CustomDuckAction_Wobble::CustomDuckAction_Wobble(qm::ClosedIntRange range, Int percTotal)
    : DuckAction(range), percTotal(percTotal) {
    // A zero here would make the remainder in doAction() divide by zero.
    qm::precondition(percTotal > 0, "CustomDuckAction_Wobble needs a positive percTotal");
}

CustomDuckAction_Wobble::CustomDuckAction_Wobble(Int from, Int duration, Int percTotal)
    : DuckAction(from, duration), percTotal(percTotal) {
    qm::precondition(percTotal > 0, "CustomDuckAction_Wobble needs a positive percTotal");
}

void CustomDuckAction_Wobble::doAction(DuckInstance& instance, Int frameNumber) {
    // With percTotal 40, frame 10 gives a sine of 1 and a rotation of π/6, frame 20 about 0 and
    // frame 30 −π/6. The rotation is overwritten, not added to.
    const float phase = twoPi * float(frameNumber % percTotal) / float(percTotal);
    instance.poscroal.rotation = std::sin(phase) * pi / 6.0f;
}

}  // namespace saver
