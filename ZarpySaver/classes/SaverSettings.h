// The saver's stored settings: the screen-saver defaults of "eu.blinkvista.Blinkvista",
// with a few top-level keys for the coordinator and one or more "ssld_" entries per
// settings line, read into and written from a settings-lines data in bulk. Values read
// back into lines data are checked against what their line offers, because the file
// can be edited by hand: an out-of-range value becomes the line's default.
#pragma once

#include "ZarpySaver/classes/settingsVollers/SaverSettingsLinesData.h"
#include "ZarpySaver/classes/settingsVollers/SettingsLine.h"

#include "foundation/ScreenSaverDefaults.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace saver {

inline constexpr const char* SaverSettingsDidChangeNotificationName = "BlinkvistaSettingsDidChangeNotification";
inline constexpr const char* SaverSettingsModuleName = "eu.blinkvista.Blinkvista";

class SaverSettings {
public:
    using Int = std::int64_t;

    enum class MultipleDisplayMode : Int { onlyMain = 0, allMonitorsSame = 1, allMonitorsDifferent = 2 };
    // None for a raw value outside 0…2.
    static std::optional<MultipleDisplayMode> multipleDisplayModeFrom(Int rawValue);

    static constexpr const char* prefix = "ssld_";

    // Opens the store of the module (the saver's own unless a test names another) and
    // loads the top-level fields; a store that cannot be opened stops the process.
    explicit SaverSettings(const std::string& moduleName = SaverSettingsModuleName);
    virtual ~SaverSettings() = default;
    SaverSettings(const SaverSettings&) = delete;
    SaverSettings& operator=(const SaverSettings&) = delete;

    ss::ScreenSaverDefaults& defaults() const { return *defaults_; }

    virtual bool randomSaverSelected() const;
    virtual const std::string& repertoryCode() const { return repertoryCode_; }

    // Each setter stores at once (absent removes the key) and synchronizes.
    virtual MultipleDisplayMode multipleDisplayMode() const { return multipleDisplayMode_; }
    virtual void setMultipleDisplayMode(MultipleDisplayMode mode);
    virtual const std::optional<std::vector<std::string>>& selectedCodesForRandomSaver() const {
        return selectedCodesForRandomSaver_;
    }
    virtual void setSelectedCodesForRandomSaver(std::optional<std::vector<std::string>> codes);
    virtual std::optional<Int> effectChangeInterval() const { return effectChangeInterval_; }
    virtual void setEffectChangeInterval(std::optional<Int> interval);

    // The change intervals (ticks of 1/60 s) that the interval pop-up offers: 0 ("Never"),
    // 180 when the switch "corvexhome" is on, and 3600 to 648000; the default is 36000.
    // A stored interval outside them is read as the default, with a log line.
    static std::vector<std::pair<Int, const char*>> offeredEffectChangeIntervals();
    static constexpr Int defaultEffectChangeInterval = 36000;
    // The shortest positive offered interval: the change timer never fires sooner.
    static Int shortestEffectChangeInterval();

    // Back to "Random", onlyMain, no codes, no interval, and every key of the store removed.
    virtual void reset();
    // A build number is stored and it is at least the given one.
    virtual bool has(Int minimumBuildNumber) const;
    // Stores the number only when it is larger than the stored one (absent counts as 0).
    virtual void set(Int buildNumber);
    virtual std::optional<Int> buildNumber() const;
    // Stores the code, logs it and posts the settings-change notification.
    virtual void setAndNotify(const std::string& repertoryCode);
    // The stored "updateCheck", true when absent.
    virtual bool isUpdateCheckEnabled() const;

    // Fills the data with each line's stored value, or the line's default; entries the
    // data already holds are left alone. Reads only.
    virtual void enrich(SaverSettingsLinesData& saverSettingsLinesData, const std::vector<SettingsLine>& forLines) const;
    // Writes each line's entry to the store (an absent entry removes its key) and
    // synchronizes once.
    virtual void persist(const SaverSettingsLinesData& saverSettingsLinesData, const std::vector<SettingsLine>& ofLines);

private:
    std::shared_ptr<ss::ScreenSaverDefaults> defaults_;
    std::string repertoryCode_;
    MultipleDisplayMode multipleDisplayMode_ = MultipleDisplayMode::onlyMain;
    std::optional<std::vector<std::string>> selectedCodesForRandomSaver_;
    std::optional<Int> effectChangeInterval_;
};

struct ScreenSaverDefaultsAccessor {
    // Whether the module's store holds the key, compared without regard to case.
    static bool hasKey(const std::string& key, const std::string& moduleName = SaverSettingsModuleName);
};

}  // namespace saver
