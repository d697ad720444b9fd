// Stand-in for Data(contentsOf:), Data.write(to:options:), String(contentsOf:) and
// String.write(to:atomically:encoding:): whole files read and written at once. An
// atomic write goes to a temporary file in the same folder that is then renamed into
// place, so readers see either the old or the new file. Failures throw ns::FileError.
// Not covered: other text encodings than UTF-8 (text comes back as the file's bytes;
// callers that need well-formed UTF-8 repair it), mapped reads, file protection options.
#pragma once

#include "foundation/FileManager.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

enum class WritingOptions { none, atomic };

std::vector<std::uint8_t> readData(const std::filesystem::path& file);
// Without options an existing file is truncated and overwritten in place.
void writeData(std::span<const std::uint8_t> bytes, const std::filesystem::path& file,
               WritingOptions options = WritingOptions::none);

std::string readString(const std::filesystem::path& file);
void writeString(std::string_view text, const std::filesystem::path& file, WritingOptions options = WritingOptions::atomic);

}  // namespace ns
