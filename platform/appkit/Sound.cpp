/*
 * Logs each beep and named sound and appends it to one process-wide list behind a mutex, which
 * readers copy or clear under the same lock. Beeps, named sounds and requests handed in from
 * elsewhere all go through one append function.
 */
#include "appkit/Sound.h"

#include "foundation/OSLog.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <string_view>

namespace ns {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "NSSound");
    return l;
}

constexpr std::array<std::string_view, 14> systemSoundNames{"Basso", "Blow",   "Bottle", "Frog",   "Funk",
                                                             "Glass", "Hero",   "Morse",  "Ping",   "Pop",
                                                             "Purr",  "Sosumi", "Submarine", "Tink"};

struct Record {
    std::mutex mutex;
    std::vector<SoundRequest> requests;
};

// Built on first use, so a request made while other statics are still being set up finds the mutex
// and list ready.
Record& record() {
    static Record r;
    return r;
}

void note(SoundRequest request) {
    auto& r = record();
    std::lock_guard lock(r.mutex);
    r.requests.push_back(std::move(request));
}

}  // namespace

void beep() {
    logger().info("🔔 System beep");
    note({SoundRequest::Kind::beep, {}});
}

std::shared_ptr<Sound> Sound::named(const std::string& name) {
    // The match is exact and case-sensitive: "Glass" gives a sound, "glass" gives null.
    if (std::find(systemSoundNames.begin(), systemSoundNames.end(), name) == systemSoundNames.end()) {
        logger().info("🔔 No system sound named %{public}s", name);
        return nullptr;
    }
    return std::make_shared<Sound>(name);
}

bool Sound::play() {
    logger().info("🔔 Sound %{public}s", name_);
    note({SoundRequest::Kind::named, name_});
    return true;
}

void recordSoundRequest(SoundRequest request) { note(std::move(request)); }

std::vector<SoundRequest> recordedSounds() {
    auto& r = record();
    std::lock_guard lock(r.mutex);
    // The copy is made before the lock is released, so later requests don't change the caller's
    // vector.
    return r.requests;
}

void clearRecordedSounds() {
    auto& r = record();
    std::lock_guard lock(r.mutex);
    r.requests.clear();
}

}  // namespace ns
