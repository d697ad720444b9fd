// The registry of every emoji type and brand the saver can draw with, built once at
// start-up from the type providers and only asked afterwards. When no provider yields a
// type, the one type is the Pellow fallback at 160. The default brand is the one asked
// for ("Apple") when it has types, else the first of the free brands NotoEmoji, OpenMoji
// and Twemoji that has some, else the brand with the most types, so that callers always
// find types for it.
#pragma once

#include "Emojis/AppleEmojis/AppleColorEmojiFontBridge.h"
#include "Emojis/Brand.h"
#include "Emojis/Emoji.h"
#include "Emojis/EmojiImageCacher.h"
#include "Emojis/EmojiType.h"
#include "Emojis/EmojiTypeProvider.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace emojis {

// The static members of EmojiType made here.
namespace EmojiTypes {
// Brand "Pellow" at 160 over ten system-font emoji, made once.
const EmojiType& Fallback_160();
// The Pellow type of those emoji at that height.
EmojiType pellow(std::int64_t heidth, const std::vector<Emoji>& emojis);
}  // namespace EmojiTypes

class TypeManager {
public:
    TypeManager(const std::vector<EmojiTypeProvider>& providers, const std::vector<Brand>& worldBrands,
                const Brand& defaultBrand);
    virtual ~TypeManager() = default;
    TypeManager(const TypeManager&) = delete;
    TypeManager& operator=(const TypeManager&) = delete;

    // Per brand of `brands`, its type of the largest height.
    virtual std::vector<EmojiType> types_brandRepresentatives() const;
    // `brands` and the world brands, each once, by name.
    virtual std::vector<Brand> brands_all() const;
    // subscript(brand:): the brand with types of exactly this name.
    virtual std::optional<Brand> brand(const std::string& name) const;
    // subscript(_:): the type of the code.
    virtual std::optional<EmojiType> type(const std::optional<EmojiType::Code>& code) const;
    // The brand with types whose name matches without regard to case.
    virtual std::optional<Brand> brandByName(const std::string& name) const;
    virtual std::vector<EmojiType> typesSortedWith(const Brand& brand) const;
    virtual std::optional<EmojiType> typeOfBrand(const Brand& brand, std::int64_t heidth) const;
    virtual std::optional<EmojiType> typeLargestOfBrand(const Brand& brand) const;
    virtual std::optional<EmojiType> typeSmallestOfBrand(const Brand& brand) const;
    // The listing of brands and types.
    virtual std::vector<std::string> render() const;

    const std::optional<AppleColorEmojiFontBridge>& appleColorEmojiFontBridge() const { return appleColorEmojiFontBridge_; }
    const std::shared_ptr<EmojiImageCacher>& emojiImageCacher() const { return emojiImageCacher_; }
    const std::vector<Brand>& brands() const { return brands_; }
    const std::set<Brand>& brands_world() const { return brands_world_; }
    const std::vector<EmojiType>& types() const { return types_; }
    const std::vector<EmojiType::Code>& _duplicateTypeCodesFoundWhileParsing() const { return duplicates_; }
    const Brand& brand_goodDefault() const { return brand_goodDefault_; }

private:
    // The default where the one asked for has no types.
    Brand standInDefault() const;

    std::optional<AppleColorEmojiFontBridge> appleColorEmojiFontBridge_;
    std::shared_ptr<EmojiImageCacher> emojiImageCacher_;
    std::vector<Brand> brands_;
    std::set<Brand> brands_world_;
    std::vector<EmojiType> types_;
    std::vector<EmojiType::Code> duplicates_;
    Brand brand_goodDefault_;
};

}  // namespace emojis
