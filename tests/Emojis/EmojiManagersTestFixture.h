// A small jsonFiles folder (bases.json, bags, dramas) and an image folder, shared by the
// factory and report tests.
#pragma once

#include "Emojis/Base3Persistence.h"
#include "QuillmarkAll/CoreGraphics/CGImage+Quillmark.h"
#include "assetSources/FakeAssetSource.h"
#include "tests/support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace managerstest {

// Order and size matter to the tests: one expects 😂 at index 1, and others compare manager sizes
// with this list.
inline const std::vector<std::pair<const char*, const char*>>& catalogueEmojis() {
    static const std::vector<std::pair<const char*, const char*>> all = {
        {"😀", "Grinning Face"}, {"😂", "Face with Tears of Joy"}, {"😭", "Loudly Crying Face"},
        {"🤕", "Face with Head-Bandage"}, {"⚕️", "Medical Symbol"}, {"🌵", "Cactus"}};
    return all;
}

// Fills the folder with everything the factory tests read. An emoji used in a bag or drama here
// should also be in the list above, as those in use now are.
inline void writeJsonFiles(const std::filesystem::path& folder) {
    std::vector<emojis::Base3> bases;
    for (const auto& [text, name] : catalogueEmojis())
        bases.emplace_back(emojis::Base3::Kind::unfancy(), text, name, emojis::Base3::Status::fullyQualified,
                           std::vector<std::int64_t>{130}, "Group", "subgroup");
    std::filesystem::create_directories(folder);
    emojis::Base3Persistence::persist(bases, folder / "bases.json");
    // The code serves both as the file name and as the field inside the JSON, so the two cannot
    // drift apart. The emojis go in as one comma-separated string.
    const auto bag = [&](const std::string& code, const std::string& emojis) {
        bvtest::writeFile(folder / "bags" / (code + ".json"), nlohmann::json{{"code", code}, {"emojis", emojis}}.dump());
    };
    std::filesystem::create_directories(folder / "bags");
    bag("faces", "😀,😂");
    bag("medic", "⚕️,🤕");
    bag("desert", "🌵");
    std::filesystem::create_directories(folder / "dramas");
    bvtest::writeFile(folder / "dramas" / "sob.json",
                      nlohmann::json{{"code", "sob"}, {"actors", "😭,_"}, {"speed", "every1"}}.dump());
    std::filesystem::create_directories(folder / "artworks");
    bvtest::writeFile(folder / "artworks" / "Dot.json", "[[true]]");
}

// Brand/height/<eid>.png for each given emoji text.
inline void writeImages(const std::filesystem::path& folder, const std::string& brand, int heidth,
                        const std::vector<std::string>& texts) {
    // For Twemoji at 72 the files land in Twemoji/72 below the given folder.
    const auto dir = folder / brand / std::to_string(heidth);
    std::filesystem::create_directories(dir);
    for (const auto& text : texts) {
        const auto eid = emojis::Emoji(text).eid();
        // The picture is made with size 8 whatever height the folder name claims, and its colour
        // is derived from the identifier, so different emojis can be told apart.
        qm::writeAsPng(bvtest::FakeAssetSource::solidImage(bvtest::FakeAssetSource::colourFor(eid), 8),
                       dir / (eid.filename() + ".png"));
    }
}

}  // namespace managerstest
