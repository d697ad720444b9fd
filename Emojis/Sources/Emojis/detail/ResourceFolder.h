// What the managers of the library's JSON resources share: the listing of a folder's
// JSON files, and the text of a file's bytes for log lines.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace emojis::detail {

// The files directly in the folder whose extension is "json" in any case, in listing
// order; none when the folder cannot be listed.
std::optional<std::vector<std::filesystem::path>> jsonFilesIn(const std::filesystem::path& folder);

// The bytes as UTF-8 text, or their hexadecimal text when they are no UTF-8.
std::string makeString_safe(std::span<const std::uint8_t> bytes);

}  // namespace emojis::detail
