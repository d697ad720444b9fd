// Managers, texture bundles, emoji feed and update check for canvas tests: the real GPU
// and the bundle's shader library, with brands and a feed that only record their calls.
#pragma once

#include "ZarpySaver/classes/CanvasSeams.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace savertest {

// Carries its brand and an empty texture list; nothing here fills it.
class FakeTextureBundle : public saver::CanvasTextureBundle {
public:
    explicit FakeTextureBundle(emojis::Brand brand) : brand_(std::move(brand)) {}
    const emojis::Brand& brand() const override { return brand_; }
    const std::vector<std::shared_ptr<mtl::Texture>>& metalTextures() const override { return textures_; }

private:
    emojis::Brand brand_;
    std::vector<std::shared_ptr<mtl::Texture>> textures_;
};

// Writes each call as text into one list, so a test can compare the order too: a frame 3 leaves
// "start 3" and then "end 3".
class FakeTransmitter : public saver::CanvasTransmitter {
public:
    void startFrame(std::int64_t n) override { calls.push_back("start " + std::to_string(n)); }
    void endFrame(std::int64_t n) override { calls.push_back("end " + std::to_string(n)); }
    void advanceToNextSack() override { calls.push_back("next sack"); }
    std::vector<std::string> calls;
};

// The public fields show what the canvas last asked for, and the private ones hold what the
// getters return.
class FakeCanvasManagers : public saver::CanvasManagers {
public:
    FakeCanvasManagers();
    std::shared_ptr<mtl::Device> device() const override { return device_; }
    std::shared_ptr<mtl::Library> library() const override { return library_; }
    std::shared_ptr<mtl::DepthStencilState> depthStencilState() const override { return depthStencil_; }
    std::shared_ptr<saver::CanvasTextureBundle> textureBundle(const emojis::Brand& brand) override;
    std::vector<emojis::Brand> brands() const override { return brands_; }
    std::shared_ptr<saver::CanvasTransmitter> makeTransmitter(std::shared_ptr<saver::EmojiProvider> provider,
                                                              std::shared_ptr<saver::CanvasTextureBundle> bundle,
                                                              const saver::TransmitterSettings* settings) override;

    // Returned by brands() in this order; a test may replace the list before the canvas reads it.
    std::vector<emojis::Brand> brands_{emojis::Brand("Apple"), emojis::Brand("NotoEmoji"), emojis::Brand("Twemoji")};
    // Null until the first makeTransmitter; each further call replaces this transmitter, the
    // bundle and the flag below together.
    std::shared_ptr<FakeTransmitter> lastTransmitter;
    std::shared_ptr<saver::CanvasTextureBundle> transmitterBundle;
    bool transmitterHadSettings = false;

private:
    // This and the next two are null when no GPU could be started.
    std::shared_ptr<mtl::Device> device_;
    std::shared_ptr<mtl::Library> library_;
    std::shared_ptr<mtl::DepthStencilState> depthStencil_;
    // Keyed by the brand's name; the map keeps each bundle alive as long as these managers.
    std::map<std::string, std::shared_ptr<saver::CanvasTextureBundle>> bundles_;
};

// Both methods take the mutex, so a test that reads or sets the fields while another thread may
// call them has to lock it as well.
class FakeUpdateCheck : public saver::CanvasUpdateCheck {
public:
    // Notes the delay and returns; no query is started.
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
    // Empty until a test sets it, which answers that there is no update.
    std::optional<std::string> version;
};

}  // namespace savertest
