// Plays short sounds and keeps each audio player alive until it has finished.
#pragma once

#include "appkit/AudioPlayer.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace saver {

// What play() accepts: a named system sound or a WAV file.
struct SaverSound {
    enum class Kind { system, file };
    Kind kind = Kind::system;
    std::string name;
    std::filesystem::path file;
    static SaverSound system(std::string name) { return {Kind::system, std::move(name), {}}; }
    static SaverSound wavFile(std::filesystem::path file) { return {Kind::file, {}, std::move(file)}; }
};

class SoundManager : public ns::AudioPlayerDelegate, public std::enable_shared_from_this<SoundManager> {
public:
    std::vector<std::shared_ptr<ns::AudioPlayer>> retainedAudioPlayers;

    // The system sounds for a failure and for a finished task.
    virtual void playError();
    virtual void playDone();
    virtual void playIfErrorSuccess(bool isError);
    // Starts the sound after the delay, repeated repeatCount more times; the player stays
    // in retainedAudioPlayers until it finishes. An unknown system sound plays nothing.
    virtual void play(const SaverSound& sound, double delay, long repeatCount);
    void audioPlayerDidFinishPlaying(ns::AudioPlayer& player, bool successfully) override;
};

}  // namespace saver
