/*
 * Builds the list of emoji types and their brands from the providers and answers lookups over it.
 * The constructor fills types_ first and derives brands_ and the default brand from it; the
 * lookups then scan these lists in order and return copies. Several of them take the first or last
 * type of a brand as its smallest or largest. That holds only while types_ keeps each brand's
 * types in ascending size, an order taken over from factor() and not established here.
 */
#include "Emojis/TypeManager.h"

#include "Emojis/EmojiHelper.h"
#include "Emojis/SpriteMap.h"
#include "Emojis/assetSources/AssetSourzePellow.h"
#include "foundation/OSLog.h"
#include "text/CaseMapping.h"

#include <algorithm>

namespace emojis {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.quillmark.emojis", "TypeManager");
    return instance;
}

std::string listText(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i) out += ", ";
        out += "\"" + texts[i] + "\"";
    }
    return out + "]";
}

}  // namespace

namespace EmojiTypes {

// Built on first use and not at program start, so it does not depend on the initialization order
// of statics in other source files.
const EmojiType& Fallback_160() {
    static const EmojiType fallback =
        pellow(160, EmojiHelper::emojisFrom("🥳,🏊,🥘,🐳,🐄,🍅,🔟,📖,🔸,🚿", ",; :\n\t"));
    return fallback;
}

// The same heidth goes into the code and into the image source, so the two agree.
EmojiType pellow(std::int64_t heidth, const std::vector<Emoji>& emojis) {
    return EmojiType(EmojiType::Code(Brand::Pellow(), heidth), AssetSourze::Pellow(emojis, heidth));
}

}  // namespace EmojiTypes

TypeManager::TypeManager(const std::vector<EmojiTypeProvider>& providers, const std::vector<Brand>& worldBrands,
                         const Brand& defaultBrand)
    : brand_goodDefault_(defaultBrand) {
    // The limit is set on the cache that si() returns and not on a member, so it is not confined
    // to this manager.
    SpriteMapMruCache::si().setMaximumNumberOfCachedSpriteMaps(3);
    auto factored = EmojiTypeProviderContainer(providers).factor();
    // Has to happen before the brands are collected: with at least one type, brands_ is not empty
    // and standInDefault can dereference its maximum.
    if (factored.types.empty()) factored.types.push_back(EmojiTypes::Fallback_160());

    types_ = std::move(factored.types);
    duplicates_ = std::move(factored.duplicates);
    for (const auto& type : types_)
        if (std::find(brands_.begin(), brands_.end(), type.brand()) == brands_.end()) brands_.push_back(type.brand());
    appleColorEmojiFontBridge_ = std::move(factored.bridge);
    brands_world_ = std::set<Brand>(worldBrands.begin(), worldBrands.end());
    if (std::find(brands_.begin(), brands_.end(), defaultBrand) == brands_.end()) {
        // standInDefault reads both brands_ and types_, so they must be filled before this call.
        brand_goodDefault_ = standInDefault();
        logger().log("Default brand %{public}s has no types, the default is %{public}s", "\"" + defaultBrand.name() + "\"",
                     "\"" + brand_goodDefault_.name() + "\"");
    }
    emojiImageCacher_ = EmojiImageCacher::make();

    std::vector<std::string> brandNames, typeCodes;
    for (const auto& b : brands_) brandNames.push_back(b.name());
    for (const auto& t : types_) typeCodes.push_back(t.code().value());
    logger().log("%ld Brands = %{public}s", std::int64_t(brands_.size()), listText(brandNames));
    logger().log("%ld Types = %{public}s", std::int64_t(types_.size()), listText(typeCodes));
}

Brand TypeManager::standInDefault() const {
    // A folder that sorts first (a stray "AAA" with one image) must not become every
    // tile's art: the free brands come first, then the brand with the most types.
    for (const Brand* free : {&Brand::NotoEmoji(), &Brand::OpenMoji(), &Brand::Twemoji()})
        if (std::find(brands_.begin(), brands_.end(), *free) != brands_.end()) return *free;
    // Counted afresh for each comparison, which is fine for short lists. With counts of 1, 3 and 3
    // the second brand is chosen.
    auto typeCount = [&](const Brand& brand) {
        return std::count_if(types_.begin(), types_.end(), [&](const EmojiType& t) { return t.brand() == brand; });
    };
    // The first of equals, in the brands' order.
    return *std::max_element(brands_.begin(), brands_.end(),
                             [&](const Brand& a, const Brand& b) { return typeCount(a) < typeCount(b); });
}

// Searches from the back, so a brand is represented by its last type. The iterator needs no end
// check, because brands_ holds only brands taken from types_.
std::vector<EmojiType> TypeManager::types_brandRepresentatives() const {
    std::vector<EmojiType> out;
    for (const auto& brand : brands_) {
        auto it = std::find_if(types_.rbegin(), types_.rend(), [&](const EmojiType& t) { return t.brand() == brand; });
        out.push_back(*it);
    }
    return out;
}

// The set merges brands found in both lists and yields them in Brand's sort order, not in the
// order of brands_. A world brand in the result may have no types.
std::vector<Brand> TypeManager::brands_all() const {
    std::set<Brand> all(brands_.begin(), brands_.end());
    all.insert(brands_world_.begin(), brands_world_.end());
    return {all.begin(), all.end()};
}

std::optional<Brand> TypeManager::brand(const std::string& name) const {
    for (const auto& b : brands_)
        if (b.name() == name) return b;
    return std::nullopt;
}

std::optional<EmojiType> TypeManager::type(const std::optional<EmojiType::Code>& code) const {
    if (!code) return std::nullopt;
    for (const auto& t : types_)
        if (t.code() == *code) return t;
    return std::nullopt;
}

// Ignores case, unlike brand(), which compares exactly. If two brands differ only in case, the
// first in brands_ is returned.
std::optional<Brand> TypeManager::brandByName(const std::string& name) const {
    const auto wanted = text::lowercased(name);
    for (const auto& b : brands_)
        if (text::lowercased(b.name()) == wanted) return b;
    return std::nullopt;
}

// Nothing is sorted here: the result keeps the order of types_, and a brand without types gives an
// empty vector.
std::vector<EmojiType> TypeManager::typesSortedWith(const Brand& brand) const {
    std::vector<EmojiType> out;
    for (const auto& t : types_)
        if (t.brand() == brand) out.push_back(t);
    return out;
}

// Matches the exact size only. No nearest size is substituted, so callers must handle an empty
// result.
std::optional<EmojiType> TypeManager::typeOfBrand(const Brand& brand, std::int64_t heidth) const {
    for (const auto& t : types_)
        if (t.brand() == brand && t.pixelHeidth() == heidth) return t;
    return std::nullopt;
}

std::optional<EmojiType> TypeManager::typeLargestOfBrand(const Brand& brand) const {
    for (auto it = types_.rbegin(); it != types_.rend(); ++it)
        if (it->brand() == brand) return *it;
    return std::nullopt;
}

std::optional<EmojiType> TypeManager::typeSmallestOfBrand(const Brand& brand) const {
    for (const auto& t : types_)
        if (t.brand() == brand) return t;
    return std::nullopt;
}

// Returns the listing as lines and leaves the printing to the caller.
std::vector<std::string> TypeManager::render() const {
    const std::string rule(81, '-');
    std::vector<std::string> lines{rule, "Brands:"};
    for (const auto& b : brands_) lines.push_back("   " + b.name());
    lines.push_back(rule);
    lines.push_back("EmojiTypes:");
    for (const auto& t : types_) lines.push_back("   " + t.desc() + ", " + t.source().description());
    std::string arrows;
    for (int i = 0; i < 38; ++i) arrows += "⬆️";
    lines.push_back(arrows);
    return lines;
}

}  // namespace emojis
