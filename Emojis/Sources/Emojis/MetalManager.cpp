/*
 * Hands out one texture bundle per brand, kept in memory after the first request, and fills it
 * from files in a caches sub-folder or by making the images again. On disk a brand is an eid list
 * plus numbered slice files, one for each run of slices, and one version file covers the folder.
 * Processes take turns through a lock on the folder, and a crash marker in the user defaults makes
 * a later process empty the cache. A WarmLoad reads the brand used last on its own thread, and the
 * first bundle to be made uses it up or drops it.
 */
#include "Emojis/MetalManager.h"

#include "QuillmarkAll/foundation/FileManagerUtilities.h"
#include "QuillmarkAll/foundation/Pascription.h"
#include "QuillmarkAll/foundation/UserDefaults+Quillmark.h"
#include "QuillmarkAll/os/QuillmarkStopwatch2.h"
#include "foundation/Bundle.h"
#include "foundation/Crypto.h"
#include "foundation/DataFiles.h"
#include "foundation/Fatal.h"
#include "foundation/FileManager.h"
#include "foundation/OSLog.h"
#include "foundation/ProcessInfo.h"

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <tuple>
#include <unordered_set>
#include <utility>

namespace emojis {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.quillmark.emojis", "MetalManager");
    return instance;
}

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// Far above what a version line or the eid lines of every emoji take.
constexpr std::uint64_t versionFileReadLimit = 1u << 20;
// 64 MiB, where the version file's limit is 1 MiB.
constexpr std::uint64_t eidListReadLimit = 64u << 20;

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// "s" + key + "_texture" + digits + ".bin", optionally + ".partial" (a run being written).
bool isSliceFileName(std::string_view name, std::optional<std::string_view> key) {
    // The name is taken apart from its end: sFoo_texture12.bin loses .bin, then the digits, then
    // _texture, which leaves sFoo and so the key Foo.
    if (endsWith(name, ".partial")) name.remove_suffix(std::string_view(".partial").size());
    if (!endsWith(name, ".bin")) return false;
    name.remove_suffix(4);
    const auto digitsStart = name.find_last_not_of("0123456789");
    // Refuses a name without a run number, and one made of digits alone or empty, where the search
    // finds no other character.
    if (digitsStart == std::string_view::npos || digitsStart + 1 == name.size()) return false;
    auto stem = name.substr(0, digitsStart + 1);
    if (!endsWith(stem, "_texture")) return false;
    stem.remove_suffix(std::string_view("_texture").size());
    if (stem.empty() || stem.front() != 's') return false;
    // The whole key is compared, and one _texture is cut off above. So sFoo_texture1_texture0.bin
    // belongs to the key Foo_texture1 and is left alone when the files of Foo are removed.
    return !key || stem.substr(1) == *key;
}

std::vector<std::string> tokens(std::string_view line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= line.size()) {
        // Without another space, find gives npos and min turns it into the line's length. The next
        // start is then one past the end, which ends the loop.
        const auto end = std::min(line.find(' ', start), line.size());
        // Repeated, leading and trailing spaces give no token, so callers may read a token's first
        // character unchecked.
        if (end > start) out.emplace_back(line.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// An eid's token on its line: its text, or, when the text holds a separator (space,
// line feed) or begins with the escape mark itself, the mark followed by its
// hexadecimal form (20-20e3). A plain token never begins with the mark, so the reader
// cannot take one form for the other.
constexpr char escapeMark = '\\';

bool needsEscapedToken(const EmojiIdentifier& eid) {
    const auto& v = eid.uint32s();
    // The eid must hold at least one scalar. _textureBundle sees to that with isCacheableEid
    // before it writes a list.
    return v.front() == std::uint32_t(escapeMark) ||
           std::any_of(v.begin(), v.end(), [](std::uint32_t s) { return s == 0x20 || s == 0x0A; });
}

std::string token(const EmojiIdentifier& eid) {
    if (needsEscapedToken(eid)) return escapeMark + eid.hex();
    return eid.string();
}

// An escaped token that does not read as hexadecimal scalars gives an empty eid, which
// matches no listed eid, so the cache is rebuilt.
EmojiIdentifier eidFromToken(std::string_view t) {
    // A plain token is read as text. The mark is cut off before the hexadecimal form is read.
    if (t.front() != escapeMark) return EmojiIdentifier::fromString(t);
    return EmojiIdentifier::fromHexString(t.substr(1)).value_or(EmojiIdentifier());
}

std::string joined(const std::vector<EmojiIdentifier>& eids) {
    std::string out;
    for (std::size_t i = 0; i < eids.size(); ++i) {
        if (i) out += ' ';
        out += token(eids[i]);
    }
    return out;
}

void clearCrashMarker() {
    qm::QuillmarkUserDefaults::setBool(std::nullopt, MetalManager::crashMarkerKey);
    qm::QuillmarkUserDefaults::synchronize();
}

// The marker names the process that reads the cache, so that another process reading at
// the same time is not taken for a crash.
void setCrashMarker() {
    qm::QuillmarkUserDefaults::setInt(std::int64_t(::getpid()), MetalManager::crashMarkerKey);
    qm::QuillmarkUserDefaults::synchronize();
}

// Whether a marker is there that a process left which is gone (or which had this
// process's number before it). Earlier versions' marker, a bare true, names no process.
bool crashMarkerOfAGoneProcess() {
    const auto marker = qm::QuillmarkUserDefaults::ud().object(MetalManager::crashMarkerKey);
    if (!marker) return false;
    // A bare true counts as left by a gone process, a bare false as no marker.
    if (marker->kind() == ns::PropertyValue::Kind::boolean) return marker->boolValue().value_or(false);
    const auto pid = marker->integerValue();
    // A marker with this process's own number counts as a crash too. A WarmLoad of this process
    // writes just such a marker, so its thread must have ended before the manager checks.
    if (!pid || *pid <= 0 || *pid > std::numeric_limits<pid_t>::max() || *pid == std::int64_t(::getpid())) return true;
    // Signal 0 delivers nothing and only asks whether the process exists. A process that may not
    // be signalled gives EPERM rather than ESRCH, and so counts as running.
    return ::kill(pid_t(*pid), 0) != 0 && errno == ESRCH;
}

// An exclusive lock on the cache folder, held while a process checks, loads or builds a
// brand's cache: the display and the preview processes of one screen saver start together,
// and the second then waits and loads what the first built.
class CacheFolderLock {
public:
    // The folder itself is locked, so that the cache holds no file of the lock's own.
    explicit CacheFolderLock(const std::filesystem::path& file) {
        // If the folder cannot be opened, the object exists without a lock and its owner carries
        // on unprotected. Close-on-exec keeps a started program from inheriting the descriptor and
        // with it the lock.
        fd_ = ::open(file.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) {
            logger().error("☢️ Cannot lock the cache folder (%{public}s): %{public}s", file.string(), std::strerror(errno));
            return;
        }
        // Waits as long as another holder needs. The lock belongs to this one opening of the
        // folder, so two CacheFolderLocks in the same process exclude each other as well: a thread
        // that holds one and makes a second would wait for itself.
        while (::flock(fd_, LOCK_EX) != 0) {
            // A signal that interrupts the wait is no failure, so the wait starts again.
            if (errno == EINTR) continue;
            logger().error("☢️ Cannot lock the cache folder (%{public}s): %{public}s", file.string(), std::strerror(errno));
            break;
        }
    }
    ~CacheFolderLock() {
        // Closing the descriptor gives up the lock, so no explicit unlock is needed.
        if (fd_ >= 0) ::close(fd_);
    }
    CacheFolderLock(const CacheFolderLock&) = delete;
    CacheFolderLock& operator=(const CacheFolderLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

namespace {

// The brand whose eid file in the folder is the newest, or none.
std::optional<std::string> lastUsedBrand(const std::filesystem::path& folder) {
    std::optional<std::string> brand;
    std::filesystem::file_time_type newest{};
    std::error_code error;
    // A folder that is missing or cannot be listed sets error and ends the loop, and the newest
    // brand found until then, if any, is returned.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        constexpr std::string_view suffix = "_textures.txt";
        // The length check skips s_textures.txt, whose brand name would be empty.
        if (name.size() <= suffix.size() + 1 || name.front() != 's' || !endsWith(name, suffix)) continue;
        std::error_code ignored;
        if (!it->is_regular_file(ignored)) continue;
        const auto time = it->last_write_time(ignored);
        // A file that another process removed after it was listed has no time to compare and is
        // passed over.
        if (ignored) continue;
        if (!brand || time > newest) {
            newest = time;
            // Cuts the leading s and the suffix of 13 characters: sFoo_textures.txt has 17, which
            // leaves 3, Foo.
            brand = name.substr(1, name.size() - 1 - suffix.size());
        }
    }
    return brand;
}

std::filesystem::path eidFileIn(const std::filesystem::path& folder, const std::string& brandName) {
    return folder / ("s" + brandName + "_textures.txt");
}

std::filesystem::path sliceFileIn(const std::filesystem::path& folder, const std::string& brandName, std::int64_t run) {
    return folder / ("s" + brandName + "_texture" + std::to_string(run) + ".bin");
}

std::uint64_t cachedSliceBytes() {
    // Four bytes per BGRA pixel. The factors are widened first, so the product is computed in 64
    // bits.
    return std::uint64_t(MtlEmojiBrandTextureBundle::EmojiSize.width) *
           std::uint64_t(MtlEmojiBrandTextureBundle::EmojiSize.height) * 4;
}

// Why a brand's cached eid lists and slice files cannot belong together, or none.
std::optional<std::string> cachedListsProblem(const std::vector<EmojiIdentifier>& eids,
                                              const std::vector<EmojiIdentifier>& missing,
                                              const std::filesystem::path& folder, const std::string& brandName) {
    const std::unordered_set<EmojiIdentifier> eidSet(eids.begin(), eids.end());
    // Position in the list is slice number, so an eid listed twice would stand for two slices.
    if (eidSet.size() != eids.size()) return "an eid is listed twice";
    for (const auto& eid : missing)
        if (!eidSet.contains(eid)) return "a missing eid is not in the list";
    // Files are numbered from 0, so three runs use 0, 1 and 2. A file numbered 3 was left by a
    // longer list, and the files present may then not be of this one.
    const auto runCount = std::int64_t(MetalHelper::runs(std::int64_t(eids.size())).size());
    if (qm::fileExists(sliceFileIn(folder, brandName, runCount))) return "more slice files than eids";
    return std::nullopt;
}

// The third line of an eid file: the brand's art line when it was built, or empty.
std::string artLineOf(std::string_view eidText) {
    std::size_t at = 0;
    for (int line = 0; line < 2; ++line) {
        at = eidText.find('\n', at);
        // A text with fewer than two line feeds has no art line. The empty result equals what
        // artLine gives for a source without a stamp, so such a cache still matches.
        if (at == std::string_view::npos) return {};
        ++at;
    }
    // When no further line feed follows, the count is huge and substr stops at the end of the
    // text.
    return std::string(eidText.substr(at, eidText.find('\n', at) - at));
}

// The next process reads ahead the brand used last.
void markAsLastUsed(const std::filesystem::path& eidFile) { ::utimensat(AT_FDCWD, eidFile.c_str(), nullptr, 0); }

}  // namespace

std::shared_ptr<MetalManager::WarmLoad> MetalManager::WarmLoad::start(const std::string& cachesSubDir) {
    // Checked before a path is built from the name, as in the manager's constructor.
    if (!isSafeCachesSubDir(cachesSubDir)) return nullptr;
    auto folder = qm::Pascription(qm::Pascription::Base::caches(), cachesSubDir).vendUrl(nullptr, false, false);
    auto brand = lastUsedBrand(folder);
    if (!brand) return nullptr;
    auto load = std::make_shared<WarmLoad>(Passkey{}, std::move(folder), std::move(*brand));
    try {
        // The thread gets a plain pointer and so does not keep the object alive. This is sound
        // because the destructor joins before any member goes. With a shared pointer the thread
        // could become the last owner and would then join itself.
        load->thread_ = std::thread([raw = load.get()] { raw->read(); });
    } catch (const std::system_error&) {
        // Without a thread there is no reading ahead, and the brand is loaded when it is asked
        // for.
        return nullptr;
    }
    return load;
}

MetalManager::WarmLoad::WarmLoad(Passkey, std::filesystem::path cacheDir, std::string brandName)
    : cacheDir_(std::move(cacheDir)), brandName_(std::move(brandName)) {}

MetalManager::WarmLoad::~WarmLoad() {
    // Asking the thread to stop comes first, so that the join does not have to wait for the whole
    // read. A std::thread destroyed while still joinable would end the program.
    stop();
    join();
}

void MetalManager::WarmLoad::join() {
    // False when the thread was never started or was joined before, so takeResult and the
    // destructor can both call this.
    if (thread_.joinable()) thread_.join();
}

std::optional<MetalManager::WarmLoad::Result> MetalManager::WarmLoad::takeResult() {
    // The join also makes the thread's writes to result_ visible here, which is why result_ needs
    // no mutex.
    join();
    // Leaves none behind, so a second call returns no result.
    return std::exchange(result_, std::nullopt);
}

void MetalManager::WarmLoad::read() {
    // Remembers whether this run set the marker. The early returns below come before that and must
    // leave a marker of another process as it is.
    bool marked = false;
    try {
        auto device = mtl::createSystemDefaultDevice();
        if (!device || stop_) return;
        Result result;
        std::vector<SliceRunBytes> runs;
        {
            // The lock is held until every file is mapped: the mappings keep what they
            // show when files are replaced or removed later.
            CacheFolderLock lock(cacheDir_);
            // A marker of a gone process means the cache is emptied: the request does that.
            if (stop_ || crashMarkerOfAGoneProcess()) return;
            const auto eidFile = eidFileIn(cacheDir_, brandName_);
            // The folder was searched before the lock was held, so the file may be gone by now.
            if (!qm::fileExists(eidFile)) return;
            setCrashMarker();
            marked = true;
            result.eidText = ns::readString(eidFile, eidListReadLimit);
            std::tie(result.eids, result.missing) = parseEidLines(result.eidText);
            if (auto problem = cachedListsProblem(result.eids, result.missing, cacheDir_, brandName_))
                throw std::runtime_error(*problem);
            const auto runList = MetalHelper::runs(std::int64_t(result.eids.size()));
            for (std::size_t k = 0; k < runList.size(); ++k) {
                std::string error;
                // Each file is mapped with the size its run must have: a run from slice 10 to 14,
                // the end not included, needs 4 times the bytes of one slice.
                auto run = SliceRunBytes::mapFile(sliceFileIn(cacheDir_, brandName_, std::int64_t(k)), &error,
                                                  std::uint64_t(runList[k].second - runList[k].first) * cachedSliceBytes());
                if (!run) throw std::runtime_error(error);
                runs.push_back(std::move(*run));
            }
        }
        // Runs after the lock is released, so other processes need not wait while the textures are
        // filled from the mappings. The pointer to stop_ lets the call see a stop request that
        // comes in meanwhile.
        auto textures = MetalHelper::create2DTextureArray_data(
            device, MtlEmojiBrandTextureBundle::EmojiSize, std::int64_t(result.eids.size()),
            [&](std::int64_t k) { return std::optional<SliceRunBytes>(std::move(runs[std::size_t(k)])); }, &stop_,
            &result.bounds);
        // Without textures result_ stays empty, and the manager loads or builds the brand itself.
        if (textures) {
            result.textures = std::move(*textures);
            result_ = std::move(result);
        }
    } catch (const std::exception& e) {
        logger().debug("Reading ahead the cached textures of %{public}s gave up: %{public}s", inQuotes(brandName_),
                       std::string(e.what()));
        result_.reset();
    }
    // Comes after the textures are made, as the mapped bytes are read only then: a crash during
    // that step still leaves the marker. A failure that was caught is not a crash, so it clears
    // the marker too.
    if (marked) clearCrashMarker();
}

MetalManager::Config::Config(std::shared_ptr<mtl::Device> device_, std::shared_ptr<mtl::Library> metalLibrary)
    : device(std::move(device_)), library(std::move(metalLibrary)) {
    qm::precondition(device != nullptr, "MetalManager: no Metal device");
    // A library passed in wins, then the shaders among the main bundle's resources, and at last a
    // library made from an empty list of functions.
    if (!library) {
        if (auto bundle = ns::Bundle::main()) {
            try {
                library = device->makeLibrary(bundle->resourcePath() / "shaders");
            } catch (const std::exception& e) {
                logger().error("☢️ No default shader library: %{public}s", std::string(e.what()));
            }
        }
    }
    if (!library) library = device->makeLibrary(std::vector<mtl::FunctionSource>{});
    mtl::DepthStencilDescriptor d;
    // A fragment is drawn when it is strictly nearer than what is there, so at equal depth the one
    // drawn first stays.
    d.depthCompareFunction = mtl::CompareFunction::less;
    d.isDepthWriteEnabled = true;
    depthStencilState = device->makeDepthStencilState(d);
}

MetalManager::MetalManager(std::shared_ptr<mtl::Device> device, std::shared_ptr<mtl::Library> metalLibrary,
                           EmojisConfiguration emojisConfiguration, std::map<Brand, AnyAssetSource> brand2source,
                           bool useDiskCache, const std::string& cachesSubDir)
    : config_(std::move(device), std::move(metalLibrary)),
      brand2source_(std::move(brand2source)),
      flag_useDiskCache_(useDiskCache),
      emojisConfiguration_(std::move(emojisConfiguration)) {
    // The name is checked before it becomes part of a path. A refused name leaves cacheDirUrl_
    // unset here and switches the disk cache off.
    if (isSafeCachesSubDir(cachesSubDir)) {
        cacheDirUrl_ = qm::Pascription(qm::Pascription::Base::caches(), cachesSubDir).vendUrl(nullptr, false, false);
        // Made here rather than by the path description, so that a folder that cannot be
        // made is one line with its cause, and nothing later tries to lock or fill it.
        std::error_code error;
        std::filesystem::create_directories(cacheDirUrl_, error);
        if (!error && std::filesystem::is_directory(cacheDirUrl_, error)) {
            // Kept apart from flag_useDiskCache_: with a usable folder and the cache switched off,
            // _textureBundle still empties the folder after a crash.
            cacheDirUsable_ = true;
        } else {
            // is_directory can answer no without setting an error, and the log line needs a cause.
            if (!error) error = std::make_error_code(std::errc::not_a_directory);
            logger().error("☢️ Cannot make the cache folder (%{public}s): %{public}s, building textures without the "
                           "disk cache",
                           cacheDirUrl_.string(), error.message());
            flag_useDiskCache_ = false;
        }
    } else {
        logger().error("☢️ Refusing the caches sub-folder %{public}s, the disk cache stays off", inQuotes(cachesSubDir));
        flag_useDiskCache_ = false;
    }
    if (flag_useDiskCache_) {
        // Reading the version, clearing the files and writing the new version happen under one
        // lock. A second process starting at the same time then finds the finished version line
        // and does not clear again.
        CacheFolderLock lock(cacheDirUrl_);
        _ensureCacheVersion(versionString(emojisConfiguration_));
    }
}

std::string MetalManager::artLine(const AnyAssetSource& source) {
    const auto stamp = source.artStamp();
    // A source without a stamp gets no art line, and its cache is then not tied to any art.
    if (stamp.empty()) return {};
    // Sixteen hexadecimal digits keep 64 bits of the hash, enough to notice a change while the
    // line stays short.
    return "art " + crypto::hex(crypto::sha512(stamp)).substr(0, 16);
}

std::shared_ptr<MtlEmojiBrandTextureBundle> MetalManager::textureBundle(const AnyAssetSource& source,
                                                                        const Brand& brand,
                                                                        bool regularTruthEmojisBundle) {
    // The brand alone is the key. Once a bundle exists, a later call with another source or
    // another flag gets that same bundle.
    if (auto it = textureBundleCache_.find(brand); it != textureBundleCache_.end()) return it->second;
    auto bundle = _textureBundle(source, brand, regularTruthEmojisBundle);
    textureBundleCache_.emplace(brand, bundle);
    return bundle;
}

std::shared_ptr<MtlEmojiBrandTextureBundle> MetalManager::textureBundle(const Brand& brand) {
    // Looked up before the source, so a brand whose bundle was made through the other overload is
    // found even when brand2source_ does not list it.
    if (auto it = textureBundleCache_.find(brand); it != textureBundleCache_.end()) return it->second;
    auto source = brand2source_.find(brand);
    if (source == brand2source_.end()) {
        logger().error("☢️ No asset source for brand %{public}s, its bundle stays empty", inQuotes(brand.name()));
        auto bundle = std::make_shared<MtlEmojiBrandTextureBundle>(std::vector<MtlTexture>{}, brand,
                                                                   std::vector<EmojiIdentifier>{},
                                                                   std::unordered_set<EmojiIdentifier>{});
        // The empty bundle is kept as well, so the error is logged once for the brand and not at
        // every request.
        textureBundleCache_.emplace(brand, bundle);
        return bundle;
    }
    // The flag makes the slices follow the configuration's eids instead of the source's own list.
    return textureBundle(source->second, brand, true);
}

MetalManager::~MetalManager() {
    // Only asks the thread to stop. The wait for it comes when the last owner lets go of the load.
    if (warmLoad_) warmLoad_->stop();
}

void MetalManager::takeOverWarmLoad(std::shared_ptr<WarmLoad> load) {
    if (!load) return;
    // A load is of no use when the disk cache is off, when it reads another folder, or when the
    // start emptied the cache, as it may have read files of the older version.
    if (!flag_useDiskCache_ || cacheEmptiedAtStart_ || load->cacheDir() != cacheDirUrl_) {
        load->stop();
        return;
    }
    if (warmLoad_) warmLoad_->stop();
    warmLoad_ = std::move(load);
}

void MetalManager::endWarmLoad() {
    // The member is emptied first. If this was the last owner, the load's destructor waits for the
    // thread at the end of this statement.
    if (auto load = std::exchange(warmLoad_, nullptr)) load->stop();
}

std::optional<MetalManager::WarmLoad::Result> MetalManager::takeWarmLoadFor(const std::string& brandName) {
    if (!warmLoad_) return std::nullopt;
    // A load serves one request, whatever brand that is for.
    auto load = std::exchange(warmLoad_, nullptr);
    if (load->brandName() != brandName) {
        // Its textures go before this brand's are made.
        load->stop();
        // The local pointer ends here. As the last owner it joins the thread, so the load's marker
        // is cleared before the caller looks for one.
        return std::nullopt;
    }
    // Waits for the thread to finish. That costs no more than the rest of a read which would
    // otherwise start over.
    auto result = load->takeResult();
    // Textures belong to the device that made them, so a result from another device is dropped. A
    // result without textures has nothing to compare and passes.
    if (result && !result->textures.empty() && result->textures.front()->device() != config_.device)
        return std::nullopt;
    return result;
}

std::string MetalManager::versionString(const EmojisConfiguration& c) {
    // "-Eids2": the eid lines may hold escaped tokens; folders of the earlier lines are rebuilt.
    return "Blinkvista-V" + std::to_string(c.assetsVersions) + "-Count" + std::to_string(c.eids.size()) + "-Apple" +
           c.appleFontVersion + "-Eids2";
}

std::string MetalManager::eidLines(const std::vector<EmojiIdentifier>& eids,
                                   const std::vector<EmojiIdentifier>& missing) {
    // The line feed is there even when nothing is missing, so the art line added by _textureBundle
    // is the third line in that case too.
    return joined(eids) + "\n" + joined(missing);
}

std::pair<std::vector<EmojiIdentifier>, std::vector<EmojiIdentifier>> MetalManager::parseEidLines(
    const std::string& text) {
    const auto lineEnd = text.find('\n');
    const std::string_view all(text);
    const auto line1 = all.substr(0, std::min(lineEnd, text.size()));
    std::string_view line2;
    // A text of a single line is accepted and gives an empty second list.
    if (lineEnd != std::string::npos) {
        line2 = all.substr(lineEnd + 1);
        // Ends the second line at its own line feed, so that the art line is not read as eids.
        line2 = line2.substr(0, std::min(line2.find('\n'), line2.size()));
    }
    std::pair<std::vector<EmojiIdentifier>, std::vector<EmojiIdentifier>> out;
    for (const auto& t : tokens(line1)) out.first.push_back(eidFromToken(t));
    for (const auto& t : tokens(line2)) out.second.push_back(eidFromToken(t));
    return out;
}

bool MetalManager::isCacheableEid(const EmojiIdentifier& eid) {
    // An empty eid would leave no token, and every eid after it would move to the slice before its
    // own.
    if (eid.isEmpty()) return false;
    // Surrogates and numbers above 0x10FFFF have no UTF-8 form, so they would not come back from
    // the file as they were written.
    return std::none_of(eid.uint32s().begin(), eid.uint32s().end(),
                        [](std::uint32_t v) { return v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF); });
}

bool MetalManager::isCacheFileName(const std::string& name) {
    if (name == "cache_version.txt") return true;
    // The length is tested first, so front() is not called on an empty name.
    if (name.size() >= std::string_view("s_textures.txt").size() && name.front() == 's' &&
        endsWith(name, "_textures.txt"))
        return true;
    return isSliceFileName(name, std::nullopt);
}

bool MetalManager::isSafeCachesSubDir(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // Neither a slash nor a space passes, so the name stays a single folder directly below the
    // caches folder.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    });
}

bool MetalManager::diskCacheSwitch(const ns::UserDefaults& saverDefaults) {
    // The environment wins over the stored setting, and without either the cache is on. Each test
    // asks whether a value is there, so an explicit false counts.
    if (auto env = qm::environmentCaseInsensitive_bool(ns::ProcessInfo::processInfo(), diskCacheSwitchKey))
        return *env;
    if (auto stored = qm::qmBoolForKey(saverDefaults, diskCacheSwitchKey)) return *stored;
    return true;
}

std::filesystem::path MetalManager::_cacheUrlProvider_txt(const std::string& cacheKey) const {
    return eidFileIn(cacheDirUrl_, cacheKey);
}

std::filesystem::path MetalManager::_cacheUrlProvider_bin(const std::string& cacheKey, std::int64_t index) const {
    return sliceFileIn(cacheDirUrl_, cacheKey, index);
}

void MetalManager::_ensureCacheVersion(const std::string& neededVersionString) {
    const auto versionFile = cacheDirUrl_ / "cache_version.txt";
    logger().debug("Cache dir url: %{public}s", cacheDirUrl_.string());
    std::optional<std::string> current;
    try {
        current = ns::readString(versionFile, versionFileReadLimit);
    } catch (const std::exception& e) {
        const auto* fileError = dynamic_cast<const ns::FileError*>(&e);
        // A missing file is the normal first start: nothing is cleared, and the version is written
        // below.
        if (fileError && fileError->code() == std::errc::no_such_file_or_directory) {
            logger().info("No cache version found.");
        } else {
            // A version that cannot be read matches none: the slices beside it may be of any.
            logger().error("☢️ Cannot read the cache version file, clearing the cached texture data files: %{public}s",
                           std::string(e.what()));
            _removeCachedTextureDataFiles();
            cacheEmptiedAtStart_ = true;
        }
    }
    if (current && *current == neededVersionString) {
        logger().info("Cache version %{public}s equals needed version!", inQuotes(*current));
        // Nothing to write: a cache on a read-only disk is used as it is.
        return;
    }
    if (current) {
        logger().info("Cleaaring cached texture data files, because currentVersion != neededVersion (%{public}s != %{public}s)",
                      inQuotes(*current), inQuotes(neededVersionString));
        // Cleared before the new version is written. If the process ends in between, the old line
        // is still there and the next start clears again.
        _removeCachedTextureDataFiles();
        cacheEmptiedAtStart_ = true;
    }
    try {
        ns::writeString(neededVersionString, versionFile, ns::WritingOptions::atomic);
    } catch (const std::exception& e) {
        logger().error("☢️ Cannot write the cache version file, building textures without the disk cache: %{public}s",
                       std::string(e.what()));
        // Without a version line the next start could not tell which version the files belong to,
        // so none are written.
        flag_useDiskCache_ = false;
    }
}

void MetalManager::_removeCachedTextureDataFiles() {
    logger().info("Cleaaring cached texture data files");
    if (!cacheDirUsable_) return;
    std::vector<std::filesystem::path> entries;
    try {
        entries = qm::Fm().contentsOfDirectory(cacheDirUrl_);
    } catch (const std::exception& e) {
        logger().error("☢️ Cannot list the cache folder: %{public}s", std::string(e.what()));
        return;
    }
    for (const auto& entry : entries) {
        // Removes plain files with one of the cache's own names and leaves everything else in the
        // folder.
        if (!isCacheFileName(entry.filename().string()) || !qm::fileExistsAndIsNotDirectory(entry)) continue;
        std::error_code ignored;
        std::filesystem::remove(entry, ignored);
    }
}

void MetalManager::_removeCachedFilesOfBrand(const std::string& cacheKey) {
    if (!cacheDirUsable_) return;
    std::error_code ignored;
    // The eid list goes first. Slice files without a list are not loaded, so an interruption or a
    // failed listing below leaves nothing that passes for a cache.
    std::filesystem::remove(_cacheUrlProvider_txt(cacheKey), ignored);
    std::vector<std::filesystem::path> entries;
    try {
        entries = qm::Fm().contentsOfDirectory(cacheDirUrl_);
    } catch (const std::exception&) {
        return;
    }
    for (const auto& entry : entries)
        if (isSliceFileName(entry.filename().string(), cacheKey)) std::filesystem::remove(entry, ignored);
}

std::shared_ptr<MtlEmojiBrandTextureBundle> MetalManager::_loadCachedBundle(const Brand& brand,
                                                                            std::optional<WarmLoad::Result> warm,
                                                                            const std::string& art) {
    const std::string& key = brand.name();
    // Every null returned from this method makes _textureBundle build the brand again.
    if (warm && artLineOf(warm->eidText) != art) {
        // Read ahead, but of the brand's earlier art: the build below replaces it.
        warm.reset();
        _removeCachedFilesOfBrand(key);
        logger().info("🍤 The art of %{public}s changed, building its textures again", inQuotes(key));
        return nullptr;
    }
    if (warm) {
        // Read ahead under the lock; used when the eid file still says what was read.
        std::optional<std::string> text;
        try {
            // The lock was free between the read ahead and now, so another process may have
            // replaced the files. Equal text means the textures still belong to the list on disk.
            text = ns::readString(_cacheUrlProvider_txt(key), eidListReadLimit);
        } catch (const std::exception&) {
        }
        if (text && *text == warm->eidText) {
            logger().info("🍤 Loading cached textures for %{public}s", key);
            // Sets the file's time to now, which is what lastUsedBrand compares.
            markAsLastUsed(_cacheUrlProvider_txt(key));
            // No marker is set on this path, as the cached bytes were already turned into textures
            // under the WarmLoad's own marker.
            return std::make_shared<MtlEmojiBrandTextureBundle>(
                std::move(warm->textures), brand, std::move(warm->eids),
                std::unordered_set<EmojiIdentifier>(warm->missing.begin(), warm->missing.end()),
                std::move(warm->bounds));
        }
        // Lets go of the outdated textures before the same brand is loaded from disk.
        warm.reset();
    }
    // Written to disk before the first cache byte is read, so that a crash inside the
    // read leaves the marker behind for the next process.
    setCrashMarker();
    logger().info("🍤 Loading cached textures for %{public}s", key);

    auto rebuild = [&](const std::string& why) -> std::shared_ptr<MtlEmojiBrandTextureBundle> {
        logger().error("☢️ Cached textures for %{public}s unusable (%{public}s), building them again", inQuotes(key), why);
        // The marker goes as well: a file that was found unusable is no crash, and the next
        // process should not empty the other brands' files for it.
        clearCrashMarker();
        _removeCachedFilesOfBrand(key);
        return nullptr;
    };

    std::string text;
    try {
        text = ns::readString(_cacheUrlProvider_txt(key), eidListReadLimit);
    } catch (const std::exception& e) {
        return rebuild(e.what());
    }
    // New art is expected now and then, so it is logged as information and does not go through
    // rebuild, which reports an error.
    if (artLineOf(text) != art) {
        clearCrashMarker();
        _removeCachedFilesOfBrand(key);
        logger().info("🍤 The art of %{public}s changed, building its textures again", inQuotes(key));
        return nullptr;
    }
    auto [eids, missing] = parseEidLines(text);
    if (auto problem = cachedListsProblem(eids, missing, cacheDirUrl_, key)) return rebuild(*problem);
    std::unordered_set<EmojiIdentifier> missingSet(missing.begin(), missing.end());

    const auto runList = MetalHelper::runs(std::int64_t(eids.size()));
    std::vector<SliceBounds> bounds;
    auto textures = MetalHelper::create2DTextureArray_data(
        config_.device, MtlEmojiBrandTextureBundle::EmojiSize, std::int64_t(eids.size()),
        [&](std::int64_t k) -> std::optional<SliceRunBytes> {
            std::string error;
            // The run's range excludes its end, so the difference is the number of slices in the
            // file.
            const auto [first, end] = runList[std::size_t(k)];
            auto bytes = SliceRunBytes::mapFile(_cacheUrlProvider_bin(key, k), &error,
                                                std::uint64_t(end - first) * cachedSliceBytes());
            if (!bytes) logger().error("☢️ Cannot read slice file %ld of %{public}s: %{public}s", k, inQuotes(key), error);
            return bytes;
        },
        nullptr, &bounds);
    if (!textures) return rebuild("slice files do not match the eid list");
    // The marker goes once the textures exist, when the mapped files have been read.
    clearCrashMarker();
    markAsLastUsed(_cacheUrlProvider_txt(key));
    return std::make_shared<MtlEmojiBrandTextureBundle>(std::move(*textures), brand, std::move(eids),
                                                        std::move(missingSet), std::move(bounds));
}

std::shared_ptr<MtlEmojiBrandTextureBundle> MetalManager::_textureBundle(const AnyAssetSource& source,
                                                                         const Brand& brand,
                                                                         bool regularTruthEmojisBundle) {
    const std::string& key = brand.name();
    qm::QuillmarkStopwatch2 stopwatch("setup texture for brand " + key, false);
    auto tookLine = [&] {
        stopwatch.stop();
        logger().info("🍤 %{public}s took %f", inQuotes(key), stopwatch.elapsedTime());
        // The build's chunk buffers and the load's lists leave freed pages in the malloc
        // arenas of the threads that made them; they go back to the system here.
        ::malloc_trim(0);
    };

    // Before the lock, which a read ahead holds while it runs.
    auto warm = takeWarmLoadFor(key);
    // Held until the brand's cache is loaded or written; only the marker check when the
    // disk cache is off.
    std::optional<CacheFolderLock> lock;
    // takeWarmLoadFor has to come before this. It waits for the reading thread, and that thread
    // may itself be waiting for this lock.
    if (cacheDirUsable_) lock.emplace(cacheDirUrl_);
    if (crashMarkerOfAGoneProcess()) {
        logger().info("Crash on last cache read, emptying cache dir");
        clearCrashMarker();
        _removeCachedTextureDataFiles();
    }
    // Without the disk cache nothing in the folder is touched from here on, so a long build does
    // not hold up other processes.
    if (!flag_useDiskCache_) lock.reset();

    // This brand's art alone: another brand's new art leaves this one's cache alone.
    const std::string art = flag_useDiskCache_ ? artLine(source) : std::string();
    if (flag_useDiskCache_ && qm::fileExists(_cacheUrlProvider_txt(key))) {
        // When this fails the lock stays held through the build, so a process waiting for it finds
        // the new files.
        if (auto bundle = _loadCachedBundle(brand, std::move(warm), art)) {
            tookLine();
            return bundle;
        }
    }

    std::vector<EmojiIdentifier> eids;
    if (regularTruthEmojisBundle) {
        eids = emojisConfiguration_.eids;
    } else {
        eids = source.eids();
        // Sorted, so that the same set of eids gives the same slice order whatever order the
        // source lists them in.
        std::sort(eids.begin(), eids.end());
    }

    // A switch for this brand alone. An eid that cannot be written keeps this brand off the disk
    // without turning the cache off for the others.
    bool persist = flag_useDiskCache_;
    if (persist) {
        auto bad = std::find_if(eids.begin(), eids.end(), [](const EmojiIdentifier& e) { return !isCacheableEid(e); });
        if (bad != eids.end()) {
            logger().error("☢️ Not caching textures for %{public}s: %{public}s cannot be written to its eid list",
                           inQuotes(key), bad->description());
            persist = false;
        }
    }
    // Left empty, the sink names no files and the textures are made in memory alone.
    MetalHelper::SliceSink sink;
    if (persist) {
        logger().info("🍤 Generating cached textures for %{public}s", key);
        sink = [&](std::int64_t k) { return _cacheUrlProvider_bin(key, k); };
    }
    auto tuple = MetalHelper::create2DTextureArray_cgImages(
        config_.device, MtlEmojiBrandTextureBundle::EmojiSize, false, sink, std::int64_t(eids.size()),
        [&](std::int64_t i) { return source.cgImage(eids[std::size_t(i)]); }, source.makesImagesConcurrently());

    std::vector<EmojiIdentifier> missing;
    missing.reserve(tuple.missing.size());
    // The helper reports missing images as positions in eids, which are turned into eids here.
    for (auto i : tuple.missing) missing.push_back(eids[std::size_t(i)]);
    // One line for the brand, not one per emoji: art that covers part of the catalogue
    // lacks thousands.
    if (!missing.empty())
        logger().log("🍤 %ld of the %ld emojis have no image in %{public}s", std::int64_t(missing.size()),
                     std::int64_t(eids.size()), inQuotes(key));

    // The eid list is written after the slice files, and a load starts from the list. A build cut
    // short before this point is therefore not taken for a finished cache.
    if (persist && tuple.persisted) {
        try {
            const std::string text = eidLines(eids, missing) + (art.empty() ? "" : "\n" + art);
            ns::writeString(text, _cacheUrlProvider_txt(key), ns::WritingOptions::atomic);
        } catch (const std::exception& e) {
            logger().error("☢️ Cannot write the eid list of %{public}s, its textures stay uncached: %{public}s",
                           inQuotes(key), std::string(e.what()));
            // The textures in memory are still good and are returned below. Only the slice files,
            // useless without a list, are removed.
            _removeCachedFilesOfBrand(key);
        }
    } else if (persist) {
        logger().error("☢️ Slice files of %{public}s could not be written, its textures stay uncached", inQuotes(key));
    }
    tookLine();
    return std::make_shared<MtlEmojiBrandTextureBundle>(
        std::move(tuple.textures), brand, std::move(eids),
        std::unordered_set<EmojiIdentifier>(missing.begin(), missing.end()), std::move(tuple.bounds));
}

}  // namespace emojis
