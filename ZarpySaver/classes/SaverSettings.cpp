/*
 * Keeps the user's choices in memory and writes them through to one module's screen-saver
 * defaults. The constructor reads the store and replaces unusable values, so later reads of those
 * choices need no checks. The build number and the update check are not cached but read from the
 * store on each call. Of the setters, only setAndNotify posts a notification.
 */
#include "ZarpySaver/classes/SaverSettings.h"

#include "QuillmarkAll/foundation/UserDefaults+Quillmark.h"

#include "foundation/Fatal.h"
#include "foundation/MachineFault.h"
#include "foundation/NotificationCenter.h"
#include "foundation/OSLog.h"
#include "text/CaseMapping.h"

#include <algorithm>
#include <cmath>

namespace saver {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.blinkvista", "SaverSettings");
    return instance;
}

constexpr const char* repertoryCodeKey = "repertoryCode";
constexpr const char* multipleDisplayModeKey = "multipleDisplayMode";
constexpr const char* selectedCodesForRandomSaverKey = "selectedCodesForRandomSaver";
constexpr const char* effectChangeIntervalKey = "effectChangeInterval";
constexpr const char* buildNumberKey = "buildNumber";
constexpr const char* updateCheckKey = "updateCheck";
constexpr const char* randomCode = "Random";

std::shared_ptr<ss::ScreenSaverDefaults> openStore(const std::string& moduleName) {
    auto store = ss::ScreenSaverDefaults::forModuleWithName(moduleName);
    // The constructor and hasKey use the store without testing it, so a missing one has to stop
    // here.
    if (!store) qm::fatalMachineFault("The screen-saver defaults of " + moduleName + " cannot be opened");
    return store;
}

// The top-level interval gets the check its settings line gets: a value the pop-up does
// not offer (1 to 59 ticks would make a timer of no seconds) is read as the default.
std::optional<SaverSettings::Int> storedEffectChangeInterval(const ss::ScreenSaverDefaults& defaults) {
    const auto stored = defaults.object(effectChangeIntervalKey);
    // Nothing stored stays none, which keeps "never set" distinct from a chosen interval; only an
    // unusable value turns into the default.
    if (!stored) return std::nullopt;
    // Whole numbers only (36000.0 is one; 3600.5 and YES are not).
    const bool whole = stored->kind() == ns::PropertyValue::Kind::integer ||
                       (stored->kind() == ns::PropertyValue::Kind::real && stored->doubleValue() &&
                        std::trunc(*stored->doubleValue()) == *stored->doubleValue());
    const auto ticks = whole ? stored->integerValue() : std::nullopt;
    if (ticks) {
        // The offered list depends on the environment: a stored 180 is accepted while the
        // three-second entry is offered and otherwise replaced by the default.
        for (const auto& [offered, title] : SaverSettings::offeredEffectChangeIntervals())
            if (offered == *ticks) return ticks;
    }
    logger().error("☢️ The stored %{public}s %{public}s is not an interval the settings offer; using %ld",
                   effectChangeIntervalKey, stored->description(), SaverSettings::defaultEffectChangeInterval);
    return SaverSettings::defaultEffectChangeInterval;
}

}  // namespace

// Accepts 0, 1 and 2. A further mode needs the bound raised too, or its stored number would read
// as none and the constructor would fall back to onlyMain.
std::optional<SaverSettings::MultipleDisplayMode> SaverSettings::multipleDisplayModeFrom(Int rawValue) {
    // Unsigned, so that negative numbers fail as well.
    if (static_cast<std::uint64_t>(rawValue) < 3) return static_cast<MultipleDisplayMode>(rawValue);
    return std::nullopt;
}

SaverSettings::SaverSettings(const std::string& moduleName) : defaults_(openStore(moduleName)) {
    // The code is taken as stored; whether a mode with that code is registered is not checked
    // here.
    repertoryCode_ = qm::qmStringForKey(*defaults_, repertoryCodeKey).value_or(randomCode);
    const auto mode = qm::qmIntForKey(*defaults_, multipleDisplayModeKey);
    multipleDisplayMode_ = mode ? multipleDisplayModeFrom(*mode).value_or(MultipleDisplayMode::onlyMain)
                                : MultipleDisplayMode::onlyMain;
    selectedCodesForRandomSaver_ = qm::qmStringArrayForKey(*defaults_, selectedCodesForRandomSaverKey);
    effectChangeInterval_ = storedEffectChangeInterval(*defaults_);
}

// Intervals count 60 ticks to the second, so 3600 is one minute. The list also decides which
// stored intervals are accepted, so removing an entry sends users who had chosen it back to the
// default.
std::vector<std::pair<SaverSettings::Int, const char*>> SaverSettings::offeredEffectChangeIntervals() {
    std::vector<std::pair<Int, const char*>> intervals{
        {0, "Never"},
        {3600, "Every minute"},
        {18000, "Every five minutes"},
        {defaultEffectChangeInterval, "Every ten minutes"},
        {72000, "Every twenty minutes"},
        {216000, "Every hour"},
        {648000, "Every three hours"},
    };
    // Goes in after "Never", which keeps the list in ascending order; 180 ticks are three seconds.
    if (qm::environmentCaseInsensitive_bool("corvexhome").value_or(false))
        intervals.insert(intervals.begin() + 1, {180, "Every three seconds"});
    return intervals;
}

// Skips 0, which means "Never" and would otherwise win as the smallest. The result is 3600, or 180
// while the three-second entry is offered.
SaverSettings::Int SaverSettings::shortestEffectChangeInterval() {
    Int shortest = defaultEffectChangeInterval;
    for (const auto& [ticks, title] : offeredEffectChangeIntervals())
        if (ticks > 0) shortest = std::min(shortest, ticks);
    return shortest;
}

bool SaverSettings::randomSaverSelected() const {
    return repertoryCode_ == randomCode;
}

void SaverSettings::setMultipleDisplayMode(MultipleDisplayMode mode) {
    multipleDisplayMode_ = mode;
    qm::qmSetInt(*defaults_, static_cast<Int>(mode), multipleDisplayModeKey);
    defaults_->synchronize();
}

// The argument is moved into the member first, so the write below must read the member and not the
// emptied argument.
void SaverSettings::setSelectedCodesForRandomSaver(std::optional<std::vector<std::string>> codes) {
    selectedCodesForRandomSaver_ = std::move(codes);
    qm::qmSetStringArray(*defaults_, selectedCodesForRandomSaver_, selectedCodesForRandomSaverKey);
    defaults_->synchronize();
}

// The value is not checked here. One that is not offered stays in force in this object, but the
// next one constructed from the store reads it as the default.
void SaverSettings::setEffectChangeInterval(std::optional<Int> interval) {
    effectChangeInterval_ = interval;
    qm::qmSetInt(*defaults_, effectChangeInterval_, effectChangeIntervalKey);
    defaults_->synchronize();
}

// The setters bring the members back to their starting values but also write keys, so the removal
// has to come after them. It covers every key the store lists, not just the ones set here. No
// notification is posted.
void SaverSettings::reset() {
    repertoryCode_ = randomCode;
    qm::qmSetString(*defaults_, repertoryCode_, repertoryCodeKey);
    defaults_->synchronize();
    setMultipleDisplayMode(MultipleDisplayMode::onlyMain);
    setSelectedCodesForRandomSaver(std::nullopt);
    setEffectChangeInterval(std::nullopt);
    for (const auto& [key, value] : defaults_->dictionaryRepresentation()) defaults_->removeObject(key);
    defaults_->synchronize();
}

// With no stored number the answer is false, even for a minimum of 0.
bool SaverSettings::has(Int minimumBuildNumber) const {
    const auto stored = buildNumber();
    return stored && *stored >= minimumBuildNumber;
}

// The stored number only rises: with 120 stored, 100 changes nothing. A missing number counts as
// 0, so 0 and below are never written.
void SaverSettings::set(Int buildNumber) {
    if (buildNumber > this->buildNumber().value_or(0)) qm::qmSetInt(*defaults_, buildNumber, buildNumberKey);
}

std::optional<SaverSettings::Int> SaverSettings::buildNumber() const {
    return qm::qmIntForKey(*defaults_, buildNumberKey);
}

// The member and the store are both updated before the post, so an observer can read the new code
// from either. The post goes out even when the code is unchanged.
void SaverSettings::setAndNotify(const std::string& repertoryCode) {
    repertoryCode_ = repertoryCode;
    qm::qmSetString(*defaults_, repertoryCode_, repertoryCodeKey);
    defaults_->synchronize();
    logger().log("Setting repertory '%{public}s'", repertoryCode_);
    ns::NotificationCenter::defaultCenter().post(SaverSettingsDidChangeNotificationName, this);
}

// A missing entry counts as enabled.
bool SaverSettings::isUpdateCheckEnabled() const {
    return qm::qmBoolForKey(*defaults_, updateCheckKey).value_or(true);
}

// Both sides are lowercased, so "updatecheck" finds a stored "updateCheck". That rules out a
// direct lookup and makes this a scan over the stored keys.
bool ScreenSaverDefaultsAccessor::hasKey(const std::string& key, const std::string& moduleName) {
    const auto store = openStore(moduleName);
    const std::string wanted = text::lowercased(key);
    for (const auto& [storedKey, value] : store->dictionaryRepresentation()) {
        if (text::lowercased(storedKey) == wanted) return true;
    }
    return false;
}

}  // namespace saver
