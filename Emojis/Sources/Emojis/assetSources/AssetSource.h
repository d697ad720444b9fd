// The one interface of every image source (font strikes, image folders, sprite maps,
// drawn keycaps, system-font drawing), its type-erased value `AnyAssetSource`, and the
// errors the sources raise. The concrete sources live in the namespace `AssetSourze`,
// except the keycap source `QuilCodeAssetsSource`.
#pragma once

#include "Emojis/EmojiIdentifier.h"
#include "QuillmarkAll/os/errors/QmError.h"
#include "coregraphics/Image.h"
#include "coregraphics/appkit/Image.h"

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace emojis {

using PngData = std::vector<std::uint8_t>;
using EidSet = std::unordered_set<EmojiIdentifier>;

// The tallest tile a type can have; the sources refuse an image wider or taller than
// this from its header, before it is decoded.
inline constexpr std::int64_t largestTileHeidth = 1024;

// AssetSourceError; it carries no message text of its own.
class AssetSourceError : public qm::Error {
public:
    enum class Case { sourceFileNotFound, sourceHasNoPngData, assetsNotStoredAsIndividualFiles };

    static AssetSourceError sourceFileNotFound(std::filesystem::path url);
    static AssetSourceError sourceHasNoPngData(EmojiIdentifier eid);
    static AssetSourceError assetsNotStoredAsIndividualFiles();

    Case kind() const { return case_; }
    // The payload of sourceFileNotFound, empty otherwise.
    const std::filesystem::path& url() const { return url_; }
    // The payload of sourceHasNoPngData, empty otherwise.
    const EmojiIdentifier& eid() const { return eid_; }

    std::string typeName() const override { return "AssetSourceError"; }
    std::string caseText() const override;

private:
    AssetSourceError(Case c, std::filesystem::path url, EmojiIdentifier eid);
    Case case_;
    std::filesystem::path url_;
    EmojiIdentifier eid_;
};

// The requirements, in the protocol's order; none has a default.
class AssetSource {
public:
    virtual ~AssetSource() = default;

    virtual std::string info() const = 0;
    virtual std::string code() const = 0;
    virtual bool isStoredAsIndividualFiles() const = 0;
    virtual std::vector<EmojiIdentifier> eids() const = 0;
    virtual EidSet eids_set() const = 0;
    virtual std::int64_t count() const = 0;
    virtual std::vector<std::string> excessFilenames() const = 0;
    virtual bool hasImage(const EmojiIdentifier& eid) const = 0;
    virtual ns::ImagePtr image(const EmojiIdentifier& eid) const = 0;
    virtual cg::ImagePtr cgImage(const EmojiIdentifier& eid) const = 0;
    // Throws AssetSourceError (or the source's own error) when there is no file.
    virtual std::filesystem::path url(const EmojiIdentifier& eid) const = 0;
    virtual std::optional<PngData> pngData(const EmojiIdentifier& eid) const = 0;

    // Not of the protocol: text that changes whenever the art behind the source changes,
    // for the texture cache's version; empty for sources whose art is covered otherwise.
    virtual std::string artStamp() const { return {}; }
    // Whether cgImage may run on several threads at once (so a texture build can decode
    // on all cores). Only sources that read each image on its own say so.
    virtual bool makesImagesConcurrently() const { return false; }
};

template <typename T>
concept AssetSourceType = std::derived_from<std::remove_cvref_t<T>, AssetSource>;

// Any source as one value. Value sources are copied when wrapped, so the wrapper sees
// a snapshot; a source held by shared pointer (a class such as the keycap source) is
// shared, so every copy of the wrapper talks to the one object.
class AnyAssetSource final : public AssetSource {
public:
    template <AssetSourceType S>
    explicit AnyAssetSource(S source)
        : AnyAssetSource(std::static_pointer_cast<const AssetSource>(
              std::make_shared<const std::remove_cvref_t<S>>(std::move(source)))) {}

    template <AssetSourceType S>
    explicit AnyAssetSource(std::shared_ptr<S> source)
        : AnyAssetSource(std::static_pointer_cast<const AssetSource>(std::move(source))) {}

    std::string info() const override { return info_; }
    std::string code() const override { return code_; }
    bool isStoredAsIndividualFiles() const override { return source_->isStoredAsIndividualFiles(); }
    std::vector<EmojiIdentifier> eids() const override { return source_->eids(); }
    EidSet eids_set() const override { return source_->eids_set(); }
    std::int64_t count() const override { return source_->count(); }
    std::vector<std::string> excessFilenames() const override { return source_->excessFilenames(); }
    bool hasImage(const EmojiIdentifier& eid) const override { return source_->hasImage(eid); }
    ns::ImagePtr image(const EmojiIdentifier& eid) const override { return source_->image(eid); }
    cg::ImagePtr cgImage(const EmojiIdentifier& eid) const override { return source_->cgImage(eid); }
    std::filesystem::path url(const EmojiIdentifier& eid) const override { return source_->url(eid); }
    std::optional<PngData> pngData(const EmojiIdentifier& eid) const override { return source_->pngData(eid); }
    std::string artStamp() const override { return source_->artStamp(); }
    bool makesImagesConcurrently() const override { return source_->makesImagesConcurrently(); }

    // "AnyAssetSource(" + count + " eids, " + info + ")".
    std::string description() const;

private:
    explicit AnyAssetSource(std::shared_ptr<const AssetSource> source);

    std::shared_ptr<const AssetSource> source_;
    std::string info_;
    std::string code_;
};

// Copies one image into the folder as <eid filename>.png. File-stored sources copy their
// file (an existing target is the file manager's error); the others write their PNG
// bytes, replacing a target. Throws sourceHasNoPngData when there are none.
void copypersist(const AssetSource& source, const EmojiIdentifier& eid, const std::filesystem::path& intoDirectory);

}  // namespace emojis
