// The texture manager: one bundle of 160 × 160 texture slices per brand, built on the
// first request for the brand and kept for the process. With the disk cache on, the
// slices and the bundle's eid lists go to a folder below the user's caches folder, and
// a later process loads them from there; a version file throws the cache away when the
// asset version, the catalogue's size or the colour-emoji font changes, and a brand's
// art stamp throws away that brand's files alone when its art changes.
//
// The cache folder holds "cache_version.txt", and per brand "s<brand>_textures.txt"
// (the eids and the missing eids, one line each, separated by spaces, then the art line
// of a source with an art stamp) and
// "s<brand>_texture<k>.bin" (the raw slices of texture k). Only these files are ever
// removed. An eid holding a space or a line feed is written as a backslash and its
// hexadecimal form (\20-20e3), as is one whose text begins with a backslash. Brands with
// an eid that cannot be written at all (a value that is no Unicode scalar, or no scalar)
// are built without caching; cached files that do not match their eid list are rebuilt.
// Several processes share the folder: files are written under names of their own and
// renamed into place, each brand is loaded or built under a lock on the folder (a second
// process waits and loads what the first built), and the crash marker holds the reading
// process's id, so that only a marker left by a process that is gone empties the cache.
#pragma once

#include "Emojis/Brand.h"
#include "Emojis/EmojiIdentifier.h"
#include "Emojis/MtlEmojiBrandTextureBundle.h"
#include "Emojis/assetSources/AssetSource.h"
#include "foundation/UserDefaults.h"
#include "metal/Device.h"
#include "metal/Library.h"
#include "metal/RenderPipeline.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace emojis {

class MetalManager {
public:
    // A brand's cached bundle read ahead on a thread of its own while start-up does the
    // work that needs no bundle (catalogue, asset folders, managers). The brand is the one
    // loaded or built last in the folder (its eid file is the newest). The read runs under
    // the folder's lock and the crash marker, as a request's read does, and gives up on
    // anything unusual, leaving it to the request. A manager takes it over
    // (takeOverWarmLoad) and uses it for the first request of its brand, when the eid file
    // still says what was read; another brand's request, a version check that emptied the
    // cache or the manager's end drops it.
    class WarmLoad {
    public:
        struct Result {
            std::string eidText;
            std::vector<EmojiIdentifier> eids;
            std::vector<EmojiIdentifier> missing;
            std::vector<MtlTexture> textures;
            std::vector<SliceBounds> bounds;
        };
        // Nothing when the disk cache holds no brand, or no thread can be had.
        static std::shared_ptr<WarmLoad> start(const std::string& cachesSubDir);
        ~WarmLoad();
        WarmLoad(const WarmLoad&) = delete;
        WarmLoad& operator=(const WarmLoad&) = delete;

        const std::string& brandName() const { return brandName_; }
        const std::filesystem::path& cacheDir() const { return cacheDir_; }
        // Ends the read between two chunks.
        void stop() { stop_ = true; }
        // Waits for the read to end.
        void wait() { join(); }
        // Waits for the read; its result, once.
        std::optional<Result> takeResult();

        struct Passkey {
        private:
            Passkey() = default;
            friend class WarmLoad;
        };
        WarmLoad(Passkey, std::filesystem::path cacheDir, std::string brandName);

    private:
        void read();
        void join();

        std::filesystem::path cacheDir_;
        std::string brandName_;
        std::atomic<bool> stop_{false};
        std::optional<Result> result_;
        std::thread thread_;
    };

    struct Config {
        // The library when given, else the bundle's shader library, else an empty one.
        Config(std::shared_ptr<mtl::Device> device, std::shared_ptr<mtl::Library> metalLibrary);

        std::shared_ptr<mtl::Device> device;
        std::shared_ptr<mtl::Library> library;
        std::shared_ptr<mtl::DepthStencilState> depthStencilState;
    };

    struct EmojisConfiguration {
        std::int64_t assetsVersions = 0;
        std::string appleFontVersion;
        // The catalogue's eids in catalogue order.
        std::vector<EmojiIdentifier> eids;
    };

    // The name of the cache sub-folder the saver uses, and the crash marker's key.
    static constexpr const char* saverCachesSubDir = "eu.blinkvista.Blinkvista";
    static constexpr const char* crashMarkerKey = "CrashedOnCacheAccess";
    static constexpr const char* diskCacheSwitchKey = "blinkvistaenv_diskcache";

    // The sub-folder must be one plain name (letters, digits, ".", "_", "-", not "." or
    // ".."); another name is refused with a log line and the disk cache stays off.
    MetalManager(std::shared_ptr<mtl::Device> device, std::shared_ptr<mtl::Library> metalLibrary,
                 EmojisConfiguration emojisConfiguration, std::map<Brand, AnyAssetSource> brand2source,
                 bool useDiskCache, const std::string& cachesSubDir);
    MetalManager(const MetalManager&) = delete;
    MetalManager& operator=(const MetalManager&) = delete;

    Config& config() { return config_; }
    const Config& config() const { return config_; }

    // The brand's bundle when there is one, whatever source and flag are given now; else
    // the bundle built from this source (over the catalogue's eids when the flag is
    // true, else over the source's own eids in ascending order), kept under the brand.
    std::shared_ptr<MtlEmojiBrandTextureBundle> textureBundle(const AnyAssetSource& source, const Brand& brand,
                                                              bool regularTruthEmojisBundle);
    // The bundle of a brand with its own source, over the catalogue's eids. A brand
    // without a source is logged and gets an empty bundle.
    std::shared_ptr<MtlEmojiBrandTextureBundle> textureBundle(const Brand& brand);

    const std::map<Brand, AnyAssetSource>& brand2source() const { return brand2source_; }
    // Keeps a read-ahead bundle for the first request of its brand; drops it at once when
    // the disk cache is off, the version check emptied the cache or it is another folder's.
    void takeOverWarmLoad(std::shared_ptr<WarmLoad> load);
    // Drops a read-ahead bundle that no request took (a canvas that draws no bundle came
    // first): its textures are given back.
    void endWarmLoad();
    ~MetalManager();
    // Whether the disk cache is used; it goes off when the cache folder is refused or
    // cannot be written.
    bool useDiskCache() const { return flag_useDiskCache_; }
    const EmojisConfiguration& emojisConfiguration() const { return emojisConfiguration_; }
    const std::filesystem::path& cacheDirUrl() const { return cacheDirUrl_; }

    // "Blinkvista-V" + assets version + "-Count" + catalogue eids + "-Apple" + font version
    // + "-Eids2" (the form of the eid lines): what every brand's cache depends on. The art
    // of each brand is stamped in its own eid file (see artLine), so that new art rebuilds
    // that brand alone.
    static std::string versionString(const EmojisConfiguration& configuration);
    // The two eid lines of a brand's text file, and their reading (empty tokens skipped).
    static std::string eidLines(const std::vector<EmojiIdentifier>& eids, const std::vector<EmojiIdentifier>& missing);
    static std::pair<std::vector<EmojiIdentifier>, std::vector<EmojiIdentifier>> parseEidLines(const std::string& text);
    // Whether the eid can be written to its line and read back as itself.
    static bool isCacheableEid(const EmojiIdentifier& eid);
    // Whether a file name is one of the cache's own files.
    static bool isCacheFileName(const std::string& name);
    static bool isSafeCachesSubDir(const std::string& name);

    // The switch "blinkvistaenv_diskcache": the environment variable (name in any case)
    // when it reads as a Boolean, else the Boolean of the saver's defaults, else on.
    static bool diskCacheSwitch(const ns::UserDefaults& saverDefaults);

private:
    std::filesystem::path _cacheUrlProvider_txt(const std::string& cacheKey) const;
    std::filesystem::path _cacheUrlProvider_bin(const std::string& cacheKey, std::int64_t index) const;
    void _ensureCacheVersion(const std::string& neededVersionString);
    // "art " + a digest of the source's art stamp, the third line of its brand's eid
    // file; empty when the source has no stamp.
    static std::string artLine(const AnyAssetSource& source);
    void _removeCachedTextureDataFiles();
    void _removeCachedFilesOfBrand(const std::string& cacheKey);
    std::shared_ptr<MtlEmojiBrandTextureBundle> _textureBundle(const AnyAssetSource& source, const Brand& brand,
                                                               bool regularTruthEmojisBundle);
    // None, with the brand's files removed, when they do not hold this art.
    std::shared_ptr<MtlEmojiBrandTextureBundle> _loadCachedBundle(const Brand& brand,
                                                                  std::optional<WarmLoad::Result> warm,
                                                                  const std::string& art);
    // The read-ahead bundle when it is this brand's; another brand's is dropped.
    std::optional<WarmLoad::Result> takeWarmLoadFor(const std::string& brandName);

    Config config_;
    std::map<Brand, AnyAssetSource> brand2source_;
    std::map<Brand, std::shared_ptr<MtlEmojiBrandTextureBundle>> textureBundleCache_;
    bool flag_useDiskCache_;
    EmojisConfiguration emojisConfiguration_;
    std::filesystem::path cacheDirUrl_;
    bool cacheDirUsable_ = false;
    bool cacheEmptiedAtStart_ = false;
    std::shared_ptr<WarmLoad> warmLoad_;
};

}  // namespace emojis
