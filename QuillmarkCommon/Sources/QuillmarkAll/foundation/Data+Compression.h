// Decompressing byte buffers with the platform library's four algorithms, and reading a
// named JSON resource that a folder holds plain ("json") or LZFSE-compressed ("jzip").
// Only decoding exists; the bytes of a resource are returned unparsed.
#pragma once

#include "QuillmarkAll/foundation/Pascription.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qm {

enum class Compression { lz4, zlib, lzma, lzfse };

// The platform library's algorithm identifier of each case.
int algorithmIdentifier(Compression compression);

// The decoded bytes through the library's stream interface, 4096 output bytes per step;
// none for an empty or malformed buffer, for a step that neither reads nor writes (a
// truncated stream) and for output beyond ns::decompressedSizeLimit (256 MiB).
std::optional<std::vector<std::uint8_t>> uncompressed(std::span<const std::uint8_t> data, Compression compression);

// The first folder holding "<name>.json" (returned as it is) or "<name>.jzip" (decoded)
// decides; a "jzip" that does not decode, or a found file that cannot be read, makes the
// lookup absent without trying later folders.
std::optional<std::vector<std::uint8_t>> jsonData(const std::string& name, const std::vector<std::filesystem::path>& folders);
// The descriptions are resolved without creating folders or excluding them from backup.
std::optional<std::vector<std::uint8_t>> jsonData(const std::string& name, const std::vector<Pascription>& folders);

}  // namespace qm
