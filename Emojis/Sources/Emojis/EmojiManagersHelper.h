// The library's own factory for a manager bundle, for tools that run outside the saver:
// every manager is built from one folder of JSON files and a list of image providers.
// The saver assembles its bundle itself. Each call builds new managers; a step that
// fails throws its error and builds nothing further.
#pragma once

#include "Emojis/Brand.h"
#include "Emojis/EmojiInfo3.h"
#include "Emojis/EmojiManagers.h"
#include "Emojis/EmojiTypeProvider.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace emojis {

class EmojiInfoManager;
class TypeManager;
class EmojiBagManager;

namespace EmojiManagersHelper {

enum class OptionalManagers { sacks, artwork, font };

// The world brands given to the factory's type manager, in this order.
const std::vector<Brand>& TestWorldBrands();

// The texture identifiers the factory's texture manager is configured with.
std::vector<EmojiIdentifier> textureIdentifiers();

// From the folder's "bases.json".
std::vector<EmojiInfo3> createEmojiInfos(const std::filesystem::path& jsonFiles);
std::shared_ptr<EmojiInfoManager> createEmojiInfoManager(const std::filesystem::path& jsonFiles);
// One image-folder provider per folder, in order, no world brands, "Apple" as default.
std::shared_ptr<TypeManager> createTypeManager(const std::vector<std::filesystem::path>& fromEmojiAssetsBaseDirs);
std::shared_ptr<EmojiBagManager> createEmojiBagManager(const std::filesystem::path& fromEmojiBagsDir);

// The whole bundle; "fonts" and "artworks" are read only when asked for. Stops the
// process without a GPU device or when two representatives share a brand.
EmojiManagers createEmojiManagers(const std::filesystem::path& jsonFiles, const std::vector<EmojiTypeProvider>& providers,
                                  const std::vector<OptionalManagers>& optionalManagers);
EmojiManagers createEmojiManagers(const std::filesystem::path& jsonFiles, const EmojiTypeProviderContainer& providers);

}  // namespace EmojiManagersHelper

}  // namespace emojis
