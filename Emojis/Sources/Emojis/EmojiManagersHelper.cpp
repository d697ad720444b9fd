/*
 * Assembles a complete manager bundle from one folder of JSON files and a list of image providers.
 * Data flows in a fixed order: the catalogue, type, bag and drama managers come first, then the
 * type manager supplies the font version and one image source per brand for the texture manager.
 * The optional managers follow, and the sacks manager draws on three earlier ones. The finished
 * pointers are moved into the bundle only at the very end, so until then each is still usable as
 * an input.
 */
#include "Emojis/EmojiManagersHelper.h"

#include "Emojis/AppleEmojis/AppleColorEmojiFontBridge.h"
#include "Emojis/Base3Persistence.h"
#include "Emojis/BasesContainer.h"
#include "Emojis/Drawing/ArtworkManager.h"
#include "Emojis/EmojiBagManager.h"
#include "Emojis/EmojiDramaManager.h"
#include "Emojis/EmojiFontManager.h"
#include "Emojis/EmojiInfoManager.h"
#include "Emojis/EmojiSack.h"
#include "Emojis/MetalManager.h"
#include "Emojis/TypeManager.h"
#include "QuillmarkAll/os/console/Console.h"
#include "QuillmarkAll/text/Optional+Quillmark.h"
#include "foundation/DataFiles.h"
#include "foundation/Fatal.h"

#include <algorithm>
#include <map>

namespace emojis::EmojiManagersHelper {
namespace {

// The texture configuration of tools: these assets, no disk cache, their own folder.
constexpr std::int64_t kAssetsVersion = 65;
constexpr const char* kCachesSubDir = "eu.quillmark.CommandLine";

// A plain search, so an empty list asks for nothing and repeated entries have no further effect.
bool asked(const std::vector<OptionalManagers>& optionalManagers, OptionalManagers which) {
    return std::find(optionalManagers.begin(), optionalManagers.end(), which) != optionalManagers.end();
}

// Two codes a and b give "[a, b]", and an empty list gives "[]".
std::string codesListText(const std::vector<EmojiType::Code>& codes) {
    std::string out = "[";
    for (std::size_t i = 0; i < codes.size(); ++i) out += (i ? ", " : "") + codes[i].value();
    return out + "]";
}

}  // namespace

// Built on the first call and kept for the rest of the process, so callers may hold on to the
// reference.
const std::vector<Brand>& TestWorldBrands() {
    static const std::vector<Brand> brands{Brand::Apple(), Brand::Twemoji(), Brand::NotoEmoji()};
    return brands;
}

// Splits the text at its commas. Each emoji takes four bytes in UTF-8, so the 14 bytes have commas
// at 4 and 9. The last search finds none and is cut to 14, which sets start to 15 and ends the
// loop after three identifiers.
std::vector<EmojiIdentifier> textureIdentifiers() {
    std::vector<EmojiIdentifier> out;
    const std::string text = "😂,🤕,😭";
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        out.push_back(EmojiIdentifier::fromString(std::string_view(text).substr(start, comma - start)));
        start = comma + 1;
    }
    return out;
}

std::vector<EmojiInfo3> createEmojiInfos(const std::filesystem::path& jsonFiles) {
    const std::string data = ns::readString(jsonFiles / "bases.json");
    return BasesContainer(Base3Persistence::basesFromJsonData(data)).createEmojiInfos();
}

std::shared_ptr<EmojiInfoManager> createEmojiInfoManager(const std::filesystem::path& jsonFiles) {
    return std::make_shared<EmojiInfoManager>(createEmojiInfos(jsonFiles));
}

std::shared_ptr<TypeManager> createTypeManager(const std::vector<std::filesystem::path>& fromEmojiAssetsBaseDirs) {
    std::vector<EmojiTypeProvider> providers;
    for (const auto& dir : fromEmojiAssetsBaseDirs) providers.push_back(EmojiTypeProvider::emojiAssetsDirectory(dir));
    return std::make_shared<TypeManager>(providers, std::vector<Brand>{}, Brand::Apple());
}

std::shared_ptr<EmojiBagManager> createEmojiBagManager(const std::filesystem::path& fromEmojiBagsDir) {
    return std::make_shared<EmojiBagManager>(fromEmojiBagsDir);
}

EmojiManagers createEmojiManagers(const std::filesystem::path& jsonFiles, const std::vector<EmojiTypeProvider>& providers,
                                  const std::vector<OptionalManagers>& optionalManagers) {
    std::shared_ptr<const EmojiInfoManager> eim = createEmojiInfoManager(jsonFiles);
    auto tm = std::make_shared<TypeManager>(providers, TestWorldBrands(), Brand::Apple());
    auto bm = std::make_shared<EmojiBagManager>(jsonFiles / "bags");
    auto dm = std::make_shared<EmojiDramaManager>(jsonFiles / "dramas");

    // Read before the texture manager is built, because the version is part of its configuration.
    const std::string fontVersion = appleColorEmojiFontVersionText(tm->appleColorEmojiFontBridge());

    // A brand may occur once only: emplace refuses a second source, and that stops the process
    // rather than letting the order of the types decide which images are used.
    std::map<Brand, AnyAssetSource> brand2source;
    for (const auto& type : tm->types_brandRepresentatives())
        if (!brand2source.emplace(type.brand(), type.source()).second)
            qm::fatal("Duplicate values for key: " + type.brand().description());

    // Fetched whatever optional managers were asked for, so even a caller that wants only
    // catalogue data needs a GPU.
    const std::shared_ptr<mtl::Device> device =
        qm::forced(mtl::createSystemDefaultDevice(), [] { return std::string("no metal device"); });
    auto metalManager = std::make_shared<MetalManager>(
        device, nullptr, MetalManager::EmojisConfiguration{kAssetsVersion, fontVersion, textureIdentifiers()},
        std::move(brand2source), false, kCachesSubDir);

    // Duplicate type codes only cause a warning; the bundle is still built, unlike with a
    // duplicate brand above.
    if (!tm->_duplicateTypeCodesFoundWhileParsing().empty())
        qm::Conso::warning("Found duplicate types: " + codesListText(tm->_duplicateTypeCodesFoundWhileParsing()));

    // Whatever is not asked for stays null in the bundle, so users of fm(), sm() and am() have to
    // expect null.
    std::shared_ptr<EmojiFontManager> fm;
    std::shared_ptr<SacksManager> sm;
    std::shared_ptr<ArtworkManager> am;
    if (asked(optionalManagers, OptionalManagers::font)) fm = std::make_shared<EmojiFontManager>(jsonFiles / "fonts");
    if (asked(optionalManagers, OptionalManagers::sacks))
        sm = std::make_shared<SacksManager>(bm->all_userFacing(), tm->types_brandRepresentatives(), eim->eids_set());
    if (asked(optionalManagers, OptionalManagers::artwork))
        am = std::make_shared<ArtworkManager>(jsonFiles / "artworks");

    // The order follows the constructor's parameters, with sacks before artworks, not the order of
    // the bundle's fields. The locals are empty after these moves.
    return EmojiManagers(std::move(eim), std::move(tm), std::move(metalManager), std::move(bm), std::move(dm),
                         std::move(fm), std::move(sm), std::move(am));
}

// The empty list leaves the font, sacks and artwork managers null.
EmojiManagers createEmojiManagers(const std::filesystem::path& jsonFiles, const EmojiTypeProviderContainer& providers) {
    return createEmojiManagers(jsonFiles, providers.array(), {});
}

}  // namespace emojis::EmojiManagersHelper
