/*
 * Builds the actions a node can run and moves them on by frame time. advance() takes the seconds
 * to spend and returns what is left over once the action is done, or a negative number while it
 * still runs; Sequence hands that rest to its next child, so no time is lost between steps.
 * Progress is stored in the action itself, which is why the factories copy the children they are
 * given, and why a repeated action must be reset before its next round.
 */
#include "spritekit/Action.h"

#include "spritekit/Node.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sk {

namespace {

// NaN, infinite and negative durations become 0, so the action finishes at its first advance.
double clampDuration(double d) { return std::isfinite(d) && d > 0 ? d : 0; }

class Timed : public Action {
protected:
    using Action::Action;
    // Adds the time; answers the fraction done and the time left over (negative while running).
    std::pair<double, double> step(double seconds) {
        elapsed_ += seconds;
        // With a duration of 2 and 1.9 already elapsed, a step of 0.3 gives fraction 1 and 0.2
        // left over. A zero duration ends here too, before the division below.
        if (elapsed_ >= duration() - timeTolerance) return {1.0, std::max(0.0, elapsed_ - duration())};
        return {elapsed_ / duration(), -1.0};
    }
    void resetTime() { elapsed_ = 0; }

private:
    double elapsed_ = 0;
};

class Wait final : public Timed {
public:
    explicit Wait(double d) : Timed(d) {}
    std::shared_ptr<Action> copy() const override { return std::make_shared<Wait>(duration()); }
    double advance(Node&, double seconds) override { return step(seconds).second; }
    void reset() override { resetTime(); }
};

class MoveBy final : public Timed {
public:
    MoveBy(double x, double y, double d) : Timed(d), dx_(x), dy_(y) {}
    std::shared_ptr<Action> copy() const override { return std::make_shared<MoveBy>(dx_, dy_, duration()); }
    double advance(Node& node, double seconds) override {
        const auto [fraction, left] = step(seconds);
        const double x = left >= 0 ? dx_ : dx_ * fraction, y = left >= 0 ? dy_ : dy_ * fraction;
        const cg::Point p = node.position();
        // Adds just the part not yet applied, so other changes to the position in the meantime are
        // kept. Moving by 100 in 2 seconds, two steps of 0.5 add 25 each.
        node.setPosition({p.x + (x - appliedX_), p.y + (y - appliedY_)});
        appliedX_ = x;
        appliedY_ = y;
        return left;
    }
    void reset() override {
        resetTime();
        appliedX_ = appliedY_ = 0;
    }

private:
    double dx_, dy_;
    double appliedX_ = 0, appliedY_ = 0;
};

class RunBlock final : public Action {
public:
    explicit RunBlock(std::function<void()> block) : Action(0), block_(std::move(block)) {}
    std::shared_ptr<Action> copy() const override { return std::make_shared<RunBlock>(block_); }
    double advance(Node&, double seconds) override {
        if (block_) block_();
        // Takes no time, so the whole step passes on to the next action.
        return seconds;
    }
    void reset() override {}

private:
    std::function<void()> block_;
};

class RemoveFromParent final : public Action {
public:
    RemoveFromParent() : Action(0) {}
    std::shared_ptr<Action> copy() const override { return std::make_shared<RemoveFromParent>(); }
    double advance(Node& node, double seconds) override {
        // A sequence goes on with the same node afterwards, so the caller of advance() must keep
        // the node alive.
        node.removeFromParent();
        return seconds;
    }
    void reset() override {}
};

class Sequence final : public Action {
public:
    // The base is initialised before actions_, so total() reads the vector before it is moved
    // from.
    explicit Sequence(std::vector<std::shared_ptr<Action>> actions) : Action(total(actions)), actions_(std::move(actions)) {}
    std::shared_ptr<Action> copy() const override {
        std::vector<std::shared_ptr<Action>> copies;
        copies.reserve(actions_.size());
        for (const auto& a : actions_) copies.push_back(a->copy());
        return std::make_shared<Sequence>(std::move(copies));
    }
    double advance(Node& node, double seconds) override {
        while (current_ < actions_.size()) {
            // With two waits of 1 second, a step of 1.5 ends the first, and the second gets the
            // remaining 0.5.
            const double left = actions_[current_]->advance(node, seconds);
            if (left < 0) return -1;
            seconds = left;
            ++current_;
        }
        // An empty or finished sequence returns the time untouched.
        return seconds;
    }
    void reset() override {
        current_ = 0;
        for (auto& a : actions_) a->reset();
    }

private:
    static double total(const std::vector<std::shared_ptr<Action>>& actions) {
        double sum = 0;
        for (const auto& a : actions) sum += a->duration();
        return sum;
    }
    std::vector<std::shared_ptr<Action>> actions_;
    std::size_t current_ = 0;
};

class RepeatForever final : public Action {
public:
    explicit RepeatForever(std::shared_ptr<Action> action)
        : Action(std::numeric_limits<double>::infinity()), action_(std::move(action)) {}
    std::shared_ptr<Action> copy() const override { return std::make_shared<RepeatForever>(action_->copy()); }
    // The result is negative in every case, so an action placed after this one in a sequence does
    // not start.
    double advance(Node& node, double seconds) override {
        for (;;) {
            const double left = action_->advance(node, seconds);
            if (left < 0) return -1;
            // Comes before the duration test, so the next frame starts a fresh round even when
            // this one took no time.
            action_->reset();
            // A round that takes no time runs once a frame instead of for ever.
            if (action_->duration() <= timeTolerance) return -1;
            // The rest goes into the next round: a 1-second action given 2.5 seconds runs twice
            // and is halfway through its third round.
            seconds = left;
        }
    }
    void reset() override { action_->reset(); }

private:
    std::shared_ptr<Action> action_;
};

}  // namespace

std::shared_ptr<Action> Action::sequence(std::vector<std::shared_ptr<Action>> actions) {
    // Null entries must go first, as copying and summing durations call each entry.
    std::erase(actions, nullptr);
    std::vector<std::shared_ptr<Action>> copies;
    copies.reserve(actions.size());
    // With copies, the same action can appear twice in one sequence without sharing progress.
    for (const auto& a : actions) copies.push_back(a->copy());
    return std::make_shared<Sequence>(std::move(copies));
}

std::shared_ptr<Action> Action::repeatForever(std::shared_ptr<Action> action) {
    // A null action becomes a zero wait, since RepeatForever uses its child unchecked.
    return std::make_shared<RepeatForever>(action ? action->copy() : wait(0));
}

std::shared_ptr<Action> Action::run(std::function<void()> block) { return std::make_shared<RunBlock>(std::move(block)); }

std::shared_ptr<Action> Action::wait(double forDuration) { return std::make_shared<Wait>(clampDuration(forDuration)); }

std::shared_ptr<Action> Action::moveBy(double x, double y, double duration) {
    return std::make_shared<MoveBy>(x, y, clampDuration(duration));
}

std::shared_ptr<Action> Action::removeFromParent() { return std::make_shared<RemoveFromParent>(); }

}  // namespace sk
