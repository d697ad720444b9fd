// The coordinator: the one object per process on which everything the displays share
// hangs. Building it reconciles the stored settings with the installed build, decodes
// the embedded catalogue, builds the emoji, type and texture managers, registers the
// modes and subscribes to the settings-change notification. Afterwards it keeps the list
// of wrapper views (one per display, weakly held), chooses each display's mode, switches
// modes on its timer and carries out the wrapper's key actions. Main thread only.
#pragma once

#include "ZarpySaver/classes/Repertory.h"
#include "ZarpySaver/classes/SaverBundle.h"
#include "ZarpySaver/classes/SaverSettings.h"
#include "ZarpySaver/saverOnlyClasses/SharedModeFile.h"

#include "Emojis/Brand.h"
#include "Emojis/EmojiManagers.h"

#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mtl {
class Device;
}

namespace ns {
class Timer;
}

namespace saver {

class CanvasView;
class SaverWrapperView;

struct ZarpySaverDef {
    // The mode the settings take when none is stored and after a reset.
    static constexpr const char* DefaultScreenSaverCode = "Random";
    // The mode a display gets when the registry lacks the code it was given.
    static constexpr const char* FallbackScreenSaverCode = "Speckle";
};

// The type manager's world brands: Apple, OpenMoji, JoyPixels, Twemoji, NotoEmoji.
const std::vector<emojis::Brand>& WorldBrands();

class SaversBrain : public std::enable_shared_from_this<SaversBrain> {
public:
    // A stored "buildNumber" below this, or none, resets the settings.
    static constexpr std::int64_t lowestAcceptedBuildNumber = 48;
    static constexpr std::int64_t assetsVersion = 82;
    static constexpr const char* resetSwitch = "blinkvistaenv_reset";
    static constexpr const char* gpuSwitch = "blinkvistaenv_gpu";
    static constexpr const char* bundleIdentifier = SaverBundleIdentifier;

    // Where start-up finds the emoji art; the bundle's "EmojiAssets" unless a test
    // names another folder.
    struct Places {
        std::optional<std::filesystem::path> emojiAssets;
    };

    // The start-up. The errors of the type, bag and drama managers pass through; every
    // other failure stops the process.
    SaversBrain();
    explicit SaversBrain(const Places& places);
    ~SaversBrain();
    SaversBrain(const SaversBrain&) = delete;
    SaversBrain& operator=(const SaversBrain&) = delete;

    Repertory repertory;
    const std::shared_ptr<SaverSettings> saverSettings;
    std::optional<emojis::EmojiManagers> emojiManagers;

    struct WeakWrapper {
        std::weak_ptr<SaverWrapperView> value;
    };
    std::vector<WeakWrapper> _saverWrapperViewsArray;
    dispatch::Semaphore _fl_semaphore_resetKeyPress{1};
    std::optional<std::string> _initialRepertoryCode_for_allMonitorsSame;
    std::shared_ptr<ns::Timer> _changeEffectTimer;

    // register(sv:): drops the gone views, then appends this one. Its position is its
    // display index.
    void registerView(const std::shared_ptr<SaverWrapperView>& sv);

    // The live wrapper views in order, after dropping the entries whose view has gone.
    std::vector<std::shared_ptr<SaverWrapperView>> liveWrapperViews();

    // The display index of a wrapper view: its position in the live list, counted after
    // the displays that other processes serve when a daemon runs one process per
    // display (0 when the view is not in the list).
    std::size_t displayIndexOf(const SaverWrapperView& view);
    // The mode a display shows when it moves into a window.
    std::string initialRepertoryCode(bool forPreviewWindow, const SaverWrapperView& forView);
    // New canvases on all live wrapper views.
    void publishAllNewCanvasViews();
    // Cancels the mode-change timer and arms it again when the settings ask for one.
    void ensureChangeEffectTimer();
    // The settings-change notification: new canvases everywhere and the timer re-armed.
    void settingssDidChange(const ns::Notification* notification);
    // "r": new canvases on all displays; a second press within 0.1 s is ignored.
    void resetKeyAction();
    // ",": stores the mode after the current one and lets the notification switch.
    void advanceAllToNextEffectKeyAction();
    // "p": pauses or resumes every full-screen canvas and the timer.
    void toggleRunningPKey();
    // "s": a PNG of the first full-screen display in the desktop folder.
    void screenshotAction();

    // The mode code that stands for the stored one: the host's --mode for this run, else
    // the stored "repertoryCode".
    std::string effectiveRepertoryCode() const;
    // The codes Random draws from: the stored selection when it holds any code, else
    // every mode of the registry's cycle.
    std::vector<std::string> randomPool() const;
    // The stored mode, or a random element of the pool for "Random".
    std::string drawCode(bool logChoice);

    // The device start-up chose.
    const std::shared_ptr<mtl::Device>& device() const { return device_; }

    // The screenshot file for a time text: the plain name when it is free, else the name
    // with the first free counter (…-14-05-09-2.png). Exposed for tests.
    static std::filesystem::path screenshotFile(const std::filesystem::path& folder, const std::string& timeText);

    // How long a display of another process waits under allMonitorsSame for the main
    // display's process to share its mode before it draws one of its own.
    static constexpr double sharedModeWaitSeconds = 3.0;

private:
    void _registerSavers(Repertory& in);
    void resetSettingsAtStartup();
    std::shared_ptr<mtl::Device> chooseDevice() const;
    std::vector<std::shared_ptr<CanvasView>> fullScreenCanvases();

    // Under a daemon's one process per display: the file of the activation's shared mode
    // (none in a process of its own, or without a runtime folder), and whether this
    // process serves the main display and so writes it.
    SharedModeFile* sharedModeFile();
    bool servesMainDisplay() const;
    // A display of another process: follows the shared file; until it holds a code, the
    // displays stay blank for sharedModeWaitSeconds and then draw their own.
    std::optional<std::string> followSharedMode();
    void installOnAllDisplays(const std::string& code);

    std::shared_ptr<mtl::Device> device_;
    ns::NotificationCenter::Token settingsObservation_;
    std::unique_ptr<SharedModeFile> sharedModeFile_;
    std::shared_ptr<ns::Timer> sharedModeWait_;
};

// The process's coordinator, built on first use (once, thread-safe) and never replaced.
// A start-up error is logged and stops the process.
const std::shared_ptr<SaversBrain>& TheSaversBrain();

}  // namespace saver
