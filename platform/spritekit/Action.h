// Stand-in for SKAction: sequence, repeatForever, run(block), wait(forDuration:),
// moveBy(x:y:duration:) (linear, by increments, so that it adds to other moves) and
// removeFromParent(). An action is a description; a node runs a copy of it. Time left
// over when an action ends goes on to the next one in the same frame; a repeated
// action that takes no time runs once per frame. A block that holds its own scene
// strongly keeps that scene alive while the action runs: capture the scene weakly.
// Not covered: timing modes, speed, reversed actions, the other SKAction kinds.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace sk {

class Node;

class Action {
public:
    virtual ~Action() = default;

    static std::shared_ptr<Action> sequence(std::vector<std::shared_ptr<Action>> actions);
    static std::shared_ptr<Action> repeatForever(std::shared_ptr<Action> action);
    static std::shared_ptr<Action> run(std::function<void()> block);
    static std::shared_ptr<Action> wait(double forDuration);
    static std::shared_ptr<Action> moveBy(double x, double y, double duration);
    static std::shared_ptr<Action> removeFromParent();

    // Seconds one run takes (infinite for a repeat forever).
    double duration() const { return duration_; }

    // A fresh copy, at its start.
    virtual std::shared_ptr<Action> copy() const = 0;
    // Runs the action on the node for that many seconds: the time left over (0 or more)
    // once it has ended, or a negative number while it goes on.
    virtual double advance(Node& node, double seconds) = 0;
    // Back to the start, without allocating (repeats use it).
    virtual void reset() = 0;

    // Durations closer than this to their end count as ended, so that frame times
    // summed on a nanosecond clock end a 1 s action in the frame at 1 s.
    static constexpr double timeTolerance = 1e-5;

protected:
    explicit Action(double duration) : duration_(duration) {}

private:
    double duration_;
};

using ActionPtr = std::shared_ptr<Action>;

}  // namespace sk
