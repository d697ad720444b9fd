// The base-list file "bases.json": every base sorted by its text, and the catalogue
// order as a separate list of texts.
#pragma once

#include "Emojis/Base3.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace emojis {

namespace Base3Persistence {

struct BasesJsonContainer {
    std::vector<Base3> emojis;
    std::vector<std::string> sortOrder;
    std::int64_t count = 0;
    std::optional<std::string> _description;
};

// Writes the file atomically for bases given in catalogue order; throws on failure,
// leaving an existing file as it was.
void persist(const std::vector<Base3>& sortedBases, const std::filesystem::path& to);
// The file's text for bases given in catalogue order.
std::string encode(const std::vector<Base3>& sortedBases);
// The bases in catalogue order; throws the JSON reader's errors or BaseListError.
std::vector<Base3> basesFromJsonData(std::string_view data);

}  // namespace Base3Persistence

}  // namespace emojis
