/*
 * Picks the font that colour emoji are read from and turns descriptors into log text. The start-up
 * path runs from the Downloads file through fontDescriptorFrom, which logs the file's fonts and
 * hands back the second one; an empty result leaves the caller with the shared descriptor of the
 * installed font. CTFontDescriptorPlain stands apart from that path and copies url, name and size
 * out of a descriptor.
 */
#include "Emojis/AppleEmojis/CTFontDescriptor+AppleColorEmoji.h"

#include "QuillmarkAll/os/errors/QmError.h"
#include "QuillmarkAll/text/Sequence+Rendering.h"
#include "foundation/FileManager.h"
#include "foundation/OSLog.h"

#include <fmt/format.h>

#include <cmath>

namespace emojis {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.quillmark.emojis", "CTFontDescriptor");
    return instance;
}

std::string listText(const std::vector<std::string>& lines) {
    std::string out = "[";
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? ", " : "") + qm::debugQuoted(lines[i]);
    return out + "]";
}

}  // namespace

const ct::FontDescriptor& appleColorEmojiFontDescriptor() {
    static const ct::FontDescriptor descriptor = ct::FontDescriptor::createWithNameAndSize("Apple Color Emoji", 40.0);
    return descriptor;
}

std::optional<ct::FontDescriptor> fontDescriptorFrom(const std::filesystem::path& url) {
    auto descriptors = ct::FontDescriptor::createFontDescriptorsFromURL(url);
    if (!descriptors) return std::nullopt;
    logger().error("%{public}s", listText(qm::qmRender(*descriptors, std::string("Font Descriptors"), true, std::nullopt)));
    // Guards the index 1 below, since a list of one or none has no second entry. The list is
    // logged before this test, so a refused file still shows what it held.
    if (descriptors->size() < 2) {
        logger().error("☢️ The font file %{public}s holds %ld font, not the collection expected", url.string(),
                       std::int64_t(descriptors->size()));
        return std::nullopt;
    }
    return (*descriptors)[1];
}

CTFontDescriptorPlain::CTFontDescriptorPlain(const ct::FontDescriptor& fd)
    : url(fd.url().value_or(std::filesystem::path())),
      name(fd.displayName().value_or(fd.name().value_or(""))) {
    // The tests come before the cast because converting a NaN, an infinity or a value outside the
    // 64-bit range is undefined. 40.0 becomes 40; 12.5 fails the floor test and leaves size at -1.
    if (auto s = fd.size(); s && std::isfinite(*s) && std::floor(*s) == *s && std::fabs(*s) < 9.0e18)
        size = std::int64_t(*s);
}

std::string CTFontDescriptorPlain::description() const {
    return fmt::format("CTFontDescriptorPlain(name:{}, size:{}, path:\"{}\")", name, size, url.string());
}

std::filesystem::path appleColorEmojiDownloadsFile() {
    return ns::FileManager::defaultManager().homeDirectoryForCurrentUser() / "Downloads" / "Apple Color Emoji.ttc";
}

std::optional<ct::FontDescriptor> appleColorEmojiStartupDescriptor() {
    return fontDescriptorFrom(appleColorEmojiDownloadsFile());
}

}  // namespace emojis
