// Where the emoji types come from: the colour-emoji font (one type per bitmap strike), an
// asset folder tree (root / brand / decimal height / PNG files: one type per height
// folder), a folder of sprite maps (one type per "Mo<brand>_<height>.0.png"), or a type
// made elsewhere. The container gathers the types of its providers in order, drops the
// later types of a code met before, sorts the rest and hands back the font's bridge.
// Folders are read in ascending name order, so the result does not depend on the file
// system's listing order; an empty or unreadable height folder is skipped with a log line.
#pragma once

#include "Emojis/AppleEmojis/AppleColorEmojiFontBridge.h"
#include "Emojis/EmojiType.h"
#include "coregraphics/FontDescriptor.h"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace emojis {

class EmojiTypeProvider {
public:
    // None means the installed colour-emoji font.
    struct AppleColorEmoji {
        std::optional<ct::FontDescriptor> fontDescriptor;
    };
    struct EmojiAssetsDirectory {
        std::filesystem::path url;
    };
    struct SpriteMaps {
        std::filesystem::path url;
    };
    struct ExistingEmojiType {
        EmojiType type;
    };
    using Value = std::variant<AppleColorEmoji, EmojiAssetsDirectory, SpriteMaps, ExistingEmojiType>;

    static EmojiTypeProvider appleColorEmoji(std::optional<ct::FontDescriptor> fontDescriptor) {
        return EmojiTypeProvider(AppleColorEmoji{std::move(fontDescriptor)});
    }
    static EmojiTypeProvider emojiAssetsDirectory(std::filesystem::path url) {
        return EmojiTypeProvider(EmojiAssetsDirectory{std::move(url)});
    }
    static EmojiTypeProvider spriteMaps(std::filesystem::path url) { return EmojiTypeProvider(SpriteMaps{std::move(url)}); }
    static EmojiTypeProvider existingEmojiType(EmojiType type) { return EmojiTypeProvider(ExistingEmojiType{std::move(type)}); }

    const Value& value() const { return value_; }

private:
    explicit EmojiTypeProvider(Value value) : value_(std::move(value)) {}
    Value value_;
};

class EmojiTypeProviderContainer {
public:
    struct Factored {
        std::vector<EmojiType> types;
        std::vector<EmojiType::Code> duplicates;
        std::optional<AppleColorEmojiFontBridge> bridge;
    };

    explicit EmojiTypeProviderContainer(std::vector<EmojiTypeProvider> array) : array_(std::move(array)) {}

    // The font provider first (even without a descriptor), then one asset-tree provider per
    // image folder, one sprite-map provider per sprite-map folder, one per given type.
    static EmojiTypeProviderContainer from(const std::vector<std::filesystem::path>& imagesBaseDirs,
                                           const std::vector<std::filesystem::path>& spriteMapBaseDirs,
                                           const std::vector<EmojiType>& direct,
                                           std::optional<ct::FontDescriptor> appleFontDescriptor);
    static EmojiTypeProviderContainer from(const std::vector<std::filesystem::path>& dirs,
                                           const std::vector<EmojiType>& direct,
                                           std::optional<ct::FontDescriptor> appleFontDescriptor);
    // The texts as file URLs, a leading "~" standing for the home folder.
    static EmojiTypeProviderContainer fromDirStrings(const std::vector<std::string>& dirStrings,
                                                     const std::vector<EmojiType>& direct,
                                                     std::optional<ct::FontDescriptor> appleFontDescriptor);

    const std::vector<EmojiTypeProvider>& array() const { return array_; }

    // Reads the fonts and folders anew on every call.
    Factored factor() const;

private:
    std::vector<EmojiTypeProvider> array_;
};

}  // namespace emojis
