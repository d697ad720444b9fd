/*
 * Start-up and teardown of the object that all displays share. The constructor works in stages: it
 * settles the stored settings, starts loading the shader library and cached textures on the side,
 * decodes the catalogue, builds the emoji managers, picks the GPU, collects the side work, then
 * registers the modes and starts listening for settings changes. Later stages read what earlier
 * ones left, so their order matters. Faults found here directly stop the process, while exceptions
 * from the managers leave the constructor and are turned into a stop by TheSaversBrain(), the
 * process-wide entry point.
 */
#include "ZarpySaver/saverOnlyClasses/SaversBrain.h"

#include "ZarpySaver/classes/savers/blank/BlankView_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/speckle/Speckle_ScreenSaverDescription.h"
#include "ZarpySaver/saverOnlyClasses/SaverRegistrations.h"
#include "ZarpySaver/sharedClasses/BucketPartyView_ScreenSaverDescription.h"
#include "ZarpySaver/classes/ScreenSaverUpdateManager.h"

#include "Emojis/AppleEmojis/AppleColorEmojiFontBridge.h"
#include "Emojis/AppleEmojis/CTFontDescriptor+AppleColorEmoji.h"
#include "Emojis/Drawing/ArtworkManager.h"
#include "Emojis/EmojiBagManager.h"
#include "Emojis/EmojiData/FullEmojisData.h"
#include "Emojis/EmojiDramaManager.h"
#include "Emojis/EmojiFontManager.h"
#include "Emojis/EmojiInfoManager.h"
#include "Emojis/EmojiSack.h"
#include "Emojis/EmojiTypeProvider.h"
#include "Emojis/EmojisResourcesAccess.h"
#include "Emojis/Jovus/JovuEmojiInfos3.h"
#include "Emojis/MetalManager.h"
#include "Emojis/TypeManager.h"
#include "QuillmarkAll/foundation/Bundle+Quillmark.h"
#include "QuillmarkAll/foundation/Pascription.h"
#include "QuillmarkAll/foundation/UserDefaults+Quillmark.h"
#include "QuillmarkAll/grids/Version.h"
#include "QuillmarkAll/os/errors/QmError.h"
#include "QuillmarkAll/text/String+Parsing.h"

#include "foundation/Bundle.h"
#include "foundation/Fatal.h"
#include "foundation/MachineFault.h"
#include "foundation/OSLog.h"
#include "foundation/RunLoop.h"
#include "metal/Device.h"
#include "metal/Library.h"

#include <malloc.h>

#include <algorithm>
#include <future>
#include <map>
#include <mutex>

namespace saver {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "SaversBrain");
    return l;
}

// Stops the process when the bundle is not there, so callers may dereference the result without a
// check of their own.
std::shared_ptr<ns::Bundle> saverBundle() {
    auto bundle = saverBundleIfOpen();
    if (!bundle) qm::fatalMachineFault(std::string("No bundle with identifier \"") + SaversBrain::bundleIdentifier + "\"");
    return bundle;
}

// "Blink Vista started (eu.blinkvista.Blinkvista, Version 1.4.0, Build 52)."
std::string startText(const char* verb) {
    auto bundle = saverBundle();
    const auto build = qm::cfBundleVersion(*bundle);
    const auto version = qm::Version::from(qm::cfBundleShortVersionString(*bundle));
    // The version is parsed only to be printed, yet text that does not parse stops the process,
    // because the optional is dereferenced just below.
    if (!version) qm::fatalMachineFault("The bundle's short version string is no version number");
    return std::string("Blink Vista ") + verb + " (" + SaversBrain::bundleIdentifier + ", Version " +
           version->description() + ", Build " + std::to_string(build) + ").";
}

}  // namespace

const std::vector<emojis::Brand>& WorldBrands() {
    static const std::vector<emojis::Brand> brands{emojis::Brand::Apple(), emojis::Brand::OpenMoji(),
                                                   emojis::Brand::JoyPixels(), emojis::Brand::Twemoji(),
                                                   emojis::Brand::NotoEmoji()};
    return brands;
}

// An empty Places leaves emojiAssets unset, which selects the bundle's own folder.
SaversBrain::SaversBrain() : SaversBrain(Places{}) {}

SaversBrain::SaversBrain(const Places& places) : saverSettings(std::make_shared<SaverSettings>(bundleIdentifier)) {
    // Comes before any other use of the settings: the GPU switch, the mode code and the disk cache
    // switch read below must be the values a reset leaves, not the ones it replaces.
    resetSettingsAtStartup();

    auto bundle = saverBundle();
    const auto libraryFolder = bundle->resourcePath() / "shaders";
    // The GL context and the shader library need nothing of what follows: they are made
    // beside the catalogue and the asset folders. A stored GPU choice is made in its place.
    std::future<std::shared_ptr<mtl::Library>> earlyLibrary;
    // Stays null when a GPU choice is stored, when the mode draws no emoji textures or when the
    // disk cache is off; it is handed on in that state further down.
    std::shared_ptr<emojis::MetalManager::WarmLoad> warmLoad;
    if (!qm::qmStringForKey(saverSettings->defaults(), gpuSwitch)) {
        // The brand used last is read ahead from the disk cache beside all of it, unless
        // the mode to show draws no emoji textures.
        const auto code = effectiveRepertoryCode();
        // The code is compared before any random draw, so a stored "Random" counts as a mode that
        // needs textures and the read-ahead starts, even if the draw later picks a mode without
        // them.
        if (code != BlankView_ScreenSaverDescription::blankCode && code != BucketPartyView_ScreenSaverDescription::modeCode &&
            emojis::MetalManager::diskCacheSwitch(saverSettings->defaults()))
            warmLoad = emojis::MetalManager::WarmLoad::start(emojis::MetalManager::saverCachesSubDir);
        try {
            // The task owns a copy of the path and touches no member. A missing device or folder
            // gives null and is reported by the checks on the main path; an exception from
            // makeLibrary waits in the future until get(). If the constructor is left early by an
            // exception, the future's destructor blocks until the task has ended.
            earlyLibrary = std::async(std::launch::async, [libraryFolder]() -> std::shared_ptr<mtl::Library> {
                auto device = mtl::createSystemDefaultDevice();
                std::error_code error;
                if (!device || !std::filesystem::is_directory(libraryFolder, error)) return nullptr;
                return device->makeLibrary(libraryFolder);
            });
        } catch (const std::system_error&) {
            // No thread to be had: everything is made in order below.
        }
    }

    // Has to follow resetSettingsAtStartup(), which judges the build number an earlier run left;
    // written before it, the installed build would hide an outdated or missing one.
    saverSettings->set(qm::cfBundleVersion(*bundle));
    logger().log("💛💛 %{public}s", startText("started"));

    // The embedded catalogue.
    std::vector<emojis::EmojiInfo3> infos;
    try {
        infos = emojis::decodeCatalogue(emojis::base64EmojiProtoBuff);
    } catch (const std::exception& e) {
        qm::fatal("The embedded emoji catalogue cannot be decoded: " + qm::properDescription(e));
    }
    auto eim = std::make_shared<const emojis::EmojiInfoManager>(std::move(infos));

    // value_or evaluates its argument in any case, so the bundle path is worked out even when a
    // folder was given.
    const auto assetFolder =
        places.emojiAssets.value_or(qm::Pascription(qm::Pascription::Base::bundle(bundleIdentifier)).vendUrl(false) /
                                    "EmojiAssets");
    // The file in Downloads when it is an sbix font, else none: the installed font.
    auto fontDescriptor = emojis::appleColorEmojiStartupDescriptor();

    // Two of the providers read the same folder, one as single assets and one as sprite maps; the
    // font descriptor is used up here.
    const std::vector<emojis::EmojiTypeProvider> providers{
        emojis::EmojiTypeProvider::appleColorEmoji(std::move(fontDescriptor)),
        emojis::EmojiTypeProvider::emojiAssetsDirectory(assetFolder),
        emojis::EmojiTypeProvider::spriteMaps(assetFolder),
    };
    auto tm = std::make_shared<emojis::TypeManager>(providers, WorldBrands(), emojis::Brand::Apple());

    const auto& jsons = emojis::EmojisResourcesAccess::jsonsDir();
    auto bm = std::make_shared<emojis::EmojiBagManager>(jsons / "bags");
    auto fm = std::make_shared<emojis::EmojiFontManager>(jsons / "fonts");
    auto am = std::make_shared<emojis::ArtworkManager>(jsons / "artworks");
    auto dm = std::make_shared<emojis::EmojiDramaManager>(jsons / "dramas");

    // The GPU is settled only now, while the early library may already exist for the default
    // device; the two are compared below.
    device_ = chooseDevice();

    std::error_code error;
    if (!std::filesystem::is_directory(libraryFolder, error)) qm::fatalMachineFault("No shader library in the bundle");

    // Only fully qualified emojis go into the texture manager's configuration; catalogue entries
    // of another status remain available through eim.
    std::vector<emojis::EmojiIdentifier> eids;
    for (const auto& info : eim->all())
        if (info.status() == emojis::EmojiInfo3::Status::fullyQualified) eids.push_back(info.emoji().eid());

    const std::string fontVersion = emojis::appleColorEmojiFontVersionText(tm->appleColorEmojiFontBridge());

    // emplace keeps the first source of a brand, so a second type of the same brand would be
    // ignored.
    std::map<emojis::Brand, emojis::AnyAssetSource> brand2source;
    for (const auto& type : tm->types_brandRepresentatives()) brand2source.emplace(type.brand(), type.source());

    std::shared_ptr<mtl::Library> library;
    try {
        // The future is invalid when a GPU choice is stored or no thread could be started.
        // Otherwise get() waits for the task and rethrows its exception, which then stops the
        // process just like a failure of the second attempt.
        if (earlyLibrary.valid()) library = earlyLibrary.get();
        // Made on the default device; a library for another one is made for it.
        if (!library || library->device() != device_) library = device_->makeLibrary(libraryFolder);
    } catch (const std::exception& e) {
        qm::fatalMachineFault(std::string("The shader library does not load: ") + e.what());
    }
    if (!library) qm::fatalMachineFault("The shader library does not load");

    const bool useDiskCache = emojis::MetalManager::diskCacheSwitch(saverSettings->defaults());
    auto metalManager = std::make_shared<emojis::MetalManager>(
        device_, library, emojis::MetalManager::EmojisConfiguration{assetsVersion, fontVersion, std::move(eids)},
        std::move(brand2source), useDiskCache, emojis::MetalManager::saverCachesSubDir);
    metalManager->takeOverWarmLoad(std::move(warmLoad));

    auto sm = std::make_shared<emojis::SacksManager>(bm->all_userFacing(), tm->types_brandRepresentatives(),
                                                     eim->eids_set());

    // The optional is empty up to this line, so nothing that runs earlier in start-up may reach
    // for the managers through it.
    emojiManagers.emplace(eim, tm, metalManager, bm, dm, fm, sm, am);

    _registerSavers(repertory);
    // The folder scans and the catalogue leave freed pages in the arenas of their threads.
    ::malloc_trim(0);

    // A check that a test installed stays.
    if (!canvasUpdateCheck()) ScreenSaverUpdateManager::installForCanvases(saverSettings);

    // Posts arrive on the poster's thread; the settings store posts on the main thread.
    settingsObservation_ = ns::NotificationCenter::defaultCenter().addObserver(
        std::string(SaverSettingsDidChangeNotificationName), nullptr,
        [this](const ns::Notification& notification) { settingssDidChange(&notification); });
}

// The instance behind TheSaversBrain() is never released, so this runs only for coordinators built
// directly.
SaversBrain::~SaversBrain() {
    // The observer's lambda holds a plain this pointer, so it must be unregistered before the
    // members go.
    ns::NotificationCenter::defaultCenter().removeObserver(settingsObservation_);
    if (_changeEffectTimer) _changeEffectTimer->invalidate();
    if (sharedModeWait_) sharedModeWait_->invalidate();
    logger().error("💛💛 📵 Goodbye %{public}s", startText("started"));
}

void SaversBrain::resetSettingsAtStartup() {
    // The presence of the switch is enough, whatever its value. It resets regardless of the build
    // number, and the early return avoids a second reset.
    if (ScreenSaverDefaultsAccessor::hasKey(resetSwitch, bundleIdentifier)) {
        saverSettings->reset();
        logger().log("💛💛 Did reset Blink Vista settings..");
        return;
    }
    const auto stored = qm::qmIntForKey(saverSettings->defaults(), "buildNumber");
    // With the limit at 48, a stored 47 or no number at all resets the settings, while 48 and
    // above keep them.
    if (!stored || *stored < lowestAcceptedBuildNumber) {
        logger().log("💛💛 Found buildNumber %s saver in settings. Resetting.",
                     stored ? std::to_string(*stored) : std::string("nil"));
        saverSettings->reset();
    }
}

// Reads the stored switch as an index into the sorted device list and falls back to the system
// default when there is no switch or it names no entry.
std::shared_ptr<mtl::Device> SaversBrain::chooseDevice() const {
    std::shared_ptr<mtl::Device> chosen;
    if (auto wanted = qm::qmStringForKey(saverSettings->defaults(), gpuSwitch)) {
        auto devices = mtl::copyAllDevices();
        // Low-power devices come first, then names in ascending order, so the index does not hang
        // on the system's order unless two devices tie. For example, B, A and a low-power C become
        // C, A, B: "0" picks C and "2" picks B.
        std::stable_sort(devices.begin(), devices.end(), [](const auto& a, const auto& b) {
            if (a->isLowPower() != b->isLowPower()) return a->isLowPower();
            return a->name() < b->name();
        });
        for (std::size_t i = 0; i < devices.size(); ++i)
            logger().log("GPU #%ld: %s%s", std::int64_t(i), devices[i]->isLowPower() ? "[LOWPOWER] " : "",
                         "\"" + devices[i]->name() + "\"");
        // Text that is no integer, a negative number or an index past the end, such as "3" with
        // three devices, leaves chosen null for the default below.
        if (auto index = qm::makeInt(*wanted); index && *index >= 0 && std::size_t(*index) < devices.size())
            chosen = devices[std::size_t(*index)];
    }
    if (!chosen) chosen = mtl::createSystemDefaultDevice();
    if (!chosen) qm::fatalMachineFault("no metal device");
    logger().info("Chosen GPU: %{public}s", chosen->name());
    return chosen;
}

void SaversBrain::_registerSavers(Repertory& in) {
    for (auto& description : saverRegistrations()) in.registerDescription(std::move(description));
    // Closes the registration, so it stays after the last registerDescription call.
    in.concludeRegistration();
}

// The static's initialiser makes concurrent first callers wait for one construction. Nothing the
// constructor runs may call this function, since re-entering a static's initialisation on the same
// thread is undefined.
const std::shared_ptr<SaversBrain>& TheSaversBrain() {
    // Never released: the coordinator lives as long as the process, and its managers
    // must not be torn down at exit after the GPU thread has stopped.
    static const auto* brain = new std::shared_ptr<SaversBrain>([] {
        // An exception that escaped the initialiser would leave the static unset and the next call
        // would run the whole start-up again; stopping here rules that out.
        try {
            return std::make_shared<SaversBrain>();
        } catch (const std::exception& e) {
            const std::string description = qm::properDescription(e);
            logger().fault("TheSaversBrain.init(): %s", description);
            qm::fatalMachineFault("TheSaversBrain.init(): " + description);
        }
    }());
    return *brain;
}

}  // namespace saver
