// What the canvas classes need of parts of the saver that stand apart from them: the
// managers bundle with its texture manager and type manager, the emoji feed of a Metal
// canvas, the saver timing of an easel and the once-per-process update check. Each is
// the narrow interface the canvases call; the real classes implement or adapt it.
#pragma once

#include "Emojis/Brand.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mtl {
class DepthStencilState;
class Device;
class Library;
class Texture;
}  // namespace mtl

namespace saver {

class EmojiProvider;        // the emoji feed's source of identifiers
struct TransmitterSettings;  // the pacing of the emoji feed

// A brand's emoji textures (MtlEmojiBrandTextureBundle).
class CanvasTextureBundle {
public:
    virtual ~CanvasTextureBundle() = default;
    virtual const emojis::Brand& brand() const = 0;
    // Bound as fragment textures 0 to n − 1.
    virtual const std::vector<std::shared_ptr<mtl::Texture>>& metalTextures() const = 0;
};

// The calls the frame loop makes on its emoji feed (Transmitter).
class CanvasTransmitter {
public:
    virtual ~CanvasTransmitter() = default;
    virtual void startFrame(std::int64_t frameNumber) = 0;
    virtual void endFrame(std::int64_t frameNumber) = 0;
    virtual void advanceToNextSack() = 0;
};

// The managers bundle as the canvases use it (EmojiManagers).
class CanvasManagers {
public:
    virtual ~CanvasManagers() = default;
    // metalManager.config: the device every canvas draws with, the shader library and
    // the shared depth-stencil state.
    virtual std::shared_ptr<mtl::Device> device() const = 0;
    virtual std::shared_ptr<mtl::Library> library() const = 0;
    virtual std::shared_ptr<mtl::DepthStencilState> depthStencilState() const = 0;
    // metalManager.textureBundle(for:).
    virtual std::shared_ptr<CanvasTextureBundle> textureBundle(const emojis::Brand& brand) = 0;
    // tm.brands, in the type manager's order.
    virtual std::vector<emojis::Brand> brands() const = 0;
    // A Transmitter over the provider (a RandomEmojiProvider over the catalogue when
    // none is given), the bundle and the settings (noProgressSettings when none).
    virtual std::shared_ptr<CanvasTransmitter> makeTransmitter(std::shared_ptr<EmojiProvider> provider,
                                                               std::shared_ptr<CanvasTextureBundle> bundle,
                                                               const TransmitterSettings* settings) = 0;
};

// The fields of SaverTiming that the easel reads.
struct CanvasTiming {
    int fps = 60;
    int drawFrameInterval = 1;
};

// The update check (ScreenSaverUpdateManager.si) as the canvases use it.
class CanvasUpdateCheck {
public:
    virtual ~CanvasUpdateCheck() = default;
    // Only the first call of the process sends a request.
    virtual void queryForUpdate(double delaySeconds) = 0;
    // The newer version while the state is updateAvailable, else none.
    virtual std::optional<std::string> availableVersion() = 0;
};

// The update check every canvas talks to; none until the saver installs one.
void setCanvasUpdateCheck(std::shared_ptr<CanvasUpdateCheck> check);
std::shared_ptr<CanvasUpdateCheck> canvasUpdateCheck();

}  // namespace saver
