// A named list of task handles that an owner fills (also with repeating operations that
// receive their timing and round), then cancels and awaits; and a queue that runs
// appended blocks strictly one after the other, each in a task of its own.
#pragma once

#include "foundation/Tasks.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qm {

struct OngoingTaskInfo {
    std::optional<std::string> code;
    tasks::ContinuousClock::Instant startInstant{};
    tasks::ContinuousClock::Instant lapInstant{};
    tasks::Duration lapDuration{0};
    std::int64_t runde = 0;

    explicit OngoingTaskInfo(std::optional<std::string> code = std::nullopt);
    // Ends a lap now; returns its length.
    tasks::Duration advance();
    // "ogi.code(0:01:05, round 4)", or "ogi(…)" without a code.
    std::string desc() const;
};

// The platform's default duration text: hours, minutes and seconds, as 0:01:05.
std::string durationText(tasks::Duration duration);

class TaskArray {
public:
    explicit TaskArray(std::string code) : code(std::move(code)) {}

    void append(tasks::Task<void> task);
    void append(std::optional<tasks::TaskPriority> priority, std::function<void()> operation);
    // A repeating operation: it sees runde 1, 2, 3 … with a pause of `every` after each call.
    void append(std::optional<tasks::Duration> delayed, tasks::Duration every, std::optional<tasks::TaskPriority> priority,
                std::optional<std::string> code, std::function<void(OngoingTaskInfo)> operation);

    void cancelAll();
    // Waits for the tasks present now, in order; cancelling the waiting task cancels them
    // all (with a log line) and the wait goes on until they have ended.
    void waitForAll();
    void cancelAndWaitForAll();

    const std::string code;

private:
    std::vector<tasks::Task<void>> tasks_;
};

class TaskQueue {
public:
    explicit TaskQueue(std::optional<tasks::Task<void>> previousTask = std::nullopt) : previousTask_(std::move(previousTask)) {}

    // Serialised: the block runs in a new task once the one appended before has ended,
    // whether it succeeded or failed.
    void append(std::function<void()> block);

private:
    tasks::Serializer serializer_;
    std::optional<tasks::Task<void>> previousTask_;
};

}  // namespace qm
