/*
 * Turns two failures into values: a path that is no folder gives no list, and bytes that are not
 * UTF-8 give hexadecimal.
 */
#include "Emojis/detail/ResourceFolder.h"

#include "QuillmarkAll/foundation/FileWalks.h"
#include "text/Utf8.h"

#include <fmt/format.h>

namespace emojis::detail {

std::optional<std::vector<std::filesystem::path>> jsonFilesIn(const std::filesystem::path& folder) {
    std::error_code ec;
    // With the error code passed, a missing folder or a failed check yields false instead of
    // throwing.
    if (!std::filesystem::is_directory(folder, ec)) return std::nullopt;
    auto iterator = qm::urlIteratorForFiles(ns::FileManager::defaultManager(), folder, std::nullopt, false, {"json"});
    if (!iterator) return std::nullopt;
    std::vector<std::filesystem::path> files;
    for (const auto& file : *iterator) files.push_back(file);
    return files;
}

std::string makeString_safe(std::span<const std::uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text::isValidUtf8(text)) return std::string(text);
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // Two digits for each byte, zero-padded, so 0a stays distinct from a0.
    for (auto b : bytes) hex += fmt::format("{:02x}", b);
    return hex;
}

}  // namespace emojis::detail
