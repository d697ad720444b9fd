// Where the emoji library keeps its JSON resources: the folder "jsons" of its resource
// bundle "Emojis_Emojis.bundle", with the sub-folders "bags", "dramas", "fonts" and
// "artworks".
#pragma once

#include <filesystem>
#include <vector>

namespace emojis::EmojisResourcesAccess {

// Found once, on first use, and kept for the process. Without the bundle the process
// stops with "unable to find bundle named Emojis_Emojis".
const std::filesystem::path& jsonsDir();

// The bundle folder among the candidates, in order: the first that is a folder.
// Exposed for tests; jsonsDir() asks it with the process's own places.
std::filesystem::path findBundle(const std::vector<std::filesystem::path>& candidates);

}  // namespace emojis::EmojisResourcesAccess
