/*
 * Reads a WAV file's length from its header and imitates playback with a timer on the main queue.
 * Both factories settle name, duration and readability once; play then records the request and
 * schedules the finish, which clears the playing state and tells the delegate. The delegate's
 * success flag is the readability found at creation.
 */
#include "appkit/AudioPlayer.h"

#include "appkit/Sound.h"
#include "foundation/Dispatch.h"
#include "foundation/OSLog.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

namespace ns {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "AVAudioPlayer");
    return l;
}

// The top byte is widened to unsigned before the shift, as shifting it as an int could run into
// the sign bit.
std::uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t le16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

}  // namespace

std::optional<double> AudioPlayer::wavDuration(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    unsigned char head[12];
    if (!in.read(reinterpret_cast<char*>(head), 12) || std::string_view(reinterpret_cast<char*>(head), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<char*>(head) + 8, 4) != "WAVE")
        return std::nullopt;
    std::uint32_t byteRate = 0;
    std::uint16_t blockAlign = 0;
    // At most 64 chunks are looked at, which bounds the work on a file with a long run of other
    // chunks.
    for (int chunks = 0; chunks < 64; ++chunks) {
        unsigned char chunk[8];
        if (!in.read(reinterpret_cast<char*>(chunk), 8)) return std::nullopt;
        const std::string_view id(reinterpret_cast<char*>(chunk), 4);
        const std::uint32_t size = le32(chunk + 4);
        if (id == "fmt ") {
            if (size < 16) return std::nullopt;
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), 16)) return std::nullopt;
            byteRate = le32(fmt + 8);
            blockAlign = le16(fmt + 12);
            // RIFF chunks are padded to an even length. With 16 bytes read, a size of 18 skips 2
            // more, and a size of 17 skips 1 plus 1 of padding.
            in.seekg(std::streamoff(size - 16 + (size & 1)), std::ios::cur);
        } else if (id == "data") {
            // The data chunk has to come after a usable "fmt " chunk; otherwise there is no rate
            // to divide by.
            if (byteRate == 0 || blockAlign == 0) return std::nullopt;
            // For example, 88200 bytes at 176400 bytes per second give 0.5 seconds. The size is
            // the header's figure, not a count of the bytes present.
            return double(size) / double(byteRate);
        } else {
            in.seekg(std::streamoff(size + (size & 1)), std::ios::cur);
        }
    }
    return std::nullopt;
}

std::shared_ptr<AudioPlayer> AudioPlayer::withContentsOf(const std::filesystem::path& file) {
    const auto duration = wavDuration(file);
    if (!duration) logger().error("☢️ The sound file %{public}s cannot be read as WAV", file.string());
    // An unreadable file still gets a player, with duration 0, so the failure reaches the delegate
    // after play.
    return std::shared_ptr<AudioPlayer>(new AudioPlayer(file.string(), true, duration.value_or(0), duration.has_value()));
}

std::shared_ptr<AudioPlayer> AudioPlayer::systemSound(const std::string& name) {
    if (!Sound::named(name)) return nullptr;
    return std::shared_ptr<AudioPlayer>(new AudioPlayer(name, false, systemSoundDuration, true));
}

bool AudioPlayer::play(double delaySeconds) {
    if (playing_) return false;
    playing_ = true;
    if (readable_) recordSoundRequest({isFile_ ? SoundRequest::Kind::file : SoundRequest::Kind::named, name_});
    // A duration of 0.5 with numberOfLoops 2 gives 1.5 seconds; with -1 it is one play, 0.5.
    const double length = readable_ ? duration_ * double(std::max(0L, numberOfLoops) + 1) : 0;
    // The captured pointer keeps the player alive until it finishes. shared_from_this needs a
    // shared owner, which both factories provide.
    dispatch::Queue::main().asyncAfter(std::max(0.0, delaySeconds) + length, [self = shared_from_this()] {
        // Cleared before the delegate is told, so the delegate can call play again from its
        // callback.
        self->playing_ = false;
        if (auto d = self->delegate.lock()) d->audioPlayerDidFinishPlaying(*self, self->readable_);
    });
    return true;
}

}  // namespace ns
