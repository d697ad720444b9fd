// Catalogue entries, sources and hand-written planes for the sprite-map tests.
#pragma once

#include "Emojis/EmojiInfo3.h"
#include "Emojis/EmojiType.h"
#include "assetSources/FakeAssetSource.h"
#include "coregraphics/ImageDestination.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bvtest {

// Apart from the scalars and the sort index the catalogue fields are fixed, so entries differ in
// those two alone.
inline emojis::EmojiInfo3 entry(emojis::UInt32s scalars, std::int64_t sortIndex = 0) {
    return emojis::EmojiInfo3(emojis::Emoji(std::move(scalars)), emojis::EmojiInfo3::Status::fullyQualified, "test",
                              sortIndex, {}, "Smileys & Emotion", "face-smiling");
}

// n entries from U+1F600 on.
inline std::vector<emojis::EmojiInfo3> entries(int n, std::uint32_t first = 0x1F600) {
    std::vector<emojis::EmojiInfo3> out;
    // The loop counter doubles as the sort index, so list order and catalogue order agree:
    // entries(3) gives 1F600, 1F601 and 1F602 with indexes 0, 1 and 2.
    for (int i = 0; i < n; ++i) out.push_back(entry({first + std::uint32_t(i)}, i));
    return out;
}

// Keeps order and length, so the result can be compared directly with the eids of a source or of a
// written file.
inline std::vector<emojis::EmojiIdentifier> eidsOf(const std::vector<emojis::EmojiInfo3>& infos) {
    std::vector<emojis::EmojiIdentifier> out;
    for (const auto& info : infos) out.push_back(info.emoji().eid());
    return out;
}

// heidth goes into the code of the type, while side is the pixel size of the images that the
// source makes. The two may differ, which is how tests feed small images into large tiles.
inline emojis::EmojiType fakeType(const std::string& brand, std::int64_t heidth, std::vector<emojis::EmojiIdentifier> eids,
                                  int side) {
    return emojis::EmojiType(emojis::EmojiType::Code(emojis::Brand(brand), heidth),
                             FakeAssetSource(brand, std::move(eids), side));
}

// A plane file with exactly the text properties given (none for a property left out).
inline void writePlane(const std::filesystem::path& file, const cg::ImagePtr& image, std::optional<std::string> author,
                       std::optional<std::string> description, std::optional<std::string> title = "Test",
                       std::optional<std::string> software = "tests") {
    cg::PNGDictionary png;
    // An absent value leaves the key out, whereas an empty string is still written as a property.
    // In generated planes Author holds the grid, such as "5x5", and Description holds the eids
    // with spaces between them.
    if (author) png.emplace("Author", *author);
    if (description) png.emplace("Description", *description);
    if (title) png.emplace("Title", *title);
    if (software) png.emplace("Software", *software);
    auto destination = cg::ImageDestination::createWithURL(file, cg::kUTTypePNG, 1);
    destination->addImage(image, png);
    // The image is written out on finalize, so the file must not be read before this call.
    destination->finalize();
}

// A w × h image whose pixel (x, y) is (x mod 256, y mod 256, 7, 255).
inline cg::ImagePtr gradient(int w, int h) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        // The casts keep the low byte, so the pattern repeats: column 256 looks like column 0.
        // Bytes are appended row by row in the order red, green, blue, alpha.
        for (int x = 0; x < w; ++x) bytes.insert(bytes.end(), {std::uint8_t(x), std::uint8_t(y), 7, 255});
    }
    return cg::Image::make(w, h, std::move(bytes));
}

}  // namespace bvtest
