// Stand-in for AVAudioPlayer. Test machines have no audio output, so nothing is heard:
// playing records the request (as ns::Sound does) and the player finishes, on the main
// queue, after the delay plus its duration × (loops + 1), telling its delegate. A WAV
// file's duration comes from its header; a named system sound counts as half a second.
// A file that cannot be read as WAV finishes at once after the delay, unsuccessfully.
// Not covered: other audio formats, volume, pan, rate, metering, seeking, pausing.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace ns {

class AudioPlayer;

class AudioPlayerDelegate {
public:
    virtual ~AudioPlayerDelegate() = default;
    virtual void audioPlayerDidFinishPlaying(AudioPlayer& player, bool successfully) = 0;
};

class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
public:
    // A player of a WAV file (the file is read when it is made).
    static std::shared_ptr<AudioPlayer> withContentsOf(const std::filesystem::path& file);
    // A player of a named system sound; none for a name that is no system sound.
    static std::shared_ptr<AudioPlayer> systemSound(const std::string& name);

    static constexpr double systemSoundDuration = 0.5;

    std::weak_ptr<AudioPlayerDelegate> delegate;
    // Extra plays after the first (AVAudioPlayer's numberOfLoops); negative counts as 0.
    long numberOfLoops = 0;

    // Seconds; 0 for a file that could not be read.
    double duration() const { return duration_; }
    bool isReadable() const { return readable_; }
    bool isPlaying() const { return playing_; }
    // Starts after the delay; false while it plays already.
    bool play(double delaySeconds = 0);
    const std::string& name() const { return name_; }

    // The duration of a PCM WAV file from its header; none when it is none.
    static std::optional<double> wavDuration(const std::filesystem::path& file);

private:
    AudioPlayer(std::string name, bool isFile, double duration, bool readable)
        : name_(std::move(name)), isFile_(isFile), duration_(duration), readable_(readable) {}

    std::string name_;
    bool isFile_ = false;
    double duration_ = 0;
    bool readable_ = false;
    bool playing_ = false;
};

}  // namespace ns
