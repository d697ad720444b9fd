// A small in-memory image source for tests: solid-colour tiles for a list of eids,
// optionally stored as files in a folder.
#pragma once

#include "Emojis/assetSources/AssetSource.h"
#include "QuillmarkAll/CoreGraphics/CGImage+Quillmark.h"

#include <algorithm>
#include <map>

namespace bvtest {

// Every answer is derived from eids_, and pixels are generated anew on each call, so there is no
// cache to keep in step. folder_ is the one switch: while it is empty the source counts as not
// file-stored and url() throws; storeIn() sets it.
class FakeAssetSource : public emojis::AssetSource {
public:
    FakeAssetSource(std::string name, std::vector<emojis::EmojiIdentifier> eids, int side = 8)
        : name_(std::move(name)), eids_(std::move(eids)), side_(side) {}

    std::string info() const override { return "Fake " + name_; }
    std::string code() const override { return "fake_" + name_; }
    bool isStoredAsIndividualFiles() const override { return folder_.has_value(); }
    std::vector<emojis::EmojiIdentifier> eids() const override { return eids_; }
    // Duplicates collapse here, while eids() and count() keep them.
    emojis::EidSet eids_set() const override { return {eids_.begin(), eids_.end()}; }
    std::int64_t count() const override { return std::int64_t(eids_.size()); }
    std::vector<std::string> excessFilenames() const override { return {}; }
    bool hasImage(const emojis::EmojiIdentifier& eid) const override {
        return std::find(eids_.begin(), eids_.end(), eid) != eids_.end();
    }
    ns::ImagePtr image(const emojis::EmojiIdentifier& eid) const override { return ns::Image::make(cgImage(eid)); }
    cg::ImagePtr cgImage(const emojis::EmojiIdentifier& eid) const override {
        if (!hasImage(eid)) return nullptr;
        return solidImage(colourFor(eid), side_);
    }
    // The file name must be built as in storeIn(), or the path will miss the written file. The eid
    // is not looked up in eids_.
    std::filesystem::path url(const emojis::EmojiIdentifier& eid) const override {
        if (!folder_) throw emojis::AssetSourceError::assetsNotStoredAsIndividualFiles();
        return *folder_ / (eid.filename() + ".png");
    }
    std::optional<emojis::PngData> pngData(const emojis::EmojiIdentifier& eid) const override {
        if (!hasImage(eid)) return std::nullopt;
        return qm::qmPngImageData(cgImage(eid));
    }

    // Makes the source file-stored, writing every image into the folder.
    void storeIn(const std::filesystem::path& folder) {
        // The folder has to exist before the first write. folder_ is set last, so an exception on
        // the way leaves the source not file-stored.
        std::filesystem::create_directories(folder);
        for (const auto& eid : eids_) qm::writeAsPng(cgImage(eid), folder / (eid.filename() + ".png"));
        folder_ = folder;
    }

    // A colour that tells the eids apart: from the last scalar.
    static cg::PixelRGBA colourFor(const emojis::EmojiIdentifier& eid) {
        // The channels wrap modulo 256, so only the low byte of the last scalar counts: 0x1F600
        // gives (0, 7, 101) and 0x1F601 gives (37, 98, 114). The multipliers are odd, so different
        // low bytes differ in every channel. An eid without scalars is treated as scalar 0.
        const std::uint32_t v = eid.uint32s().empty() ? 0 : eid.uint32s().back();
        return {std::uint8_t(v * 37), std::uint8_t(v * 91 + 7), std::uint8_t(v * 13 + 101), 255};
    }
    static cg::ImagePtr solidImage(cg::PixelRGBA colour, int side) {
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < side * side; ++i) bytes.insert(bytes.end(), {colour.r, colour.g, colour.b, colour.a});
        return cg::Image::make(side, side, std::move(bytes));
    }

private:
    std::string name_;
    std::vector<emojis::EmojiIdentifier> eids_;
    int side_;
    std::optional<std::filesystem::path> folder_;
};

}  // namespace bvtest
