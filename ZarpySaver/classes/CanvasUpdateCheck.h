// The once-per-process update check (ScreenSaverUpdateManager.si) as the canvases use
// it: asked for at creation, read for the info label's note. The update manager
// installs itself here; until it does, canvases ask nothing and show no note.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace saver {

// The longest version text the check accepts from a server and a label shows.
inline constexpr std::size_t maximumVersionLength = 64;

class CanvasUpdateCheck {
public:
    virtual ~CanvasUpdateCheck() = default;
    // Only the first call of the process sends a request.
    virtual void queryForUpdate(double delaySeconds) = 0;
    // The newer version while the state is updateAvailable, else none.
    virtual std::optional<std::string> availableVersion() = 0;
};

void setCanvasUpdateCheck(std::shared_ptr<CanvasUpdateCheck> check);
std::shared_ptr<CanvasUpdateCheck> canvasUpdateCheck();

}  // namespace saver
