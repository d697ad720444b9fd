// The font descriptors of the colour-emoji font: the shared descriptor of the installed
// "Apple Color Emoji", a font file's descriptor, a plain record of a descriptor for log
// lines, and where the saver looks for the font at start-up.
#pragma once

#include "coregraphics/FontDescriptor.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace emojis {

// CTFontDescriptor.appleColorEmoji: "Apple Color Emoji" at size 40, made once.
const ct::FontDescriptor& appleColorEmojiFontDescriptor();

// CTFontDescriptor.from(_:): the second font of a font file (a collection's second face),
// after logging every font the file holds. None for a file that is no font, and for a
// file of a single font, so that the caller falls back to the installed font.
std::optional<ct::FontDescriptor> fontDescriptorFrom(const std::filesystem::path& url);

struct CTFontDescriptorPlain {
    explicit CTFontDescriptorPlain(const ct::FontDescriptor& fd);

    std::filesystem::path url;  // empty when the descriptor names no file that exists
    std::string name;
    std::int64_t size = -1;  // -1 without a size or for one that is no whole number

    // CTFontDescriptorPlain(name:…, size:…, path:"…")
    std::string description() const;
};

// "Downloads/Apple Color Emoji.ttc" in the user's home folder.
std::filesystem::path appleColorEmojiDownloadsFile();

// The font the saver reads the Apple brand from: the descriptor of the Downloads file when
// fontDescriptorFrom gives one, else none, which stands for the installed font of the
// family (appleColorEmojiFontDescriptor, located with fontconfig).
std::optional<ct::FontDescriptor> appleColorEmojiStartupDescriptor();

}  // namespace emojis
