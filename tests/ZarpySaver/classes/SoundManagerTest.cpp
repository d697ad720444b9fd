/*
 * Plays short generated WAV files and named system sounds through a SoundManager and checks when
 * each player leaves retainedAudioPlayers. The list holds a player from the call to play until its
 * sound has finished or failed, so its size shows what is still pending. Time moves only through
 * ManualClock, so ends are checked to the hundredth of a second without waiting, while
 * recordedSounds and the captured log show what was started and how it ended.
 */
#include "ZarpySaver/classes/SoundManager.h"

#include "TestSupport.h"

#include "appkit/Sound.h"
#include "foundation/Clock.h"
#include "foundation/OSLog.h"

#include <gtest/gtest.h>

#include <fstream>

namespace saver {
namespace {

// A silent PCM WAV file: 8000 frames a second, mono, 16 bits.
void writeWav(const std::filesystem::path& file, double seconds) {
    // 8000 frames of 2 bytes make 16000 bytes a second, so 0.5 seconds gives 8000 bytes of
    // samples.
    const std::uint32_t dataSize = std::uint32_t(seconds * 16000);
    std::ofstream out(file, std::ios::binary);
    // WAV numbers are little-endian: the low byte goes out first, whatever the host's own byte
    // order.
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.put(char((v >> (8 * i)) & 0xff)); };
    auto u16 = [&](std::uint16_t v) { out.put(char(v & 0xff)); out.put(char(v >> 8)); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36.
    u32(36 + dataSize);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataSize);
    out << std::string(dataSize, '\0');
}

TEST(SoundManagerTest, theFirstToFinishRemovesOnlyItself) {
    bvtest::TempDir dir;
    writeWav(dir / "short.wav", 0.5);
    writeWav(dir / "long.wav", 1.0);
    ns::clearRecordedSounds();
    oslog::Capture log;
    dispatch::ManualClock clock;
    auto manager = std::make_shared<SoundManager>();
    manager->play(SaverSound::wavFile(dir / "long.wav"), 0, 0);           // ends at 1.0
    manager->play(SaverSound::wavFile(dir / "short.wav"), 0.2, 1);        // ends at 0.2 + 2 × 0.5
    ASSERT_EQ(manager->retainedAudioPlayers.size(), 2u);
    const auto shortPlayer = manager->retainedAudioPlayers[1];
    EXPECT_DOUBLE_EQ(shortPlayer->duration(), 0.5);
    EXPECT_EQ(ns::recordedSounds().size(), 2u);
    EXPECT_EQ(ns::recordedSounds()[1], (ns::SoundRequest{ns::SoundRequest::Kind::file, (dir / "short.wav").string()}));

    // At 1.05 the long sound is over and the short one, repeated once, runs until 1.2; the next
    // step reaches 1.25.
    clock.advance(1.05);
    ASSERT_EQ(manager->retainedAudioPlayers.size(), 1u);
    EXPECT_EQ(manager->retainedAudioPlayers[0], shortPlayer);
    EXPECT_TRUE(log.contains("Success = true"));
    EXPECT_TRUE(shortPlayer->isPlaying());
    clock.advance(0.2);
    EXPECT_TRUE(manager->retainedAudioPlayers.empty());
    EXPECT_FALSE(shortPlayer->isPlaying());
}

TEST(SoundManagerTest, anUnreadableFileFinishesUnsuccessfullyAndIsRemoved) {
    bvtest::TempDir dir;
    bvtest::writeFile(dir / "broken.wav", "RIFF....not a wave");
    oslog::Capture log;
    dispatch::ManualClock clock;
    auto manager = std::make_shared<SoundManager>();
    for (const auto& file : {dir / "broken.wav", dir / "missing.wav"}) {
        ns::clearRecordedSounds();
        log.clear();
        manager->play(SaverSound::wavFile(file), 0.1, 3);
        ASSERT_EQ(manager->retainedAudioPlayers.size(), 1u);
        EXPECT_TRUE(ns::recordedSounds().empty());
        // The failure comes after the 0.1 delay, and the three repeats add no time to it.
        clock.advance(0.15);
        EXPECT_TRUE(manager->retainedAudioPlayers.empty());
        EXPECT_TRUE(log.contains("Success = false"));
    }
}

TEST(SoundManagerTest, systemSoundsAreRecordedByName) {
    ns::clearRecordedSounds();
    dispatch::ManualClock clock;
    auto manager = std::make_shared<SoundManager>();
    manager->playIfErrorSuccess(true);
    manager->playIfErrorSuccess(false);
    manager->play(SaverSound::system("NoSuchSound"), 0, 0);
    // The unknown name leaves no player behind and no record, so only the two known sounds count.
    EXPECT_EQ(manager->retainedAudioPlayers.size(), 2u);
    EXPECT_EQ(ns::recordedSounds(), (std::vector<ns::SoundRequest>{{ns::SoundRequest::Kind::named, "Basso"},
                                                                   {ns::SoundRequest::Kind::named, "Glass"}}));
    clock.advance(ns::AudioPlayer::systemSoundDuration + 0.01);
    EXPECT_TRUE(manager->retainedAudioPlayers.empty());
}

}  // namespace
}  // namespace saver
