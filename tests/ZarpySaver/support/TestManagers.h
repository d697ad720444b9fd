// Managers for canvas tests: the real type and texture managers over the headless GPU
// and the bundle's shaders, with three brands whose types draw placeholder images, an
// emoji provider that records its calls, and an update check that answers as told.
#pragma once

#include "ZarpySaver/classes/CanvasUpdateCheck.h"
#include "ZarpySaver/classes/EmojiProvider.h"

#include "Emojis/EmojiManagers.h"

#include <mutex>
#include <string>
#include <vector>

namespace savertest {

// Brands Apple, NotoEmoji and Twemoji (in the type manager's order), no disk cache.
emojis::EmojiManagers makeTestManagers();

class RecordingProvider : public saver::EmojiProvider {
public:
    emojis::EmojiIdentifier nextEmojiIdentifier() override;
    emojis::EmojiIdentifier queue0EmojiIdentifier() override;
    void advanceToNextEmoji() override { calls.push_back("next emoji"); }
    void advanceToNextSack() override { calls.push_back("next sack"); }
    std::vector<std::string> calls;
};

class FakeUpdateCheck : public saver::CanvasUpdateCheck {
public:
    void queryForUpdate(double delay) override {
        std::lock_guard lock(mutex);
        delays.push_back(delay);
    }
    std::optional<std::string> availableVersion() override {
        std::lock_guard lock(mutex);
        return version;
    }
    std::mutex mutex;
    std::vector<double> delays;
    std::optional<std::string> version;
};

}  // namespace savertest
