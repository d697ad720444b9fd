// Swift's Int(String) for the texts the image sources read: an optional "+" or "-"
// followed by ASCII digits only, within 64 bits; nothing else.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace emojis {

std::optional<std::int64_t> decimalInt(std::string_view text);

}  // namespace emojis
