/*
 * Turns providers into one sorted list of emoji types without duplicate codes. The container's
 * factory functions fix the order of the providers, and factor() sends each one to the reader for
 * its kind. That order decides which type survives when two have the same code, so it matters up
 * to the point where the duplicates are dropped; after that the list is sorted by code. A folder
 * or sprite map that gives no type is logged and passed over, and the rest goes on.
 */
#include "Emojis/EmojiTypeProvider.h"

#include "Emojis/assetSources/AssetSourzeAppleColorEmoji.h"
#include "Emojis/assetSources/AssetSourzeDir.h"
#include "Emojis/assetSources/AssetSourzeSpriteMap.h"
#include "Emojis/helper/DecimalInt.h"
#include "QuillmarkAll/foundation/FileManagerUtilities.h"
#include "QuillmarkAll/foundation/FileWalks.h"
#include "QuillmarkAll/text/Regex+Quillmark.h"
#include "foundation/FileManager.h"
#include "foundation/OSLog.h"

#include <algorithm>
#include <future>
#include <mutex>
#include <set>
#include <unordered_set>

namespace emojis {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.quillmark.emojis", "TypeManager");
    return instance;
}

std::vector<std::filesystem::path> sortedDirsIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> out;
    if (auto dirs = qm::urlIteratorForDirsIn(qm::Fm(), folder, false))
        for (const auto& dir : *dirs) out.push_back(dir);
    std::sort(out.begin(), out.end());
    return out;
}

// Makes one type per entry of ppems(), which serves as the height. When no bridge can be made the
// list is empty and the caller's bridge stays as it was; otherwise it is overwritten, so with two
// font providers the later one's bridge remains.
std::vector<EmojiType> appleColorEmojiTypes(const EmojiTypeProvider::AppleColorEmoji& provider,
                                            std::optional<AppleColorEmojiFontBridge>& bridge) {
    std::vector<EmojiType> types;
    auto made = AppleColorEmojiFontBridge::make(provider.fontDescriptor);
    if (!made) return types;
    for (auto ppem : made->ace().ppems())
        types.emplace_back(EmojiType::Code(Brand::Apple(), ppem), AssetSourze::AppleColorEmoji(*made, ppem));
    // Moved only after the loop, because each source above is built from *made.
    bridge = std::move(made);
    return types;
}

// Types are drawn at their height in points; a folder named 0, -5 or 100000 is no height.
constexpr std::int64_t minimumHeidth = 1;
constexpr std::int64_t maximumHeidth = largestTileHeidth;

bool isTypeHeidth(std::int64_t heidth) { return heidth >= minimumHeidth && heidth <= maximumHeidth; }

// Said once per folder and process: the tree and the sprite maps look in the same folder,
// and type lists are asked for again and again.
void logMissingFolderOnce(const std::filesystem::path& folder) {
    static std::mutex mutex;
    static auto* logged = new std::set<std::string>();  // for the process's life
    // The lock also covers the log call. The set holds path texts, so one folder spelled in two
    // ways counts as two.
    std::lock_guard lock(mutex);
    if (logged->insert(folder.string()).second)
        logger().error("☢️ The asset folder %{public}s is missing; it gives no emoji types", folder.string());
}

// Works in three steps: collect the height folders that pass the checks, start one scan for each,
// then take the results in the same order. Collecting first lets the second step know how many
// scans there will be.
std::vector<EmojiType> parseEmojiAssetsTree(const std::filesystem::path& root) {
    std::vector<EmojiType> types;
    if (!qm::fileExistsAndIsDirectory(root)) {
        logMissingFolderOnce(root);
        return types;
    }
    // scans[i] below belongs to folders[i], so the two lists must keep the same length and order.
    struct Folder {
        std::string brandName;
        std::int64_t heidth;
        std::filesystem::path dir;
    };
    std::vector<Folder> folders;
    for (const auto& brandDir : sortedDirsIn(root)) {
        const std::string brandName = brandDir.filename().string();
        if (brandName == ".git") continue;
        const auto heightDirs = sortedDirsIn(brandDir);
        if (heightDirs.empty()) {
            logger().error("☢️ Brand dir does not contain any subdirs: %{public}s",
                           std::filesystem::absolute(brandDir).string());
            continue;
        }
        for (const auto& heightDir : heightDirs) {
            const std::string name = heightDir.filename().string();
            const auto heidth = name.empty() ? std::nullopt : decimalInt(name);
            if (!heidth) {
                if (name != "svg") logger().info("Strange dir %{public}s while parsing for assets.", heightDir.string());
                continue;
            }
            if (!isTypeHeidth(*heidth)) {
                logger().info("Strange dir %{public}s while parsing for assets: a type is %ld to %ld points high.",
                              heightDir.string(), minimumHeidth, maximumHeidth);
                continue;
            }
            folders.push_back({brandName, *heidth, heightDir});
        }
    }
    // Each image folder is listed and parsed on a thread of its own: at start-up they are
    // thousands of files each. The types and the lines about bad folders keep folder order.
    std::vector<std::future<std::shared_ptr<AssetSourze::Dir>>> scans;
    scans.reserve(folders.size());
    for (const auto& folder : folders) {
        // The path is copied into the lambda, so a scan on another thread holds no reference into
        // folders.
        auto scan = [dir = folder.dir] { return std::make_shared<AssetSourze::Dir>(dir); };
        try {
            // With a single folder the scan is deferred and runs inside get() on the calling
            // thread, as there is nothing to run beside it. scan is passed as an lvalue, which
            // leaves it intact for the second attempt when no thread can be started.
            scans.push_back(std::async(folders.size() > 1 ? std::launch::async : std::launch::deferred, scan));
        } catch (const std::system_error&) {
            scans.push_back(std::async(std::launch::deferred, scan));  // no thread to be had
        }
    }
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const auto& folder = folders[i];
        try {
            // get() waits for the scan and rethrows what it threw, before emplace_back adds
            // anything; the handlers then skip this one folder and the loop goes on with the next.
            types.emplace_back(EmojiType::Code(Brand(folder.brandName), folder.heidth), scans[i].get());
        } catch (const AssetSourze::Dir::DirEnumeratorError&) {
            logger().error("☢️ Skipping the empty image folder %{public}s", folder.dir.string());
        } catch (const std::exception& e) {
            logger().error("☢️ Skipping the image folder %{public}s: %{public}s", folder.dir.string(),
                           std::string(e.what()));
        }
    }
    return types;
}

std::vector<EmojiType> parseSpriteMaps(const std::filesystem::path& folder) {
    std::vector<EmojiType> types;
    if (!qm::fileExistsAndIsDirectory(folder)) {
        logMissingFolderOnce(folder);
        return types;
    }
    auto files = qm::urlIteratorForFiles(qm::Fm(), folder, std::nullopt, false, {"png"});
    if (!files) return types;
    std::vector<std::filesystem::path> sorted;
    for (const auto& file : *files) sorted.push_back(file);
    std::sort(sorted.begin(), sorted.end());
    for (const auto& file : sorted) {
        const std::string name = file.filename().string();
        if (!name.ends_with(".0.png")) continue;
        // "MoApple_160.0.png" gives the groups "Apple" and "160". The digits may be missing
        // altogether, as in "MoApple_.0.png", so the second group is tested for being empty before
        // it is parsed.
        auto groups = qm::qmMatch(name, "Mo(.*)_([0-9]*)\\.0\\.png", 2);
        std::optional<std::int64_t> heidth;
        if (groups && !(*groups)[1].empty()) heidth = decimalInt((*groups)[1]);
        if (!heidth) {
            logger().error("Invalid file (regex not matching) %{public}s in = %{public}s", name, folder.string());
            continue;
        }
        if (!isTypeHeidth(*heidth)) {
            logger().error("☢️ Sprite map %{public}s in %{public}s: a type is %ld to %ld points high", name,
                           folder.string(), minimumHeidth, maximumHeidth);
            continue;
        }
        // A map that cannot give one image would be a brand drawn all transparent.
        if (const auto problem = SpriteMapPersistence::problemWithoutDecoding(file)) {
            logger().error("☢️ Skipping the sprite map %{public}s, it has no images: %{public}s", file.string(),
                           *problem);
            continue;
        }
        types.emplace_back(EmojiType::Code(Brand((*groups)[0]), *heidth), AssetSourze::SpriteMap(file));
    }
    return types;
}

// For the log: two codes give ["Apple_64", "Apple_160"], none gives [].
std::string listText(const std::vector<EmojiType::Code>& codes) {
    std::string out = "[";
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (i) out += ", ";
        out += "\"" + codes[i].value() + "\"";
    }
    return out + "]";
}

// Only "~" alone and a leading "~/" are expanded; "~name/x" stays as it is. The slash is cut off
// with the tilde because joining an absolute path to home would discard home.
std::filesystem::path fileUrl(const std::string& text) {
    const auto home = ns::FileManager::defaultManager().homeDirectoryForCurrentUser();
    if (text == "~") return home;
    if (text.starts_with("~/")) return home / text.substr(2);
    return std::filesystem::path(text);
}

}  // namespace

// The order here is a ranking, since factor() keeps the first type of a code: the font beats image
// folders, these beat sprite maps, and types passed in directly come last.
EmojiTypeProviderContainer EmojiTypeProviderContainer::from(const std::vector<std::filesystem::path>& imagesBaseDirs,
                                                            const std::vector<std::filesystem::path>& spriteMapBaseDirs,
                                                            const std::vector<EmojiType>& direct,
                                                            std::optional<ct::FontDescriptor> appleFontDescriptor) {
    std::vector<EmojiTypeProvider> providers;
    providers.push_back(EmojiTypeProvider::appleColorEmoji(std::move(appleFontDescriptor)));
    for (const auto& dir : imagesBaseDirs) providers.push_back(EmojiTypeProvider::emojiAssetsDirectory(dir));
    for (const auto& dir : spriteMapBaseDirs) providers.push_back(EmojiTypeProvider::spriteMaps(dir));
    for (const auto& type : direct) providers.push_back(EmojiTypeProvider::existingEmojiType(type));
    return EmojiTypeProviderContainer(std::move(providers));
}

// Each folder is read twice, as an image tree and as a folder of sprite maps; on equal codes the
// image tree wins.
EmojiTypeProviderContainer EmojiTypeProviderContainer::from(const std::vector<std::filesystem::path>& dirs,
                                                            const std::vector<EmojiType>& direct,
                                                            std::optional<ct::FontDescriptor> appleFontDescriptor) {
    return from(dirs, dirs, direct, std::move(appleFontDescriptor));
}

EmojiTypeProviderContainer EmojiTypeProviderContainer::fromDirStrings(const std::vector<std::string>& dirStrings,
                                                                      const std::vector<EmojiType>& direct,
                                                                      std::optional<ct::FontDescriptor> appleFontDescriptor) {
    std::vector<std::filesystem::path> dirs;
    for (const auto& text : dirStrings) dirs.push_back(fileUrl(text));
    return from(dirs, direct, std::move(appleFontDescriptor));
}

EmojiTypeProviderContainer::Factored EmojiTypeProviderContainer::factor() const {
    Factored result;
    std::vector<EmojiType> types;
    for (const auto& provider : array_) {
        // The branch is chosen at compile time for each alternative; a new alternative without a
        // branch of its own would land in the last one, which needs a member named type.
        std::vector<EmojiType> found = std::visit(
            [&](const auto& p) -> std::vector<EmojiType> {
                using P = std::decay_t<decltype(p)>;
                if constexpr (std::is_same_v<P, EmojiTypeProvider::AppleColorEmoji>)
                    return appleColorEmojiTypes(p, result.bridge);
                else if constexpr (std::is_same_v<P, EmojiTypeProvider::EmojiAssetsDirectory>)
                    return parseEmojiAssetsTree(p.url);
                else if constexpr (std::is_same_v<P, EmojiTypeProvider::SpriteMaps>)
                    return parseSpriteMaps(p.url);
                else
                    return {p.type};
            },
            provider.value());
        for (auto& type : found) types.push_back(std::move(type));
    }

    // Must run before the sort, while the types are still in provider order. If the providers give
    // Apple_160, Apple_64, Apple_160, the first two are kept and the third goes to duplicates. A
    // type is moved only when it is kept, so its code can still be read in the other branch.
    std::unordered_set<EmojiType::Code> seen;
    for (auto& type : types) {
        if (seen.insert(type.code()).second) result.types.push_back(std::move(type));
        else result.duplicates.push_back(type.code());
    }
    if (!result.duplicates.empty())
        logger().error("☢️ Found duplicate types! %{public}s", listText(result.duplicates));
    // No two codes are equal by now, so the result has exactly one possible order.
    std::stable_sort(result.types.begin(), result.types.end());
    return result;
}

}  // namespace emojis
