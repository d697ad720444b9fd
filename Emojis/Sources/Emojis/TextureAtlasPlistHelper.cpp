/*
 * Converts texture-atlas descriptions to a binary property list and back. Writing nests a
 * dictionary per subimage inside a dictionary per image under one root; reading walks the same
 * nesting through small typed accessors. These throw MissingKey at the first entry that is absent
 * or of the wrong kind, and parsePlist turns that into a log line and an empty result, so the
 * exception does not reach callers. The key names are spelled out in both directions and must be
 * changed together.
 */
#include "Emojis/TextureAtlasPlistHelper.h"

#include "foundation/OSLog.h"
#include "foundation/PropertyList.h"

namespace emojis {
namespace {

const oslog::Logger& lok() {
    static const oslog::Logger l("eu.quillmark.emojis", "TextureAtlasPlistHelper");
    return l;
}

using Dictionary = ns::PropertyValue::Dictionary;
using Array = ns::PropertyValue::Array;

// A required entry of a dictionary, refused when missing or of another kind.
struct MissingKey {
    std::string key;
};

// Returns a reference into the dictionary, valid only while that dictionary lives. Because the
// kind is checked here, the accessors below can dereference the typed result without a test of
// their own.
const ns::PropertyValue& entry(const Dictionary& dictionary, const std::string& key, ns::PropertyValue::Kind kind) {
    const auto found = dictionary.find(key);
    if (found == dictionary.end() || found->second.kind() != kind) throw MissingKey{key};
    return found->second;
}

const std::string& stringEntry(const Dictionary& d, const std::string& key) {
    return *entry(d, key, ns::PropertyValue::Kind::string).string();
}
bool boolEntry(const Dictionary& d, const std::string& key) {
    return *entry(d, key, ns::PropertyValue::Kind::boolean).boolValue();
}
const Array& arrayEntry(const Dictionary& d, const std::string& key) {
    return *entry(d, key, ns::PropertyValue::Kind::array).array();
}
// Array elements have no key of their own, so the caller passes the name of the array around them:
// a string found inside "images" is reported under "images".
const Dictionary& asDictionary(const ns::PropertyValue& value, const std::string& what) {
    if (!value.dictionary()) throw MissingKey{what};
    return *value.dictionary();
}

}  // namespace

std::string TextureAtlasSubimageDesc::description() const {
    return "TextureAtlasSubimageDesc(name=" + name + ", textureRect=" + textureRect.description() + ")";
}

std::string TextureAtlasImageDesc::description() const {
    return "TextureAtlasImageDesc(path=" + path + ", size=" + size.description() +
           ", subimages.count=" + std::to_string(subimages.size()) + ")";
}

// Geometry goes in through the cg::stringFrom functions, whose counterparts in parsePlist read it
// back.
ns::Data TextureAtlasPlistHelper::plistData(const std::vector<TextureAtlasImageDesc>& images) {
    Array imageDictionaries;
    for (const auto& image : images) {
        Array subimages;
        for (const auto& sub : image.subimages) {
            Dictionary d;
            d.emplace("name", sub.name);
            d.emplace("isFullyOpaque", sub.isFullyOpaque);
            d.emplace("textureRotated", sub.textureRotated);
            d.emplace("spriteOffset", cg::stringFromPoint(sub.spriteOffset));
            d.emplace("spriteSourceSize", cg::stringFromSize(sub.spriteSourceSize));
            d.emplace("textureRect", cg::stringFromRect(sub.textureRect));
            d.emplace("aliases", Array{});
            subimages.emplace_back(std::move(d));
        }
        Dictionary d;
        d.emplace("path", image.path);
        d.emplace("size", cg::stringFromSize(image.size));
        d.emplace("subimages", std::move(subimages));
        imageDictionaries.emplace_back(std::move(d));
    }
    Dictionary root;
    root.emplace("version", 1);
    root.emplace("format", "APPL");
    root.emplace("images", std::move(imageDictionaries));
    return ns::PropertyListSerialization::binaryData(root);
}

// All or nothing: one tile without a required key discards the images parsed before it. The
// version, format and aliases entries are not read, so a list without them is accepted too.
std::optional<std::vector<TextureAtlasImageDesc>> TextureAtlasPlistHelper::parsePlist(std::span<const std::uint8_t> data) {
    // Only a placeholder: propertyList either replaces it or throws, and then the function
    // returns.
    ns::PropertyValue root = false;
    try {
        root = ns::PropertyListSerialization::propertyList(data);
    } catch (const ns::PropertyListError& e) {
        lok().error("☢️ Not a texture-atlas property list: %{public}s", std::string(e.what()));
        return std::nullopt;
    }
    if (!root.dictionary()) {
        lok().error("☢️ The texture-atlas property list has no dictionary at its root");
        return std::nullopt;
    }
    try {
        // An empty "images" array is valid and gives an empty vector, which callers can tell apart
        // from nullopt.
        std::vector<TextureAtlasImageDesc> images;
        for (const auto& imageValue : arrayEntry(*root.dictionary(), "images")) {
            const Dictionary& image = asDictionary(imageValue, "images");
            TextureAtlasImageDesc desc{stringEntry(image, "path"), cg::sizeFromString(stringEntry(image, "size")), {}};
            for (const auto& subValue : arrayEntry(image, "subimages")) {
                const Dictionary& sub = asDictionary(subValue, "subimages");
                desc.subimages.push_back(TextureAtlasSubimageDesc{
                    stringEntry(sub, "name"), {}, cg::pointFromString(stringEntry(sub, "spriteOffset")),
                    cg::sizeFromString(stringEntry(sub, "spriteSourceSize")),
                    cg::rectFromString(stringEntry(sub, "textureRect")), boolEntry(sub, "isFullyOpaque"),
                    boolEntry(sub, "textureRotated")});
            }
            images.push_back(std::move(desc));
        }
        return images;
    } catch (const MissingKey& missing) {
        lok().error("☢️ The texture-atlas property list lacks \"%{public}s\" or holds it as another type", missing.key);
        return std::nullopt;
    }
}

}  // namespace emojis
