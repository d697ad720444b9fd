/*
 * Holds task handles so that they can be cancelled and awaited together, and chains queued blocks
 * so that each waits for the one before. The repeating append wraps its operation in a loop with
 * its own OngoingTaskInfo, which pauses quietly between calls and tests for cancellation after
 * each pause. Neither cancelling nor waiting removes handles from the list.
 */
#include "QuillmarkAll/os/TaskArray.h"

#include "QuillmarkAll/os/Task+Quillmark.h"
#include "QuillmarkAll/os/logging/Logger+QuilKit.h"
#include "foundation/OSLog.h"

#include <cstdio>

namespace qm {

namespace {

const oslog::Logger& lok() {
    static const oslog::Logger l("eu.quillmark.common", "TaskArray");
    return l;
}

std::string nameOf(const std::optional<std::string>& code) { return code ? "'" + *code + "'" : "<unnamed>"; }

}  // namespace

// lapInstant copies startInstant, so startInstant must stay declared before it.
OngoingTaskInfo::OngoingTaskInfo(std::optional<std::string> code_)
    : code(std::move(code_)), startInstant(tasks::ContinuousClock::now()), lapInstant(startInstant) {}

tasks::Duration OngoingTaskInfo::advance() {
    const auto now = tasks::ContinuousClock::now();
    lapDuration = now - lapInstant;
    lapInstant = now;
    ++runde;
    return lapDuration;
}

std::string durationText(tasks::Duration duration) {
    // Rounds to the nearest second, ties to the even one: 65.4 s gives 0:01:05 and 0.5 s gives
    // 0:00:00. Hours are not wrapped into days, so 100 hours read 100:00:00.
    const long long total = std::chrono::round<std::chrono::seconds>(duration).count();
    const bool negative = total < 0;
    const long long s = negative ? -total : total;
    char text[64];
    std::snprintf(text, sizeof text, "%s%lld:%02lld:%02lld", negative ? "-" : "", s / 3600, (s / 60) % 60, s % 60);
    return text;
}

std::string OngoingTaskInfo::desc() const {
    std::string out = code ? "ogi." + *code + "(" : "ogi(";
    return out + durationText(tasks::ContinuousClock::now() - startInstant) + ", round " + std::to_string(runde) + ")";
}

void TaskArray::append(tasks::Task<void> task) { tasks_.push_back(std::move(task)); }

void TaskArray::append(std::optional<tasks::TaskPriority> priority, std::function<void()> operation) {
    append(tasks::Task<void>(std::move(operation), priority));
}

void TaskArray::append(std::optional<tasks::Duration> delayed, tasks::Duration every, std::optional<tasks::TaskPriority> priority,
                       std::optional<std::string> code, std::function<void(OngoingTaskInfo)> operation) {
    const std::string name = nameOf(code);
    lok().debug("Appending forever loop operation %s.", name);
    append(priority, [delayed, every, code, name, operation = std::move(operation)] {
        if (delayed) Q::ration(*delayed);
        // Made after the delay, so the start and the first lap leave the delay out.
        OngoingTaskInfo info(code);
        if (tasks::isCancelled()) {
            lok().debug("Cancelled forever loop operation %s at round %ld.", name, info.runde);
            return;
        }
        // Makes the first call see round 1 with a lap near zero; later laps cover the previous
        // call and its pause. On cancellation the round is not advanced, so the log names the last
        // one that ran.
        info.advance();
        for (;;) {
            operation(info);
            Q::ration(every);
            if (tasks::isCancelled()) {
                lok().debug("Cancelled forever loop operation %s at round %ld.", name, info.runde);
                return;
            }
            info.advance();
        }
    });
}

void TaskArray::cancelAll() {
    for (const auto& task : tasks_) task.cancel();
}

void TaskArray::waitForAll() {
    tasks::withTaskCancellationHandler(
        [this] {
            // Iterates over a copy, since an append during the wait could reallocate the vector
            // under the loop.
            const auto awaited = tasks_;
            for (const auto& task : awaited) (void)task.result();
        },
        [this] {
            trace_print(lok(), "Cancelled task array '" + code + "'.");
            cancelAll();
        });
}

void TaskArray::cancelAndWaitForAll() {
    cancelAll();
    waitForAll();
}

void TaskQueue::append(std::function<void()> block) {
    serializer_.run([&] {
        // Reading and replacing the previous task must be one serialised step; two appends that
        // saw the same predecessor would let their blocks run side by side.
        std::optional<tasks::Task<void>> previous = previousTask_;
        previousTask_ = tasks::Task<void>([previous, block = std::move(block)] {
            if (previous) (void)previous->result();  // success or failure, the next block runs
            block();
        });
    });
}

}  // namespace qm
