// Managers for the render-script tests: the bundle's bags, fonts and artworks over a
// small catalogue, with or without the headless GPU's texture managers.
#pragma once

#include "Emojis/EmojiManagers.h"

#include <filesystem>

namespace savertest {

// Bags, fonts, artworks and a three-emoji catalogue; no type or texture manager.
emojis::EmojiManagers renderScriptManagers(const std::filesystem::path& artworks = {});
// The same with the GPU's type and texture managers: the brand "Apple" shows the
// placeholder source's own emoji.
emojis::EmojiManagers renderScriptGpuManagers();

}  // namespace savertest
