/*
 * Turns a request for a system sound or a sound file into a running audio player. play() files the
 * player in retainedAudioPlayers and names this manager as its delegate; the finish callback then
 * takes that same player out again.
 */
#include "ZarpySaver/classes/SoundManager.h"

#include "foundation/OSLog.h"

#include <algorithm>

namespace saver {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "SoundManager");
    return l;
}

}  // namespace

void SoundManager::playError() { play(SaverSound::system("Basso"), 0, 0); }

void SoundManager::playDone() { play(SaverSound::system("Glass"), 0, 0); }

void SoundManager::playIfErrorSuccess(bool isError) {
    if (isError) playError();
    else playDone();
}

void SoundManager::play(const SaverSound& sound, double delay, long repeatCount) {
    auto player = sound.kind == SaverSound::Kind::system ? ns::AudioPlayer::systemSound(sound.name)
                                                         : ns::AudioPlayer::withContentsOf(sound.file);
    if (!player) {
        logger().error("☢️ No system sound named %{public}s", sound.name);
        return;
    }
    // shared_from_this() requires that a shared_ptr already owns this manager; otherwise it throws
    // std::bad_weak_ptr.
    player->delegate = shared_from_this();
    player->numberOfLoops = repeatCount;
    // The local pointer ends with this method, so the list must own the player before it starts.
    retainedAudioPlayers.push_back(player);
    player->play(delay);
}

void SoundManager::audioPlayerDidFinishPlaying(ns::AudioPlayer& player, bool successfully) {
    logger().info("Success = %{bool}d", successfully);
    // The callback gives a reference, so the owner is found by address. Erasing may release the
    // last owner, so player must not be used afterwards.
    const auto it = std::find_if(retainedAudioPlayers.begin(), retainedAudioPlayers.end(),
                                 [&](const auto& p) { return p.get() == &player; });
    if (it != retainedAudioPlayers.end()) retainedAudioPlayers.erase(it);
}

}  // namespace saver
