// Stand-in for the system beep (NSBeep) and named system sounds (NSSound(named:)).
// Linux has no counterpart that a screen saver may rely on, so nothing is heard: every
// request is logged and recorded in order, and tests read the record. The named sounds
// are those macOS ships ("Basso", "Glass", "Tink", ...); other names give no sound.
// Safe from any thread. Not covered: sound files, volume, playback state, delegates.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ns {

struct SoundRequest {
    enum class Kind { beep, named, file };
    Kind kind = Kind::beep;
    std::string name;  // the sound's name or the file's path; empty for the beep
    friend bool operator==(const SoundRequest&, const SoundRequest&) = default;
};

// NSBeep().
void beep();

class Sound {
public:
    // NSSound(named:): none for a name that is not a system sound.
    static std::shared_ptr<Sound> named(const std::string& name);

    const std::string& name() const { return name_; }
    // Records and logs the request; true, as a sound that started.
    bool play();

    explicit Sound(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
};

// Adds a request to the record (the audio players play this way).
void recordSoundRequest(SoundRequest request);

// What was asked since the process started or the record was last cleared.
std::vector<SoundRequest> recordedSounds();
void clearRecordedSounds();

}  // namespace ns
