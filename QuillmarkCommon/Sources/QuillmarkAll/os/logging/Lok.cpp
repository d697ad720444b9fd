/*
 * Keeps one process-wide subsystem string behind a mutex and builds loggers from copies of it. A
 * change through setSubsystem therefore reaches only loggers made later, and q() stays fixed from
 * its first call on.
 */
#include "QuillmarkAll/os/logging/Lok.h"

#include "foundation/Bundle.h"

#include <mutex>

namespace qm {

namespace {

struct SubsystemSlot {
    std::mutex mutex;
    std::string value;
};

std::string initialSubsystem() {
    auto bundle = ns::Bundle::main();
    return bundle && bundle->bundleIdentifier() ? *bundle->bundleIdentifier() : "lokWithoutBundle";
}

SubsystemSlot& slot() {
    static SubsystemSlot s{{}, initialSubsystem()};
    return s;
}

}  // namespace

std::string Lok::subsystem() {
    auto& s = slot();
    std::lock_guard lock(s.mutex);
    // The returned copy is made before the lock is released, so no caller reads the string during
    // an assignment.
    return s.value;
}

void Lok::setSubsystem(std::string subsystem) {
    auto& s = slot();
    std::lock_guard lock(s.mutex);
    s.value = std::move(subsystem);
}

oslog::Logger Lok::factory(const std::string& category) { return oslog::Logger(subsystem(), category); }

const oslog::Logger& Lok::q() {
    static const oslog::Logger logger(subsystem(), "q");
    return logger;
}

}  // namespace qm
