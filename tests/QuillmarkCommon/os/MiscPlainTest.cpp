/*
 * Checks QmAtomic, which lets one caller at a time change or read a value, and AtomicState, which
 * moves an enum value through permitted transitions. State changes are queued and a read sees
 * those requested before it, so a forbidden change can come to light after the call that asked for
 * it. Cases that stop the process run in a child as death tests.
 */
#include "QuillmarkAll/os/MiscPlain.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace {

TEST(QmAtomicTest, twoThreadsModifyingAThousandTimesEachAddTwoThousand) {
    qm::QmAtomic<std::int64_t> counter(5);
    auto work = [&] {
        // Reading and writing v within one modify keeps increments from being lost; a get followed
        // by a set would not. 5 + 2 * 1000 gives 2005.
        for (int i = 0; i < 1000; ++i) counter.modify([](std::int64_t& v) { v += 1; });
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter.get(), 2005);
}

TEST(QmAtomicTest, flipsSwapsAndSteps) {
    qm::QmAtomic<bool> flag(false);
    // The result tells whether this call changed the value, so a second flip in the same direction
    // returns false.
    EXPECT_TRUE(flag.flipToTrue());
    EXPECT_TRUE(flag.get());
    EXPECT_FALSE(flag.flipToTrue());
    EXPECT_TRUE(flag.get());
    EXPECT_TRUE(flag.flipToFalse());
    EXPECT_FALSE(flag.flipToFalse());
    try {
        // Given a text, a flip that finds nothing to change throws it as an error instead of
        // returning false.
        flag.flipToFalse("already off");
        FAIL() << "no error";
    } catch (const qm::SimpleError& e) {
        EXPECT_EQ(e.message(), "already off");
    }
    EXPECT_FALSE(flag.get());  // the permit was given back
    flag.flipToTrue("unused");
    EXPECT_THROW(flag.flipToTrue("already on"), qm::SimpleError);

    qm::QmAtomic<int> value(3);
    EXPECT_EQ(value.swap(5), 3);
    EXPECT_EQ(value.get(), 5);
    qm::QmAtomic<std::int64_t> n(41);
    // Stepping returns the new value, unlike swap, which returns the old one.
    EXPECT_EQ(n.increase(), 42);
    qm::QmAtomic<std::int64_t> zero(0);
    EXPECT_EQ(zero.decrease(), -1);
}

TEST(QmAtomicTest, modifyKeepsChangesWhenTheBlockThrowsAndWithValueWorksOnACopy) {
    qm::QmAtomic<int> value(1);
    EXPECT_THROW(value.modify([](int& v) {
        v = 7;
        throw std::runtime_error("late");
    }), std::runtime_error);
    // There is no rollback: the block changed the stored value itself before it threw.
    EXPECT_EQ(value.get(), 7);
    // The block adds 100 to a copy, so 107 is returned and the stored 7 stays.
    EXPECT_EQ(value.withValue([](int& copy) { return copy += 100; }), 107);
    EXPECT_EQ(value.get(), 7);
    EXPECT_EQ(value.modify([](int& v) { return v * 2; }), 14);
}

TEST(QmAtomicDeathTest, reEnteringFromItsOwnBlockStopsInsteadOfDeadlocking) {
    qm::QmAtomic<bool> running(false);
    // The inner get needs the access its own outer modify still holds, and would wait for ever if
    // that went unnoticed.
    EXPECT_DEATH(running.modify([&](bool&) { return running.get(); }), "QmAtomic used again from inside its own modify");
    EXPECT_DEATH(running.withValue([&](bool&) { running.set(true); }), "QmAtomic used again");
}

TEST(QmAtomicDeathTest, steppingPastTheRangeStops) {
    qm::QmAtomic<std::int64_t> top(INT64_MAX);
    // Signed overflow is undefined in C++, so the step has to be refused before it is taken. The
    // parentheses are escaped because the text is a regular expression.
    EXPECT_DEATH(top.increase(), "QmAtomic.increase\\(\\) overflows");
}

enum class Phase : std::int32_t { idle = 0, running = 1, done = 2 };
// The last return answers for values outside the three cases, which an enum with a fixed
// underlying type can hold.
std::string stateName(Phase p) {
    switch (p) {
        case Phase::idle: return "idle";
        case Phase::running: return "running";
        case Phase::done: return "done";
    }
    return "?";
}

TEST(AtomicStateTest, progressesInOrderAndReadsSeeEarlierChanges) {
    qm::AtomicState<Phase> state(Phase::idle);
    state.progressState(Phase::idle, Phase::running);
    EXPECT_EQ(state.value(), Phase::running);
    EXPECT_TRUE(state.is(Phase::running));
    state.progressStateIfFromIs(Phase::idle, Phase::done);  // not idle: nothing happens
    EXPECT_EQ(state.value(), Phase::running);
    // The current state has to be one of those listed; running is, so the change goes through.
    state.progressState(std::vector<Phase>{Phase::idle, Phase::running}, Phase::done);
    EXPECT_EQ(state.assertState({Phase::done}), Phase::done);
    EXPECT_EQ(state.description(), "AtomiState<Phase>(.done)");
}

TEST(AtomicStateDeathTest, forbiddenTransitionsAndAssertionsStop) {
    // An empty list permits no transition. The read after it makes the child wait for the queued
    // change, so the child can't leave the block before the change is judged.
    EXPECT_DEATH(
        {
            qm::AtomicState<Phase> state(Phase::idle);
            state.progressState(std::vector<Phase>{}, Phase::done);
            state.value();
        },
        "Error: 📮📮📮 failed to progress state from \\[\\] to done. Current state idle");
    EXPECT_DEATH(
        {
            qm::AtomicState<Phase> state(Phase::running);
            state.assertState({Phase::idle, Phase::done});
        },
        "Error: 📮📮📮 State is .running. Asserting \\[.*Phase.idle, .*Phase.done\\].");
}

// A state owned by a short-lived object goes while its changes are still queued. The
// state lives in a buffer of its own here, so its memory can be scribbled over at once,
// as a later allocation would; a queued change that still read it would see no case
// and stop the process (or, under ASan, touch freed memory).
TEST(AtomicStateDeathTest, changesQueuedWhenTheStateGoesRunWithoutIt) {
    // With 3000 alternating requests some are likely to be still queued when the state is
    // destroyed. _Exit skips destructors and exit handlers, so code 0 means that the child got
    // through the wait.
    EXPECT_EXIT(
        {
            using State = qm::AtomicState<Phase>;
            alignas(State) std::byte storage[sizeof(State)];
            State* state = std::construct_at(reinterpret_cast<State*>(storage), Phase::idle);
            for (int i = 0; i < 3000; ++i)
                state->progressState(std::vector<Phase>{Phase::idle, Phase::running}, i % 2 ? Phase::idle : Phase::running);
            std::destroy_at(state);
            std::memset(storage, 0x5A, sizeof storage);
            // Long enough for the queue to work through every request.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
